#include "Application.h"

#include "Dialogs.h"

#include <base/Error.h>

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
        Dialogs::error(e.text());
    } catch (const std::exception &e) {
        Dialogs::error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace ui
