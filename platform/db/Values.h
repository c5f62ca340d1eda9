#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>

// Stored values as the user reads them: the one reader of stored date-times and the one way an
// amount is written for the user.
namespace db {

// A stored date-time text: "yyyy-MM-dd", or that with " HH:mm", " HH:mm:ss" or " HH:mm:ss.zzz"
// ("T" may stand for the blank). Sets the day and the time (an invalid time for a bare date).
// False for any other text, a day or time that does not exist included. Read by hand: filters
// call it for every row.
bool readStoredDateTime(QStringView text, QDate *date, QTime *time);

// A date-time held by a field: a date-time or date value as it is, a stored text read as above;
// an invalid QDateTime for anything else.
QDateTime storedDateTime(const QVariant &value);

// A stored date-time text as the user reads it, "dd/MM/yyyy HH:mm" ("dd/MM/yyyy" for a bare
// date); any other text comes back unchanged.
QString formatStoredDateTime(const QString &text);

// An amount with two decimals after a comma. Grouped (the lists, the tiles): thousands
// separated by a no-break space, "1 250,50". As typed (an amount the user edits): "1250,50".
enum class AmountStyle { Grouped, AsTyped };
QString formatAmount(double value, AmountStyle style = AmountStyle::Grouped);

// A stored REAL keeps 15 significant digits: a number given with more would be stored as
// another number than the one given.
constexpr int kStoredDigits = 15;
// The significant digits of a number written with ASCII digits ("-0012,500" has 3): none of
// the zeros before the first other digit or after the last one; signs and separators are not
// digits.
int significantDigits(QStringView plain);

// A number as a French user types it, whatever the machine's locale: an optional sign, digits,
// and an optional decimal part after "," or "." ("12,5", "-3", "0.25", ",5"). Blanks, also the
// no-break spaces of grouped thousands, are ignored. Nothing else is a number: no exponent, no
// "inf" or "nan", no second separator, and no more than 15 significant digits (a stored number
// keeps no more: 20 digits would be stored as another number). `ok` tells whether the text was
// one; an empty text is not.
double numberFromText(QStringView text, bool *ok = nullptr);
// The refusal of a text typed into a number field that numberFromText() does not read; every
// number field of the program says it in these words.
QString notANumberMessage(const QString &typed);
// A number held by a field: the number itself, or a text read by numberFromText(); nothing, or a
// text that is no number, counts as 0.
double numberFromValue(const QVariant &value);

// A number as it was entered, with a decimal comma and no digit more than it needs: 2.5 gives
// "2,5", 3 gives "3", 33.333 gives "33,333", 1250 gives "1250".
QString formatNumber(double value);

} // namespace db
