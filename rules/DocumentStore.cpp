/*
 * Deletes, unlinks and reopens stored documents using the table and column names in a
 * DocumentKindInfo row, so one piece of code serves every kind. Each public operation opens a
 * JoiningTransaction, runs the helper steps and calls commit() last, so if a step throws, commit()
 * is never reached. Table and column names are spliced into the SQL text from the kind row, while
 * ids, states and the cleared link "0" are bound as values. releaseSources reads the source ids
 * from the document's own header, so it must run before that header is deleted or its links are
 * overwritten.
 */
#include "DocumentStore.h"

#include "DocumentCopies.h"
#include "Payments.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/JoiningTransaction.h>
#include <db/Statement.h>

#include <stdexcept>

namespace rules {

namespace {

// Runs one statement with its values bound by type.
void run(db::Connection &connection, const QString &sql, const QVariantList &values)
{
    db::Statement statement(connection, sql);
    // The values are bound in order to the statement's "?" placeholders.
    statement.bindTyped(values);
    statement.run();
}

// A link column's value as a document id; nothing for an empty link or a cleared one ("0").
std::optional<qint64> linkedId(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    // Reading through toString().trimmed() accepts a link stored as number or text: " 42 " gives
    // 42, while "abc" fails and "0" is a cleared link, and both give nothing.
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    if (!ok || id == 0)
        return std::nullopt;
    return id;
}

// The text a cleared link holds.
QString clearedLink()
{
    return QStringLiteral("0");
}

// Every document of another kind that names `id` gets "0" in its link column, e.g. UPDATE Expenses
// SET id_commande = ? WHERE id_commande = ? with ("0", 17); the copies keep all their other data.
void clearCopyLinks(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    for (const CopyLink &copy : copyLinks(kind))
        run(connection, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(copy.copyTable, copy.linkColumn),
            {clearedLink(), id});
}

// The sources the document names go back to "Normal".
void releaseSources(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    for (const SourceLink &source : kind.sources) {
        db::Statement link(connection, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                                           .arg(source.linkColumn, kind.headerTable));
        link.bindTyped({id});
        // With no header row for `id` there is nothing to release for this link, and a value that
        // linkedId rejects leaves the source's state untouched.
        if (!link.step())
            continue;
        if (const std::optional<qint64> sourceId = linkedId(link.column(0)))
            run(connection, QStringLiteral("UPDATE %1 SET etat = ? WHERE id = ?").arg(source.sourceTable),
                {normalState(), *sourceId});
    }
}

} // namespace

void DeleteDocument(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    db::JoiningTransaction transaction(connection);
    // The sources go first because their ids are read from the header, which is deleted last;
    // payments and lines are deleted before the header so none is left naming a deleted id.
    releaseSources(connection, kind, id);
    clearCopyLinks(connection, kind, id);
    if (kind.payments())
        run(connection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.paymentTable, kind.paymentLink), {id});
    if (kind.hasLines())
        run(connection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.lineTable, kind.lineLink), {id});
    run(connection, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(kind.headerTable), {id});
    transaction.commit();
}

int paymentCount(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    if (!kind.payments())
        return 0;
    db::Statement count(connection, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                        .arg(kind.paymentTable, kind.paymentLink));
    count.bindTyped({id});
    // A query that returns no row counts as 0.
    return count.step() ? count.column(0).toInt() : 0;
}

int copyCount(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    int copies = 0;
    // Counts add up over every copy table and column, so an order named by two expenses gives 2.
    for (const CopyLink &copy : copyLinks(kind)) {
        db::Statement count(connection, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                            .arg(copy.copyTable, copy.linkColumn));
        count.bindTyped({id});
        if (count.step())
            copies += count.column(0).toInt();
    }
    return copies;
}

void UnlinkCopies(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    db::JoiningTransaction transaction(connection);
    clearCopyLinks(connection, kind, id);
    run(connection, QStringLiteral("UPDATE %1 SET etat = ? WHERE id = ?").arg(kind.headerTable), {normalState(), id});
    transaction.commit();
}

void UnlinkSources(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    db::JoiningTransaction transaction(connection);
    releaseSources(connection, kind, id);
    // releaseSources must run first: it reads the very link columns this loop overwrites with "0",
    // and in the other order it would find no source to set back to "Normal".
    for (const SourceLink &source : kind.sources)
        run(connection, QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = ?").arg(kind.headerTable, source.linkColumn),
            {clearedLink(), id});
    transaction.commit();
}

void ReopenPaidDocument(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    // This is checked before the transaction opens, so a kind without payments throws without
    // changing anything.
    if (!kind.payments())
        throw std::invalid_argument("ReopenPaidDocument: a kind without payments");
    db::JoiningTransaction transaction(connection);
    // Read before anything goes: a document that is not there has no payments deleted either.
    readSettlement(connection, kind, id);
    run(connection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(kind.paymentTable, kind.paymentLink), {id});
    // It runs after the delete, so the settlement it stores is computed from the now-empty payment
    // table.
    storeSettlement(connection, kind, id);
    run(connection, QStringLiteral("UPDATE %1 SET etat = ? WHERE id = ?").arg(kind.headerTable), {unpaidState(), id});
    transaction.commit();
}

} // namespace rules
