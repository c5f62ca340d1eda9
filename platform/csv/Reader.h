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

// A byte-order mark decides; otherwise bytes that are valid UTF-8 (plain ASCII included) are
// UTF-8, and anything else is taken for Windows-1252, which can decode every byte.
Encoding detectEncoding(const QByteArray &bytes);
// The text of the bytes, without the byte-order mark.
QString decode(const QByteArray &bytes, Encoding encoding);
QString encodingName(Encoding encoding); // "UTF-8", "Windows-1252", ...

// One record of the file: its fields and the line of the file it starts on (1-based, as an
// editor numbers the lines: a quoted field running over several lines moves the next record's
// line on accordingly).
struct Record
{
    int line = 0;
    QStringList fields;
    QString problem; // why the record cannot be trusted (a quote never closed), else empty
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
};

// The separator the file most likely uses, from its first line: ';' unless that line has no
// ';' but has tabs or commas outside quotes.
QChar guessSeparator(const QString &text);

} // namespace csv
