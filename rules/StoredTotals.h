#pragma once

#include "Totals.h"

namespace db {
class Connection;
}

// The totals of one stored document, read from the database by the document's id. The lines
// are found through their link column (invoice_id, estimateId, deliveryId, id_commande) with a
// bound value and its index (LinkIndexes.h), so a recalculation reads only that document's
// lines, however many the table holds.
namespace rules {

// The sums of the document's lines as stored. Each stored amount counts to the cent (the
// program stores them rounded); an empty amount counts as 0. vatRate is the rate of the line
// with the lowest id. Invoices, estimates, delivery notes and purchase orders (whose lines'
// `total` goes into total_HT).
LineSums readLineSums(db::Connection &connection, DocumentKind kind, qint64 documentId);

// A line about to be stored: its id and what it will hold (its VAT rate null when it has none).
struct PendingLine
{
    qint64 id = 0;
    LineAmounts amounts;
    QVariant tva;
};
// The sums the document's lines will have once `pending` is stored, in place of what is stored
// for it now (if anything): an editor checks with them, before it stores a line, that the
// document's totals can still be held.
LineSums readLineSums(db::Connection &connection, DocumentKind kind, qint64 documentId, const PendingLine &pending);

// Throws AmountOutOfRange ("Montant hors limites") when the document's totals, once
// `pending` is stored, could not be held; read before the line is stored, so that such a line
// is refused with nothing stored.
void checkPendingLine(db::Connection &connection, DocumentKind kind, qint64 documentId, const PendingLine &pending);

// RecalcDocumentTotals over the stored lines and the stored header (its discount, commission,
// taxes_G and paymentMode). Nothing is written. Throws db::Error when the header does not exist.
DocumentTotals recalcStoredDocument(db::Connection &connection, DocumentKind kind, qint64 documentId);

// Writes totals.headerValues() into the header row `documentId` of totals.kind with one
// bound UPDATE and, for a kind with payments, what remains of the new total once its stored
// payments are counted (storeSettlement()), in one change. For work done outside an editor (a
// conversion, a copy, a repair); an editor writes the same values into its header dataset
// instead, and the settlement with them.
void storeDocumentTotals(db::Connection &connection, qint64 documentId, const DocumentTotals &totals);

} // namespace rules
