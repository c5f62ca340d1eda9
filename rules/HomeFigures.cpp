/*
 * Reads the figures on the home page, each with a statement of its own, and binds the profile id
 * as :c through profileParameter. Monthly figures go through monthTotals, which takes the month
 * from the first column and the total from the last, so queries with other columns between them
 * share one loop. unpaidInvoices builds one named placeholder per state, so the state texts are
 * bound and never spliced into the SQL. ensureHomeIndexes executes the statements of
 * homeIndexStatements in list order.
 */
#include "HomeFigures.h"

#include <db/Connection.h>
#include <db/Statement.h>

namespace rules {

namespace {

QVariant profileParameter(const QString &profileId)
{
    // NULL matches no profileId, where an empty text would match rows without one.
    return profileId.isEmpty() ? QVariant() : QVariant(profileId);
}

// Rows of (month number "01".."12", total): each total goes to its month; a row without a
// month is left out.
MonthTotals monthTotals(db::Connection &connection, const QString &sql, const QString &profileId, const QString &year)
{
    MonthTotals totals{};
    db::Statement statement(connection, sql);
    statement.bindNamed({{QStringLiteral("c"), profileParameter(profileId)},
                         {QStringLiteral("d"), year}});
    while (statement.step()) {
        bool ok = false;
        // The month text "03" gives 3 and goes to slot [2]; a NULL date gives empty text, toInt
        // fails and the row is skipped.
        const int month = statement.column(0).toString().toInt(&ok);
        if (!ok || month < 1 || month > 12)
            continue;
        // The total is taken from the last column because monthlySales has YearNumber in between.
        // Totals are added, so rows for the same month in two years, which monthlySales groups
        // separately, both land in that month's slot.
        totals[month - 1] += Cents::fromStored(statement.column(statement.columnCount() - 1));
    }
    return totals;
}

} // namespace

QVector<UnpaidInvoice> unpaidInvoices(db::Connection &connection, const QString &profileId, const QStringList &states)
{
    QVector<UnpaidInvoice> invoices;
    // An empty list would make "IN ()", so the function returns an empty result without running a
    // query.
    if (states.isEmpty())
        return invoices;
    QStringList placeholders;
    QVariantMap values{{QStringLiteral("c"), profileParameter(profileId)}};
    // Two states give "etat IN (:s0, :s1)", each bound to its own value next to :c in the same
    // map.
    for (int i = 0; i < states.size(); ++i) {
        placeholders << QStringLiteral(":s%1").arg(i);
        values.insert(QStringLiteral("s%1").arg(i), states.at(i));
    }
    db::Statement statement(connection,
                            QStringLiteral("SELECT id, reference, etat, client, total_p FROM Invoices "
                                           "WHERE profileid LIKE :c AND etat IN (%1) ORDER BY id")
                                .arg(placeholders.join(QStringLiteral(", "))));
    statement.bindNamed(values);
    while (statement.step()) {
        UnpaidInvoice invoice;
        invoice.id = statement.column(0).toLongLong();
        invoice.reference = statement.column(1).toString();
        invoice.state = statement.column(2).toString();
        invoice.client = statement.column(3).toString();
        // The total stays a double as read, not Cents, matching UnpaidInvoice::total.
        invoice.total = statement.column(4).toDouble();
        invoices << invoice;
    }
    return invoices;
}

MonthTotals monthlySales(db::Connection &connection, const QString &profileId, const QString &year)
{
    // The rows are grouped by month and year with the year in the middle column; monthTotals uses
    // only the first and last columns.
    return monthTotals(connection,
                       QStringLiteral("SELECT strftime('%m', createDate) AS MonthNumber, strftime('%Y', createDate) AS "
                                      "YearNumber, SUM(total_p) AS TotalSales FROM invoices WHERE total_p > 0 AND "
                                      "profileid LIKE :c AND A LIKE :D AND etat <> \"Annulée\" GROUP BY MonthNumber, "
                                      "YearNumber ORDER BY YearNumber, MonthNumber"),
                       profileId, year);
}

MonthTotals monthlyExpenses(db::Connection &connection, const QString &profileId, const QString &year)
{
    // Each expense once, whatever number of payments it has (none included).
    return monthTotals(connection,
                       QStringLiteral("SELECT strftime('%m', createDate) AS MonthNumber, SUM(amount) AS TotalExpenses "
                                      "FROM expenses WHERE amount > 0 AND profileid LIKE :c AND A LIKE :D "
                                      "GROUP BY MonthNumber ORDER BY MonthNumber"),
                       profileId, year);
}

QStringList invoiceYears(db::Connection &connection)
{
    QStringList years;
    db::Statement statement(connection,
                            QStringLiteral("SELECT DISTINCT strftime('%Y', createDate) AS Year FROM invoices ORDER BY Year"));
    while (statement.step()) {
        const QVariant year = statement.column(0);
        // Invoices without a createDate give a NULL year and are left out of the list.
        if (!year.isNull())
            years << year.toString();
    }
    return years;
}

QString profileCurrency(db::Connection &connection, const QString &profileId)
{
    // An empty id returns empty text without querying the profiles table.
    if (profileId.isEmpty())
        return {};
    return connection.scalar(QStringLiteral("SELECT currency FROM profiles WHERE id = :id"),
                             {{QStringLiteral("id"), profileId}})
        .toString();
}

QStringList homeIndexStatements()
{
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS Invoices_A ON Invoices (A);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS Invoices_A_nocase ON Invoices (A COLLATE NOCASE);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS Invoices_etat ON Invoices (etat);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS Invoices_year ON Invoices (strftime('%Y', createDate));"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS Expenses_A ON Expenses (A);"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS Expenses_A_nocase ON Expenses (A COLLATE NOCASE);"),
    };
}

void ensureHomeIndexes(db::Connection &connection)
{
    // IF NOT EXISTS lets this run on every connection: indexes already present are left as they
    // are.
    for (const QString &statement : homeIndexStatements())
        connection.execute(statement);
}

} // namespace rules
