#pragma once

// The keys a database file holds twice: every table whose keys the program gives, read through
// a connection of its own (what is really in the file).

#include <db/Connection.h>
#include <db/Statement.h>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace fixture {

// The tables whose keys the program gives, with their key column.
inline const QList<QPair<QString, QString>> kKeyedTables = {
    {"profiles", "id"}, {"Users", "id"}, {"clients", "id"}, {"Suppliers", "id"}, {"Products", "id"},
    {"taxes", "id"}, {"relation_pro", "id_relation"}, {"orders", "id"}, {"R_orders", "id"},
    {"Expenses", "id"}, {"Paiment", "id"}, {"Invoices", "id"}, {"InvoiceProducts", "id"},
    {"paiment_fact", "id"}, {"Estimates", "id"}, {"EstimateProducts", "id"}, {"Deliveries", "id"},
    {"DeliveryProducts", "id"}};

// Every key the file holds twice, as "table id".
inline QStringList keysStoredTwice(const QString &databasePath)
{
    db::Connection c;
    c.setDatabaseName(databasePath);
    c.open();
    QStringList twice;
    for (const auto &[table, key] : kKeyedTables) {
        db::Statement keys(c, QStringLiteral("select %2 from %1 group by %2 having count(*) > 1").arg(table, key));
        while (keys.step())
            twice << table + QLatin1Char(' ') + keys.column(0).toString();
    }
    return twice;
}

} // namespace fixture
