#include "Values.h"

#include <db/Values.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace csv {

namespace {

const char *const kStoredDateTime = "yyyy-MM-dd HH:mm:ss";

// A number as a spreadsheet set to French writes it: sign, digits grouped by threes with a
// (no-break, narrow no-break or plain) space, or not grouped at all, then a decimal comma.
struct ParsedNumber
{
    bool ok = false;
    bool negative = false;
    QString whole;    // digits only
    QString fraction; // digits only, may be empty
};

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isGroupSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c.unicode() == 0x00A0 || c.unicode() == 0x202F;
}

// Read by hand: an import reads it for every amount of every row.
ParsedNumber parseNumber(const QString &text)
{
    ParsedNumber parsed;
    const QString t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        parsed.negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && isDigit(t.at(i)))
            parsed.whole += t.at(i++);
        return i - from;
    };
    const qsizetype first = digits();
    if (i < n && isGroupSeparator(t.at(i))) {
        // Grouped: one to three digits, then groups of exactly three.
        if (first < 1 || first > 3)
            return parsed;
        while (i < n && isGroupSeparator(t.at(i))) {
            ++i;
            if (digits() != 3)
                return parsed;
        }
    }
    if (i < n && t.at(i) == QLatin1Char(',')) {
        ++i;
        const qsizetype from = i;
        while (i < n && isDigit(t.at(i)))
            parsed.fraction += t.at(i++);
        if (i == from)
            return parsed;
    }
    parsed.ok = i == n && (!parsed.whole.isEmpty() || !parsed.fraction.isEmpty());
    return parsed;
}

QString notANumber(const QString &text)
{
    return QStringLiteral("« %1 » n'est pas un nombre (écrivez par exemple 1 250,50)").arg(text.trimmed());
}

QString tooManyDigits(const QString &text)
{
    return QStringLiteral("« %1 » a plus de %2 chiffres significatifs : il ne peut pas être enregistré tel quel")
        .arg(text.trimmed())
        .arg(db::kStoredDigits);
}

QString notAWholeNumber(const QString &text)
{
    return QStringLiteral("« %1 » n'est pas un nombre entier").arg(text.trimmed());
}

} // namespace

Kind kindOfColumn(const QString &name, const QString &declaredType)
{
    if (name.compare(QLatin1String("date"), Qt::CaseInsensitive) == 0
        || (name.size() > 4 && name.endsWith(QLatin1String("Date")))
        || (name.size() > 2 && name.endsWith(QLatin1String("At"))))
        return Kind::DateTime;
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return Kind::Integer;
    if (type.isEmpty() || type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB"))
        || type.contains(QLatin1String("TEXT")) || type.contains(QLatin1String("BLOB")))
        return Kind::Text;
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIME")))
        return Kind::DateTime;
    return Kind::Number;
}

bool isNullText(const QString &text)
{
    // Read for every field of an import: no copy of the text, and most are told by their length.
    const QStringView t = QStringView(text).trimmed();
    return t.size() == 4 && t.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0;
}

std::optional<bool> toBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

Value toNumber(const QString &text)
{
    const ParsedNumber n = parseNumber(text);
    if (!n.ok)
        return {QVariant(), notANumber(text)};
    // The digits are rewritten in the C locale's notation, which toDouble reads exactly.
    const QString c = (n.negative ? QStringLiteral("-") : QString())
        + (n.whole.isEmpty() ? QStringLiteral("0") : n.whole)
        + (n.fraction.isEmpty() ? QString() : QLatin1Char('.') + n.fraction);
    if (db::significantDigits(c) > db::kStoredDigits)
        return {QVariant(), tooManyDigits(text)};
    bool ok = false;
    const double value = c.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return {QVariant(), notANumber(text)};
    return {value, {}};
}

Value toInteger(const QString &text)
{
    const ParsedNumber n = parseNumber(text);
    if (!n.ok)
        return {QVariant(), notANumber(text)};
    for (const QChar d : n.fraction) {
        if (d != QLatin1Char('0'))
            return {QVariant(), notAWholeNumber(text)};
    }
    bool ok = false;
    const qlonglong magnitude = (n.whole.isEmpty() ? QStringLiteral("0") : n.whole).toLongLong(&ok);
    if (!ok)
        return {QVariant(), QStringLiteral("« %1 » est un nombre trop grand").arg(text.trimmed())};
    return {n.negative ? -magnitude : magnitude, {}};
}

namespace {

// Reads a date-time by hand: no time zone is looked up (a local time that a clock change skips
// is still a time written in a file), nothing is allocated.
class DateTimeReader
{
public:
    explicit DateTimeReader(const QString &text) : m_at(text.constData()), m_end(text.constData() + text.size()) {}

    // Between min and max ASCII digits.
    bool number(int min, int max, int &value)
    {
        value = 0;
        int count = 0;
        while (count < max && m_at < m_end && m_at->unicode() >= '0' && m_at->unicode() <= '9') {
            value = value * 10 + (m_at->unicode() - '0');
            ++m_at;
            ++count;
        }
        return count >= min;
    }
    bool expect(char c)
    {
        if (m_at == m_end || *m_at != QLatin1Char(c))
            return false;
        ++m_at;
        return true;
    }
    // "AM" or "PM" in any letter case: 0, 12; -1 for anything else.
    int meridiem()
    {
        if (m_end - m_at != 2 || (m_at[1] != QLatin1Char('M') && m_at[1] != QLatin1Char('m')))
            return -1;
        const char16_t c = m_at[0].unicode();
        m_at += 2;
        return c == 'A' || c == 'a' ? 0 : (c == 'P' || c == 'p' ? 12 : -1);
    }
    bool atEnd() const { return m_at == m_end; }

private:
    const QChar *m_at;
    const QChar *m_end;
};

// d/M/yyyy, with H:mm, H:mm:ss, h:mm AP or h:mm:ss AP after a blank.
bool readDayFirst(const QString &t, int &y, int &mo, int &d, int &h, int &mi, int &sec)
{
    DateTimeReader r(t);
    if (!r.number(1, 2, d) || !r.expect('/') || !r.number(1, 2, mo) || !r.expect('/') || !r.number(4, 4, y))
        return false;
    if (r.atEnd())
        return true;
    if (!r.expect(' ') || !r.number(1, 2, h) || !r.expect(':') || !r.number(2, 2, mi))
        return false;
    if (r.expect(':') && !r.number(2, 2, sec))
        return false;
    if (r.atEnd())
        return true;
    if (!r.expect(' ') || h > 12)
        return false;
    const int half = r.meridiem();
    if (half < 0 || !r.atEnd())
        return false;
    h = h % 12 + half;
    return true;
}

// yyyy-MM-dd or yyyy-MM-dd HH:mm:ss, the form the program stores.
bool readStored(const QString &t, int &y, int &mo, int &d, int &h, int &mi, int &sec)
{
    DateTimeReader r(t);
    if (!r.number(4, 4, y) || !r.expect('-') || !r.number(2, 2, mo) || !r.expect('-') || !r.number(2, 2, d))
        return false;
    if (r.atEnd())
        return true;
    return r.expect(' ') && r.number(2, 2, h) && r.expect(':') && r.number(2, 2, mi) && r.expect(':')
        && r.number(2, 2, sec) && r.atEnd();
}

// `value` as `width` digits, zeros in front, at `out`.
void putPadded(QChar *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = QLatin1Char(char('0' + value % 10));
}

} // namespace

Value toDateTime(const QString &text)
{
    // Day first as set for the imports; a file written by the program itself (its stored
    // format) is read as well.
    const QString t = text.trimmed().simplified();
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    const bool read = readDayFirst(t, y, mo, d, h, mi, sec) || (h = mi = sec = 0, readStored(t, y, mo, d, h, mi, sec));
    if (read && QDate::isValid(y, mo, d) && QTime::isValid(h, mi, sec)) {
        // "yyyy-MM-dd HH:mm:ss", written in place: one of these per row of an import.
        QString stored(19, Qt::Uninitialized);
        QChar *out = stored.data();
        putPadded(out, y, 4);
        out[4] = QLatin1Char('-');
        putPadded(out + 5, mo, 2);
        out[7] = QLatin1Char('-');
        putPadded(out + 8, d, 2);
        out[10] = QLatin1Char(' ');
        putPadded(out + 11, h, 2);
        out[13] = QLatin1Char(':');
        putPadded(out + 14, mi, 2);
        out[16] = QLatin1Char(':');
        putPadded(out + 17, sec, 2);
        return {stored, {}};
    }
    return {QVariant(),
            QStringLiteral("« %1 » n'est pas une date (écrivez jj/mm/aaaa, par exemple 05/03/2024)")
                .arg(text.trimmed())};
}

Value toRate(const QString &text)
{
    // A spreadsheet's percentage cell comes as "19 %" (a no-break space before the sign in
    // French): the sign, once, goes.
    QString number = text.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    const Value v = toNumber(number);
    if (!v.ok())
        return {QVariant(), QStringLiteral("« %1 » n'est pas un taux (écrivez par exemple 19 ou 19 %)").arg(text.trimmed())};
    return {QString::number(v.value.toDouble(), 'g', 15), {}};
}

Value convert(const QString &text, Kind kind)
{
    if (isNullText(text))
        return {};
    if (kind == Kind::Text)
        return {text.isEmpty() ? QVariant() : QVariant(text), {}};
    if (QStringView(text).trimmed().isEmpty())
        return {};
    switch (kind) {
    case Kind::Integer:
    case Kind::Number:
        if (const std::optional<bool> flag = toBoolean(text))
            return {qlonglong(*flag ? 1 : 0), {}};
        return kind == Kind::Integer ? toInteger(text) : toNumber(text);
    case Kind::DateTime:
        return toDateTime(text);
    case Kind::Rate:
        return toRate(text);
    case Kind::Text:
        break;
    }
    return {text, {}};
}

} // namespace csv
