#pragma once

#include "DocumentKinds.h"

namespace db {
class Connection;
}

// What the lists and views do to a stored document, by its id: delete it with everything that
// hangs on it, break its links to the documents it was made from or made into, reopen a paid
// one. Each is one transaction: a failure leaves the database as it was, never lines without
// their header, payments of a deleted document or a link broken on one side only. Unlinking and
// reopening may also be parts of a larger change (one action of the user doing both): run inside
// an open transaction, they join it.
//
// A link that is cleared holds "0"; a cleared or empty link names no document.
namespace rules {

// Deletes the document `id` of `kind`: the documents it was made from go back to "Normal" (an
// estimate or delivery note converted into this invoice, the order an expense came from), the
// documents made from it no longer name it (their link "0": ids are handed out again, and a
// later document of the same id would otherwise look converted), then its payments, its lines
// and its header go. Only this document's rows are touched, by its id bound as a value.
void DeleteDocument(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// The number of payments recorded on the document (0 for a kind without payments).
int paymentCount(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// The number of documents made from the document `id` of `kind` that still name it (the
// expense converted from an order).
int copyCount(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// The document `id` of `kind` is modified although documents were made from it: they keep
// their rows but no longer name it (link "0"), and it goes back to "Normal".
void UnlinkCopies(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// The other side: the documents `id` was made from go back to "Normal" and it no longer names
// them (link "0"), so a source is never linked from two documents.
void UnlinkSources(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

// A paid document reopened for modification: its payments are deleted, m_verse and m_reste
// follow (storeSettlement(): nothing paid, it owes the two-decimal rounding of its whole total,
// the kind's owedColumn: an invoice's total_p, the cash stamp included; an expense's amount; a
// total not yet computed owes 0) and etat := "Non payé".
void ReopenPaidDocument(db::Connection &connection, const DocumentKindInfo &kind, qint64 id);

} // namespace rules
