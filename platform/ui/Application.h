#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace ui {

// The application object. An error thrown by an event handler (a refused post, a failed open,
// a missing file) does not end the program: its message is shown through the dialog seam, with
// its detail behind it, and the event loop goes on, leaving what was already posted as it is.
// The mouse wheel changes a combo box, a spin box or a date field only while it has the keyboard
// focus; over any other such field it scrolls what holds the field (the page, the grid).
//
// It also keeps, for every window, the rule under another program's lock (db/LockRule.h):
// - An event that only shows (paint, show, hide, resize, move, timer, hover) is no
//   action of the user's: what it reads is read for display (it does not wait, a dataset shows
//   what it holds and follows once the file is free), a lock it meets is said by nobody, and a
//   failure of another kind is shown once the event is over, never from inside it.
// - Every other event is an action (a click, a key, a modal dialog's own click): its statements
//   wait for the file a moment, and its one message says whether its own change was stored.
//   Once it stored its change, a read meeting the lock tells the user once that the change is
//   stored, then waits for the file with the screen alive (clicks and keys are not taken
//   meanwhile), and the action goes on as it would have on a free file.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Runs a piece of work the way an event handler runs: a failure is shown, not thrown.
    // Returns false when it failed. The outermost guarded work (per modal dialog) is the user's
    // action.
    static bool runGuarded(const std::function<void()> &work);
    // Runs work that only shows what the file holds (a control's value, the rows of a page
    // uncovered or read again after a change): while another program holds the file it does not
    // wait, what was shown stays and nothing is said; the datasets it read follow by themselves
    // once the file is free. Any other failure is shown as runGuarded shows it. Returns false
    // when the work did not run to its end.
    static bool showGuarded(const std::function<void()> &work);
    // The same for work that shows something no dataset brings along (a sum read by itself):
    // when it meets the lock, it runs again once the file is free, while `owner` lives.
    static bool showGuarded(QObject *owner, const std::function<void()> &work);

    // Inside an event that only shows (see above).
    static bool inDisplayEvent();
    // Waiting for another program to let the file go, after an action stored its change.
    static bool waitingForTheFile();

    // Makes `locale` the default of the windows created from now on (how the date fields and
    // their calendars read and show a date, the first day of the week) and puts Qt's own texts
    // (message-box buttons, file, page-setup and print dialogs, the calendar) into its language
    // when Qt's translation for it lies in `folder`. Without that file those texts stay in
    // English and false is returned; nothing else changes. What the program stores, parses and
    // prints does not follow the default locale: amounts and dates are written one fixed way.
    static bool useLanguage(const QLocale &locale,
                            const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
};

} // namespace ui
