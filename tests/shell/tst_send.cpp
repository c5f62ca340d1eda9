// The e-mail dialog: what a user sees and what the recipient gets, through a real local server
// that requires STARTTLS and a login; the documents come from a stand-in for the views.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include "LocalSmtpServer.h"

#include <sendU.h>

#include <base/Error.h>

#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The one information message a successful send shows; secondSendReplacesThePdf expects it once
// per send, so two sends give it twice.
const QString kSent = QStringLiteral("The report has been saved automatically and the email has been sent successfully.");
// The client's e-mail passed to openFor; when it is a string, the dialog puts it in the recipient
// field.
const QString kClient = QStringLiteral("client@oran.example");

// Stands in for the five document views: each writes a one-page PDF that says which kind and
// which export it is.
class Views
{
public:
    // Registers one export callback per document kind, all owned by m_owner and all sharing one
    // counter. The n-th export of a Setup, whatever its kind, writes "<kind> export n", which the
    // tests read back with pdfText.
    Views()
    {
        // "facture avoir" is one kind, space included; the row with kind "avoir" in
        // staysOpenAndSendsNothing uses a name outside this list.
        for (const QString kind : {"commande", "livraison", "devis", "facture", "facture avoir"}) {
            // The callback captures this, so Views must outlive every export; the "no view" row
            // calls close() to destroy the owner and then expects the dialog to say no view of the
            // invoice is open.
            TsendF::setDocumentExport(kind, m_owner.get(), [this, kind](const QString &path) {
                if (m_failToWrite) // as the PDF writer fails: it says so, and the file is as it was
                    throw platform::Error(QStringLiteral("Le fichier n'a pas été enregistré."));
                // Reached only when the export is not failing. Throwing before QPdfWriter opens
                // the path leaves an existing file untouched, which the "no PDF" row checks byte
                // for byte.
                QPdfWriter writer(path);
                QPainter painter(&writer);
                // The pre-increment makes the first export of a Setup write "export 1" and the
                // second "export 2"; secondSendReplacesThePdf relies on this.
                painter.drawText(QPointF(200, 400), QStringLiteral("%1 export %2").arg(kind).arg(++m_exports));
            });
        }
    }
    void failToWrite() { m_failToWrite = true; }
    void close() { m_owner.reset(); }

private:
    // Held by unique_ptr so that close() can destroy the owner of the registrations while the
    // Setup lives on.
    std::unique_ptr<QObject> m_owner = std::make_unique<QObject>();
    int m_exports = 0;
    bool m_failToWrite = false;
};

// A QVERIFY in a void helper returns from the helper only: the failure is recorded and the caller
// carries on.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A null text means the extractor did not finish; the fixed text makes the comparison fail with a
// readable value. simplified() trims the ends and collapses runs of whitespace, such as trailing
// line breaks, to single spaces.
QString pdfText(const QString &path)
{
    const QString text = fixture::pdfText(path);
    if (text.isNull())
        return QStringLiteral("(pdftotext did not end)");
    return text.simplified();
}

// Opens the dialog as a view does, while `user` acts; returns the dialog's result.
int openAs(const QString &kind, const QVariant &email, std::function<void(TsendF &)> user)
{
    // The responder runs while the dialog is shown by openFor. It is cleared right after, so a
    // later opening never reruns this user, and cleanup() clears it again after every test
    // function.
    TsendF::setResponder(std::move(user));
    const int result = sendF->openFor(kind, email);
    TsendF::setResponder({});
    return result;
}

// Types text key by key, line breaks and accented letters included.
void typeText(QWidget *field, const QString &text)
{
    field->setFocus();
    for (const QChar c : text) {
        // A line break becomes a Return key in the memo, so a typed body such as
        // "Bonjour,\nvoici…" arrives with its line breaks.
        if (c == QLatin1Char('\n'))
            QTest::keyClick(field, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Both fields are cleared first because the dialog keeps what was typed between openings
// (fieldsKeptBetweenOpenings).
void type(TsendF &d, const QString &recipient, const QString &body)
{
    d.RzEdit1->clear();
    typeText(d.RzEdit1, recipient);
    d.RzMemo1->clear();
    typeText(d.RzMemo1, body);
}

void press(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A program with the account of this server in its settings file.
struct Setup
{
    // Members are built in this order (program, server, views) and destroyed in reverse, so the
    // views' owner goes before the server and the program.
    fixture::Program program;
    smtptest::Server server;
    Views views;

    // Options go straight to the server; the default {} is what the happy-path tests use.
    explicit Setup(const smtptest::Server::Options &options = {}) : server(options) {}
    bool start()
    {
        // An active profile is seeded so start-up shows no message of its own; the send tests
        // compare the whole list of shown texts.
        program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
        program.start();
        // A server that cannot start makes start() return false, and the caller's QVERIFY fails
        // with the server's error in the log.
        if (!server.start()) {
            qWarning() << server.error();
            return false;
        }
        // settingsFile() lies in the program's folder (dialogAsLaidOut checks this), so it is
        // written after program.start().
        writeFile(TsendF::settingsFile(), server.settingsText());
        return true;
    }
    // Exported PDFs are expected under fixed names in the program's folder, such as "Facture.pdf"
    // or "bon_livraison.pdf".
    QString pdf(const QString &name) const { return QDir(program.folder()).filePath(name); }
};

} // namespace

class TestSend : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TsendF::setResponder({}); }

    void dialogAsLaidOut();
    void sendsTheDocumentOfItsKind_data();
    void sendsTheDocumentOfItsKind();
    void staysOpenAndSendsNothing_data();
    void staysOpenAndSendsNothing();
    void failureIsShownAndTheDialogStays_data();
    void failureIsShownAndTheDialogStays();
    void fieldsKeptBetweenOpenings();
    void secondSendReplacesThePdf();
};

// Checks the designed size, texts and layout, then that every control sits on AdvPanel1 and is the
// first match for its own object name.
void TestSend::dialogAsLaidOut()
{
    fixture::Program program;
    program.start();
    TsendF *d = sendF;
    QCOMPARE(d->objectName(), QStringLiteral("sendF"));
    QCOMPARE(d->size(), QSize(309, 530));
    QVERIFY(d->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(d->RzLabel1->text(), QStringLiteral("Destinataire"));
    QCOMPARE(d->RzLabel2->text(), QStringLiteral("Text"));
    QCOMPARE(d->AdvSmoothButton2->text(), QStringLiteral("Annuler"));
    QCOMPARE(d->AdvSmoothButton1->text(), QStringLiteral("Envoyer"));
    QCOMPARE(d->RzEdit1->width(), 257);
    QCOMPARE(d->RzMemo1->size(), QSize(257, 305));
    QVERIFY(d->AdvSmoothButton2->x() < d->AdvSmoothButton1->x()); // "Annuler" left, "Envoyer" right
    for (QWidget *w : std::initializer_list<QWidget *>{d->RzLabel1, d->RzEdit1, d->RzLabel2, d->RzMemo1, d->Label1,
                                                       d->AdvSmoothButton2, d->AdvSmoothButton1}) {
        QCOMPARE(w->parentWidget(), d->AdvPanel1);
        // findChild returns the first descendant with that name, so equality shows no other widget
        // before it shares the name.
        QCOMPARE(d->findChild<QWidget *>(w->objectName()), w);
    }
    QCOMPARE(TsendF::settingsFile(), QDir(program.folder()).filePath(QStringLiteral("tarvento-mail.ini")));

    // With a null email the dialog opens for "devis"; Label1 holds the kind but stays hidden.
    openAs(QStringLiteral("devis"), QVariant(), [](TsendF &shown) {
        QVERIFY(shown.isVisible());
        QVERIFY(!shown.Label1->isVisible());
        QCOMPARE(shown.Label1->text(), QStringLiteral("devis"));
    });
}

// Each kind maps to its attachment name and subject. An empty body is replaced by the same
// "orders" sentence for every kind, invoices included, while a typed body is sent as typed.
void TestSend::sendsTheDocumentOfItsKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("typedBody");
    QTest::addColumn<QString>("body");

    // A null string: typing it types nothing, so the memo stays empty.
    const QString none;
    const QString orders = QStringLiteral("Please find the attached orders .");
    const QString typed = QStringLiteral("Bonjour,\nvoici le document demandé.\nCordialement");
    QTest::newRow("invoice, empty body") << "facture" << "Facture.pdf" << "Facture" << none << orders;
    QTest::newRow("invoice, typed body") << "facture" << "Facture.pdf" << "Facture" << typed << typed;
    QTest::newRow("credit note") << "facture avoir" << "Facture_avoir.pdf" << "Facture Avoir" << none << orders;
    QTest::newRow("estimate") << "devis" << "Devis.pdf" << "Devis" << typed << typed;
    QTest::newRow("delivery note") << "livraison" << "bon_livraison.pdf" << "Bon de Livraison" << none << orders;
    QTest::newRow("purchase order") << "commande" << "bon_commande.pdf" << "Bon de Commande" << typed << typed;
}

void TestSend::sendsTheDocumentOfItsKind()
{
    QFETCH(QString, kind);
    QFETCH(QString, fileName);
    QFETCH(QString, subject);
    QFETCH(QString, typedBody);
    QFETCH(QString, body);
    Setup s;
    QVERIFY(s.start());

    // The recipient field is prefilled from the email passed in, and only the body is typed.
    const int result = openAs(kind, kClient, [&](TsendF &d) {
        QCOMPARE(d.RzEdit1->text(), kClient);
        d.RzMemo1->clear();
        typeText(d.RzMemo1, typedBody);
        press(d.AdvSmoothButton1);
        // After "Envoyer" succeeds, the dialog is already hidden while still inside openFor.
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kSent});

    const QList<QJsonObject> got = s.server.messages();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got.first();
    QCOMPARE(m.value("subject").toString(), subject);
    // The sender is the account's user written in the settings file.
    QCOMPARE(m.value("from").toString(), smtptest::kUser);
    QCOMPARE(m.value("rcpt_tos").toArray(), QJsonArray{kClient});
    // SMTP carries line endings as CRLF, so they are turned back into "\n" before comparing with
    // the typed body.
    QCOMPARE(m.value("body").toString().replace("\r\n", "\n"), body);
    const QJsonArray attachments = m.value("attachments").toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.first()["filename"].toString(), fileName);
    QCOMPARE(attachments.first()["content_type"].toString(), QStringLiteral("application/pdf"));

    // The PDF stays in the program's folder, and the one mailed is that file, a PDF that reads.
    const QString received = attachments.first()["path"].toString();
    // The attachment is the server's saved copy; it must equal, byte for byte, the file left in
    // the program's folder.
    QCOMPARE(smtptest::Server::readFile(received), smtptest::Server::readFile(s.pdf(fileName)));
    // "export 1": this Setup's first and only export, of the requested kind.
    QCOMPARE(pdfText(received), QStringLiteral("%1 export 1").arg(kind));
}

void TestSend::staysOpenAndSendsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QStringList>("messages");

    // The warning text is compared as the program shows it, spelling included.
    QTest::newRow("empty recipient") << "facture" << "" << QStringList{"select un distinataire!"};
    // Three spaces count as no recipient, just as an empty field does.
    QTest::newRow("blank recipient") << "devis" << "   " << QStringList{"select un distinataire!"};
    // A kind without a registered export: nothing is shown, sent or written.
    QTest::newRow("not one of the kinds") << "avoir" << kClient << QStringList{};
}

void TestSend::staysOpenAndSendsNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, recipient);
    QFETCH(QStringList, messages);
    Setup s;
    QVERIFY(s.start());

    // A null email leaves the field as it was; type() then clears it and types the row's
    // recipient.
    openAs(kind, QVariant(), [&](TsendF &d) {
        type(d, recipient, QStringLiteral("Bonjour"));
        press(d.AdvSmoothButton1);
        QVERIFY(d.isVisible());
        QCOMPARE(d.RzEdit1->text(), recipient);
        QCOMPARE(d.RzMemo1->toPlainText(), QStringLiteral("Bonjour"));
    });
    QCOMPARE(ui::Dialogs::shownTexts(), messages);
    QCOMPARE(s.server.messages().size(), 0);
    // No login at all: the dialog never reached the server.
    QCOMPARE(s.server.logins(), QStringList());
    // Refusing the send must not leave a PDF behind either.
    QVERIFY(QDir(s.program.folder()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

void TestSend::failureIsShownAndTheDialogStays_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("message"); // %port, %settings: filled in by the test

    // The first column picks what the test changes before opening. Where it is empty, the
    // recipient alone makes the send fail.
    QTest::newRow("wrong password") << "wrong password" << kClient
        << "The mail server 127.0.0.1 (port %port) refused the login of ventes@atlas.example "
           "(535 5.7.8 Authentication credentials invalid). Check the password.";
    QTest::newRow("server without STARTTLS") << "no STARTTLS" << kClient
        << "The mail server 127.0.0.1 (port %port) does not offer STARTTLS, so the connection cannot be secured: "
           "neither the password nor the message was sent.";
    QTest::newRow("no server") << "no server" << kClient
        << "Could not connect to the mail server 127.0.0.1 (port %port): nothing answers there.";
    QTest::newRow("no settings file") << "no settings" << kClient
        << "No mail account is set up. Create the file %settings with the keys host, sender and password "
           "(one \"key = value\" per line).";
    // A line break in the recipient makes the dialog refuse the send, naming the text after the
    // break.
    QTest::newRow("line break in the recipient") << "" << "client@oran.example\nBcc: spy@evil.example"
                                                 << "\"Bcc:\" is not an e-mail address.";
    QTest::newRow("a name before the address") << "" << "\"Atlas\" <contact@atlas.example>"
                                               << "\"Atlas\" is not an e-mail address.";
    // The server is given this address to refuse (see the options in the test), and the message
    // carries its 550 reply.
    QTest::newRow("refused recipient") << "" << "nobody@oran.example"
        << "The mail server refused the recipient nobody@oran.example (550 5.1.1 <nobody@oran.example>: no such "
           "mailbox). Nothing was sent.";
    QTest::newRow("view fails to write the PDF: the old file is not mailed") << "no PDF" << kClient
        << "Le fichier n'a pas été enregistré.";
    QTest::newRow("no view registered") << "no view" << kClient
        << "The invoice cannot be written as PDF: no view of it is open.";
}

void TestSend::failureIsShownAndTheDialogStays()
{
    QFETCH(QString, failure);
    QFETCH(QString, recipient);
    QFETCH(QString, message);
    // The first option is false only for the "no STARTTLS" row, and the list names the one
    // recipient the "refused recipient" row expects to be refused.
    Setup s({failure != QLatin1String("no STARTTLS"), QString(), {QStringLiteral("nobody@oran.example")}});
    QVERIFY(s.start());
    // Kept in a variable because the "no server" row swaps in another port and the expected
    // message must name that one.
    int port = s.server.port();
    if (failure == QLatin1String("wrong password")) {
        // The same settings, with the password bytes replaced, so the login is refused with 535.
        writeFile(TsendF::settingsFile(), s.server.settingsText().replace(smtptest::kPassword.toUtf8(), "wrong"));
    } else if (failure == QLatin1String("no server")) {
        // A port with nothing listening; the settings line "port = N" is rewritten to point there.
        port = smtptest::freePort();
        writeFile(TsendF::settingsFile(),
                  s.server.settingsText().replace("port = " + QByteArray::number(s.server.port()), "port = " + QByteArray::number(port)));
    } else if (failure == QLatin1String("no settings")) {
        // The message then names the missing file's full path, filled in for %settings below.
        QVERIFY(QFile::remove(TsendF::settingsFile()));
    } else if (failure == QLatin1String("no PDF")) {
        // An older PDF is put where the export would go, so the test can show it is neither
        // replaced nor mailed.
        writeFile(s.pdf(QStringLiteral("Facture.pdf")), "%PDF- an older invoice");
        s.views.failToWrite();
    } else if (failure == QLatin1String("no view")) {
        s.views.close();
    }

    // Always an invoice with a null email, so the recipient comes from the row alone.
    const int result = openAs(QStringLiteral("facture"), QVariant(), [&](TsendF &d) {
        typeText(d.RzMemo1, QStringLiteral("Bonjour"));
        d.RzEdit1->setText(recipient); // as pasted: a line edit does not take a typed line break
        press(d.AdvSmoothButton1);
        QVERIFY(d.isVisible());
        QCOMPARE(d.RzEdit1->text(), recipient);
        QCOMPARE(d.RzMemo1->toPlainText(), QStringLiteral("Bonjour"));
        // "Annuler" closes the dialog after the failure, which is why the result is Rejected.
        press(d.AdvSmoothButton2);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // Placeholders in the expected text become the real port, settings path and folder.
    message.replace(QLatin1String("%port"), QString::number(port))
        .replace(QLatin1String("%settings"), TsendF::settingsFile())
        .replace(QLatin1String("%folder"), s.program.folder());
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{message});
    // Each failure is a single message of kind Error.
    QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Error);
    QCOMPARE(s.server.messages().size(), 0);
    if (failure == QLatin1String("no PDF")) {
        // The older file stays as it was, and nothing half-written beside it.
        QFile old(s.pdf(QStringLiteral("Facture.pdf")));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("%PDF- an older invoice"));
        // Only the one name matches "Facture.pdf*", so no other file beginning with that name was
        // left beside it.
        QCOMPARE(QDir(s.program.folder()).entryList({QStringLiteral("Facture.pdf*")}), QStringList{QStringLiteral("Facture.pdf")});
    }
    // No login the server recorded was made without TLS, so the password never crossed a plain
    // connection.
    for (const QString &login : s.server.logins())
        QVERIFY2(!login.contains(QLatin1String("tls=none")), qPrintable(login));
}

void TestSend::fieldsKeptBetweenOpenings()
{
    Setup s;
    QVERIFY(s.start());
    const QString other = QStringLiteral("achats@benali.example");

    // "Annuler" sends nothing and keeps what was typed.
    int result = openAs(QStringLiteral("facture"), kClient, [&](TsendF &d) {
        type(d, other, QStringLiteral("Bonjour Benali"));
        press(d.AdvSmoothButton2);
        QVERIFY(!d.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList());
    QCOMPARE(s.server.messages().size(), 0);

    // A client whose email is NULL: both fields as they were, and the send goes there.
    result = openAs(QStringLiteral("devis"), QVariant(), [&](TsendF &d) {
        QCOMPARE(d.RzEdit1->text(), other);
        QCOMPARE(d.RzMemo1->toPlainText(), QStringLiteral("Bonjour Benali"));
        press(d.AdvSmoothButton1);
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(s.server.messages().size(), 1);
    // Only the typed address is a recipient.
    QCOMPARE(s.server.messages().at(0)["rcpt_tos"].toArray(), QJsonArray{other});
    QCOMPARE(s.server.messages().at(0)["subject"].toString(), QStringLiteral("Devis"));

    // After a send, again NULL: the previous recipient and body are still there.
    openAs(QStringLiteral("facture"), QVariant(), [&](TsendF &d) {
        QCOMPARE(d.RzEdit1->text(), other);
        QCOMPARE(d.RzMemo1->toPlainText(), QStringLiteral("Bonjour Benali"));
    });
    // An empty email (not NULL) does overwrite the recipient; the body stays.
    openAs(QStringLiteral("facture"), QString(""), [&](TsendF &d) {
        QCOMPARE(d.RzEdit1->text(), QString());
        QCOMPARE(d.RzMemo1->toPlainText(), QStringLiteral("Bonjour Benali"));
    });
}

// Two sends of the same kind: the shared counter makes the second export write "export 2" over the
// same file name, and the second message carries that new content.
void TestSend::secondSendReplacesThePdf()
{
    Setup s;
    QVERIFY(s.start());
    for (int n = 1; n <= 2; ++n) {
        openAs(QStringLiteral("livraison"), kClient, [](TsendF &d) { press(d.AdvSmoothButton1); });
        // The file in the folder is rewritten on each send, so after send n it reads "livraison
        // export n".
        QCOMPARE(pdfText(s.pdf(QStringLiteral("bon_livraison.pdf"))), QStringLiteral("livraison export %1").arg(n));
    }
    const QList<QJsonObject> got = s.server.messages();
    QCOMPARE(got.size(), 2);
    QCOMPARE(pdfText(got.at(1)["attachments"].toArray().first()["path"].toString()),
             QStringLiteral("livraison export 2"));
    QCOMPARE(ui::Dialogs::shownTexts(), (QStringList{kSent, kSent}));
}

TARVENTO_TEST_MAIN(TestSend)
#include "tst_send.moc"
