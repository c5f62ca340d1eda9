#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Lines and payments are always read by the document they belong to, and documents, lines and
// payments by their own id. An index on each link column and on each of those ids keeps that a
// lookup instead of a walk over the whole table (a recalculation stays as quick with a million
// invoice lines as with ten thousand, and so does the next key of a line).
//
// The program gives every key itself (the next-id rule), and the index on a table's key is a
// unique one: whatever goes wrong (two programs on one file, a retried action), the file refuses
// a second row with a key already there, and the write it belongs to fails whole.
namespace rules {

// "CREATE INDEX IF NOT EXISTS ..." for InvoiceProducts.invoice_id, EstimateProducts.estimateId,
// DeliveryProducts.deliveryId, R_orders.id_commande, paiment_fact.id_fact and Paiment.id_dep.
// The fresh-database schema carries the same statements.
QStringList linkIndexStatements();

// Creates the link indexes a database made before them lacks; does nothing where they exist. The
// program runs it once after connecting.
void ensureLinkIndexes(db::Connection &connection);

// A table whose keys the program gives, and its key column: every table it writes but tables_
// (relation_pro's key is id_relation).
struct KeyColumn
{
    QString table;
    QString column;
};
const QList<KeyColumn> &keyColumns();

// "CREATE UNIQUE INDEX IF NOT EXISTS <table>_<column> ON <table> (<column>);" for each key
// column. The fresh-database schema carries the same statements.
QStringList keyIndexStatements();

// Makes each key's index a unique one where the table's rows allow it (a file made before them
// has a plain index on some keys, or none). A table that already holds a key twice keeps (or
// gets) a plain index and its rows as they are: nothing is deleted. Returns those tables, in the
// order of keyColumns(). The program runs it once after connecting.
QStringList ensureKeyIndexes(db::Connection &connection);

} // namespace rules
