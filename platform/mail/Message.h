#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace mail {

// A file carried by a message. Its name is what the recipient's program shows and saves under.
struct Attachment
{
    QString fileName;
    QByteArray contentType = "application/octet-stream";
    QByteArray data;

    // Reads the file at path; the attachment is named after the file. Throws mail::Error when
    // the file cannot be read.
    static Attachment fromFile(const QString &path, const QByteArray &contentType);
};

// One message: a plain-text body and its attachments, from one sender to one or more
// recipients.
struct Message
{
    QString fromAddress;
    QString fromName;   // optional display name of the sender
    QStringList to;     // plain addresses (see parseAddresses)
    QString subject;
    QString body;
    QList<Attachment> attachments;
};

// Whether text is one plain address (local@domain, printable ASCII, no blank, no bracket, no
// quote, no line break). Such an address is safe to put in a header and in an SMTP command.
bool isAddress(const QString &text);

// The addresses a user typed, separated by commas, semicolons or blanks (not inside double
// quotes). Throws mail::Error naming the first part that is not an address.
QStringList parseAddresses(const QString &text);

// The message in its form for the wire (RFC 5322 and MIME, CRLF line ends): Date, From, To,
// Subject, Message-ID and MIME-Version headers, the body as UTF-8 text, each attachment in
// base64. Non-ASCII subjects and names are written as RFC 2047 encoded words; a line break in
// a subject or name becomes a blank, so no header ever gains a line from what a user typed;
// attachment names keep printable ASCII only. Throws mail::Error when the sender or a
// recipient is not an address.
QByteArray compose(const Message &message, const QDateTime &date, const QByteArray &messageId);

// A new, unique Message-ID ("<...@domain of the sender>").
QByteArray newMessageId(const QString &fromAddress);

// Header text: kept as it is when it is printable ASCII, else RFC 2047 encoded words (UTF-8,
// base64) of at most 75 characters, folded onto continuation lines.
QByteArray encodeHeaderText(const QString &text);

// The Date header's value: "Tue, 03 Jun 2025 14:05:09 +0100" (English names whatever the locale).
QByteArray dateHeader(const QDateTime &date);

} // namespace mail
