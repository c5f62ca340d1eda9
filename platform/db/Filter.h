#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace db {

// Quotes a value for a filter expression or an SQL statement: wraps it in single quotes and
// doubles every quote inside ("L'Oasis" -> 'L''Oasis'). Every caller that puts a value into a
// filter or a statement goes through this.
QString quoted(const QString &value);

// How the values of a column compare in a filter, from the column's declared type by SQLite's
// affinity rules:
// - Numeric (INTEGER, REAL, NUMERIC ... : ids, keys, amounts): a literal that reads as a number
//   is that number ('7' finds 7 and 7.0); another literal is text.
// - Text (TEXT, CHAR, CLOB): the literal is text and texts compare exactly ('7' is not '007').
// - Untyped (no declared type, BLOB, a computed column): each value is classified on its own,
//   as below.
// For Numeric and Text columns, values of different storage classes order as SQLite orders
// them: NULL, then numbers (compared as numbers), then texts (in code-point order), then blobs.
enum class ColumnKind { Untyped, Numeric, Text };
ColumnKind columnKindOfType(const QString &declaredType);

// A client-side filter expression over the columns of a dataset's current row, as the pages
// write them:
//   selected='Oui'            quoted equality
//   id=7                      unquoted value
//   etat IN ('Non payé','PART PAYÉE')
//   table_name='invoices'and etat='1'     ("and" may follow a quote with no blank)
//   createDate >= '2024-01-01 00:00:00' and createDate <= '2024-01-31 23:59:59'
//   ""                        empty: every row passes
// Operators: = <> != < > <= >= LIKE (with % and _), IN (...), NOT IN (...), IS NULL, IS NOT NULL;
// AND, OR, NOT and parentheses. Keywords and column names ignore letter case. LIKE folds letter
// case (accented letters too) and matches the whole text. A NULL column value equals nothing
// (only IS NULL finds it); comparisons follow SQL's three-valued logic, so NOT does not find it
// either.
//
// Evaluated two ways that give the same rows: row by row in C++ (matches(), the reference), and
// as an SQL condition with bound values (Bound::toSql) that the database runs in the query.
class FilterExpression
{
public:
    using ValueOf = std::function<QVariant(const QString &column)>;

    FilterExpression();
    ~FilterExpression();
    FilterExpression(const FilterExpression &);
    FilterExpression &operator=(const FilterExpression &);

    // Throws db::Error naming the position of a syntax error.
    static FilterExpression parse(const QString &text);

    bool isEmpty() const;
    // The column names the expression uses, as first written, each once (any letter case).
    QStringList columns() const;

    // Every column Untyped: two values that both read as numbers compare as numbers; two that
    // both read as date-times ("yyyy-MM-dd[ HH:mm:ss[.zzz]]", a 'T' may replace the blank) as
    // date-times; anything else as text, exactly. valueOf returns the row's value for a column
    // name (any letter case); it throws db::Error for an unknown column.
    bool matches(const ValueOf &valueOf) const;

    // One column of the rows a bound expression is evaluated on.
    struct Column
    {
        int index = -1;                       // position of the value in a row
        ColumnKind kind = ColumnKind::Untyped;
        QString sql;                          // how SQL names it ("etat", "invoices"."id"); empty: SQL cannot
    };
    // Throws db::Error for a name that is no column.
    using Resolver = std::function<Column(const QString &name)>;

    // The expression with its columns resolved and its literals read for their columns' kinds,
    // ready to test many rows.
    class Bound
    {
    public:
        Bound();
        ~Bound();
        Bound(const Bound &);
        Bound &operator=(const Bound &);

        bool isEmpty() const;
        // row points to the row's values, by Column::index.
        bool matches(const QVariant *row) const;

        // The same test as an SQL condition over Column::sql, its literals as named parameters
        // (":<prefix>0", ":<prefix>1" ...) with their values, typed. Nothing when a column has no
        // SQL name. Needs the functions Connection registers (tarvento_like, tarvento_compare).
        struct Sql
        {
            QString condition;
            QVariantMap values; // parameter name (without ':', lower case) -> value
        };
        std::optional<Sql> toSql(const QString &prefix = QStringLiteral("_f")) const;

        struct Node;

    private:
        friend class FilterExpression;
        std::shared_ptr<const Node> m_root;
    };
    Bound bind(const Resolver &resolver) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

// Compares two values the way an Untyped column does (numbers as numbers, date-times as
// date-times, else text). Returns <0, 0 or >0; NULL sorts first.
int compareValues(const QVariant &a, const QVariant &b);

// Compares a stored value with a value given for a column of that kind (a locate, a lookup):
// the given value is read for the kind first. Returns <0, 0 or >0; NULL sorts first.
int compareForKind(ColumnKind kind, const QVariant &stored, const QVariant &given);

// What a literal or a given value becomes for a column of that kind: Numeric gives a qlonglong
// or a double when the text reads as a number (else the text), Text gives the text.
QVariant valueForKind(ColumnKind kind, const QVariant &given);

// SQL LIKE over texts, letter case folded: % any run (also empty), _ exactly one character.
bool likeMatches(const QString &value, const QString &pattern);

} // namespace db
