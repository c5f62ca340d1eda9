/*
 * Builds and applies the SQLite indexes on the link columns and on the key of each table the
 * program writes. linkIndexStatements and keyIndexStatements produce CREATE statements that can be
 * run again without effect, and ensureLinkIndexes runs the first list on a connection.
 * ensureKeyIndexes makes each existing key table's index a unique one when no key value is held
 * twice, and falls back to a plain index otherwise. Both key functions walk the same keyColumns
 * list, and indexName gives one name per table and column, so a plain index and its unique
 * replacement share that name.
 */
#include "LinkIndexes.h"

#include <db/Connection.h>
#include <db/Error.h>

namespace rules {

QStringList linkIndexStatements()
{
    // Each index is named table_column, so %1 appears twice in the statement: {"InvoiceProducts",
    // "invoice_id"} gives "CREATE INDEX IF NOT EXISTS InvoiceProducts_invoice_id ON
    // InvoiceProducts (invoice_id);".
    static const struct { const char *table, *column; } links[] = {
        {"InvoiceProducts", "invoice_id"}, {"EstimateProducts", "estimateId"},
        {"DeliveryProducts", "deliveryId"}, {"R_orders", "id_commande"},
        {"paiment_fact", "id_fact"},        {"Paiment", "id_dep"},
    };
    QStringList statements;
    for (const auto &link : links)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%2);")
                          .arg(QLatin1String(link.table), QLatin1String(link.column));
    return statements;
}

void ensureLinkIndexes(db::Connection &connection)
{
    // IF NOT EXISTS makes a second run do nothing, and an index already holding that name is left
    // as it is.
    for (const QString &statement : linkIndexStatements())
        connection.execute(statement);
}

const QList<KeyColumn> &keyColumns()
{
    // The list is built on the first call through function-local static initialisation, and every
    // call returns a reference to that same list.
    static const QList<KeyColumn> keys = [] {
        QList<KeyColumn> list;
        for (const char *table : {"profiles", "Users", "clients", "Suppliers", "Products", "taxes", "relation_pro",
                                  "orders", "R_orders", "Expenses", "Paiment", "Invoices", "InvoiceProducts",
                                  "paiment_fact", "Estimates", "EstimateProducts", "Deliveries", "DeliveryProducts"}) {
            const QString name = QString::fromLatin1(table);
            // relation_pro is the only exception: its key column is id_relation, so its index is
            // named "relation_pro_id_relation", while "Invoices" gives "Invoices_id".
            list << KeyColumn{name, name == QLatin1String("relation_pro") ? QStringLiteral("id_relation")
                                                                           : QStringLiteral("id")};
        }
        return list;
    }();
    return keys;
}

namespace {

QString indexName(const KeyColumn &key)
{
    // This must stay the same name that keyIndexStatements creates, because ensureKeyIndexes looks
    // the index up, drops it and recreates it under this name.
    return key.table + QLatin1Char('_') + key.column;
}

} // namespace

QStringList keyIndexStatements()
{
    QStringList statements;
    for (const KeyColumn &key : keyColumns())
        statements << QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 (%3);")
                          .arg(indexName(key), key.table, key.column);
    return statements;
}

QStringList ensureKeyIndexes(db::Connection &connection)
{
    QStringList holdingKeysTwice;
    for (const KeyColumn &key : keyColumns()) {
        // :t binds the table and :n the index name, and both queries below reuse the same map.
        const QVariantMap names{{QStringLiteral("t"), key.table}, {QStringLiteral("n"), indexName(key)}};
        // SQLite table names are case-insensitive, so the name is compared with NOCASE against
        // sqlite_master.
        if (connection.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                             "AND name = :t COLLATE NOCASE"), names).toInt() == 0)
            continue; // the file's own business: opening its datasets says what is missing
        if (connection.scalar(QStringLiteral("SELECT \"unique\" FROM pragma_index_list(:t) "
                                             "WHERE name = :n COLLATE NOCASE"), names).toInt() == 1)
            continue;
        // A row comes back only when some non-null key value appears at least twice. NULLs are
        // left out because a SQLite unique index accepts several NULLs. The table and column are
        // formatted into the text because identifiers cannot be bound.
        const bool keyTwice = connection.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NOT NULL GROUP BY %2 "
                                                               "HAVING count(*) > 1 LIMIT 1")
                                                    .arg(key.table, key.column)).isValid();
        if (!keyTwice) {
            try {
                // The drop and the create run in one transaction that is committed only after
                // both. The CREATE has no IF NOT EXISTS, so the plain index of the same name has
                // to be dropped first.
                db::Transaction change(connection);
                connection.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(indexName(key)));
                connection.execute(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)").arg(indexName(key), key.table, key.column));
                change.commit();
                continue;
            } catch (const db::Error &e) {
                // Errors about the file itself are rethrown. Any other error from the create, such
                // as a duplicate key written after the check, falls through to the plain index.
                if (e.concernsTheFile())
                    throw;
                // A key stored twice meanwhile: as below.
            }
        }
        // Tables are added in keyColumns order, at most once each.
        holdingKeysTwice << key.table;
        // Reading by the key stays a lookup.
        connection.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)").arg(indexName(key), key.table, key.column));
    }
    // Each returned table keeps a plain index under the key's index name. An existing plain index
    // is kept because of IF NOT EXISTS.
    return holdingKeysTwice;
}

} // namespace rules
