#include "Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace ui {

namespace {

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

QWidget *dialogParent()
{
    QWidget *active = QApplication::activeWindow();
    return active ? active : nullptr;
}

} // namespace

Dialogs::Answer Dialogs::ask(const Message &message)
{
    seam().shown.append(message);
    const bool question = message.kind == Kind::Question;
    if (seam().responder)
        return seam().responder(message);
    if (windowsCannotBeAnswered())
        return question ? Answer::No : Answer::Ok;

    const QString title = message.title.isEmpty() ? QApplication::applicationName() : message.title;
    switch (message.kind) {
    case Kind::Question:
        return QMessageBox::question(dialogParent(), title, message.text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes
            ? Answer::Yes
            : Answer::No;
    case Kind::Warning:
        QMessageBox::warning(dialogParent(), title, message.text);
        break;
    case Kind::Error:
        QMessageBox::critical(dialogParent(), title, message.text);
        break;
    case Kind::Information:
        QMessageBox::information(dialogParent(), title, message.text);
        break;
    }
    return Answer::Ok;
}

void Dialogs::inform(const QString &text, const QString &title)
{
    ask({Kind::Information, title, text});
}

void Dialogs::warn(const QString &text, const QString &title)
{
    ask({Kind::Warning, title, text});
}

void Dialogs::error(const QString &text)
{
    ask({Kind::Error, QString(), text});
}

bool Dialogs::confirm(const QString &text, const QString &title)
{
    return ask({Kind::Question, title, text}) == Answer::Yes;
}

QString Dialogs::openFileName(QWidget *parent, const QString &caption, const QString &filter)
{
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
    for (const Message &m : seam().shown)
        texts << m.text;
    return texts;
}

void Dialogs::clearShown()
{
    seam().shown.clear();
}

} // namespace ui
