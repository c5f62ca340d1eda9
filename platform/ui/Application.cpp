#include "Application.h"

#include "Dialogs.h"

#include <base/Error.h>

#include <new>
#include <QPointer>
#include <QTranslator>

namespace ui {

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    // A failure that was shown is the event's answer: nobody else should act on it too.
    if (!runGuarded([&] { handled = QApplication::notify(receiver, event); }))
        return true;
    return handled;
}

bool Application::runGuarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const platform::Error &e) {
        Dialogs::error(e);
    } catch (const std::bad_alloc &) {
        Dialogs::error(QStringLiteral("La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite. "
                                      "Fermez d'autres programmes, puis recommencez."));
    } catch (const std::exception &e) {
        // Not one of ours: its words are a library's, kept behind a sentence of ours.
        Dialogs::error(QStringLiteral("Une erreur inattendue a interrompu l'opération : elle n'a peut-être pas été "
                                      "faite entièrement. Vérifiez le résultat, puis recommencez."),
                       QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool Application::useLanguage(const QLocale &locale, const QString &folder)
{
    QLocale::setDefault(locale);
    // One translation of Qt's texts at a time: a second call replaces the first.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the texts of the widgets, the dialogs and the print support.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ui
