#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

// Display formats of the text objects, in the notation templates are written in:
//   numbers  "%W.Pf"  P decimals, at least W characters, no grouping   (1234.5 -> "1234,50")
//            "%W.Pn"  the same with the locale's thousands grouping     (1234.5 -> "1 234,50")
//            "%d"     a whole number
//   dates    letters: d dd ddd dddd (day, names), m mm mmm mmmm (month, names), yy yyyy,
//            h hh, n nn (minutes; m and mm right after an hour mean minutes too), s ss;
//            "dd mmm yyyy" -> "05 janv. 2025". Text between quotes and other characters print
//            as they are.
// The decimal separator and the month and day names come from the report's locale. Numbers
// are rounded half away from zero on their decimal value, and a value that rounds to zero prints
// without a minus sign.
namespace report {

bool isNumberFormat(const QString &format);

// A number in a number format.
QString formatNumber(double value, const QString &format, const QLocale &locale);
// A date and time in a date format.
QString formatDate(const QDateTime &value, const QString &format, const QLocale &locale);

// What a value prints as. Without a format: texts as they are, whole numbers as digits, other
// numbers with the locale's decimal separator. With a number format, numbers (and texts that
// read as numbers) are formatted and other texts left as they are; with a date format, dates
// (and texts in the forms "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss", "yyyy-MM-ddThh:mm:ss") are
// formatted and others left. NULL prints as nothing.
QString formatValue(const QVariant &value, const QString &format, const QLocale &locale);

// Reads the date texts above; an invalid QDateTime when the text is not a date.
QDateTime dateFromText(const QString &text);

} // namespace report
