#include "DocumentStore.h"

#include "DocumentCopies.h"
#include "Money.h"
#include "Payments.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/Statement.h>

namespace rules {

namespace {

// Runs one statement with its values bound by type.
void run(db::Connection &connection, const QString &sql, const QVariantList &values)
{
    db::Statement statement(connection, sql);
    statement.bindTyped(values);
    statement.run();
}

// A link column's value as a document id; nothing for an empty link or a cleared one ("0").
std::optional<qint64> linkedId(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 id = value.toString().trimmed().toLongLong(&ok);
    if (!ok || id == 0)
        return std::nullopt;
    return id;
}

} // namespace

void DeleteDocument(db::Connection &connection, const DocumentKindInfo &kind, qint64 id)
{
    db::Transaction transaction(connection);
    for (const SourceLink &source : kind.sources) {
        db::Statement link(connection, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                                           .arg(source.linkColumn, kind.headerTable));
        link.bindTyped({id});
        if (!link.step())
            continue;
        if (const std::optional<qint64> sourceId = linkedId(link.column(0)))
            run(connection, QStringLiteral("UPDATE %1 SET etat = ? WHERE id = ?").arg(source.sourceTable),
                {normalState(), *sourceId});
    }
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
    return count.step() ? count.column(0).toInt() : 0;
}

void ReopenPaidInvoice(db::Connection &connection, qint64 invoiceId)
{
    const DocumentKindInfo &invoice = kindInfo(DocumentKind::Invoice);
    db::Transaction transaction(connection);
    db::Statement total(connection, QStringLiteral("SELECT total_p FROM Invoices WHERE id = ?"));
    total.bindTyped({invoiceId});
    if (!total.step())
        throw db::Error(QStringLiteral("Facture introuvable : n° %1").arg(invoiceId));
    const Cents owed = Cents::fromStored(total.column(0));
    run(connection, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(invoice.paymentTable, invoice.paymentLink),
        {invoiceId});
    run(connection, QStringLiteral("UPDATE Invoices SET m_verse = 0, m_reste = ?, etat = ? WHERE id = ?"),
        {owed.toDouble(), unpaidState(), invoiceId});
    transaction.commit();
}

} // namespace rules
