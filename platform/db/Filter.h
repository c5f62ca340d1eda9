#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace db {

// Quotes a value for a filter expression or an SQL statement: wraps it in single quotes and
// doubles every quote inside ("L'Oasis" -> 'L''Oasis'). Every caller that puts a value into a
// filter or a statement goes through this.
QString quoted(const QString &value);

// A client-side filter expression over the columns of a dataset's current row, as the pages
// write them:
//   selected='Oui'            quoted equality
//   id=7                      unquoted value; compared as a number when both sides are numbers
//   etat IN ('Non payé','PART PAYÉE')
//   table_name='invoices'and etat='1'     ("and" may follow a quote with no blank)
//   createDate >= '2024-01-01 00:00:00' and createDate <= '2024-01-31 23:59:59'
//   ""                        empty: every row passes
// Operators: = <> != < > <= >= LIKE (with % and _), IN (...), NOT IN (...), IS NULL, IS NOT NULL;
// AND, OR, NOT and parentheses. Keywords and column names ignore letter case; text values are
// compared exactly. Two values that both read as numbers compare as numbers; two that both read
// as date-times ("yyyy-MM-dd[ HH:mm:ss[.zzz]]") compare as date-times; anything else as text.
// A NULL column value equals nothing (only IS NULL finds it).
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
    // valueOf returns the row's value for a column name (any letter case); it throws db::Error
    // for an unknown column.
    bool matches(const ValueOf &valueOf) const;

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
};

// Compares two values the way filters do (numbers as numbers, date-times as date-times, else
// text). Returns <0, 0 or >0.
int compareValues(const QVariant &a, const QVariant &b);

} // namespace db
