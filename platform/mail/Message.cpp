/*
 * Builds the bytes of one outgoing message: it checks addresses, turns typed text into single
 * header lines, and writes the headers and base64 parts. compose is the entry point. It checks the
 * sender and each recipient with isAddress before they are written raw, takes Date from
 * dateHeader, From from mailbox and Subject from encodeHeaderText, then writes either the text
 * part alone or a multipart/mixed body with a random boundary and one part per attachment.
 * parseAddresses turns what a user typed into the plain addresses Message::to expects.
 * newMessageId takes its domain from the sender's address.
 */
#include "Message.h"

#include "Error.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace mail {

namespace {

// Line end for every header, base64 line and boundary line written here.
const QByteArray kCrlf = "\r\n";

// True when every UTF-16 unit lies in 0x20..0x7e; an empty string counts as printable.
bool isPrintableAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

// What a user typed, on one line: every control character and line or paragraph separator
// becomes a blank, so nothing typed can start a header of its own.
QString singleLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        // Tabs, CR, LF, DEL, NEL and the Unicode line and paragraph separators all become blanks,
        // so "Hi\r\nBcc: x" turns into "Hi  Bcc: x" and stays inside its own header.
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return line;
}

// Only ASCII letters, digits and the listed specials pass, so no blank, quote, bracket, '@', ','
// or ';' can reach a checked local part.
bool isAtext(QChar c)
{
    static const QString specials = QStringLiteral("!#$%&'*+/=?^_`{|}~-");
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || specials.contains(c);
}

bool isLocalPart(const QString &local)
{
    // Dot-separated atoms of 1 to 64 characters: "a.b" passes, while ".a", "a." and "a..b" are
    // refused.
    if (local.isEmpty() || local.size() > 64 || local.startsWith(QLatin1Char('.'))
        || local.endsWith(QLatin1Char('.')) || local.contains(QLatin1String("..")))
        return false;
    for (const QChar c : local) {
        if (c != QLatin1Char('.') && !isAtext(c))
            return false;
    }
    return true;
}

bool isDomain(const QString &domain)
{
    // At most 253 characters. Splitting "example." or "a..b" yields an empty label, which the
    // pattern refuses. A name with no dot at all, such as "localhost", passes.
    if (domain.isEmpty() || domain.size() > 253)
        return false;
    // One letter or digit, optionally followed by up to 61 letters, digits or hyphens and one
    // final letter or digit, so a label is 1 to 63 characters with no hyphen at either end.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    for (const QString &part : domain.split(QLatin1Char('.'))) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return true;
}

// Returns 2 × bytes hex characters taken from the system generator; bounded(256) yields 0..255 per
// byte.
QByteArray randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &b : raw)
        b = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// Base64 in lines of 76 characters, each ended by CRLF.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // One CRLF per full line, plus room for a last short line: 100 bytes give 136 base64
    // characters, and the reserve is 136 + 1*2 + 2 = 140, exactly the 76+2+60+2 written.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    // Empty data yields empty output, with no CRLF at all.
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + kCrlf;
    return out;
}

// A mailbox for the From header: the address, after the display name when there is one.
QByteArray mailbox(const QString &name, const QString &address)
{
    // simplified() also collapses runs of blanks and trims both ends after singleLine.
    const QString clean = singleLine(name).simplified();
    if (clean.isEmpty())
        return address.toLatin1();
    // Printable names go in a quoted string with backslash and quote escaped: Ali "Bo" becomes
    // "Ali \"Bo\"" <address>.
    if (isPrintableAscii(clean)) {
        QString quoted = clean;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        return '"' + quoted.toLatin1() + "\" <" + address.toLatin1() + '>';
    }
    // Other names become encoded words, which may fold onto continuation lines before the address.
    return encodeHeaderText(clean) + " <" + address.toLatin1() + '>';
}

// An attachment name of printable ASCII: accents dropped, anything else that a header's quoted
// parameter cannot hold safely becomes "_".
QByteArray asciiFileName(const QString &name)
{
    QByteArray out;
    // NFKD splits an accented letter into its base letter plus a non-spacing mark, and the mark is
    // dropped, so "résumé.pdf" becomes "resume.pdf".
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const char16_t u = c.unicode();
        // Each remaining UTF-16 unit outside printable ASCII, and each quote or backslash, becomes
        // one "_"; a character outside the BMP therefore gives "__".
        out += (u >= 0x20 && u <= 0x7e && u != '"' && u != '\\') ? char(u) : '_';
    }
    // trimmed() only decides whether the name is blank; the name is returned with its blanks.
    return out.trimmed().isEmpty() ? QByteArray("attachment") : out;
}

QByteArray header(const char *name, const QByteArray &value)
{
    // value must already be free of line breaks; this only adds the name and the line end.
    return QByteArray(name) + ": " + value + kCrlf;
}

void requireAddress(const QString &address, const QString &role)
{
    // singleLine keeps a typed line break out of the error text shown to the user.
    if (!isAddress(address))
        throw Error(QStringLiteral("The %1 address \"%2\" is not an e-mail address.").arg(role, singleLine(address)));
}

} // namespace

Attachment Attachment::fromFile(const QString &path, const QByteArray &contentType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The file %1 could not be read: %2").arg(path, file.errorString()));
    Attachment a;
    // Only the last path component is kept as the name the recipient sees.
    a.fileName = QFileInfo(path).fileName();
    a.contentType = contentType;
    // The whole file is read into memory here.
    a.data = file.readAll();
    return a;
}

bool isAddress(const QString &text)
{
    if (text.size() > 254)
        return false;
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'));
    return at > 0 && isLocalPart(text.left(at)) && isDomain(text.mid(at + 1));
}

QStringList parseAddresses(const QString &text)
{
    // Addresses end at a separator outside double quotes: a display name typed in quotes ("Sarl
    // Atlas" <contact@atlas.dz>) is refused whole, and shown in the one pair of quotes of the
    // message rather than in its own as well.
    QStringList parts;
    QString part;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && (c == QLatin1Char(',') || c == QLatin1Char(';') || c.isSpace())) {
            if (!part.isEmpty())
                parts << part;
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.isEmpty())
        parts << part;

    QStringList addresses;
    for (const QString &candidate : std::as_const(parts)) {
        if (!isAddress(candidate)) {
            QString shown = singleLine(candidate);
            // Removes one pair of surrounding quotes, so the error shows "Sarl Atlas" inside the
            // message's quotes rather than with its own as well.
            if (shown.size() >= 2 && shown.startsWith(QLatin1Char('"')) && shown.endsWith(QLatin1Char('"')))
                shown = shown.mid(1, shown.size() - 2);
            throw Error(QStringLiteral("\"%1\" is not an e-mail address.").arg(shown));
        }
        // Duplicates are kept in the order typed.
        addresses << candidate;
    }
    return addresses;
}

QByteArray encodeHeaderText(const QString &text)
{
    const QString clean = singleLine(text);
    // Longer lines than this would break the 998-character limit of a header line.
    if (isPrintableAscii(clean) && clean.size() <= 900)
        return clean.toLatin1();

    // 45 bytes make 60 characters of base64: with "=?UTF-8?B?" and "?=" a word of 72.
    const QByteArray utf8 = clean.toUtf8();
    QByteArray out;
    qsizetype at = 0;
    while (at < utf8.size()) {
        // Example: 44 ASCII bytes followed by é (two bytes) gives end = 45, which lands on é's
        // second byte, so end backs up to 44 and é starts the next word. The end > at + 1 test
        // makes each word take at least one byte.
        qsizetype end = qMin(at + 45, utf8.size());
        while (end < utf8.size() && end > at + 1 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
            --end; // never split a character between two words
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(at, end - at).toBase64() + "?=";
        at = end;
    }
    return out;
}

QByteArray dateHeader(const QDateTime &date)
{
    const QLocale c = QLocale::c();
    // Offset in minutes: UTC+01:00 gives 60, written "+0100", and UTC−03:30 gives −210 with
    // magnitude 210, written "-0330".
    const int offset = date.offsetFromUtc() / 60;
    const int magnitude = qAbs(offset);
    // The C locale is what keeps day and month names in English.
    return c.toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1()
        + (offset < 0 ? " -" : " +")
        + QByteArray::number(magnitude / 60).rightJustified(2, '0')
        + QByteArray::number(magnitude % 60).rightJustified(2, '0');
}

QByteArray newMessageId(const QString &fromAddress)
{
    // With no '@', lastIndexOf returns -1, so the whole text is tested as a domain; anything
    // isDomain refuses falls back to "localhost".
    const QString domain = fromAddress.mid(fromAddress.lastIndexOf(QLatin1Char('@')) + 1);
    // 32 random hex characters, then the current milliseconds in base 36.
    return '<' + randomHex(16) + '.' + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + '@'
        + (isDomain(domain) ? domain.toLatin1() : QByteArray("localhost")) + '>';
}

QByteArray compose(const Message &message, const QDateTime &date, const QByteArray &messageId)
{
    // Every address is checked before any output is built, so a bad address throws with nothing
    // composed.
    requireAddress(message.fromAddress, QStringLiteral("sender"));
    if (message.to.isEmpty())
        throw Error(QStringLiteral("The message has no recipient."));
    QByteArray to;
    for (const QString &address : message.to) {
        requireAddress(address, QStringLiteral("recipient"));
        // One recipient per line, the later ones on comma-ended continuation lines.
        to += (to.isEmpty() ? "" : ",\r\n ") + address.toLatin1();
    }

    QByteArray out;
    out += header("Date", dateHeader(date));
    out += header("From", mailbox(message.fromName, message.fromAddress));
    out += header("To", to);
    out += header("Subject", encodeHeaderText(message.subject));
    out += header("Message-ID", messageId);
    out += header("MIME-Version", "1.0");

    QString body = message.body;
    // CRLF and lone CR both become LF first, so that each LF can then become CRLF once:
    // "a\r\nb\rc\n" gives "a\r\nb\r\nc\r\n".
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    body.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray textPart = header("Content-Type", "text/plain; charset=UTF-8")
        + header("Content-Transfer-Encoding", "base64") + kCrlf + base64Lines(body.toUtf8());

    // Without attachments the text part's own headers follow MIME-Version directly, making a
    // single-part message.
    if (message.attachments.isEmpty())
        return out + textPart;

    // Base64 never holds "-" or "_", so this line cannot occur inside a part.
    const QByteArray boundary = "=_part_" + randomHex(12);
    out += header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
    // This blank line ends the message headers; the boundary lines that follow form the body.
    out += kCrlf;
    out += "--" + boundary + kCrlf + textPart;
    for (const Attachment &a : message.attachments) {
        const QByteArray name = asciiFileName(a.fileName);
        out += "--" + boundary + kCrlf;
        // The content type is forced onto one line, and the name sits in quoted parameters that
        // asciiFileName keeps free of quotes and backslashes.
        out += header("Content-Type", singleLine(QString::fromLatin1(a.contentType)).toLatin1() + "; name=\"" + name + '"');
        out += header("Content-Disposition", "attachment; filename=\"" + name + '"');
        out += header("Content-Transfer-Encoding", "base64");
        out += kCrlf + base64Lines(a.data);
    }
    // Closing delimiter, with "--" after the boundary.
    out += "--" + boundary + "--" + kCrlf;
    return out;
}

} // namespace mail
