#include "Values.h"

#include <cmath>

namespace db {

namespace {

const QChar kNoBreakSpace(0x00A0);

// `count` decimal digits of text from `from`.
bool digitsAt(QStringView text, qsizetype from, int count, int &value)
{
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
    const QString digits = QString::number(std::fabs(value), 'f', 2);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QString whole = digits.left(dot);
    QString text;
    text.reserve(whole.size() + whole.size() / 3 + 4);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (style == AmountStyle::Grouped && i > 0 && (whole.size() - i) % 3 == 0)
            text += kNoBreakSpace;
        text += whole.at(i);
    }
    text += QLatin1Char(',') + digits.mid(dot + 1);
    if (value < 0 && text != QLatin1String("0,00"))
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace db
