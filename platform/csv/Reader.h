#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reading the CSV files a spreadsheet writes: the text's encoding, then the records.
namespace csv {

// What the bytes of a file are. A French spreadsheet saves "CSV" in Windows-1252 and
// "CSV UTF-8" in UTF-8 with a byte-order mark; "Unicode text" is UTF-16 with its mark.
enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };

// A byte-order mark decides; otherwise the bytes are UTF-8 when they hold more valid multi-byte
// UTF-8 sequences that read as text than bytes that are no UTF-8 and sequences that read as no
// text (IPA letters for "CAFÉ É" with no-break spaces), and Windows-1252 when not. A UTF-8 file
// with a stray Windows byte stays UTF-8; plain ASCII is UTF-8. On a line holding a byte that is
// no UTF-8, a Windows-1252 capital and the sign after it ("BÂ»") count for neither.
Encoding detectEncoding(const QByteArray &bytes);

// Bytes the encoding cannot decode: where their stand-in (U+FFFD) lies in the text, and the
// bytes (one in UTF-8; the two of a unit in UTF-16: half a character, or an odd last byte).
struct Undecodable
{
    qsizetype at = 0;
    QByteArray bytes;
};
// In a text read as Windows-1252, a word whose bytes spell letters in UTF-8 ("SociÃ©tÃ©" for
// "Société", "lâ€™Ã©tÃ©" for "l’été"): a line pasted from a UTF-8 source into the file. A line
// is weighed whole: on one holding a byte that no UTF-8 text has ("«Amadou BÂ»"), a capital and a
// sign that French writes are Windows-1252; letters no text is written in ("CAFɠɠLITE") are
// never taken for UTF-8.
struct Utf8LookAlike
{
    qsizetype at = 0; // where the first such letter's bytes lie in the text
    QString asRead;   // the word as the file reads it
    QString asUtf8;   // the same bytes read as UTF-8
};
struct Decoded
{
    QString text;                  // without the byte-order mark
    QList<Undecodable> undecodable; // in the order of the text
    QList<Utf8LookAlike> utf8LookAlikes; // Windows-1252 only, in the order of the text
};
// The text of the bytes and the bytes it could not decode. Windows-1252 decodes every byte, but
// notes the words that read as UTF-8.
Decoded decodeChecked(const QByteArray &bytes, Encoding encoding);
// The text of the bytes, without the byte-order mark; an undecodable byte shows as U+FFFD.
QString decode(const QByteArray &bytes, Encoding encoding);
QString encodingName(Encoding encoding); // "UTF-8", "Windows-1252", ...

// One record of the file: its fields and the line of the file it starts on (1-based, as an
// editor numbers the lines: a quoted field running over several lines moves the next record's
// line on accordingly).
struct Record
{
    int line = 0;
    QStringList fields;
    QString problem; // why the record cannot be trusted (a quote never closed, a byte the
                     // encoding cannot decode, a word in UTF-8 in a Windows-1252 text), else empty
};

// Splits text into records. A field that starts with a double quote runs to the matching
// quote: separators and line breaks inside it are text, a doubled quote is one quote. Line
// breaks are "\r\n", "\n" or "\r"; inside a field they are kept as "\n". Lines that hold
// nothing at all are skipped (they still count for the line numbers).
QList<Record> parse(const QString &text, QChar separator);

// The records of a text one at a time, as parse() splits them, without holding them all (an
// import of a long file).
class RecordReader
{
public:
    RecordReader(const QString &text, QChar separator);
    // What decodeChecked found in the text: the bytes its encoding could not decode, the words
    // that read as UTF-8 in Windows-1252. A record holding one has it as its problem.
    void setDecodingProblems(const Decoded &decoded, Encoding encoding);
    // The next record; false once the text is read.
    bool next(Record &record);
    // Passes over the next record, telling only how many fields it has; false once the text is
    // read.
    bool skip(qsizetype *fields = nullptr);

private:
    bool read(Record *record, qsizetype &fieldCount);

    QString m_text; // shared with the caller's, not copied
    QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 1;
    qsizetype m_fieldsPerRecord = 0; // the last record's, to size the next one's list
    QList<Undecodable> m_undecodable;
    qsizetype m_nextUndecodable = 0;  // the first of them not behind the records read
    QList<Utf8LookAlike> m_lookAlikes;
    qsizetype m_nextLookAlike = 0;
    QString m_encodingName;
};

// The separator the file most likely uses, from its first line: ';' unless that line has no
// ';' but has tabs or commas outside quotes.
QChar guessSeparator(const QString &text);

} // namespace csv
