#include "StoredTotals.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/Statement.h>

namespace rules {

namespace {

// The line columns summed, in LineSums order: taxes, total_TTC, total_HT, total_tva, tva.
QString lineSumsSql(DocumentKind kind)
{
    const QString table = lineTable(kind);
    const QString link = lineKeyColumn(kind);
    if (table.isEmpty())
        throw db::Error(QStringLiteral("Ce document n'a pas de lignes."));
    if (kind == DocumentKind::PurchaseOrder)
        return QStringLiteral("SELECT NULL, NULL, total, NULL, NULL FROM %1 WHERE %2 = ? ORDER BY id")
            .arg(table, link);
    return QStringLiteral("SELECT taxes, total_TTC, total_HT, total_tva, tva FROM %1 WHERE %2 = ? "
                          "ORDER BY id")
        .arg(table, link);
}

} // namespace

LineSums readLineSums(db::Connection &connection, DocumentKind kind, qint64 documentId)
{
    db::Statement lines(connection, lineSumsSql(kind));
    lines.bindTyped({documentId});
    LineSums sums;
    while (lines.step()) {
        ++sums.lineCount;
        sums.taxes += Cents::fromStored(lines.column(0));
        sums.total_TTC += Cents::fromStored(lines.column(1));
        sums.total_HT += Cents::fromStored(lines.column(2));
        sums.total_tva += Cents::fromStored(lines.column(3));
        const QVariant tva = lines.column(4);
        if (tva.isNull())
            continue;
        if (!sums.vatRate)
            sums.vatRate = tva.toDouble();
        else if (tva.toDouble() != *sums.vatRate)
            sums.singleVatRate = false;
    }
    return sums;
}

DocumentTotals recalcStoredDocument(db::Connection &connection, DocumentKind kind, qint64 documentId)
{
    const bool adjusted = kind == DocumentKind::Invoice || kind == DocumentKind::Estimate;
    db::Statement header(connection,
                         adjusted ? QStringLiteral("SELECT discount, commission, taxes_G, paymentMode "
                                                   "FROM %1 WHERE id = ?").arg(headerTable(kind))
                                  : QStringLiteral("SELECT NULL, NULL, NULL, NULL FROM %1 WHERE id = ?")
                                        .arg(headerTable(kind)));
    header.bindTyped({documentId});
    if (!header.step())
        throw db::Error(QStringLiteral("Document introuvable : %1 n° %2").arg(headerTable(kind)).arg(documentId));
    const Adjustments adjustments =
        Adjustments::fromStored(header.column(0), header.column(1), header.column(2));
    const QString paymentMode = header.column(3).toString();
    return RecalcDocumentTotals(kind, readLineSums(connection, kind, documentId), adjustments,
                                paymentMode);
}

void storeDocumentTotals(db::Connection &connection, qint64 documentId, const DocumentTotals &totals)
{
    const ColumnValues values = totals.headerValues();
    QStringList assignments;
    QVariantList bound;
    for (const auto &[column, value] : values) {
        assignments << column + QStringLiteral(" = ?");
        bound << value;
    }
    bound << documentId;
    db::Statement update(connection, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                                         .arg(headerTable(totals.kind), assignments.join(QStringLiteral(", "))));
    update.bindTyped(bound);
    update.run();
}

} // namespace rules
