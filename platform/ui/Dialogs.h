#pragma once

#include <QList>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace platform {
class Error;
}

namespace ui {

// The one way the program shows a message box or asks for a file. Tests install a responder and
// read back what was shown; under the offscreen platform nothing modal is ever opened (a box
// nobody can answer would hang the run): the default answer is taken and the message is written
// to the standard error, so that a run without a screen still tells what it would have shown.
// A message may carry a technical detail (a library's own words, the statement that failed):
// the box keeps it behind its "Afficher les détails…" button.
class Dialogs
{
public:
    enum class Kind { Information, Warning, Error, Question };
    enum class Answer { Ok, Yes, No };

    struct Message
    {
        Kind kind;
        QString title;
        QString text;
        QString detail; // empty: none
    };

    // One OK button.
    static void inform(const QString &text, const QString &title = QString());
    static void warn(const QString &text, const QString &title = QString(), const QString &detail = QString());
    // A failure's message (what the event loop shows for an uncaught error).
    static void error(const QString &text, const QString &detail = QString());
    // A platform failure: its sentence, with its detail behind it.
    static void error(const platform::Error &failure);
    // Yes/No; true for Yes. Deletions ask with the title "confirmation".
    static bool confirm(const QString &text, const QString &title = QStringLiteral("confirmation"));

    static QString openFileName(QWidget *parent, const QString &caption, const QString &filter);
    static QString saveFileName(QWidget *parent, const QString &caption, const QString &fileName,
                                const QString &filter);

    // Shows one of the program's own dialogs modally and returns its result. With a stand-in
    // (tests), the dialog is shown without blocking and the stand-in acts for the user; a dialog
    // it leaves open is closed as by its title bar (rejected). Under the offscreen platform
    // without a stand-in the dialog is rejected at once: nobody could answer it.
    static int execute(QDialog &dialog, const std::function<void()> &standIn);

    // --- for tests --------------------------------------------------------------------------
    using Responder = std::function<Answer(const Message &)>;
    using FileResponder = std::function<QString(const QString &caption)>;
    static void setResponder(Responder responder);
    static void setFileResponder(FileResponder responder);
    static const QList<Message> &shown();
    static QStringList shownTexts();
    static void clearShown();

private:
    static Answer ask(const Message &message);
};

} // namespace ui
