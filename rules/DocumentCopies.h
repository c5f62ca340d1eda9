#pragma once

#include "Numbering.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace db {
class Connection;
}

// A new document written from an existing one: an estimate or a delivery note turned into an
// invoice, a delivery note generated from an invoice, a purchase order turned into an expense,
// and the duplicate of any document into a chosen profile. One engine does all of them:
//
//  * the source header is read by its id; the new header is written from it through the column
//    map of the pair of kinds (which columns are copied, which are set, which are left empty);
//  * the new document is numbered in the profile it is written to (NextDocumentNumber);
//  * every line of the source is copied, in the source's order, each with a new id from
//    nextId() read again after the previous line is written, the link to the new document and
//    the line date set to `now`;
//  * a conversion requires the source to be "Normal" and marks it "Converti";
//  * all of it in one transaction: a failure anywhere leaves the database as it was, never a
//    header without its lines or a converted source without its document. Run inside an open
//    transaction (a duplicate with the profile switch it brings), the copy is part of it.
//
// What the caller passes: the database, the id of the source document (the one its page shows,
// kept by id, not a dataset's current row), the profile the new document belongs to (the active
// profile for the conversions, the chosen target for a duplicate; a profile id as text) and
// `now`, the date and time the new document bears: createDate, createdAt, updatedAt (and
// dueDate where written), the line dates, the year of the reference and the date parts J, M, A
// ("7", "3", "2025") of the kinds that keep them (invoices, estimates, expenses).
//
// What it gets back: the new document's kind, id, No, reference and number of lines, for
// opening it in its editor ("Facture/" + reference + " /Modifier"). Nothing is shown and no
// dataset is touched: the page reopens its datasets on the returned id afterwards. Switching the
// active profile after a duplicate into another profile is the dialog's own step.
//
// Errors: a source that does not exist, or a database failure, throws db::Error (nothing is
// written); a kind a function does not take, or an empty profile id, throws
// std::invalid_argument.
//
// How the new header is written, by pair (columns not named are left empty; a link that is not
// named stays empty, so a duplicate carries no link to another document). A new invoice or
// expense has no payment: its m_verse is 0 and its m_reste its whole total (total_p of an
// invoice, amount of an expense), both stored by storeSettlement() (Payments.h) in the same
// change:
//
//   estimate -> invoice (ConvertToInvoice)
//     copied: clientId, client (from Client), amountHT, totalTVA, amount, taxes, stamp,
//             paymentMode, timbre, taxes_G, discount, commission, footerText (the words of the
//             total when the estimate has none)
//     total_p = m_reste = the estimate's total_p (amount + stamp when it has none); m_verse 0;
//     statementId = the estimate's id; createdAt, dueDate, createDate, updatedAt = now;
//     etat "Non payé"; J, M, A of now.
//   delivery note -> invoice (ConvertToInvoice)
//     copied: clientId, client (from Client), amountHT, totalTVA, amount, taxes
//     total_p = m_reste = amount; m_verse 0; stamp 0; paymentMode "A terme"; discount,
//     commission, taxes_G 0; footerText the words of total_p; id_livraison = the note's id;
//     createdAt, dueDate, createDate, updatedAt = now; etat "Non payé"; J, M, A of now.
//   invoice -> delivery note (GenerateDeliveryNote)
//     copied: clientId, Client (from client), amountHT, totalTVA, amount, taxes
//     total_p = amount; stamp 0; facture_id = the invoice's id; createdAt, createDate,
//     updatedAt = now; etat "Normal". The invoice is not changed.
//   purchase order -> expense (ConvertOrderToExpense)
//     copied: supplierId, nom_fournisseur
//     amount = m_reste = amountHT = the order's amountHT (0 for an order that has none);
//     description ""; tva 0; total_tva 0; expenseType "Achat"; m_verse 0; id_commande = the
//     order's id; createdAt, dueDate, createDate, updatedAt = now; etat "Non payé"; J, M, A of now.
//     No line is copied (an expense has none).
//   duplicate (DuplicateDocument), createDate, createdAt, updatedAt = now everywhere:
//     invoice:  clientId, client, headerText, amount, amountHT, totalTVA, stamp, taxes,
//               footerText, paymentMode, timbre, taxes_G, discount, commission copied;
//               total_p = m_reste = the source's total_p (amount + stamp when it has none);
//               footerText the words of that total when the source has none; m_verse 0;
//               etat "Non payé" whatever the source had paid; J, M, A of now.
//     estimate: the same columns copied, footerText and total_p as they are; etat "Normal";
//               J, M, A of now.
//     delivery note: clientId, Client, headerText, amount, amountHT, totalTVA, taxes,
//               footerText copied; total_p = amount; stamp 0; etat "Normal".
//     purchase order: products, supplierId, nom_fournisseur, amountHT copied; etat "Normal".
//     expense:  amount, amountHT, supplierId, nom_fournisseur, description, total_tva, tva,
//               expenseType copied; m_reste = amount; m_verse 0; dueDate = now;
//               etat "Non payé"; J, M, A of now. No payment is ever copied.
//
// Lines copied: label, price, tva, quantity, total_HT, totalPrice, total_TTC, total_tva
// (Total_tva in delivery-note lines), unit, taxes, productId, prix, valeur between invoices,
// estimates and delivery notes; produit, qte_com, prix, total between purchase orders.
namespace rules {

// Conversion states of estimates, delivery notes and purchase orders.
QString normalState();    // "Normal"
QString convertedState(); // "Converti"

// The new document.
struct DocumentCopy
{
    DocumentKind kind = DocumentKind::Invoice;
    qint64 id = 0;
    qint64 No = 0;
    QString reference;
    QString profileId;
    int lineCount = 0; // lines copied
};

// The estimate (sourceKind Estimate) or delivery note (DeliveryNote) `sourceId` becomes a new
// invoice of `activeProfileId`, and the source "Converti". Nothing happens, and nothing is
// returned, when the source is not "Normal" (already converted: a stale menu cannot convert
// twice).
std::optional<DocumentCopy> ConvertToInvoice(db::Connection &connection, DocumentKind sourceKind,
                                             qint64 sourceId, const QString &activeProfileId,
                                             const QDateTime &now = QDateTime::currentDateTime());

// A new delivery note of `activeProfileId` for the invoice `invoiceId`, with its lines. Each call
// makes one more; which invoices offer it is the view's choice.
DocumentCopy GenerateDeliveryNote(db::Connection &connection, qint64 invoiceId,
                                  const QString &activeProfileId,
                                  const QDateTime &now = QDateTime::currentDateTime());

// A copy of the document `sourceId` of `kind` (any of the five), numbered in `targetProfileId`,
// in the initial state of its kind; the source is not changed.
DocumentCopy DuplicateDocument(db::Connection &connection, DocumentKind kind, qint64 sourceId,
                               const QString &targetProfileId,
                               const QDateTime &now = QDateTime::currentDateTime());

// The purchase order `orderId` becomes a new expense of `activeProfileId`, and the order
// "Converti". Nothing happens, and nothing is returned, when the order is not "Normal".
std::optional<DocumentCopy> ConvertOrderToExpense(db::Connection &connection, qint64 orderId,
                                                  const QString &activeProfileId,
                                                  const QDateTime &now = QDateTime::currentDateTime());

} // namespace rules
