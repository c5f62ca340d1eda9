#pragma once

#include <QApplication>

namespace ui {

// The application object. An error thrown by an event handler (a refused post, a failed open,
// a missing file) does not end the program: its message is shown through the dialog seam, with
// its detail behind it, and the event loop goes on, leaving what was already posted as it is.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Runs a piece of work the way an event handler runs: a failure is shown, not thrown.
    // Returns false when it failed.
    static bool runGuarded(const std::function<void()> &work);
};

} // namespace ui
