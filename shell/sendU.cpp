/*
 * A modal dialog that mails the document a view shows. The constructor registers this dialog with
 * DocumentViewPage as the mailer. A view then calls openFor with its mail kind and client address,
 * and registers an exporter for its kind through setDocumentExport. On send, the kind table gives
 * the PDF name and the subject. The registered exporter writes the PDF into the program folder,
 * which is attached and sent through the account read from the ini file.
 */
#include "sendU.h"

#include "DocumentViewPage.h"
#include "dmU.h"

#include <rules/DocumentKinds.h>

#include <mail/Account.h>
#include <mail/Error.h>
#include <mail/Message.h>
#include <mail/Smtp.h>
#include <ui/Application.h>
#include <ui/Dialogs.h>

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// Sent when the body field is left empty.
const QString kDefaultBody = QStringLiteral("Please find the attached orders .");
const QString kSent = QStringLiteral("The report has been saved automatically and the email has been sent successfully.");

struct RegisteredExport
{
    // A QPointer goes null when its owner is destroyed, so a closed view's exporter counts as
    // absent.
    QPointer<QObject> owner;
    TsendF::DocumentExport write;
};

QHash<QString, RegisteredExport> &documentExports()
{
    // A function-local static is built on first use, whichever view registers first.
    static QHash<QString, RegisteredExport> exports;
    return exports;
}

struct WaitCursor
{
    // Restores the cursor even when writing or sending throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Writes the document of this kind as PDF at path. The writer puts a new file in place only once
// it is whole, so an old PDF is never mailed as the new document, and a failed write leaves it.
void writeDocumentPdf(const rules::DocumentKindInfo &kind, const QString &path)
{
    // value() gives an empty entry for a kind never registered, which fails the check below just
    // like a dead owner.
    const RegisteredExport found = documentExports().value(kind.mailKind);
    if (!found.owner || !found.write)
        throw mail::Error(QStringLiteral("The %1 cannot be written as PDF: no view of it is open.").arg(kind.mailDocumentName));
    found.write(path);
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const char *look, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setProperty(look, true);
    b->setGeometry(geometry);
    // With no auto-default buttons, Enter in the recipient field presses neither button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TsendF::TsendF(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("sendF"));
    setWindowTitle(QStringLiteral("Send"));
    setModal(true);
    setFixedSize(309, 530);

    AdvPanel1 = new QFrame(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    // rect() is read after setFixedSize, so the panel covers the whole 309×530 dialog.
    AdvPanel1->setGeometry(rect());
    AdvPanel1->setStyleSheet(QStringLiteral(
        "QFrame#AdvPanel1 { background: #f7f8fa; border: 1px solid #2d5c8a; }"
        "QLabel { font-weight: bold; color: #1f2d3d; }"));

    RzLabel1 = label(AdvPanel1, "RzLabel1", QStringLiteral("Destinataire"), QRect(26, 26, 257, 20));
    RzEdit1 = new QLineEdit(AdvPanel1);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setGeometry(26, 48, 257, 28);
    RzLabel1->setBuddy(RzEdit1);
    RzLabel2 = label(AdvPanel1, "RzLabel2", QStringLiteral("Text"), QRect(26, 92, 257, 20));
    RzMemo1 = new QPlainTextEdit(AdvPanel1);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    RzMemo1->setGeometry(26, 114, 257, 305);
    RzLabel2->setBuddy(RzMemo1);
    Label1 = label(AdvPanel1, "Label1", QString(), QRect(26, 424, 257, 16));
    Label1->hide();

    AdvSmoothButton2 = button(AdvPanel1, "AdvSmoothButton2", QStringLiteral("Annuler"), "glass", QRect(26, 462, 118, 40));
    AdvSmoothButton1 = button(AdvPanel1, "AdvSmoothButton1", QStringLiteral("Envoyer"), "primary", QRect(165, 462, 118, 40));
    connect(AdvSmoothButton1, &QPushButton::clicked, this, &TsendF::AdvSmoothButton1Click);
    connect(AdvSmoothButton2, &QPushButton::clicked, this, &TsendF::AdvSmoothButton2Click);

    // The views mail their documents through this dialog.
    DocumentViewPage::setMailer({[dialog = QPointer<TsendF>(this)](const QString &mailKind, const QVariant &email) {
                                     // Once the dialog is destroyed, a view's mail request does
                                     // nothing.
                                     if (dialog)
                                         dialog->openFor(mailKind, email);
                                 },
                                 &TsendF::setDocumentExport});
}

int TsendF::openFor(const QString &mailKind, const QVariant &email)
{
    // A NULL address keeps the recipient typed last time.
    if (!email.isNull())
        RzEdit1->setText(email.toString());
    setMailKind(mailKind);
    return executeAnswered();
}

void TsendF::setMailKind(const QString &kind)
{
    m_kind = kind;
    Label1->setText(kind);
}

void TsendF::AdvSmoothButton1Click()
{
    // A thrown mail or export error goes to the guard, and accept() is never reached.
    ui::Application::runGuarded([this] { SendDocumentByMail(); });
}

void TsendF::AdvSmoothButton2Click()
{
    reject();
}

void TsendF::SendDocumentByMail()
{
    // What the mail kind sends (the kind table): the document's PDF file name and the subject.
    const rules::DocumentKindInfo *kind = rules::kindInfoByMailKind(m_kind);
    // An unknown kind returns silently, leaving the dialog open.
    if (!kind)
        return;
    // Blanks alone are no address either.
    if (RzEdit1->text().trimmed().isEmpty()) {
        ui::Dialogs::inform(QStringLiteral("select un distinataire!"));
        return;
    }

    // The account file is read on every send.
    const mail::Account account = mail::readAccountFile(settingsFile());
    mail::Message message;
    message.subject = kind->mailSubject;
    message.fromAddress = account.senderAddress;
    message.fromName = account.senderName;
    message.to = mail::parseAddresses(RzEdit1->text());
    // A body of only blanks is not empty and is sent as typed.
    message.body = RzMemo1->toPlainText().isEmpty() ? kDefaultBody : RzMemo1->toPlainText();

    {
        const WaitCursor wait; // the window does not answer while the PDF is written and sent
        // The file name is fixed per kind, so each send rewrites the same file.
        const QString pdf = QDir(TDM::programFolder()).filePath(kind->mailFile);
        writeDocumentPdf(*kind, pdf);
        message.attachments << mail::Attachment::fromFile(pdf, "application/pdf");
        mail::send(account, message);
    }
    // Reached only after the send succeeded, with the wait cursor already restored.
    ui::Dialogs::inform(kSent);
    accept();
}

QString TsendF::settingsFile()
{
    return QDir(TDM::programFolder()).filePath(QStringLiteral("tarvento-mail.ini"));
}

void TsendF::setDocumentExport(const QString &mailKind, QObject *owner, DocumentExport exporter)
{
    // insert replaces an earlier exporter of the same kind, so the view registered last is the one
    // written.
    documentExports().insert(mailKind, {owner, std::move(exporter)});
}

void TsendF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centres the dialog on the primary screen at each showing: with an available area of
    // 1920×1040, its centre (959, 519) minus the dialog's (154, 264) moves it to (805, 255).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
