#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {

// How far a long piece of work has gone, with a button to cancel it. The program starts no
// thread: the work runs on the user-interface thread in slices and calls step() between them,
// which moves the bar, lets every window repaint and takes a press on Cancel.
//
// The window appears only when the work lasts (showAfter), above the program and modal, so
// nothing else can be touched while the work runs; until it appears, the user's input waits.
// Closing it by its title bar or Escape cancels as the button does. The caller gives
// every text, in the language of the work it shows.
class ProgressDialog : public QDialog
{
    Q_OBJECT
public:
    ProgressDialog(const QString &title, const QString &text, const QString &cancelText, int total,
                   QWidget *parent = nullptr);
    ~ProgressDialog() override;

    QLabel *label;
    QProgressBar *bar;
    QPushButton *cancelButton;

    void setText(const QString &text);
    // `done` of the total so far; false once the user has cancelled.
    bool step(int done);
    bool wasCancelled() const { return m_cancelled; }

    // --- for tests --------------------------------------------------------------------------
    // Called at every step once the events are processed, as a user watching the window: it
    // may press Cancel.
    using Watcher = std::function<void(ProgressDialog &)>;
    static void setWatcher(Watcher watcher);
    // How long the work runs before the window appears, in milliseconds.
    static void setShowAfter(int milliseconds);

protected:
    void reject() override;

private:
    QElapsedTimer m_started;
    bool m_cancelled = false;
};

} // namespace ui
