#include "Values.h"

#include <QDateTime>
#include <QRegularExpression>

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

ParsedNumber parseNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^([+-]?)([0-9]{1,3}(?:[ \\x{00A0}\\x{202F}][0-9]{3})+|[0-9]*)(?:,([0-9]+))?$"));
    ParsedNumber parsed;
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return parsed;
    parsed.negative = match.captured(1) == QLatin1String("-");
    parsed.whole = match.captured(2);
    parsed.whole.remove(QChar(0x00A0));
    parsed.whole.remove(QChar(0x202F));
    parsed.whole.remove(QLatin1Char(' '));
    parsed.fraction = match.captured(3);
    parsed.ok = !parsed.whole.isEmpty() || !parsed.fraction.isEmpty();
    return parsed;
}

QString notANumber(const QString &text)
{
    return QStringLiteral("« %1 » n'est pas un nombre (écrivez par exemple 1 250,50)").arg(text.trimmed());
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
    return text.trimmed().compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0;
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

Value toDateTime(const QString &text)
{
    const QString t = text.trimmed().simplified();
    // Day first as set for the imports; a file written by the program itself (its stored
    // format) is read as well.
    static const char *const formats[] = {
        "d/M/yyyy",          "d/M/yyyy H:mm",        "d/M/yyyy H:mm:ss",
        "d/M/yyyy h:mm AP",  "d/M/yyyy h:mm:ss AP",  "yyyy-MM-dd",
        "yyyy-MM-dd HH:mm:ss",
    };
    for (const char *format : formats) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid())
            return {dt.toString(QString::fromLatin1(kStoredDateTime)), {}};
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
    if (text.trimmed().isEmpty())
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
