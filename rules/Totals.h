#pragma once

#include "Money.h"
#include "Numbering.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The totals of a sales document: the amounts of one line, the header's sums, the discount,
// commission and global tax, the cash stamp duty, the total to pay and its words.
//
// These are pure functions over plain values; StoredTotals.h reads what they need from the
// database. Every amount is a Cents (exact); quantities, prices and rates are used as entered
// (33.333, 25.125) and only the results are rounded, where the rules round.
//
// How a document editor uses them (the header dataset is the document's row):
//
//  * A line is validated (Enter, the wheel, a pick, "Ajouter un Article", save, back) and has
//    a designation (else show missingDesignationMessage() and stop):
//        LineAmounts a = lineAmounts(quantity, prix, tva, valeur);
//        write a.lineValues(kind) into the line; post the line.
//    Then, as after every change of the lines (a line deleted, even the last one, the
//    empty-line sweep having deleted lines, the save):
//        LineSums sums = readLineSums(connection, kind, id);          // StoredTotals.h
//        Adjustments adj = Adjustments::fromStored(discount, commission, taxes_G);
//        DocumentTotals t = RecalcDocumentTotals(kind, sums, adj, paymentMode);
//        write t.headerValues() into the header; post; for a kind with payments (invoices)
//        storeSettlement() in the same change (Payments.h); set the summary rows from them.
//    (recalcStoredDocument() does the same from the stored header, once it is posted.)
//  * The payment mode changes while the editor is in "edit" mode:
//        if (auto change = paymentModeChange(kind, storedMode, newMode, stored amount))
//            write change->headerValues; post; storeSettlement() as above; show or hide the
//            stamp rows.
//  * A discount, commission or global tax is entered or removed:
//        adjustmentRefusal(which, sums) before opening the amount dialog (not for the tax);
//        adj.add(which, entered) or adj.remove(which), then RecalcDocumentTotals as above:
//        the totals are rebuilt from the stored lines, so they always equal what a later
//        recalculation gives, and footerText follows the new total.
namespace rules {

// (column, value) pairs to write into a row, in this order.
using ColumnValues = QList<std::pair<QString, QVariant>>;

// The payment mode that carries the stamp duty (compared exactly, accent included).
QString cashPaymentMode();            // "Espèce"
QString defaultPaymentMode();         // "A terme"
QString missingDesignationMessage();  // "Remplir la designation !"

// --- One line -----------------------------------------------------------------------------

struct LineAmounts
{
    Cents total_HT;  // quantity x prix
    Cents total_tva; // total_HT x tva / 100
    Cents taxes;     // quantity x prix x valeur / 100: the extra taxes of every unit
    Cents total_TTC; // total_HT + total_tva + taxes

    // The line columns of `kind`: total_HT, total_tva (Total_tva in delivery lines), taxes,
    // total_TTC; a purchase-order line has only "total" (= total_HT).
    ColumnValues lineValues(DocumentKind kind) const;
};

// Each amount rounded to two decimals; an empty cell counts as 0. Past what the cents can hold
// it throws AmountOutOfRange ("Montant hors limites").
// 3 x 100 at 19 % with extra rate 10 gives 300, 57, 30, 387.
LineAmounts lineAmounts(double quantity, double prix, double tva, double valeur);

// The amount of one of a product's tax lines: `rate` percent of the product's price, kept
// unrounded as the line stores it (19 % of 33.33 gives 6.3327).
double productTaxAmount(double rate, double price);

// --- What the lines of one document add up to ----------------------------------------------

struct LineSums
{
    int lineCount = 0;
    Cents taxes;      // sum of taxes
    Cents total_TTC;  // sum of total_TTC
    Cents total_HT;   // sum of total_HT (purchase orders: of total)
    Cents total_tva;  // sum of total_tva
    // The VAT rate of the document's first line (lowest id); the discount and the commission
    // recompute the VAT at it. Nothing when there is no line.
    std::optional<double> vatRate;
    bool singleVatRate = true; // every line has vatRate
};

// --- Discount, commission, global tax ---------------------------------------------------------

enum class Adjustment { Discount, Commission, GlobalTax };

QString adjustmentColumn(Adjustment which); // "discount", "commission", "taxes_G"
// The amount dialog's kind label: "remise", "commission", "taxes".
std::optional<Adjustment> adjustmentFromKind(const QString &kind);

struct Adjustments
{
    Cents discount;   // subtracted from amountHT
    Cents commission; // added to amountHT
    Cents taxes_G;    // added to amount

    // The header's stored values; empty (null) counts as 0.
    static Adjustments fromStored(const QVariant &discount, const QVariant &commission,
                                  const QVariant &taxes_G);
    Cents value(Adjustment which) const;
    // An entry accumulates: the value becomes the two-decimal rounding of itself + entered
    // (a negative entry lowers it).
    void add(Adjustment which, double entered);
    void remove(Adjustment which); // back to 0

private:
    Cents &slot(Adjustment which);
};

// Discount and commission recompute the VAT at one rate, so every line must share it. Returns
// the message to show when `which` cannot be entered on these lines ("Vous devez choisir une
// seule valeur de TVA pour utiliser la remise générale" / "... la commission"), empty when it
// can. A document without lines has no rate either and gets the same message. The global tax
// is always allowed.
QString adjustmentRefusal(Adjustment which, const LineSums &sums);

// --- Stamp duty, header totals ------------------------------------------------------------------

// 0 unless the payment mode is "Espèce"; then, on the amount after adjustments:
// below 300 (also 0 or negative) 5; below 30000 1 %; below 100000 1.5 %; else 2 %, each
// rounded to a whole number half away from zero (300 gives 3, 29999.99 gives 300).
Cents CashStampDuty(Cents amount, const QString &paymentMode);

struct DocumentTotals
{
    DocumentKind kind = DocumentKind::Invoice;
    Adjustments adjustments; // as applied (invoices and estimates)
    Cents amountHT;
    Cents totalTVA;
    Cents taxes;
    Cents amount;
    Cents stamp;
    Cents total_p;
    QString footerText;  // invoices and estimates: total_p in words

    // The header columns `kind` stores (what an invoice still owes, m_reste, follows from
    // total_p and its stored payments: storeSettlement(), Payments.h):
    //   invoice:        amountHT totalTVA taxes amount discount commission taxes_G stamp
    //                   total_p footerText
    //   estimate:       the same
    //   delivery note:  amountHT totalTVA taxes amount stamp (0) total_p
    //   purchase order: amountHT
    ColumnValues headerValues() const;
};

// The document's totals from its line sums, its adjustments and its payment mode.
//  invoice, estimate: the sums; a discount or commission sets amountHT = sum - discount +
//    commission, totalTVA = amountHT x vatRate / 100 and amount = amountHT + totalTVA + taxes
//    (the product taxes stay in amount, the stamp base and total_p); a global tax is added
//    to amount; stamp = CashStampDuty(amount, paymentMode); total_p = amount + stamp;
//    footerText = its words.
//  delivery note: the sums, amount = total_p = sum of total_TTC, stamp 0; no adjustments.
//  purchase order: amountHT = sum of the lines' total.
// A document without lines gets the same treatment with sums of 0 (a cash one pays 5).
// Expenses have no lines: std::invalid_argument. An amount past what the cents can hold
// throws AmountOutOfRange ("Montant hors limites"), so that nothing wrapped round is stored.
DocumentTotals RecalcDocumentTotals(DocumentKind kind, const LineSums &sums,
                                    const Adjustments &adjustments = {},
                                    const QString &paymentMode = {});
// The same amounts without the words: what a change would give, computed before anything of it
// is stored so that a change whose totals cannot be held is refused whole.
DocumentTotals documentAmounts(DocumentKind kind, const LineSums &sums,
                               const Adjustments &adjustments = {}, const QString &paymentMode = {});

// --- Expenses ----------------------------------------------------------------------------------

// An expense has no lines: its amounts come from its amount before tax and its VAT rate as
// typed. total_tva = two-decimal rounding of HT x T / 100; amount = two-decimal rounding of
// HT x T / 100 + HT (of the sum, not of the rounded VAT): 1000 at 19 gives 190 and 1190,
// 333.33 at 9 gives 30.00 and 363.33.
struct ExpenseAmounts
{
    Cents total_tva;
    Cents amount;
};
ExpenseAmounts expenseAmounts(double amountHT, double tva);

// What a new header is stored with: adjustments 0 and the totals of a document without lines
// paid "A terme" (0 everywhere, the words of 0). An invoice's m_verse and m_reste follow once it
// is stored (storeSettlement()).
ColumnValues newDocumentValues(DocumentKind kind);

// --- Payment-mode change (invoice and estimate editors, in "edit" mode only) -------------------

struct PaymentModeChange
{
    Cents stamp;
    Cents total_p;
    bool stampRowsShown = false; // the stamp and total-to-pay rows
    // paymentMode (the new one), stamp, total_p, footerText.
    ColumnValues headerValues;
};

// Leaving "Espèce" drops the stamp (total_p = amount); choosing "Espèce" adds
// CashStampDuty(amount). Any other change writes nothing now (nothing returned): the new mode
// is stored with the header's next post.
std::optional<PaymentModeChange> paymentModeChange(DocumentKind kind, const QString &storedMode,
                                                   const QString &newMode, Cents amount);

// --- Totals panel ---------------------------------------------------------------------------------

// A summary row is shown while its value is not 0; an empty (null) value counts as not 0.
bool summaryRowShown(const QVariant &value);

struct SummaryRows
{
    bool stamp = false;        // "Timbre", and with it "Total Paiment"
    bool globalTax = false;    // "Taxe.G"
    bool commission = false;   // "Commission"
    bool discount = false;     // "Remise"
    bool productTaxes = false; // "Taxe.P"
    bool totalToPay = false;   // follows the stamp row
};

// The rows of a header's stored stamp, taxes_G, commission, discount and taxes.
SummaryRows summaryRows(const QVariant &stamp, const QVariant &taxes_G, const QVariant &commission,
                        const QVariant &discount, const QVariant &taxes);

// The words stored in footerText for a total to pay; a total not yet computed (null) is 0.
QString footerTextFor(const QVariant &total_p);

} // namespace rules
