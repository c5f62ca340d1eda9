/*
 * Implements the grid's text search over raw dataset values. GridSearch folds the typed text once.
 * For each cell it builds the texts a user could be looking for: the stored text, plus the text
 * the grid shows when that differs. It folds them, ends each with kSeparator, and looks for the
 * needle as a substring. Fast paths fold UTF-8 through a lazily built table and format amounts and
 * dates directly; whenever they cannot be sure, they fall back to the reference path built on
 * foldForSearch and DBGrid::displayText. GridSearchIndex keeps the same texts for every row in one
 * buffer of entries: build fills it from a scan, update patches it from the dataset's change list,
 * and find searches it, narrowing the last result when the needle only grew.
 */
#include "GridSearch.h"

#include "DBGrid.h"

#include <base/Folding.h>

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace ui {

namespace {

// How foldForSearch folds each code point of the alphabets the program's texts use, worked out
// once from foldForSearch itself (it folds character by character: decomposition, marks dropped,
// ligatures spelt out, case folded). Code points outside these ranges are left to the reference.
class FoldTable
{
public:
    // Every entry is foldForSearch applied to that single code point, so the fast path agrees with
    // the reference one character at a time.
    FoldTable()
    {
        for (char32_t cp = 0; cp < kLatinEnd; ++cp)
            m_latin[cp] = fold(cp);
        for (char32_t cp = kMarksBegin; cp < kMarksEnd; ++cp)
            m_marks[cp - kMarksBegin] = fold(cp);
        for (char32_t cp = kPunctuationBegin; cp < kPunctuationEnd; ++cp)
            m_punctuation[cp - kPunctuationBegin] = fold(cp);
    }

    // nullptr: not in the table.
    const std::string *of(char32_t cp) const
    {
        // The three ranges do not overlap; any code point in the gaps between them gives null and
        // sends the caller to the reference.
        if (cp < kLatinEnd)
            return &m_latin[cp];
        if (cp >= kMarksBegin && cp < kMarksEnd)
            return &m_marks[cp - kMarksBegin];
        if (cp >= kPunctuationBegin && cp < kPunctuationEnd)
            return &m_punctuation[cp - kPunctuationBegin];
        return nullptr;
    }

private:
    static constexpr char32_t kLatinEnd = 0x250;          // Latin-1 and Latin Extended-A/B
    static constexpr char32_t kMarksBegin = 0x300;        // combining diacritical marks
    static constexpr char32_t kMarksEnd = 0x370;
    static constexpr char32_t kPunctuationBegin = 0x2000; // spaces, dashes, quotes
    static constexpr char32_t kPunctuationEnd = 0x2070;

    static std::string fold(char32_t cp)
    {
        // The result may be empty (a dropped mark) or several bytes long (a spelt-out ligature).
        const QString folded = platform::foldForSearch(QString::fromUcs4(&cp, 1));
        return folded.toUtf8().toStdString();
    }

    std::array<std::string, kLatinEnd> m_latin;
    std::array<std::string, kMarksEnd - kMarksBegin> m_marks;
    std::array<std::string, kPunctuationEnd - kPunctuationBegin> m_punctuation;
};

const FoldTable &foldTable()
{
    // Built on the first call only; a function-local static is initialised once, even with callers
    // on several threads.
    static const FoldTable table;
    return table;
}

// Folds UTF-8 bytes into out; false when a character needs the reference.
bool foldUtf8(const char *data, int size, std::string &out)
{
    // out is reused across calls, so it is cleared before the cell is folded.
    out.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const FoldTable *table = nullptr;
    for (int i = 0; i < size;) {
        const unsigned char c = p[i];
        // ASCII is folded in place by lowering A to Z only, without touching the table.
        if (c < 0x80) {
            out += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            ++i;
            continue;
        }
        char32_t cp;
        int length;
        // Only 2- and 3-byte sequences are decoded; a 4-byte lead byte or a stray continuation
        // byte sends the whole cell to the reference.
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else {
            return false;
        }
        if (i + length > size)
            return false;
        // For example, bytes 0xC3 0xA9 give (0x03 << 6) | 0x29 = 0xE9, which falls in the first
        // table range.
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The table is fetched only when the first non-ASCII character appears, so an all-ASCII
        // cell never builds it.
        if (!table)
            table = &foldTable();
        const std::string *folded = table->of(cp);
        if (!folded)
            return false;
        out += *folded;
        i += length;
    }
    return true;
}

bool onlyOf(const QString &text, const char *allowed)
{
    for (const QChar c : text) {
        // Only listed ASCII characters pass; any non-ASCII character fails, and an empty text
        // passes.
        if (c.unicode() >= 0x80 || !std::strchr(allowed, char(c.unicode())))
            return false;
    }
    return true;
}

int digitsAt(const char *s, int from, int count)
{
    int value = 0;
    for (int k = from; k < from + count; ++k) {
        // The first non-digit gives -1, and any -1 marks the whole text as no date.
        if (s[k] < '0' || s[k] > '9')
            return -1;
        value = value * 10 + (s[k] - '0');
    }
    return value;
}

// How DBGrid::displayText shows a stored date-time text ("31/01/2025 23:59"); 0 when the text
// is no date-time and is shown as it is; -1 when the reference must say (blanks around it
// that are not plain ASCII).
int shownDate(const char *s, int n, char *out)
{
    // Blanks are the space and the ASCII control characters from tab through carriage return.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (n > 0 && blank(*s)) {
        ++s;
        --n;
    }
    while (n > 0 && blank(s[n - 1]))
        --n;
    // A non-ASCII byte at either trimmed end may be a Unicode blank that the reference would trim,
    // so this path cannot decide.
    if (n > 0 && ((s[0] & 0x80) || (s[n - 1] & 0x80)))
        return -1;
    // The four lengths are a bare date, a date with hours and minutes, then with seconds, then
    // with milliseconds.
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return 0;
    if (s[4] != '-' || s[7] != '-')
        return 0;
    const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d))
        return 0;
    // Reorders YYYY-MM-DD into DD/MM/YYYY in the first ten bytes of out.
    std::memcpy(out, s + 8, 2);
    out[2] = '/';
    std::memcpy(out + 3, s + 5, 2);
    out[5] = '/';
    std::memcpy(out + 6, s, 4);
    if (n == 10)
        return 10;
    if (s[10] != ' ' && s[10] != 'T')
        return 0;
    const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2);
    if (h < 0 || mi < 0 || s[13] != ':')
        return 0;
    // Seconds and milliseconds are 0 for shorter forms. They are validated but never copied: the
    // shown text stops at minutes, so its length is always 16.
    int sec = 0, ms = 0;
    if (n >= 19 && (s[16] != ':' || (sec = digitsAt(s, 17, 2)) < 0))
        return 0;
    if (n == 23 && (s[19] != '.' || (ms = digitsAt(s, 20, 3)) < 0))
        return 0;
    if (!QTime::isValid(h, mi, sec, ms))
        return 0;
    out[10] = ' ';
    std::memcpy(out + 11, s + 11, 5);
    return 16;
}

// How DBGrid::displayText shows an amount ("1 250,50", the no-break space folded to a blank);
// 0 when the reference must say (halfway between two cents, very large, not finite).
int shownAmount(double value, char *out)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude >= 1e15)
        return 0;
    // An exact tie, such as 0.125 (125 thousandths, ending in 5), is left to the reference, which
    // decides how it rounds.
    const double thousandths = magnitude * 1000.0;
    const qint64 whole = qint64(thousandths); // below 1e18: exact
    if (double(whole) == thousandths && whole % 10 == 5)
        return 0;
    char digits[32];
    // Fixed format with two decimals rounds to cents. The last three characters are the point and
    // the decimals, so 1250.5 gives "1250.50", length 7, integral 4.
    const int length = int(std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::fixed, 2).ptr - digits);
    const int integral = length - 3;
    int n = 0;
    for (int i = 0; i < integral; ++i) {
        // A blank goes before each group of three digits counted back from the point, so 1250.50
        // becomes "1 250,50".
        if (i > 0 && (integral - i) % 3 == 0)
            out[n++] = ' ';
        out[n++] = digits[i];
    }
    out[n++] = ',';
    out[n++] = digits[integral + 1];
    out[n++] = digits[integral + 2];
    // The sign is added only when the rounded text is not zero, so -0.001 shows "0,00". memmove
    // shifts the text one place right to make room for the minus.
    if (value < 0 && !(n == 4 && std::memcmp(out, "0,00", 4) == 0)) {
        std::memmove(out + 1, out, size_t(n));
        out[0] = '-';
        ++n;
    }
    return n;
}

bool contains(std::string_view haystack, const QByteArray &needle)
{
    return haystack.find(std::string_view(needle.constData(), size_t(needle.size()))) != std::string_view::npos;
}

void appendReference(const QStringList &texts, std::string &out)
{
    for (const QString &text : texts) {
        out += text.toUtf8().toStdString();
        // Each text ends with the separator, exactly as appendCellTexts writes it, so both paths
        // give the same bytes.
        out += GridSearch::kSeparator;
    }
}

} // namespace

GridSearch::GridSearch(const QString &typed, const QVector<bool> &dateTimes)
    : m_dateTimes(dateTimes)
{
    // The typed text is trimmed and folded the same way as cell texts, so case and marks are
    // ignored on both sides.
    const QString folded = platform::foldForSearch(typed.trimmed());
    m_needle = folded.toUtf8();
    // m_numeric tells whether the folded needle could occur in a number's texts; an empty needle
    // counts as numeric.
    m_numeric = onlyOf(folded, "0123456789 ,-.e+");
}

QVariant GridSearch::variantOf(const db::RawValue &value)
{
    switch (value.type) {
    case db::RawValue::Type::Integer:
        return QVariant(qlonglong(value.integer));
    case db::RawValue::Type::Real:
        return QVariant(value.real);
    case db::RawValue::Type::Text:
        return QVariant(QString::fromUtf8(value.data, value.size));
    case db::RawValue::Type::Blob:
        return QVariant(QByteArray(value.data, value.size));
    case db::RawValue::Type::Null:
        break;
    }
    return {};
}

QStringList GridSearch::cellTextsReference(const db::RawValue &value, bool dateTime)
{
    // Null and blob cells add no text, so they can never hold a non-empty needle.
    if (value.type == db::RawValue::Type::Null || value.type == db::RawValue::Type::Blob)
        return {};
    const QVariant v = variantOf(value);
    const QString shown = DBGrid::displayText(v, dateTime);
    QString stored;
    // Reals take their stored text from db::realText, the same call the fast path makes, so both
    // paths agree on the stored form.
    if (value.type == db::RawValue::Type::Real) {
        char text[40];
        stored = QString::fromLatin1(text, db::realText(value.real, text, sizeof text));
    } else {
        stored = v.toString();
    }
    QStringList texts{platform::foldForSearch(stored)};
    if (shown != stored)
        texts << platform::foldForSearch(shown);
    return texts;
}

void GridSearch::appendCellTexts(const db::RawValue &value, bool dateTime, std::string &out)
{
    switch (value.type) {
    case db::RawValue::Type::Null:
    case db::RawValue::Type::Blob:
        return;
    case db::RawValue::Type::Integer: {
        // An integer adds only its decimal digits and minus sign, which need no folding.
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value.integer).ptr;
        out.append(text, size_t(end - text));
        out += kSeparator;
        return;
    }
    case db::RawValue::Type::Real: {
        char shown[48];
        // shownAmount gives 0 for every case it leaves to the reference, and the whole cell then
        // goes there.
        const int length = std::isfinite(value.real) ? shownAmount(value.real, shown) : 0;
        if (length == 0) {
            appendReference(cellTextsReference(value, dateTime), out);
            return;
        }
        char stored[40];
        // Stored text first, then shown text, each ending with the separator; this path writes
        // both even when they are equal.
        out.append(stored, size_t(db::realText(value.real, stored, sizeof stored)));
        out += kSeparator;
        out.append(shown, size_t(length));
        out += kSeparator;
        return;
    }
    case db::RawValue::Type::Text: {
        char shown[24];
        // Only date-time columns try the date form; a result of 0 means the text is shown as
        // stored, so only its folded form is added.
        const int length = dateTime ? shownDate(value.data, value.size, shown) : 0;
        thread_local std::string folded;
        // A -1 from shownDate, or a character the fold table cannot answer, sends the whole cell
        // to the reference.
        if (length < 0 || !foldUtf8(value.data, value.size, folded)) {
            appendReference(cellTextsReference(value, dateTime), out);
            return;
        }
        out += folded;
        out += kSeparator;
        if (length > 0) {
            out.append(shown, size_t(length));
            out += kSeparator;
        }
        return;
    }
    }
}

bool GridSearch::matchesCell(const db::RawValue &value, bool dateTime) const
{
    // Numbers' texts hold digits, blanks, commas, points, signs and exponents only.
    if (!m_numeric && (value.type == db::RawValue::Type::Integer || value.type == db::RawValue::Type::Real))
        return false;
    // Cleared and refilled for each cell; thread_local keeps searches on different threads from
    // sharing it.
    thread_local std::string texts;
    texts.clear();
    appendCellTexts(value, dateTime, texts);
    // An empty needle is found in any text, even an empty one, so it matches every cell.
    return contains(texts, m_needle);
}

bool GridSearch::matches(const db::RawValue *values, int count) const
{
    for (int i = 0; i < count; ++i) {
        // m_dateTimes is indexed by field position, and positions past its end count as not
        // date-time; the first matching cell settles the row.
        if (matchesCell(values[i], m_dateTimes.value(i, false)))
            return true;
    }
    return false;
}

// --- GridSearchIndex -------------------------------------------------------------------------

GridSearchIndex::GridSearchIndex(db::Query *dataset, const QStringList &fields, const QVector<bool> &dateTimes)
    : m_fields(fields), m_dateTimes(dateTimes), m_generation(dataset->generation()),
      m_scan(std::make_unique<db::Query::Scan>(*dataset, fields))
{
}

void GridSearchIndex::append(int row, const db::RawValue *values, int count)
{
    m_lastNeedle.clear(); // the entries found last may not be all any more
    // An entry starts at the buffer's length before its texts and runs up to the next entry's
    // start.
    m_starts.append(qsizetype(m_text.size()));
    m_rows.append(row);
    for (int i = 0; i < count; ++i)
        GridSearch::appendCellTexts(values[i], m_dateTimes.value(i, false), m_text);
}

bool GridSearchIndex::build(int rows)
{
    // A released scan means building is complete; later calls do nothing and report done.
    if (!m_scan)
        return true;
    // append receives each row the scan reads. Once read returns false the scan is dropped, and
    // that is what marks the index complete.
    const bool more = m_scan->read(rows, [this](int row, const db::RawValue *values, int count) {
        append(row, values, count);
    });
    if (!more)
        m_scan.reset();
    return !m_scan;
}

bool GridSearchIndex::update(db::Query *dataset)
{
    // An index still being built, or a dataset that cannot list its changes since m_generation,
    // gives false: the index is left as it was.
    if (m_scan)
        return false;
    const std::optional<QVector<db::Query::RowChange>> changes = dataset->changesSince(m_generation);
    if (!changes)
        return false;
    // Rows whose texts are read again at the end, numbered as the rows are now.
    QVector<int> reread;
    // Changes are applied in order, renumbering m_rows and reread alike, so both end in the
    // dataset's current numbering. Entries are never removed: a changed row's old entry becomes
    // -1, and its new texts are appended as a fresh entry. For example, an insert at row 3 turns
    // entries for rows {2, 3, 4} into {2, 4, 5} and queues row 3.
    for (const db::Query::RowChange &change : *changes) {
        switch (change.kind) {
        case db::Query::RowChange::Updated:
            for (int &row : m_rows) {
                if (row == change.row)
                    row = -1; // its texts no longer count
            }
            if (!reread.contains(change.row))
                reread << change.row;
            break;
        case db::Query::RowChange::Removed:
            for (int &row : m_rows) {
                if (row == change.row)
                    row = -1;
                else if (row > change.row)
                    --row;
            }
            // A removed row is not read again, even if an earlier update queued it.
            reread.removeAll(change.row);
            for (int &row : reread) {
                if (row > change.row)
                    --row;
            }
            break;
        case db::Query::RowChange::Inserted: // the rows from there on move one down
            for (int &row : m_rows) {
                if (row >= change.row)
                    ++row;
            }
            for (int &row : reread) {
                if (row >= change.row)
                    ++row;
            }
            reread << change.row;
            break;
        }
    }
    QVector<int> fields;
    for (const QString &field : std::as_const(m_fields))
        fields << dataset->fieldIndex(field);
    QVector<db::RawValue> values(fields.size());
    QVector<QByteArray> holders(fields.size());
    for (const int row : std::as_const(reread)) {
        for (int k = 0; k < fields.size(); ++k)
            values[k] = db::rawValueOf(dataset->valueAt(row, fields.at(k)), holders[k]);
        append(row, values.constData(), int(values.size()));
    }
    // Taking the current generation makes the next update start from here.
    m_generation = dataset->generation();
    return true;
}

QVector<int> GridSearchIndex::find(const GridSearch &search) const
{
    const QByteArray &needle = search.needle();
    const char *const text = m_text.data();
    const auto entryEnd = [&](qsizetype k) {
        return k + 1 < m_starts.size() ? m_starts.at(k + 1) : qsizetype(m_text.size());
    };
    // memmem rather than std::string::find: a needle starting with a common character (a
    // digit in a list of amounts) would stop find at every one of them. No text holding the
    // needle spans two entries: each cell's texts end with the separator.
    const auto holds = [&](const char *from, qsizetype length) -> const char * {
        return static_cast<const char *>(memmem(from, size_t(length), needle.constData(), size_t(needle.size())));
    };
    QVector<int> entries;
    if (needle.isEmpty()) {
        // nothing to look for
    } else if (!m_lastNeedle.isEmpty() && needle.contains(m_lastNeedle)) {
        // Typed on: the text can only be in the entries that held what was typed before.
        for (const int k : std::as_const(m_lastEntries)) {
            if (holds(text + m_starts.at(k), entryEnd(k) - m_starts.at(k)))
                entries << k;
        }
    } else {
        const char *from = text;
        const char *const end = text + m_text.size();
        while (const char *hit = holds(from, end - from)) {
            // The entry holding the text, then on to the next entry.
            const auto next = std::upper_bound(m_starts.cbegin(), m_starts.cend(), qsizetype(hit - text));
            entries << int(next - m_starts.cbegin()) - 1;
            if (next == m_starts.cend())
                break;
            from = text + *next;
        }
    }
    // The cached needle and entries let the next call narrow from this result.
    m_lastNeedle = needle;
    m_lastEntries = entries;

    QVector<int> rows;
    rows.reserve(entries.size());
    for (const int k : std::as_const(entries)) {
        // Entries for changed or removed rows are still searched, but are dropped here by their
        // -1.
        if (m_rows.at(k) >= 0)
            rows.append(m_rows.at(k));
    }
    // Entries appended by update come after the first ones, so rows are sorted back into dataset
    // order, and unique drops a row found through more than one entry.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

} // namespace ui
