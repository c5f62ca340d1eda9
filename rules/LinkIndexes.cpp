#include "LinkIndexes.h"

#include <db/Connection.h>

namespace rules {

QStringList linkIndexStatements()
{
    static const struct { const char *table, *column; } links[] = {
        {"InvoiceProducts", "invoice_id"}, {"EstimateProducts", "estimateId"},
        {"DeliveryProducts", "deliveryId"}, {"R_orders", "id_commande"},
        {"paiment_fact", "id_fact"},        {"Paiment", "id_dep"},
        // Documents, their lines and payments by their own key: a header read or written by its
        // id, the next key of a table (its largest id).
        {"Invoices", "id"}, {"Estimates", "id"}, {"Deliveries", "id"}, {"orders", "id"}, {"Expenses", "id"},
        {"InvoiceProducts", "id"}, {"EstimateProducts", "id"}, {"DeliveryProducts", "id"}, {"R_orders", "id"},
        {"paiment_fact", "id"}, {"Paiment", "id"},
        // The parties and profiles a report join or a document header names by their id.
        {"clients", "id"}, {"Suppliers", "id"}, {"profiles", "id"},
    };
    QStringList statements;
    for (const auto &link : links)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%2);")
                          .arg(QLatin1String(link.table), QLatin1String(link.column));
    return statements;
}

void ensureLinkIndexes(db::Connection &connection)
{
    for (const QString &statement : linkIndexStatements())
        connection.execute(statement);
}

} // namespace rules
