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
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Runs a piece of work the way an event handler runs: a failure is shown, not thrown.
    // Returns false when it failed. A read that meets another program's lock once the user's
    // action (the outermost guarded work) has stored a change is said as such, once: the change
    // is stored, the screen may not show it yet.
    static bool runGuarded(const std::function<void()> &work);
    // Runs work that only shows what the file holds (a control's value, the rows of a page
    // uncovered or read again after a change): while another program holds the file, what was
    // shown stays and nothing is said, for what is shown is no operation of the user's; the
    // action that needs the value reads it and says so. Any other failure is shown as
    // runGuarded shows it. Returns false when the work did not run to its end.
    static bool showGuarded(const std::function<void()> &work);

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
