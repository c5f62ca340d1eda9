/*
 * Reads one stored document's lines and header and totals them. sumLines builds LineSums from the
 * line rows in id order, and can put a pending line in place of its stored row. readHeaderTerms
 * supplies the header's adjustments and payment mode. recalcStoredDocument and checkPendingLine
 * pass both to the totalling in Totals.cpp. storeDocumentTotals writes the result back with one
 * bound UPDATE and then the settlement, inside one joining transaction.
 */
#include "StoredTotals.h"

#include "DocumentKinds.h"
#include "Payments.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/JoiningTransaction.h>
#include <db/Statement.h>

namespace rules {

namespace {

// The line columns summed, in LineSums order after the line's id: taxes, total_TTC, total_HT,
// total_tva, tva; lines that keep only their total before tax give NULL for the others.
QString lineSumsSql(DocumentKind kind)
{
    const DocumentKindInfo &info = kindInfo(kind);
    if (!info.hasLines())
        throw db::Error(QStringLiteral("Ce document n'a pas de lignes."));
    const QString null = QStringLiteral("NULL");
    // A column the kind does not keep is selected as NULL, so every kind yields six columns and
    // indexes 1 to 5 mean the same thing; a NULL amount counts as 0 and a NULL rate is skipped by
    // addLine.
    const QStringList columns{info.taxTotals ? QStringLiteral("taxes") : null,
                              info.taxTotals ? QStringLiteral("total_TTC") : null, info.lineTotalColumn,
                              info.taxTotals ? info.lineVatColumn : null,
                              info.taxTotals ? QStringLiteral("tva") : null};
    // The link value is bound, not spliced, and ORDER BY id makes the first rate seen that of the
    // lowest id.
    return QStringLiteral("SELECT id, %1 FROM %2 WHERE %3 = ? ORDER BY id")
        .arg(columns.join(QStringLiteral(", ")), info.lineTable, info.lineLink);
}

// One more line counted; the sums are checked, so a document past the limit throws.
void addLine(LineSums &sums, Cents taxes, Cents total_TTC, Cents total_HT, Cents total_tva,
             const QVariant &tva)
{
    ++sums.lineCount;
    sums.taxes += taxes;
    sums.total_TTC += total_TTC;
    sums.total_HT += total_HT;
    sums.total_tva += total_tva;
    if (tva.isNull())
        return;
    // The first non-null rate becomes vatRate, and any later rate that differs (compared exactly
    // as doubles) clears singleVatRate: rates 19, 19, 9 give vatRate 19 and singleVatRate false. A
    // line without a rate still counts in the sums.
    if (!sums.vatRate)
        sums.vatRate = tva.toDouble();
    else if (tva.toDouble() != *sums.vatRate)
        sums.singleVatRate = false;
}

LineSums sumLines(db::Connection &connection, DocumentKind kind, qint64 documentId, const PendingLine *pending)
{
    db::Statement lines(connection, lineSumsSql(kind));
    lines.bindTyped({documentId});
    LineSums sums;
    // Starts true when there is no pending line, so the lambda, which dereferences pending, runs
    // only when one exists.
    bool pendingCounted = pending == nullptr;
    const auto countPending = [&] {
        const LineAmounts &a = pending->amounts;
        addLine(sums, a.taxes, a.total_TTC, a.total_HT, a.total_tva, pending->tva);
        pendingCounted = true;
    };
    while (lines.step()) {
        const qint64 id = lines.column(0).toLongLong();
        // With stored ids 3, 5, 8 and pending id 5, row 3 is added, row 5 first counts the pending
        // line and is then skipped, and row 8 is added. With pending id 4, the pending line is
        // counted before row 5 and no row is skipped.
        if (!pendingCounted && id >= pending->id)
            countPending(); // in its place by id: the first line's rate is the document's
        if (pending && id == pending->id)
            continue; // stored as it was before this change
        addLine(sums, Cents::fromStored(lines.column(1)), Cents::fromStored(lines.column(2)),
                Cents::fromStored(lines.column(3)), Cents::fromStored(lines.column(4)), lines.column(5));
    }
    // A pending id above every stored id, or a document with no stored lines, is counted here,
    // last.
    if (!pendingCounted)
        countPending();
    return sums;
}

} // namespace

LineSums readLineSums(db::Connection &connection, DocumentKind kind, qint64 documentId)
{
    return sumLines(connection, kind, documentId, nullptr);
}

LineSums readLineSums(db::Connection &connection, DocumentKind kind, qint64 documentId, const PendingLine &pending)
{
    return sumLines(connection, kind, documentId, &pending);
}

namespace {

// What the stored header adds to its lines' sums: its adjustments and its payment mode.
struct HeaderTerms
{
    // False when no header row has this id; adjustments and paymentMode then keep their defaults.
    bool found = false;
    Adjustments adjustments;
    QString paymentMode;
};

HeaderTerms readHeaderTerms(db::Connection &connection, DocumentKind kind, qint64 documentId)
{
    const DocumentKindInfo &info = kindInfo(kind);
    const QString null = QStringLiteral("NULL");
    // Columns the kind lacks are NULL, so column(3) is always the payment mode slot.
    const QStringList columns{info.adjustments ? adjustmentColumn(Adjustment::Discount) : null,
                              info.adjustments ? adjustmentColumn(Adjustment::Commission) : null,
                              info.adjustments ? adjustmentColumn(Adjustment::GlobalTax) : null,
                              info.paymentMode ? QStringLiteral("paymentMode") : null};
    db::Statement header(connection, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                                         .arg(columns.join(QStringLiteral(", ")), info.headerTable));
    header.bindTyped({documentId});
    HeaderTerms terms;
    if (!header.step())
        return terms;
    terms.found = true;
    terms.adjustments = Adjustments::fromStored(header.column(0), header.column(1), header.column(2));
    // A NULL mode reads as an empty string, which is not the cash mode, so it yields no stamp.
    terms.paymentMode = header.column(3).toString();
    return terms;
}

} // namespace

DocumentTotals recalcStoredDocument(db::Connection &connection, DocumentKind kind, qint64 documentId)
{
    const HeaderTerms terms = readHeaderTerms(connection, kind, documentId);
    if (!terms.found)
        throw db::Error(QStringLiteral("Document introuvable : %1 n° %2").arg(kindInfo(kind).headerTable).arg(documentId));
    return RecalcDocumentTotals(kind, readLineSums(connection, kind, documentId), terms.adjustments,
                                terms.paymentMode);
}

void checkPendingLine(db::Connection &connection, DocumentKind kind, qint64 documentId, const PendingLine &pending)
{
    // terms.found is not checked, so a missing header gives default terms. The totals are
    // discarded: the call is made for the exception a sum or total out of range throws.
    const HeaderTerms terms = readHeaderTerms(connection, kind, documentId);
    documentAmounts(kind, readLineSums(connection, kind, documentId, pending), terms.adjustments, terms.paymentMode);
}

void storeDocumentTotals(db::Connection &connection, qint64 documentId, const DocumentTotals &totals)
{
    const ColumnValues values = totals.headerValues();
    QStringList assignments;
    QVariantList bound;
    // Each column becomes "column = ?" with its value bound in the same order; the id is bound
    // last, for the WHERE.
    for (const auto &[column, value] : values) {
        assignments << column + QStringLiteral(" = ?");
        bound << value;
    }
    bound << documentId;
    const DocumentKindInfo &kind = kindInfo(totals.kind);
    // Joins the caller's open transaction, so the header and the settlement land in one change;
    // commit() is reached only when both steps have succeeded.
    db::JoiningTransaction transaction(connection);
    {
        // The update statement is scoped to this block and is released before storeSettlement
        // reads the same row.
        db::Statement update(connection, QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                                             .arg(kind.headerTable, assignments.join(QStringLiteral(", "))));
        update.bindTyped(bound);
        update.run();
    }
    // Runs after the UPDATE because the settlement reads the new total as what is owed; kinds
    // without payments skip it.
    if (kind.payments())
        storeSettlement(connection, kind, documentId);
    transaction.commit();
}

} // namespace rules
