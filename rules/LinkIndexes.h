#pragma once

#include <QStringList>

namespace db {
class Connection;
}

// Lines and payments are always read by the document they belong to, and documents, lines and
// payments by their own id. An index on each link column and on each of those ids keeps that a
// lookup instead of a walk over the whole table (a recalculation stays as quick with a million
// invoice lines as with ten thousand, and so does the next key of a line).
namespace rules {

// "CREATE INDEX IF NOT EXISTS ..." for InvoiceProducts.invoice_id, EstimateProducts.estimateId,
// DeliveryProducts.deliveryId, R_orders.id_commande, paiment_fact.id_fact and Paiment.id_dep,
// then for the id of Invoices, Estimates, Deliveries, orders, Expenses, their line tables and the
// two payment tables, and for the id of clients, Suppliers and profiles (the report joins read a
// document's party and profile by it). The fresh-database schema carries the same statements.
QStringList linkIndexStatements();

// Creates the indexes a database made before them lacks; does nothing where they exist. The
// program runs it once after connecting.
void ensureLinkIndexes(db::Connection &connection);

} // namespace rules
