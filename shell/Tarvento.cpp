#include "Tarvento.h"

#include "ShellWindows.h"
#include "menuU.h"

#include <rules/Notice.h>
#include <ui/Application.h>
#include <ui/Dialogs.h>

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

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
    // French (Algeria): the calendars' weeks start on Saturday, Friday and Saturday are the
    // weekend, and Qt's own dialogs speak French where Qt's translation is installed (English
    // otherwise). Stored amounts and dates keep their one fixed form whatever the locale.
    ui::Application::useLanguage(QLocale(QLocale::French, QLocale::Algeria));
    // What the rules have to tell the user (the amount in words beyond its limit) is a message box.
    rules::setNoticeHandler([](const QString &text) { ui::Dialogs::inform(text); });
    CreateWindows();
    // The main window fills the screen's work area, with or without a window manager to do it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        MenuF->setGeometry(screen->availableGeometry());
    MenuF->showMaximized();
}
