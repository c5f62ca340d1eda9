#pragma once

#include <QString>
#include <QStringList>

namespace db {

// "name" with its double quotes doubled: a safe SQL identifier.
QString quoteIdentifier(const QString &name);

// The clauses of one SELECT statement, split at its top level (not inside parentheses, quotes
// or comments), so that a dataset can add a condition to its own SQL or select other columns
// from the same rows. A statement it cannot take apart this way (a compound SELECT, a WITH, two
// statements, VALUES ...) is not ok() and is run only as it is.
class SelectParts
{
public:
    static SelectParts split(const QString &sql);

    bool ok() const { return m_ok; }
    bool distinct() const { return m_distinct; }
    QString selectList() const { return m_selectList; } // after SELECT [DISTINCT|ALL], before FROM
    QString from() const { return m_from; }             // after FROM, before WHERE and the rest
    QString where() const { return m_where; }           // the condition, without WHERE
    QString groupBy() const { return m_groupBy; }       // the keys, without GROUP BY
    bool hasHaving() const { return m_having; }
    bool hasLimit() const { return m_limit; }
    bool hasWindow() const { return m_window; }
    // GROUP BY ... HAVING ... WINDOW ... ORDER BY ... LIMIT ..., as written (may be empty).
    QString tail() const { return m_tail; }
    QString orderBy() const { return m_orderBy; }       // the terms, without ORDER BY
    // The one table the FROM clause names, when it names exactly one (no join, no subquery).
    QString singleTable() const { return m_singleTable; }
    // The GROUP BY keys that are plain column names (qualified or not), as written.
    QStringList groupKeys() const;
    // Whether the select list is only "*" or plain column names (no call, no expression).
    bool plainSelectList() const { return m_plainList; }

    // The statement with `condition` ANDed to its WHERE clause (added when there is none).
    QString withCondition(const QString &condition) const;
    // The statement selecting `columns` instead of its select list, with `condition` ANDed to
    // its WHERE clause (none: empty) and, unless keepTail, without GROUP BY/ORDER BY/LIMIT.
    QString selecting(const QString &columns, const QString &condition, bool keepTail) const;

private:
    bool m_ok = false;
    bool m_distinct = false;
    bool m_having = false;
    bool m_limit = false;
    bool m_window = false;
    bool m_plainList = false;
    QString m_selectList;
    QString m_from;
    QString m_where;
    QString m_groupBy;
    QString m_tail;
    QString m_orderBy;
    QString m_singleTable;
    QString m_distinctWord;
};

} // namespace db
