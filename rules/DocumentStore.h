#pragma once

#include "DocumentKinds.h"

namespace db {
class Connection;
}

// What the lists do to a stored document, by its id: delete it with everything that hangs on
// it, reopen a paid invoice. Each is one transaction: a failure leaves the database as it was,
// never lines without their header or payments of a deleted invoice.
namespace rules {

// Deletes the document `id` of `kind`: the documents it was made from go back to "Normal" (an
// estimate or delivery note converted into this invoice, the order an expense came from), then
// its payments, its lines and its header go. A link that was cleared ("0") or left empty names
// no source. Only this document's rows are touched, by its id bound as a value.
void DeleteDocument(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// The number of payments recorded on the document (0 for a kind without payments).
int paymentCount(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// A paid invoice reopened for modification: its payments are deleted, m_verse := 0,
// m_reste := the two-decimal rounding of total_p (what the client owes, the cash stamp
// included; a total not yet computed owes 0) and etat := "Non payé".
void ReopenPaidInvoice(db::Connection &connection, qint64 invoiceId);

} // namespace rules
