#include "Tarvento.h"

#include "Windows.h"
#include "menuU.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>

void LoadApplicationLook()
{
    Q_INIT_RESOURCE(tarvento);
    // Tahoma where the free clone is installed; DejaVu Sans otherwise.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahomabd.ttf"));
    QFile styleSheet(QStringLiteral(":/tarvento.qss"));
    if (styleSheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
}

void StartUp()
{
    QApplication::setApplicationName(QStringLiteral("Tarvento"));
    CreateWindows();
    MenuF->showMaximized();
}
