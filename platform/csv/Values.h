#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Turning the text of a CSV field into the value a column stores, with the settings of the
// program's imports: decimal comma, thousands grouped by a no-break space (a narrow no-break
// space or a plain space between digit groups is read the same), dates "dd/MM/yyyy" with an
// optional time, "True"/"False" for yes and no, "Null" for an empty value.
namespace csv {

// What a column holds, as far as the conversion is concerned.
enum class Kind {
    Text,     // kept exactly as written (leading zeros of a NIF or a telephone stay)
    Integer,  // whole number
    Number,   // decimal number
    DateTime, // stored as text "yyyy-MM-dd HH:mm:ss"
    Rate,     // a percentage, "19" or "19 %": stored as the number's text ("19", "5.5")
};

// The kind of a table column from its name and its declared SQL type. Time stamps are declared
// as text, so names decide first: createdAt, updatedAt and any other "...At", "date" and
// "...Date" are date-times. Then the type, by SQLite's affinity rules: "INT" anywhere is an
// integer; "CHAR", "CLOB", "TEXT", "BLOB" or no type keep the text; "DATE"/"TIME" are
// date-times; anything else (REAL, NUMERIC, DECIMAL ...) is a number.
Kind kindOfColumn(const QString &name, const QString &declaredType);

// The outcome of one conversion: a value (a null QVariant for an empty field) or the reason,
// in French, why the text is not one.
struct Value
{
    QVariant value;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// "Null" (in any letter case, spaces around ignored).
bool isNullText(const QString &text);
// "True" or "False" in any letter case; nothing for another text.
std::optional<bool> toBoolean(const QString &text);

Value toNumber(const QString &text);   // a double: "1 250,50" -> 1250.5
Value toInteger(const QString &text);  // a qlonglong: "1 250" -> 1250; "12,5" is refused
Value toDateTime(const QString &text); // "05/03/2024" -> "2024-03-05 00:00:00"
Value toRate(const QString &text);     // "19 %" -> "19", "5,5" -> "5.5"

// The value to store for a field of a column of this kind. An empty field and "Null" give a
// null value; numbers also take "True" (1) and "False" (0); text is kept as it is.
Value convert(const QString &text, Kind kind);

} // namespace csv
