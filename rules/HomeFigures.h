#pragma once

#include "Money.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace db {
class Connection;
}

// What the home page shows besides its tiles, each read by one query of its own (the shared
// datasets that other pages show are neither moved nor filtered). A profile is given by its id
// as text; an empty id selects nothing.
namespace rules {

// An invoice still to be paid, as the home notice lists it.
struct UnpaidInvoice
{
    qint64 id = 0;
    QString reference;
    QString state;   // etat
    QString client;
    double total = 0; // total_p as stored
};
// The profile's invoices whose state is one of `states`, in the order of their ids.
QVector<UnpaidInvoice> unpaidInvoices(db::Connection &connection, const QString &profileId,
                                      const QStringList &states);

// A year's totals per month: [0] January ... [11] December.
using MonthTotals = std::array<Cents, 12>;
// The profile's sales of the year (invoices with a positive total, not "Annulée"), by the month
// of their date; `year` is matched against the year text `A`.
MonthTotals monthlySales(db::Connection &connection, const QString &profileId, const QString &year);
// The profile's expenses of the year, each counted once with its amount, paid or not.
MonthTotals monthlyExpenses(db::Connection &connection, const QString &profileId, const QString &year);

// The years of the invoices' dates over all profiles, in order.
QStringList invoiceYears(db::Connection &connection);

// The currency of a profile ("" for none).
QString profileCurrency(db::Connection &connection, const QString &profileId);

// The home page reads a year's documents, the unpaid invoices and the years of the invoices:
// indexes on the year text `A` of invoices and expenses (as compared with "=" and with LIKE, which
// ignores letter case), on the invoices' state and on the year of their date keep each of those
// reads to the rows it shows. "CREATE INDEX IF NOT EXISTS ..." statements; the fresh-database
// schema carries the same.
QStringList homeIndexStatements();
// Creates those missing (a file made before them); run once connected.
void ensureHomeIndexes(db::Connection &connection);

} // namespace rules
