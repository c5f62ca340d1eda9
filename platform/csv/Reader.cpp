#include "Reader.h"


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

// The length of the valid UTF-8 sequence that starts at `i` (shortest form, no surrogate, at
// most U+10FFFF), or 0 when the byte there starts none.
int utf8SequenceAt(const unsigned char *p, qsizetype i, qsizetype size)
{
    const unsigned char b = p[i];
    if (b < 0x80)
        return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0; // no overlong form
        else if (b == 0xED)
            high = 0x9F; // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F; // no code point above U+10FFFF
    } else {
        return 0;
    }
    if (i + length > size || p[i + 1] < low || p[i + 1] > high)
        return 0;
    for (int k = 2; k < length; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

// The character that the valid sequence of `length` bytes at `p` spells.
char32_t codePointAt(const unsigned char *p, int length)
{
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = p[0] & kLeadBits[length];
    for (int k = 1; k < length; ++k)
        c = c << 6 | (p[k] & 0x3F);
    return c;
}

// Characters a text pasted from UTF-8 brings that give it away even alone. Read as Windows-1252
// their bytes begin with "Â", "Ã", "Ä" or "Å" and a sign (letters and signs up to U+017F: "Ã©"
// é, "Â«" «, "Å“" œ), "â€", "â‚", "â„" or "â…" (punctuation "â€™" ’, currency "â‚¬" €,
// letterlike "â„¢" ™), or "ðŸ" (emoji): pairs that French text never writes, but for "Â" before
// a sign ("BÂ»", see isFrenchCapital).
bool tellsUtf8Alone(char32_t c)
{
    return (c >= 0xA0 && c <= 0x17F) || (c >= 0x2000 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x20CF)
        || (c >= 0x2100 && c <= 0x214F) || (c >= 0x1F000 && c <= 0x1FAFF);
}

// A capital with its accent in Windows-1252 (Â Æ Ç È É Ê Ë Î Ï Ô Ù Û Ü): French writes one
// before a sign ("BÂ»", "CAFÉ" and a no-break space, "OÙ ?"), and the two bytes are then a
// valid UTF-8 pair.
bool isFrenchCapital(unsigned char b)
{
    switch (b) {
    case 0xC2: case 0xC6: case 0xC7: case 0xC8: case 0xC9: case 0xCA: case 0xCB:
    case 0xCE: case 0xCF: case 0xD4: case 0xD9: case 0xDB: case 0xDC:
        return true;
    default:
        return false;
    }
}

// What such a pair reads as in UTF-8 when it is no text: a control character ("Â" before "€"),
// or letters French, Arabic and English are not written in (Latin Extended-B, IPA, modifier
// letters: "É" and a no-break space make "ɠ").
bool isNoText(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x180 && c <= 0x2FF);
}

bool isTextLetter(char32_t c)
{
    return (QChar::isLetter(c) || QChar::isMark(c)) && !isNoText(c);
}

// Where a word ends, for the look-alikes' message.
bool endsWord(unsigned char b)
{
    return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == ';' || b == ',' || b == '"';
}

// One valid multi-byte UTF-8 sequence of the bytes, and what its line says of it.
struct Sequence
{
    qsizetype at = 0;
    int length = 0;
    char32_t c = 0;
    // Its line holds a byte that starts no UTF-8 sequence (the line is Windows-1252) and it is a
    // capital with the sign after it, as French writes them: Windows-1252 too.
    bool french = false;
};

// Calls visit(Sequence) for each valid multi-byte sequence, line by line ("\r" and "\n" end one),
// and returns how many bytes start none. A line is weighed whole: one byte that cannot be UTF-8
// makes it Windows-1252, whatever pairs of it are valid UTF-8 too.
template <typename Visit>
qsizetype forEachSequence(const QByteArray &bytes, Visit visit)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype invalid = 0;
    for (qsizetype start = 0; start < size;) {
        qsizetype end = start;
        bool windows = false;
        while (end < size && p[end] != '\r' && p[end] != '\n') {
            const int length = utf8SequenceAt(p, end, size);
            if (length == 0) {
                windows = true;
                ++invalid;
            }
            end += qMax(length, 1);
        }
        for (qsizetype i = start; i < end;) {
            const int length = p[i] < 0xC2 ? 0 : utf8SequenceAt(p, i, size);
            if (length < 2) {
                ++i;
                continue;
            }
            const qsizetype next = visit(Sequence{i, length, codePointAt(p + i, length),
                                                  windows && length == 2 && isFrenchCapital(p[i])});
            i = qMax(next, i + length);
        }
        start = end + 1;
    }
    return invalid;
}

// The words of a Windows-1252 text whose bytes spell UTF-8 (see Utf8LookAlike). A valid
// multi-byte sequence alone is no proof: French capitals and small letters with a sign after
// them are valid UTF-8 too ("CAFÉ»" spells "ɻ", "OÙ ?" with a no-break space an Arabic digit,
// "café »" with one a Chinese character). So a sequence counts when its character is one of
// tellsUtf8Alone's, whose first bytes French never writes before a sign; any other letter
// (Arabic, Tifinagh, Cyrillic…) counts only with another right after it, which no French
// text makes ("Ø¨Ù†"), unless both are letters no text is written in ("CAFɠɠLITE"). On a line
// with a byte that cannot be UTF-8, a French capital and its sign are what they read
// ("«Amadou BÂ»"); "Ã©" there still tells a line mixing the two.
QList<Utf8LookAlike> utf8LookAlikes(const QByteArray &bytes)
{
    QList<Utf8LookAlike> found;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    forEachSequence(bytes, [&](const Sequence &s) -> qsizetype {
        if (s.french)
            return 0;
        bool tells = tellsUtf8Alone(s.c);
        if (!tells && isTextLetter(s.c) && s.at + s.length < size) {
            const int next = utf8SequenceAt(p, s.at + s.length, size);
            tells = next >= 2 && isTextLetter(codePointAt(p + s.at + s.length, next));
        }
        if (!tells)
            return 0;
        // The word around it, up to a few dozen bytes each side, not cut inside a sequence.
        constexpr qsizetype kReach = 40;
        const qsizetype i = s.at;
        qsizetype start = i;
        while (start > 0 && i - start < kReach && !endsWord(p[start - 1]))
            --start;
        while (start < i && (p[start] & 0xC0) == 0x80)
            ++start;
        qsizetype end = i + s.length;
        while (end < size && end - i < kReach && !endsWord(p[end]))
            ++end;
        while (end < size && (p[end] & 0xC0) == 0x80)
            ++end;
        const QByteArray word = bytes.mid(start, end - start);
        found << Utf8LookAlike{i, decodeWindows1252(word), QString::fromUtf8(word)};
        return end;
    });
    return found;
}

// What the bytes say of UTF-8: sequences that read as text in it, against bytes that start no
// sequence and sequences that read as no text.
struct Utf8Census
{
    qsizetype text = 0;
    qsizetype notText = 0;
};

Utf8Census utf8Census(const QByteArray &bytes)
{
    Utf8Census census;
    const qsizetype invalid = forEachSequence(bytes, [&](const Sequence &s) -> qsizetype {
        if (!s.french)
            ++(isNoText(s.c) ? census.notText : census.text);
        return 0;
    });
    census.notText += invalid;
    return census;
}

// UTF-8 with each byte that starts no valid sequence shown as U+FFFD and noted.
Decoded decodeUtf8Noting(const QByteArray &bytes)
{
    Decoded out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = startsWith(bytes, {0xEF, 0xBB, 0xBF}) ? 3 : 0;
    out.text.reserve(size - i);
    qsizetype run = i; // start of the valid bytes not yet decoded
    const auto flush = [&](qsizetype end) {
        if (end > run)
            out.text += QString::fromUtf8(bytes.constData() + run, end - run);
    };
    while (i < size) {
        const int length = utf8SequenceAt(p, i, size);
        if (length > 0) {
            i += length;
            continue;
        }
        flush(i);
        out.undecodable << Undecodable{out.text.size(), QByteArray(1, char(p[i]))};
        out.text += QChar(QChar::ReplacementCharacter);
        run = ++i;
    }
    flush(size);
    return out;
}

// UTF-16 with each unit that is half of a character without its other half (a lone surrogate),
// and an odd last byte, shown as U+FFFD and noted.
Decoded decodeUtf16Noting(const QByteArray &bytes, bool littleEndian)
{
    Decoded out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    const bool marked = littleEndian ? startsWith(bytes, {0xFF, 0xFE}) : startsWith(bytes, {0xFE, 0xFF});
    qsizetype i = marked ? 2 : 0;
    out.text.reserve((size - i) / 2);
    const auto unitAt = [&](qsizetype at) {
        return littleEndian ? char16_t(p[at] | p[at + 1] << 8) : char16_t(p[at] << 8 | p[at + 1]);
    };
    const auto noteUndecodable = [&](qsizetype at, qsizetype length) {
        out.undecodable << Undecodable{out.text.size(), bytes.mid(at, length)};
        out.text += QChar(QChar::ReplacementCharacter);
    };
    while (i + 1 < size) {
        const char16_t unit = unitAt(i);
        if (QChar::isHighSurrogate(unit) && i + 3 < size && QChar::isLowSurrogate(unitAt(i + 2))) {
            out.text += QChar(unit);
            out.text += QChar(unitAt(i + 2));
            i += 4;
        } else if (QChar::isSurrogate(unit)) {
            noteUndecodable(i, 2);
            i += 2;
        } else {
            out.text += QChar(unit);
            i += 2;
        }
    }
    if (i < size)
        noteUndecodable(i, 1);
    return out;
}

// The first of `found` (in the order of the text, each with its place `at`) lying in
// [from, to), passing over every one before `to`: `next` walks the list once for the whole text.
template <typename Found>
const Found *firstWithin(const QList<Found> &found, qsizetype &next, qsizetype from, qsizetype to)
{
    const Found *first = nullptr;
    for (; next < found.size() && found.at(next).at < to; ++next) {
        if (!first && found.at(next).at >= from)
            first = &found.at(next);
    }
    return first;
}

void addProblem(Record &record, const QString &why)
{
    record.problem = record.problem.isEmpty() ? why : record.problem + QStringLiteral(" ; ") + why;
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
    const Utf8Census census = utf8Census(bytes);
    return census.notText == 0 || census.text > census.notText ? Encoding::Utf8 : Encoding::Windows1252;
}

Decoded decodeChecked(const QByteArray &bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Windows1252:
        return {decodeWindows1252(bytes), {}, utf8LookAlikes(bytes)};
    case Encoding::Utf16LE:
        return decodeUtf16Noting(bytes, true);
    case Encoding::Utf16BE:
        return decodeUtf16Noting(bytes, false);
    case Encoding::Utf8:
        break;
    }
    return decodeUtf8Noting(bytes);
}

QString decode(const QByteArray &bytes, Encoding encoding)
{
    return decodeChecked(bytes, encoding).text;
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

RecordReader::RecordReader(const QString &text, QChar separator)
    : m_text(text), m_separator(separator)
{
}

void RecordReader::setDecodingProblems(const Decoded &decoded, Encoding encoding)
{
    m_undecodable = decoded.undecodable;
    m_nextUndecodable = 0;
    m_lookAlikes = decoded.utf8LookAlikes;
    m_nextLookAlike = 0;
    m_encodingName = encodingName(encoding);
}

bool RecordReader::next(Record &record)
{
    record = Record();
    qsizetype fields = 0;
    return read(&record, fields);
}

bool RecordReader::skip(qsizetype *fields)
{
    qsizetype count = 0;
    const bool found = read(nullptr, count);
    if (fields)
        *fields = count;
    return found;
}

// One record into `record` (or, without one, only its number of fields); lines that hold
// nothing are passed over.
bool RecordReader::read(Record *record, qsizetype &fieldCount)
{
    const QChar *data = m_text.constData();
    const qsizetype size = m_text.size();
    const QChar separator = m_separator;
    qsizetype &i = m_pos;
    int &line = m_line;
    const auto endsField = [&](qsizetype at) {
        const QChar c = data[at];
        return c == separator || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };

    while (i < size) {
        const qsizetype recordStart = i;
        if (record) {
            record->line = line;
            record->fields.reserve(m_fieldsPerRecord);
        }
        const int firstLine = line;
        qsizetype count = 0;
        bool endOfRecord = false;
        bool sawSomething = false; // a separator or a character: the line is not empty

        while (!endOfRecord) {
            QString field;
            if (data[i] == QLatin1Char('"')) {
                // Quoted field: up to the quote that is not doubled. Taken whole when it holds
                // no doubled quote and no line break, else character by character.
                sawSomething = true;
                ++i;
                const qsizetype start = i;
                bool plain = true;
                bool closed = false;
                qsizetype end = i;
                for (; i < size; ++i) {
                    const QChar c = data[i];
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < size && data[i + 1] == QLatin1Char('"')) {
                            plain = false;
                            ++i;
                            continue;
                        }
                        end = i++;
                        closed = true;
                        break;
                    }
                    if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                        plain = false;
                }
                if (!closed)
                    end = size;
                if (plain) {
                    if (record)
                        field = QString(data + start, end - start);
                } else {
                    if (record)
                        field.reserve(end - start);
                    for (qsizetype k = start; k < end; ++k) {
                        const QChar c = data[k];
                        if (c == QLatin1Char('"')) { // the first of a doubled quote
                            if (record)
                                field += c;
                            ++k;
                        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                            ++line;
                            if (c == QLatin1Char('\r') && k + 1 < end && data[k + 1] == QLatin1Char('\n'))
                                ++k;
                            if (record)
                                field += QLatin1Char('\n');
                        } else if (record) {
                            field += c;
                        }
                    }
                }
                if (!closed && record)
                    record->problem = QStringLiteral("guillemet ouvert à la ligne %1 et jamais fermé").arg(firstLine);
                // Text between the closing quote and the separator is kept, as spreadsheets do.
                const qsizetype after = i;
                while (i < size && !endsField(i))
                    ++i;
                if (i > after && record)
                    field += QStringView(data + after, i - after);
            } else {
                const qsizetype start = i;
                while (i < size && !endsField(i))
                    ++i;
                if (i > start) {
                    if (record)
                        field = QString(data + start, i - start);
                    sawSomething = true;
                }
            }
            ++count;
            if (record)
                record->fields << std::move(field);

            if (i >= size) {
                endOfRecord = true;
            } else if (data[i] == separator) {
                sawSomething = true;
                ++i;
                if (i >= size) { // a separator ending the text opens one last empty field
                    ++count;
                    if (record)
                        record->fields << QString();
                    endOfRecord = true;
                }
            } else { // line break
                i += (data[i] == QLatin1Char('\r') && i + 1 < size && data[i + 1] == QLatin1Char('\n')) ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        m_fieldsPerRecord = count;
        // A byte the encoding could not decode lies in this record: its text is not the file's.
        const Undecodable *bad = firstWithin(m_undecodable, m_nextUndecodable, recordStart, i);
        if (bad && record) {
            QStringList hex;
            for (const char byte : bad->bytes)
                hex << QStringLiteral("0x") + QString::number(uchar(byte), 16).toUpper().rightJustified(2, QLatin1Char('0'));
            const QString why = (hex.size() == 1 ? QStringLiteral("l'octet %1 n'est pas un caractère en %2 (le fichier mêle deux codages ?)")
                                                 : QStringLiteral("les octets %1 ne sont pas un caractère en %2 (le fichier mêle deux codages ?)"))
                                    .arg(hex.join(QLatin1Char(' ')), m_encodingName);
            addProblem(*record, why);
        }
        // A word in UTF-8 in a Windows-1252 text: stored, it would read "SociÃ©tÃ©".
        const Utf8LookAlike *pasted = firstWithin(m_lookAlikes, m_nextLookAlike, recordStart, i);
        if (pasted && record)
            addProblem(*record, QStringLiteral("elle semble écrite en UTF-8 alors que le fichier est en %1 (« %2 » au lieu de « %3 »)")
                                    .arg(m_encodingName, pasted->asRead, pasted->asUtf8));
        if (sawSomething) {
            fieldCount = count;
            return true;
        }
        if (record)
            *record = Record();
    }
    return false;
}

QList<Record> parse(const QString &text, QChar separator)
{
    QList<Record> records;
    RecordReader reader(text, separator);
    Record record;
    while (reader.next(record))
        records << std::move(record);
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
