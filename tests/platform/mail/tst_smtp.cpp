// Mail submission: the account settings file, the message as written for the wire, and sends
// through a real local server that requires STARTTLS and a login, read back by Python's parser.

#include "LocalSmtpServer.h"

#include <mail/Account.h>
#include <mail/Error.h>
#include <mail/Message.h>
#include <mail/Smtp.h>

#include <QBuffer>
#include <QJsonArray>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>

namespace {

// Paints one line of text into a PDF held in memory; the bytes are compared later against what the
// server received.
QByteArray smallPdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("Facture FAC0001/25"));
    // Ending the painter finishes the PDF document before the buffer's bytes are taken.
    painter.end();
    return buffer.data();
}

// A message from the test server's user to one recipient, with a "°" and line breaks in the body
// and one PDF attachment; each test changes the subject, name, recipients or file name it needs.
mail::Message invoiceMessage(const QString &to)
{
    mail::Message m;
    m.fromAddress = smtptest::kUser;
    m.to = {to};
    m.subject = QStringLiteral("Facture");
    m.body = QStringLiteral("Bonjour,\nci-joint la facture n° 12.\n\nCordialement");
    m.attachments << mail::Attachment{QStringLiteral("Facture.pdf"), "application/pdf", smallPdf()};
    return m;
}

// The header block of a composed message, one entry per header (continuation lines joined).
QStringList headerNames(const QByteArray &composed)
{
    QStringList names;
    // The header block ends at the first blank line; without one, indexOf gives -1 and left(-1)
    // keeps the whole text.
    const QByteArray head = composed.left(composed.indexOf("\r\n\r\n"));
    // Splitting on '\n' leaves the '\r' at the end of each line, which does not matter as only the
    // text before ':' is kept.
    for (const QByteArray &line : head.split('\n')) {
        // Lines starting with a blank continue the header above, so they add no name.
        if (!line.startsWith(' ') && !line.startsWith('\t'))
            names << QString::fromLatin1(line.left(line.indexOf(':')));
    }
    return names;
}

// Returns the text of a mail::Error thrown by work, or an empty string when nothing is thrown; any
// other exception passes through.
QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const mail::Error &e) {
        return e.text();
    }
    return QString();
}

} // namespace

// The first four tests call the mail functions alone; the last three each start a local server per
// row and send to it.
class TestSmtp : public QObject
{
    Q_OBJECT

private slots:
    void addresses_data();
    void addresses();
    void composedHeadersStayTheirOwn_data();
    void composedHeadersStayTheirOwn();
    void dateAndMessageId();
    void accountFile_data();
    void accountFile();

    void deliversOverStartTls_data();
    void deliversOverStartTls();
    void headerTextArrivesAsWritten_data();
    void headerTextArrivesAsWritten();
    void failuresSayWhatFailed_data();
    void failuresSayWhatFailed();
};

void TestSmtp::addresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("addresses"); // empty: refused
    // The piece of the typed text that the error message quotes.
    QTest::addColumn<QString>("refusedPart");

    QTest::newRow("one") << "client@oran.example" << QStringList{"client@oran.example"} << "";
    QTest::newRow("blanks around") << "  client@oran.example \t" << QStringList{"client@oran.example"} << "";
    QTest::newRow("several") << "a@x.dz; b.c+d@y.example , e@z.dz"
                             << QStringList{"a@x.dz", "b.c+d@y.example", "e@z.dz"} << "";
    // Line breaks split the text like blanks, so the first piece that is not an address, "Bcc:",
    // is the one refused.
    QTest::newRow("line break and a header") << "a@x.dz\r\nBcc: spy@evil.example" << QStringList{} << "Bcc:";
    QTest::newRow("no at sign") << "client.oran.example" << QStringList{} << "client.oran.example";
    QTest::newRow("two at signs") << "a@b@c.dz" << QStringList{} << "a@b@c.dz";
    QTest::newRow("angle brackets") << "<a@x.dz>" << QStringList{} << "<a@x.dz>";
    // A lone CR also splits, so the refused piece is the one before it, with its stray '>'.
    QTest::newRow("SMTP command smuggled") << QString("a@x.dz>\rRCPT TO:<b@y.dz") << QStringList{} << "a@x.dz>";
    QTest::newRow("accented") << "élodie@x.dz" << QStringList{} << "élodie@x.dz";
    QTest::newRow("dot at the end of the local part") << "a.@x.dz" << QStringList{} << "a.@x.dz";
    QTest::newRow("empty domain label") << "a@x..dz" << QStringList{} << "a@x..dz";
    // A name before the address: the name is refused, in one pair of quotes.
    QTest::newRow("name in quotes") << "\"Atlas\" <contact@atlas.dz>" << QStringList{} << "Atlas";
    QTest::newRow("name of two words in quotes") << "\"Sarl Atlas\" <contact@atlas.dz>" << QStringList{} << "Sarl Atlas";
    QTest::newRow("name without quotes") << "Atlas <contact@atlas.dz>" << QStringList{} << "Atlas";
    // A quote left open takes in the rest of the text, comma included, so the whole text is quoted
    // as one piece.
    QTest::newRow("a quote left open") << "\"Atlas, contact@atlas.dz" << QStringList{} << "\"Atlas, contact@atlas.dz";
}

void TestSmtp::addresses()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, addresses);
    QFETCH(QString, refusedPart);
    QStringList parsed;
    // parsed stays empty when parseAddresses throws.
    const QString error = errorOf([&] { parsed = mail::parseAddresses(typed); });
    if (addresses.isEmpty()) {
        // The message is compared word for word, not as a fragment.
        QCOMPARE(error, QStringLiteral("\"%1\" is not an e-mail address.").arg(refusedPart));
    } else {
        QCOMPARE(error, QString());
        QCOMPARE(parsed, addresses);
    }
}

void TestSmtp::composedHeadersStayTheirOwn_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("subjectLine");
    QTest::addColumn<QByteArray>("attachmentName");

    QTest::newRow("plain") << "Facture" << "" << "Facture.pdf" << QByteArray("Subject: Facture\r\n")
                           << QByteArray("Facture.pdf");
    // Each CR and each LF becomes a space: "\r\n" gives the two spaces before Bcc and "\n" the one
    // before X-Evil, so no new header is formed; the name's breaks must not make one either.
    QTest::newRow("line breaks in subject and name")
        << "Facture\r\nBcc: spy@evil.example\nX-Evil: 1" << "Atlas\r\nBcc: spy@evil.example" << "Devis.pdf"
        << QByteArray("Subject: Facture  Bcc: spy@evil.example X-Evil: 1\r\n") << QByteArray("Devis.pdf");
    // A non-ASCII subject becomes a UTF-8 Base64 encoded word, while the accents of the file name
    // are dropped to plain letters ("été" to "ete").
    QTest::newRow("accents")
        << "Facture n° 3" << "Sarl Étoile" << "Facture_été.pdf"
        << QByteArray("Subject: =?UTF-8?B?" + QByteArray("Facture n° 3").toBase64() + "?=\r\n")
        << QByteArray("Facture_ete.pdf");
    // The quote, CR and LF each become an underscore, hence three of them in "Devis___.pdf".
    QTest::newRow("quote in a file name") << "Devis" << "" << "Devis\"\r\n.pdf" << QByteArray("Subject: Devis\r\n")
                                          << QByteArray("Devis___.pdf");
}

void TestSmtp::composedHeadersStayTheirOwn()
{
    QFETCH(QString, subject);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, subjectLine);
    QFETCH(QByteArray, attachmentName);

    mail::Message m = invoiceMessage(QStringLiteral("client@oran.example"));
    m.subject = subject;
    m.fromName = name;
    m.attachments.first().fileName = fileName;
    // The date and the Message-ID are passed in, so compose itself picks neither.
    const QByteArray composed = mail::compose(m, QDateTime::currentDateTime(), mail::newMessageId(m.fromAddress));

    // These exact headers in this order: text typed into the subject or name adds none.
    QCOMPARE(headerNames(composed), (QStringList{"Date", "From", "To", "Subject", "Message-ID", "MIME-Version",
                                                 "Content-Type"}));
    QVERIFY(composed.contains("\r\n" + subjectLine));
    QVERIFY(composed.contains("filename=\"" + attachmentName + "\"\r\n"));
    for (const QByteArray &line : composed.split('\n')) {
        // Every line is at most 998 bytes, counting the '\r' the split leaves, and every byte is
        // 7-bit ASCII, so accents, body and attachment must all arrive encoded.
        QVERIFY2(line.size() <= 998, line.left(80).constData());
        for (const char c : line)
            QVERIFY2(uchar(c) < 0x80, line.left(80).constData());
    }
    QVERIFY(!composed.contains("\n\n")); // every line ends CRLF
}

void TestSmtp::dateAndMessageId()
{
    // A fixed offset of 3600 s is written +0100; below, -(3·3600+1800) s = -12600 s is written
    // -0330.
    const QDateTime date(QDate(2025, 6, 3), QTime(14, 5, 9), QTimeZone(3600));
    QCOMPARE(mail::dateHeader(date), QByteArray("Tue, 03 Jun 2025 14:05:09 +0100"));
    const QDateTime west(QDate(2025, 12, 25), QTime(8, 0, 0), QTimeZone(-(3 * 3600 + 1800)));
    QCOMPARE(mail::dateHeader(west), QByteArray("Thu, 25 Dec 2025 08:00:00 -0330"));

    const QByteArray first = mail::newMessageId(QStringLiteral("ventes@atlas.example"));
    const QByteArray second = mail::newMessageId(QStringLiteral("ventes@atlas.example"));
    // The id is in angle brackets, made of lowercase letters, digits and dots, then @ and the
    // sender's domain; two calls must give different ids.
    QVERIFY(QRegularExpression(QStringLiteral("^<[0-9a-z.]+@atlas\\.example>$")).match(QString::fromLatin1(first)).hasMatch());
    QVERIFY(first != second);
}

void TestSmtp::accountFile_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // a fragment of the message; empty when the file is good
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");

    // The value is everything after the first '=', trimmed, so '=' and '#' inside it stay; with no
    // port key the port is 587.
    QTest::newRow("required keys only") << QByteArray("host = smtp.atlas.example\nsender = ventes@atlas.example\n"
                                                      "password = p=ss # not a comment\n")
                                        << "" << 587 << "" << "p=ss # not a comment";
    // Lines starting with '#' or ';' and blank lines are skipped, keys are read regardless of case
    // and blanks around them, and a CRLF ending is trimmed.
    QTest::newRow("comments, blanks, port and name")
        << QByteArray("# account\n\n; other comment\n  HOST=smtp.atlas.example \nsender=ventes@atlas.example\n"
                      "password=secret\r\nport = 2525\nname = Sarl Étoile\n")
        << "" << 2525 << "Sarl Étoile" << "secret";
    // An empty value counts as a missing key.
    QTest::newRow("password missing") << QByteArray("host = h\nsender = ventes@atlas.example\npassword =\n")
                                      << "lacks a value for: password" << 0 << "" << "";
    // Line numbers count from 1 over every line of the file.
    QTest::newRow("misspelt key") << QByteArray("host = h\nsender = ventes@atlas.example\npasword = x\n")
                                  << "line 3: unknown key \"pasword\"" << 0 << "" << "";
    QTest::newRow("no equals sign") << QByteArray("host smtp\n") << "line 1: \"key = value\" expected" << 0 << ""
                                    << "";
    QTest::newRow("key twice") << QByteArray("host = a\nhost = b\n") << "line 2: the key \"host\" is given twice"
                               << 0 << "" << "";
    QTest::newRow("sender not an address") << QByteArray("host = h\nsender = ventes\npassword = x\n")
                                           << "the sender \"ventes\" is not an e-mail address" << 0 << "" << "";
    QTest::newRow("port not a number")
        << QByteArray("host = h\nsender = ventes@atlas.example\npassword = x\nport = 58a\n")
        << "the port \"58a\" is not a port number" << 0 << "" << "";
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("port out of range")
        << QByteArray("host = h\nsender = ventes@atlas.example\npassword = x\nport = 70000\n")
        << "the port \"70000\" is not a port number" << 0 << "" << "";
    // The certificate file is checked for existence when the account file is read, not when
    // sending.
    QTest::newRow("certificate not there")
        << QByteArray("host = h\nsender = ventes@atlas.example\npassword = x\ncertificate = missing.pem\n")
        << "missing.pem named in" << 0 << "" << "";
}

void TestSmtp::accountFile()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QFETCH(int, port);
    QFETCH(QString, name);
    QFETCH(QString, password);

    // Each row writes its text to a fresh temporary file; every error must name that file's path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tarvento-mail.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();

    mail::Account account;
    const QString thrown = errorOf([&] { account = mail::readAccountFile(path); });
    if (!error.isEmpty()) {
        QVERIFY2(thrown.contains(error), qPrintable(thrown));
        QVERIFY2(thrown.contains(path), qPrintable(thrown));
        return;
    }
    QCOMPARE(thrown, QString());
    QCOMPARE(account.host, QStringLiteral("smtp.atlas.example"));
    QCOMPARE(account.senderAddress, QStringLiteral("ventes@atlas.example"));
    QCOMPARE(account.password, password);
    QCOMPARE(account.port, port);
    QCOMPARE(account.senderName, name);
    // No certificate key leaves the certificate file empty.
    QCOMPARE(account.certificateFile, QString());

    // No file at all: the message says which file to fill in, and with what.
    const QString missing = dir.filePath(QStringLiteral("absent.ini"));
    // The error for an absent file names the file and the keys it needs.
    const QString none = errorOf([&] { mail::readAccountFile(missing); });
    QVERIFY2(none.contains(missing) && none.contains(QStringLiteral("host, sender and password")), qPrintable(none));
}

void TestSmtp::deliversOverStartTls_data()
{
    QTest::addColumn<QString>("tlsMax");
    QTest::addColumn<QString>("tls");
    QTest::newRow("TLS 1.2 server") << "1.2" << "TLSv1.2";
    QTest::newRow("TLS 1.3 server") << "1.3" << "TLSv1.3";
}

void TestSmtp::deliversOverStartTls()
{
    QFETCH(QString, tlsMax);
    QFETCH(QString, tls);
    // A server offering STARTTLS with nothing above tlsMax; the client must agree on that highest
    // version.
    smtptest::Server server({true, tlsMax, {}});
    QVERIFY2(server.start(), qPrintable(server.error()));

    const mail::Message message = invoiceMessage(QStringLiteral("client@oran.example"));
    QCOMPARE(errorOf([&] { mail::send(server.account(), message); }), QString());

    // Exactly one login: PLAIN, over the TLS version the server allowed, accepted.
    QCOMPARE(server.logins(), QStringList{QStringLiteral("AUTH PLAIN tls=%1 ok").arg(tls)});
    const QList<QJsonObject> got = server.messages();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got.first();
    // The server records the TLS version of the session that carried the message, too.
    QCOMPARE(m.value("tls").toString(), tls);
    QCOMPARE(m.value("mail_from").toString(), smtptest::kUser);
    QCOMPARE(m.value("rcpt_tos").toArray(), QJsonArray{"client@oran.example"});
    QCOMPARE(m.value("subject").toString(), QStringLiteral("Facture"));
    QCOMPARE(m.value("from").toString(), smtptest::kUser);
    QCOMPARE(m.value("to").toString(), QStringLiteral("client@oran.example"));
    // The parser gives the body with CRLF line ends; they are turned back into '\n' to compare
    // with the body as set.
    QCOMPARE(m.value("body").toString().replace("\r\n", "\n"), message.body);
    // Python's parser found nothing malformed in the message.
    QCOMPARE(m.value("defects").toArray(), QJsonArray());
    QVERIFY(m.value("message_id").toString().endsWith(QStringLiteral("@atlas.example>")));
    // The Date header read back as RFC 2822 must lie within a minute of now.
    const QDateTime sent = QDateTime::fromString(m.value("date").toString(), Qt::RFC2822Date);
    QVERIFY2(qAbs(sent.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(m.value("date").toString()));

    const QJsonArray attachments = m.value("attachments").toArray();
    QCOMPARE(attachments.size(), 1);
    const QJsonObject pdf = attachments.first().toObject();
    QCOMPARE(pdf.value("filename").toString(), QStringLiteral("Facture.pdf"));
    QCOMPARE(pdf.value("content_type").toString(), QStringLiteral("application/pdf"));
    // The server saves each attachment to a file; its bytes must equal the PDF that was sent.
    const QByteArray received = smtptest::Server::readFile(pdf.value("path").toString());
    QCOMPARE(received, message.attachments.first().data);
    QVERIFY(received.startsWith("%PDF-"));
}

void TestSmtp::headerTextArrivesAsWritten_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readSubject");
    QTest::addColumn<QString>("readFrom");

    const QString sender = smtptest::kUser;
    QTest::newRow("ASCII") << "Bon de Commande" << "Sarl Atlas" << "Bon de Commande"
                           << QStringLiteral("Sarl Atlas <%1>").arg(sender);
    QTest::newRow("accents") << "Facture Avoir n° 3 — été" << "Sarl Étoile d'Oran" << "Facture Avoir n° 3 — été"
                             << QStringLiteral("Sarl Étoile d'Oran <%1>").arg(sender);
    // Twelve repetitions make the subject too long for one encoded word, so it must be split into
    // several and still read back whole.
    const QString arabic = QString::fromUtf8("فاتورة رقم ١٢ ").repeated(12);
    QTest::newRow("long, several encoded words") << arabic << "" << arabic << sender;
    // Quotes in the name come back escaped inside a quoted name; the subject's CRLF comes back as
    // two spaces.
    QTest::newRow("line break typed into the subject")
        << "Devis\r\nBcc: spy@evil.example" << "Atlas \"Bureau\"" << "Devis  Bcc: spy@evil.example"
        << QStringLiteral("\"Atlas \\\"Bureau\\\"\" <%1>").arg(sender);
}

void TestSmtp::headerTextArrivesAsWritten()
{
    QFETCH(QString, subject);
    QFETCH(QString, name);
    QFETCH(QString, readSubject);
    QFETCH(QString, readFrom);
    smtptest::Server server;
    QVERIFY2(server.start(), qPrintable(server.error()));

    mail::Message message = invoiceMessage(QStringLiteral("client@oran.example"));
    message.subject = subject;
    message.fromName = name;
    QCOMPARE(errorOf([&] { mail::send(server.account(), message); }), QString());

    const QList<QJsonObject> got = server.messages();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().value("subject").toString(), readSubject);
    QCOMPARE(got.first().value("from").toString(), readFrom);
    QCOMPARE(got.first().value("rcpt_tos").toArray(), QJsonArray{"client@oran.example"});
    // The server also lists the header names it saw: no Bcc header may appear.
    QVERIFY(!got.first().value("header_names").toArray().contains(QStringLiteral("Bcc")));
}

void TestSmtp::failuresSayWhatFailed_data()
{
    QTest::addColumn<bool>("serverUp");
    QTest::addColumn<bool>("startTls");
    QTest::addColumn<bool>("trustCertificate");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<QString>("expected"); // %1: the port
    QTest::addColumn<QStringList>("logins");

    const QString good = smtptest::kPassword;
    const QStringList one = {QStringLiteral("client@oran.example")};
    // Nothing listens on the port, so the connection fails before any login.
    QTest::newRow("no server") << false << true << true << good << one
                               << "Could not connect to the mail server 127.0.0.1 (port %1): nothing answers there."
                               << QStringList{};
    // The server offers no STARTTLS: the client must stop before logging in, so no login is
    // recorded.
    QTest::newRow("no STARTTLS: no login in clear")
        << true << false << true << good << one
        << "The mail server 127.0.0.1 (port %1) does not offer STARTTLS, so the connection cannot be secured: "
           "neither the password nor the message was sent."
        << QStringList{};
    // Only the start of the message is compared, as the verification error that follows it may
    // vary.
    QTest::newRow("certificate of an unknown authority")
        << true << true << false << good << one << "The certificate of the mail server 127.0.0.1 (port %1) could not be verified"
        << QStringList{};
    // One login is refused over TLS 1.3, and no message is taken.
    QTest::newRow("wrong password")
        << true << true << true << "wrong" << one
        << "The mail server 127.0.0.1 (port %1) refused the login of ventes@atlas.example "
           "(535 5.7.8 Authentication credentials invalid). Check the password."
        << QStringList{"AUTH PLAIN tls=TLSv1.3 refused"};
    // The login succeeds, but one refused recipient stops the whole message, even though the first
    // recipient was accepted.
    QTest::newRow("refused recipient")
        << true << true << true << good << QStringList{"client@oran.example", "nobody@oran.example"}
        << "The mail server refused the recipient nobody@oran.example (550 5.1.1 <nobody@oran.example>: no such "
           "mailbox). Nothing was sent."
        << QStringList{"AUTH PLAIN tls=TLSv1.3 ok"};
}

void TestSmtp::failuresSayWhatFailed()
{
    QFETCH(bool, serverUp);
    QFETCH(bool, startTls);
    QFETCH(bool, trustCertificate);
    QFETCH(QString, password);
    QFETCH(QStringList, recipients);
    QFETCH(QString, expected);
    QFETCH(QStringList, logins);

    smtptest::Server server({startTls, QString(), {QStringLiteral("nobody@oran.example")}});
    if (serverUp)
        QVERIFY2(server.start(), qPrintable(server.error()));
    mail::Account account = server.account();
    if (!serverUp)
        account.port = smtptest::freePort();
    if (!trustCertificate)
        account.certificateFile.clear(); // the system's authorities do not know it
    account.password = password;

    mail::Message message = invoiceMessage(recipients.first());
    message.to = recipients;
    const QString error = errorOf([&] { mail::send(account, message); });
    // %1 in the expected text is replaced by the port actually used; startsWith lets the error go
    // on beyond the expected text.
    QVERIFY2(error.startsWith(expected.replace(QLatin1String("%1"), QString::number(account.port))), qPrintable(error));
    // No failure may leave a message on the server.
    QCOMPARE(server.messages().size(), 0);
    QCOMPARE(server.logins(), logins);
}

// Unlike tst_values, an application object is created, as smallPdf paints text.
QTEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
