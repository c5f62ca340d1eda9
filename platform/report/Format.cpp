/*
 * Turns cell values into report text. formatValue reads the format: a "%[width][.decimals]f|n|d"
 * pattern goes to formatNumber, and any other non-empty format is treated as a date pattern for
 * formatDate. A value that does not fit its format falls back to a plain rendering by type.
 * Numbers take the locale's decimal point and, for n, its group separator.
 */
#include "Format.h"

#include <base/Decimal.h>
#include <db/Values.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

struct NumberFormat
{
    bool valid = false;
    int width = 0;
    int decimals = 2;
    QChar kind; // 'f', 'n' or 'd'
};

NumberFormat parseNumberFormat(const QString &format)
{
    // Examples: "%10.2n" gives width 10 with 2 grouped decimals, "%f" gives 2 decimals, "%d" gives
    // 0 decimals whatever is written, and the kind letter may be upper case.
    static const QRegularExpression pattern(QStringLiteral("^%(\\d*)(?:\\.(\\d+))?([fndFND])$"));
    const QRegularExpressionMatch m = pattern.match(format.trimmed());
    NumberFormat f;
    if (!m.hasMatch())
        return f;
    f.valid = true;
    f.width = m.captured(1).isEmpty() ? 0 : m.captured(1).toInt();
    f.kind = m.captured(3).at(0).toLower();
    // Decimals are capped at 15.
    f.decimals = f.kind == QLatin1Char('d') ? 0
                 : m.captured(2).isEmpty()  ? 2
                                            : qMin(m.captured(2).toInt(), 15);
    return f;
}

bool readNumber(const QVariant &value, double *out)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    // Booleans count as numbers, so true reads as 1.
    case QMetaType::Bool:
        *out = value.toDouble();
        return true;
    case QMetaType::QString: {
        QString text = value.toString().trimmed();
        // A decimal comma is accepted, so "1,5" reads as 1.5.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        *out = text.toDouble(&ok);
        return ok && !text.isEmpty();
    }
    default:
        return false;
    }
}

bool isWholeNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isNumberFormat(const QString &format)
{
    return parseNumberFormat(format).valid;
}

QString formatNumber(double value, const QString &format, const QLocale &locale)
{
    const NumberFormat f = parseNumberFormat(format);
    // An invalid format, NaN or infinity gets Qt's default rendering.
    if (!f.valid || !std::isfinite(value))
        return QString::number(value);
    QString text = platform::fixedText(value, f.decimals);
    // The sign is set aside so that grouping only sees the digits.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    QString whole = text.section(QLatin1Char('.'), 0, 0);
    const QString fraction = text.section(QLatin1Char('.'), 1, 1);
    if (f.kind == QLatin1Char('n')) {
        const QString group = locale.groupSeparator();
        // Groups are inserted from the right: with group " ", "1234567" takes an insert at 4 and
        // then at 1, giving "1 234 567". Three digits or fewer get none.
        for (int i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, group);
    }
    QString result = (negative ? QStringLiteral("-") : QString()) + whole;
    if (!fraction.isEmpty())
        result += locale.decimalPoint() + fraction;
    // Pads on the left with blanks; a longer result is never cut.
    if (result.size() < f.width)
        result = result.rightJustified(f.width, QLatin1Char(' '));
    return result;
}

QDateTime dateFromText(const QString &text)
{
    return db::storedDateTime(text);
}

QString formatDate(const QDateTime &value, const QString &format, const QLocale &locale)
{
    if (!value.isValid())
        return {};
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = format.size();
    // Length of the run of the same letter, in either case, starting at i.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && format.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        // Text inside quotes is copied as is, up to the matching quote or to the end of the
        // format.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = format.indexOf(c, i + 1);
            const int stop = end < 0 ? n : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const int len = (lc == QLatin1Char('d') || lc == QLatin1Char('m') || lc == QLatin1Char('y')
                         || lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s'))
            ? run(lc)
            : 0;
        if (len == 0) {
            out += c;
            ++i;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            if (len == 1)
                out += QString::number(date.day());
            else if (len == 2)
                out += QString::number(date.day()).rightJustified(2, QLatin1Char('0'));
            else if (len == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
        } else if (lc == QLatin1Char('m')) {
            // "m" or "mm" right after an hour token means minutes, and literals in between do not
            // reset this, so "hh:mm" shows minutes. Any other token resets it, so "mm" after "dd"
            // is the month.
            if (afterHour && len <= 2) {
                out += len == 1 ? QString::number(time.minute())
                                : QString::number(time.minute()).rightJustified(2, QLatin1Char('0'));
            } else if (len == 1) {
                out += QString::number(date.month());
            } else if (len == 2) {
                out += QString::number(date.month()).rightJustified(2, QLatin1Char('0'));
            } else if (len == 3) {
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            } else {
                out += locale.monthName(date.month(), QLocale::LongFormat);
            }
        } else if (lc == QLatin1Char('y')) {
            // One or two y give the year modulo 100, zero-padded; three or more give the full
            // year.
            out += len <= 2 ? QString::number(date.year() % 100).rightJustified(2, QLatin1Char('0'))
                            : QString::number(date.year());
        } else if (lc == QLatin1Char('h')) {
            // For h, n and s any run longer than one gives two padded digits.
            out += len == 1 ? QString::number(time.hour())
                            : QString::number(time.hour()).rightJustified(2, QLatin1Char('0'));
        } else if (lc == QLatin1Char('n')) {
            out += len == 1 ? QString::number(time.minute())
                            : QString::number(time.minute()).rightJustified(2, QLatin1Char('0'));
        } else {
            out += len == 1 ? QString::number(time.second())
                            : QString::number(time.second()).rightJustified(2, QLatin1Char('0'));
        }
        // Set only by an hour token, and read by the next m run.
        afterHour = lc == QLatin1Char('h');
        i += len;
    }
    return out;
}

QString formatValue(const QVariant &value, const QString &format, const QLocale &locale)
{
    // Null or invalid values print as nothing.
    if (!value.isValid() || value.isNull())
        return {};
    if (!format.isEmpty()) {
        if (isNumberFormat(format)) {
            double number = 0;
            if (readNumber(value, &number))
                return formatNumber(number, format, locale);
        } else {
            QDateTime when;
            // Only date, date-time and text values are tried against a date pattern; text goes
            // through dateFromText. A value that does not parse falls through to the plain
            // rendering below.
            if (value.typeId() == QMetaType::QDateTime)
                when = value.toDateTime();
            else if (value.typeId() == QMetaType::QDate)
                when = value.toDate().startOfDay();
            else if (value.typeId() == QMetaType::QString)
                when = dateFromText(value.toString());
            if (when.isValid())
                return formatDate(when, format, locale);
        }
    }
    // Whole numbers are printed without grouping, and booleans print as 1 or 0.
    if (isWholeNumberType(value))
        return QString::number(value.toLongLong());
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Up to 15 significant digits, possibly in exponent form, with the locale's decimal point.
        QString text = QString::number(value.toDouble(), 'g', 15);
        text.replace(QLatin1Char('.'), locale.decimalPoint());
        return text;
    }
    // Byte arrays print as nothing.
    if (value.typeId() == QMetaType::QByteArray)
        return {};
    return value.toString();
}

} // namespace report
