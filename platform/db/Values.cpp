#include "Values.h"

#include <base/Decimal.h>

#include <QRegularExpression>

#include <cmath>

namespace db {

namespace {

const QChar kNoBreakSpace(0x00A0);

// `count` decimal digits of text from `from`.
bool digitsAt(QStringView text, qsizetype from, int count, int &value)
{
    // The caller must keep from + count within the text; readStoredDateTime's length check
    // guarantees that for every index it reads.
    value = 0;
    for (qsizetype k = from; k < from + count; ++k) {
        const char16_t u = text[k].unicode();
        if (u < u'0' || u > u'9')
            return false;
        value = value * 10 + (u - u'0');
    }
    return true;
}

} // namespace

bool readStoredDateTime(QStringView text, QDate *date, QTime *time)
{
    text = text.trimmed();
    const qsizetype n = text.size();
    // Each accepted length fixes where every separator sits: 10 is "yyyy-MM-dd", 16 adds " HH:mm",
    // 19 adds ":ss" and 23 adds ".zzz". Any other length is refused before a character is indexed.
    if (n != 10 && n != 16 && n != 19 && n != 23)
        return false;
    int y, mo, d, h = 0, mi = 0, s = 0, ms = 0;
    if (!digitsAt(text, 0, 4, y) || text[4] != u'-' || !digitsAt(text, 5, 2, mo) || text[7] != u'-'
        || !digitsAt(text, 8, 2, d))
        return false;
    if (n > 10) {
        if ((text[10] != u' ' && text[10] != u'T') || !digitsAt(text, 11, 2, h) || text[13] != u':'
            || !digitsAt(text, 14, 2, mi))
            return false;
        if (n > 16 && (text[16] != u':' || !digitsAt(text, 17, 2, s)))
            return false;
        if (n > 19 && (text[19] != u'.' || !digitsAt(text, 20, 3, ms)))
            return false;
    }
    // The fields are only digit-checked above, so "2023-02-30" or "2023-01-01 25:00" are refused
    // here.
    if (!QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s, ms))
        return false;
    if (date)
        *date = QDate(y, mo, d);
    if (time)
        *time = n > 10 ? QTime(h, mi, s, ms) : QTime();
    return true;
}

QDateTime storedDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        QDate date;
        QTime time;
        if (readStoredDateTime(value.toString(), &date, &time))
            return QDateTime(date, time.isValid() ? time : QTime(0, 0));
        return {};
    }
    default:
        return {};
    }
}

QString formatStoredDateTime(const QString &text)
{
    QDate date;
    QTime time;
    if (!readStoredDateTime(text, &date, &time))
        return text;
    if (!time.isValid())
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    return date.toString(QStringLiteral("dd/MM/yyyy ")) + time.toString(QStringLiteral("HH:mm"));
}

QString formatAmount(double value, AmountStyle style)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Rounded on its decimal digits, as the documents round (1.005 shows "1,01").
    // Its sign too: none for what rounds to zero.
    const QString digits = platform::fixedText(value, 2);
    // For example, if fixedText(-1234.5, 2) gives "-1234.50", then sign is 1, dot is 5 and whole
    // is "1234". The loop puts a no-break space before "234", giving "-1 234,50".
    const qsizetype sign = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QStringView whole = QStringView(digits).mid(sign, dot - sign);
    QString text;
    text.reserve(digits.size() + whole.size() / 3);
    text += QStringView(digits).left(sign);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it within
        // the whole part.
        if (style == AmountStyle::Grouped && i > 0 && (whole.size() - i) % 3 == 0)
            text += kNoBreakSpace;
        text += whole.at(i);
    }
    text += QLatin1Char(',');
    text += QStringView(digits).mid(dot + 1);
    return text;
}

namespace {

// Reads text as [sign] digits [separator digits] into plain ("-12.5").
bool scanNumber(QStringView text, QString *plain)
{
    QString out;
    out.reserve(text.size());
    bool digits = false;
    bool separator = false;
    bool sign = false;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Blanks, including no-break and narrow no-break spaces, are skipped anywhere, so " -1
        // 250,5" gives "-1250.5".
        if (ch.isSpace() || u == 0x00A0 || u == 0x202F)
            continue;
        if (u >= u'0' && u <= u'9') {
            digits = true;
            out += ch;
        } else if ((u == u',' || u == u'.') && !separator) {
            separator = true;
            out += QLatin1Char('.');
        } else if ((u == u'-' || u == u'+') && !sign && out.isEmpty()) {
            sign = true;
            if (u == u'-')
                out += QLatin1Char('-');
        } else {
            return false;
        }
    }
    *plain = out;
    // A text with no digit, such as "-" or ",", is refused even when every character was accepted.
    return digits;
}

} // namespace

int significantDigits(QStringView plain)
{
    // For "-0012.500", first and last land on '1' and '5', so the digits counted are 1, 2 and 5,
    // giving 3.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const char16_t u = plain.at(i).unicode();
        if (u >= u'1' && u <= u'9') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return 0;
    int count = 0;
    for (qsizetype i = first; i <= last; ++i) {
        const char16_t u = plain.at(i).unicode();
        if (u >= u'0' && u <= u'9')
            ++count;
    }
    return count;
}

double numberFromText(QStringView text, bool *ok)
{
    QString plain;
    bool parsed = scanNumber(text, &plain) && significantDigits(plain) <= kStoredDigits;
    double value = 0.0;
    if (parsed) {
        // A trailing separator, as in "12,", is dropped so the number reads as "12". A leading
        // one, as in ",5", stays as ".5".
        if (plain.endsWith(QLatin1Char('.')))
            plain.chop(1);
        value = plain.toDouble(&parsed);
        parsed = parsed && std::isfinite(value);
    }
    if (ok)
        *ok = parsed;
    // A refused text gives 0, so callers that pass no ok still get a defined value.
    return parsed ? value : 0.0;
}

double numberFromValue(const QVariant &value)
{
    if (value.isNull())
        return 0.0;
    // A text goes through the French reader rather than QVariant's own conversion, so "12,5" reads
    // as 12.5.
    if (value.typeId() == QMetaType::QString)
        return numberFromText(value.toString());
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? number : 0.0;
}

QString notANumberMessage(const QString &typed)
{
    return QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(typed);
}

QString formatNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The shortest text that reads back as the same double: what was typed.
    QString text = QString::number(value, 'g', 17);
    // This finds the fewest 'g' digits that read back exactly. For 33.333, precisions 1 to 4 fail
    // and precision 5 gives "33.333".
    for (int precision = 1; precision <= 17; ++precision) {
        const QString shorter = QString::number(value, 'g', precision);
        if (shorter.toDouble() == value) {
            text = shorter;
            break;
        }
    }
    // The shortest form may be in exponent notation: for 1250, precision 3 gives "1.25e+03". That
    // is rewritten with six fixed decimals, "1250.000000", and its trailing zeros and point are
    // stripped, giving "1250".
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        text = QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    // A negative zero would otherwise be shown with its sign.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace db
