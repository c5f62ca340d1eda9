/*
 * Shows message boxes and file choosers through static entry points that share one process-wide
 * state. Every message goes through ask: raised inside a display event it is postponed, then it is
 * recorded in the shown list, marks a stored db::Action as told, and is answered by the test
 * responder, by a default answer written to the standard error on a screenless platform, or by a
 * modal QMessageBox. File choosers and execute follow the same order of test hook, then screenless
 * refusal, then the real window. Tests install responders, read shown() or shownTexts() and clear
 * them between cases.
 */
#include "Dialogs.h"

#include "Application.h"

#include <base/Error.h>
#include <db/LockRule.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

namespace ui {

namespace {

// The test hooks and the list of every message that reached the recording step of ask.
struct SeamState
{
    Dialogs::Responder responder;
    Dialogs::FileResponder fileResponder;
    QList<Dialogs::Message> shown;
};

SeamState &seam()
{
    static SeamState state;
    return state;
}

bool windowsCannotBeAnswered()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal");
}

// The box is parented to the active window so that it opens over it; with no active window it is a
// window of its own.
QWidget *dialogParent()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : nullptr;
}

// The message box's own button for the detail speaks French, as the rest of the program does.
class MessageBoxWords : public QTranslator
{
public:
    using QTranslator::QTranslator;
    // It loads no file, so it declares that it holds translations.
    bool isEmpty() const override { return false; }
    // Answers only the two detail button texts of QMessageBox; a null string for anything else
    // leaves those texts to other translators or the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QMessageBox") != 0)
            return QString();
        if (qstrcmp(sourceText, "Show Details...") == 0)
            return QStringLiteral("Afficher les détails…");
        if (qstrcmp(sourceText, "Hide Details...") == 0)
            return QStringLiteral("Masquer les détails…");
        return QString();
    }
};

void installMessageBoxWords()
{
    // Installed once per run, and only once an application object exists; qApp, its parent,
    // deletes it.
    static bool installed = false;
    if (!installed && qApp) {
        QCoreApplication::installTranslator(new MessageBoxWords(qApp));
        installed = true;
    }
}

void writeToStandardError(const Dialogs::Message &message)
{
    // Indexed by int(kind): the order must stay that of Kind (Information, Warning, Error,
    // Question).
    static const char *const kinds[] = {"information", "avertissement", "erreur", "question"};
    std::fprintf(stderr, "[%s] %s\n", kinds[int(message.kind)], qUtf8Printable(message.text));
    if (!message.detail.isEmpty())
        std::fprintf(stderr, "  détails : %s\n", qUtf8Printable(message.detail));
    std::fflush(stderr);
}

} // namespace

Dialogs::Answer Dialogs::ask(const Message &message)
{
    const bool question = message.kind == Kind::Question;
    // No box opens from inside an event that only shows (a paint, a timer ...): a window there
    // would run the event loop under a half-done paint. A message is shown once the event is
    // over; a question cannot wait for its answer, and asking one there is the program's mistake.
    if (Application::inDisplayEvent()) {
        if (!question) {
            // The queued call runs ask again once the event is over, so the message is recorded in
            // shown() only then, not by this call.
            QMetaObject::invokeMethod(qApp, [message] { ask(message); }, Qt::QueuedConnection);
            return Answer::Ok;
        }
        // The question is still asked after the complaint is logged.
        qCritical("a question asked inside an event that only shows: %s", qPrintable(message.text));
    }
    seam().shown.append(message);
    // A message after the action stored its change tells the user it is stored: should another
    // program then take the file, the program waits for it without saying so a second time.
    if (!question) {
        // Only a plain message counts as telling the user; a question does not.
        if (db::Action *action = db::Action::current(); action && action->hasStored())
            action->setToldStored();
    }
    // The responder sees the message after it is recorded and after the action is marked.
    if (seam().responder)
        return seam().responder(message);
    if (windowsCannotBeAnswered()) {
        writeToStandardError(message);
        // A question gets No, the answer that changes nothing: a deletion confirmed this way is
        // not carried out.
        return question ? Answer::No : Answer::Ok;
    }

    installMessageBoxWords();
    // An empty title gives the application's name.
    const QString title = message.title.isEmpty() ? QApplication::applicationName() : message.title;
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (message.kind) {
    case Kind::Question:
        icon = QMessageBox::Question;
        break;
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Information:
        break;
    }
    QMessageBox box(icon, title, message.text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, dialogParent());
    // No is the default, so Enter alone never confirms.
    if (question)
        box.setDefaultButton(QMessageBox::No);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
    // exec blocks in a nested event loop until a button or the title bar closes the box.
    const int button = box.exec();
    if (question)
        return button == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

void Dialogs::inform(const QString &text, const QString &title)
{
    ask({Kind::Information, title, text, QString()});
}

void Dialogs::warn(const QString &text, const QString &title, const QString &detail)
{
    ask({Kind::Warning, title, text, detail});
}

void Dialogs::error(const QString &text, const QString &detail)
{
    ask({Kind::Error, QString(), text, detail});
}

void Dialogs::error(const platform::Error &failure)
{
    error(failure.text(), failure.detail());
}

bool Dialogs::confirm(const QString &text, const QString &title)
{
    return ask({Kind::Question, title, text, QString()}) == Answer::Yes;
}

QString Dialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
    // The file responder gets only the caption; filter and suggested name are not passed. An empty
    // string means no file was chosen, as QFileDialog returns on cancel.
    if (seam().fileResponder)
        return seam().fileResponder(caption);
    if (windowsCannotBeAnswered())
        return {};
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString Dialogs::saveFileName(QWidget *parent, const QString &caption, const QString &fileName,
                              const QString &filter)
{
    if (seam().fileResponder)
        return seam().fileResponder(caption);
    if (windowsCannotBeAnswered())
        return {};
    return QFileDialog::getSaveFileName(parent, caption, fileName, filter);
}

int Dialogs::execute(QDialog &dialog, const std::function<void()> &standIn)
{
    if (standIn) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        standIn();
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
    if (windowsCannotBeAnswered())
        return QDialog::Rejected;
    return dialog.exec();
}

void Dialogs::setResponder(Responder responder)
{
    seam().responder = std::move(responder);
}

void Dialogs::setFileResponder(FileResponder responder)
{
    seam().fileResponder = std::move(responder);
}

const QList<Dialogs::Message> &Dialogs::shown()
{
    return seam().shown;
}

QStringList Dialogs::shownTexts()
{
    QStringList texts;
    // The texts in the order the messages were recorded.
    for (const Message &m : seam().shown)
        texts << m.text;
    return texts;
}

void Dialogs::clearShown()
{
    seam().shown.clear();
}

} // namespace ui
