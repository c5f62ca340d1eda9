#pragma once

#include "Money.h"
#include "Numbering.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

// Payments made in instalments on a document: a client paying an invoice (paiment_fact) or the
// business paying a supplier's expense (Paiment). One routine serves both; a PaymentBook says
// what differs. Each payment or deletion is one transaction: the instalment row and the
// document's m_reste, m_verse, etat (and dates) are stored together or not at all.
//
// What is paid always follows from the payments stored: m_verse is their sum and m_reste what
// the document owes less that sum, both written by storeSettlement() only, which reads them in
// the change that writes them. Whatever the file held before in m_verse and m_reste (a stale
// value left by an older version, a change another program made) is never moved from.
//
// Amounts are exact to the cent: the amount typed is counted to the cent, each stored payment
// and the total owed are counted to the cent and written back rounded to two decimals, so
// 1071.10 paid 1000.05 then 71.05 ends at m_reste 0 and "Payé".
//
// The payment dialogs call recordPayment() from "Enregistrer" with what the user typed and act
// on the result: show `message` when there is one, paint the amount and date fields as
// `fields` says, put the focus on the amount when `focusAmount`, and close the dialog only
// when the payment was recorded (then colour the state label from `state`). The views call
// deletePayment() after the user confirmed the deletion.
namespace rules {

struct DocumentKindInfo;

// --- What is paid and what remains ----------------------------------------------------------

// A document's amounts as its stored rows say: `owed` what it owes in full (the kind's
// owedColumn: an invoice's total_p, the cash stamp included; an expense's amount; a total not
// computed yet owes 0), `paid` the sum of its stored payments (the kind's paymentTable rows
// whose paymentLink is the document's id), each counted to the cent, and `remaining` =
// owed - paid (below 0 should more be paid than owed).
struct Settlement
{
    Cents owed;
    Cents paid;
    Cents remaining;
};

// Reads the settlement of document `documentId` of `kind` (a kind with payments). Throws
// db::Error when the document does not exist.
Settlement readSettlement(db::Connection &connection, const DocumentKindInfo &kind, qint64 documentId);

// The one writer of m_verse and m_reste: reads the settlement and stores m_verse := paid and
// m_reste := remaining, in one change with the caller's when one is open. Whatever writes a
// document's total to pay (the totals, the payment mode, an expense's amount), records or
// deletes its payments, or creates it, calls this in the same change, after it. With nothing
// paid the document owes its whole total (m_reste = total_p, m_verse = 0). Returns what it
// stored; throws db::Error when the document does not exist (the caller's change then fails).
Settlement storeSettlement(db::Connection &connection, const DocumentKindInfo &kind, qint64 documentId);

// --- States and instalments ---------------------------------------------------------------

// Payment states of invoices and expenses.
QString unpaidState();    // "Non payé"
QString partPaidState();  // "PART PAYÉE"
QString paidState();      // "Payé"
QString cancelledState(); // "Annulée" (a credit note)

// "Tranche 1" for a document's first payment, "Tranche 2" for its second ...
QString instalmentLabel(int rank);

// The state the amounts say: nothing left to pay "Payé", something paid "PART PAYÉE", nothing
// paid "Non payé". A cancelled invoice stays "Annulée" whatever its amounts.
QString paymentState(Cents remaining, Cents paid, const QString &currentState);

// The checks on what was typed, run in the book's order before the amount is compared with
// what remains (an amount above m_reste is refused; equal is accepted).
enum class PaymentCheck {
    AmountEmpty,       // "Saisissez les champs vide !", both fields red
    AmountNotPositive, // a typed amount of 0 or less: stop, no message
    DateEmpty,         // "Saisissez les champs vide !", both fields red
    AmountOrDateEmpty, // either empty: the same message and colour
};

struct PaymentBook
{
    DocumentKind documentKind; // Invoice / Expense: what the document owes, where its payments are
    QString documentTable; // "Invoices" / "Expenses"
    QString paymentTable;  // "paiment_fact" / "Paiment"
    QString linkColumn;    // "id_fact" / "id_dep": the document's id
    QString dateColumn;    // "date_paiment" / "data_paiment"
    bool writesPaidAt = false;            // the document's paidAt := time of the last payment
    bool clearsDueDateWhenUnpaid = false; // dueDate holds the day the document was settled
    QList<PaymentCheck> checks;
};

// Client payments on invoices (RecordInvoicePayment): paidAt untouched; dueDate is set when
// the invoice becomes "Payé" and cleared when a deletion makes it unpaid again.
const PaymentBook &clientPayments();
// Supplier payments on expenses (RecordExpensePayment): paidAt := now at each payment; dueDate
// is the expense's due date, moved to now when it becomes "Payé" and kept by a deletion.
const PaymentBook &supplierPayments();

// What the payment dialog holds when "Enregistrer" is pressed.
struct PaymentEntry
{
    QString amountText; // "Montant TTC" as typed (either decimal separator, blanks ignored)
    QDateTime date;     // "Date de paiement"; invalid when the field is empty
    QString type;       // "Cheque", "Virment", "Cheque/Virment", or empty
    QString reference;  // "Réf du paiement"
};

struct PaymentResult
{
    enum class Outcome {
        Recorded, // the payment is stored and the document updated
        Deleted,  // the instalment is deleted and its amount given back
        Ignored,  // an amount of 0 or less: nothing happens, nothing is said
        Refused,  // `message` says why; nothing is stored; the dialog stays open
    };
    enum class Fields { Unchanged, Red, Normal };

    Outcome outcome = Outcome::Ignored;
    QString message;
    Fields fields = Fields::Unchanged; // colour of the amount and date fields
    bool focusAmount = false;

    // After Recorded or Deleted: the payment concerned and the document's new amounts.
    qint64 paymentId = 0;
    QString label;
    QString state;
    Cents remaining; // m_reste
    Cents paid;      // m_verse
};

// Records one payment of `entry` on document `documentId` of the book: refused above what
// remains (readSettlement(), not the stored m_reste); the next id over the whole payment table,
// the label from the document's count of payments; then m_verse and m_reste by
// storeSettlement() (what was paid before, plus this amount), etat by paymentState(); on "Payé"
// dueDate := now; paidAt := now where the book writes it. Throws db::Error when the document
// does not exist or the database fails (nothing is then stored).
PaymentResult recordPayment(db::Connection &connection, const PaymentBook &book, qint64 documentId,
                            const PaymentEntry &entry,
                            const QDateTime &now = QDateTime::currentDateTime());

// Deletes the instalment `paymentId` of the book and gives its amount back: m_verse and m_reste
// by storeSettlement() over the payments left, etat as the amounts now say (dueDate cleared
// where the book says so when the document is no longer paid). Other instalments keep their
// labels. Throws db::Error when the payment or its document does not exist (nothing is then
// changed).
PaymentResult deletePayment(db::Connection &connection, const PaymentBook &book, qint64 paymentId);

} // namespace rules
