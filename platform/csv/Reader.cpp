#include "Reader.h"

#include <QStringDecoder>

namespace csv {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes Windows leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control character of the same value, as Windows
// itself decodes them.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b <= 0x9F) ? QChar(kWindows1252High[b - 0x80]) : QChar(b);
    }
    return text;
}

bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char m : mark) {
        if (static_cast<unsigned char>(bytes.at(i++)) != m)
            return false;
    }
    return true;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

Encoding detectEncoding(const QByteArray &bytes)
{
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return Encoding::Utf8;
    if (startsWith(bytes, {0xFF, 0xFE}))
        return Encoding::Utf16LE;
    if (startsWith(bytes, {0xFE, 0xFF}))
        return Encoding::Utf16BE;
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decode(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Windows1252:
        return decodeWindows1252(bytes);
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringDecoder decoder(encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE
                                                             : QStringDecoder::Utf16BE);
        return decoder.decode(bytes); // the decoder drops the byte-order mark
    }
    case Encoding::Utf8:
        break;
    }
    QStringDecoder decoder(QStringDecoder::Utf8); // drops the byte-order mark too
    return decoder.decode(bytes);
}

QString encodingName(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16 BE");
    }
    return {};
}

QList<Record> parse(const QString &text, QChar separator)
{
    QList<Record> records;
    const qsizetype size = text.size();
    qsizetype i = 0;
    int line = 1;

    while (i < size) {
        Record record;
        record.line = line;
        QString field;
        bool endOfRecord = false;
        bool sawSomething = false; // a separator or a character: the line is not empty

        while (!endOfRecord) {
            field.clear();
            if (i < size && text.at(i) == QLatin1Char('"')) {
                // Quoted field: up to the quote that is not doubled.
                sawSomething = true;
                ++i;
                bool closed = false;
                while (i < size) {
                    const QChar c = text.at(i);
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                            field += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                        ++line;
                        i += (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
                        field += QLatin1Char('\n');
                        continue;
                    }
                    field += c;
                    ++i;
                }
                if (!closed)
                    record.problem = QStringLiteral("guillemet ouvert à la ligne %1 et jamais fermé")
                                         .arg(record.line);
                // Text between the closing quote and the separator is kept, as spreadsheets do.
                while (i < size && text.at(i) != separator && text.at(i) != QLatin1Char('\r')
                       && text.at(i) != QLatin1Char('\n'))
                    field += text.at(i++);
            } else {
                while (i < size && text.at(i) != separator && text.at(i) != QLatin1Char('\r')
                       && text.at(i) != QLatin1Char('\n'))
                    field += text.at(i++);
                if (!field.isEmpty())
                    sawSomething = true;
            }
            record.fields << field;

            if (i >= size) {
                endOfRecord = true;
            } else if (text.at(i) == separator) {
                sawSomething = true;
                ++i;
                if (i >= size) { // a separator ending the text opens one last empty field
                    record.fields << QString();
                    endOfRecord = true;
                }
            } else { // line break
                i += (text.at(i) == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        if (sawSomething)
            records << record;
    }
    return records;
}

QChar guessSeparator(const QString &text)
{
    int semicolons = 0, tabs = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            break;
        else if (c == QLatin1Char(';'))
            ++semicolons;
        else if (c == QLatin1Char('\t'))
            ++tabs;
        else if (c == QLatin1Char(','))
            ++commas;
    }
    if (semicolons > 0 || (tabs == 0 && commas == 0))
        return QLatin1Char(';');
    return tabs >= commas ? QLatin1Char('\t') : QLatin1Char(',');
}

} // namespace csv
