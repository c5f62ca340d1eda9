/*
 * Turns line inputs and line sums into a document's amounts, counted in cents. lineAmounts rounds
 * each line's parts. documentAmounts starts from the summed lines, moves the base by discount and
 * then commission, adds the global tax and then the cash stamp, and RecalcDocumentTotals adds the
 * amount in words. headerValues and lineValues list the columns to store, each kindInfo flag
 * (taxTotals, adjustments, paymentMode, words) deciding what is included. The remaining functions
 * serve the editors: adjustment slots and refusals, a payment mode switch, and which summary rows
 * show.
 */
#include "Totals.h"

#include "AmountInWords.h"
#include "DocumentKinds.h"

#include <stdexcept>

namespace rules {

namespace {

// amountHT moved by a discount or a commission: the VAT follows at the document's one rate and
// amount is rebuilt from the two and the product taxes, which the lines still owe whatever the
// discount (leaving them out would print a total that its own rows do not add up to).
void moveAmountHT(DocumentTotals &t, Cents newAmountHT, double vatRate)
{
    // The lines' own VAT sum is dropped once the base moves: HT 1000.00 at 19 % less a discount of
    // 100.00 gives HT 900.00, totalTVA 171.00 and, with taxes 0, amount 1071.00.
    t.amountHT = newAmountHT;
    t.totalTVA = percentRounded(t.amountHT.toDouble(), vatRate);
    t.amount = t.amountHT + t.totalTVA + t.taxes;
}

} // namespace

QString cashPaymentMode()
{
    return QStringLiteral("Espèce");
}

QString defaultPaymentMode()
{
    return QStringLiteral("A terme");
}

QString missingDesignationMessage()
{
    return QStringLiteral("Remplir la designation !");
}

ColumnValues LineAmounts::lineValues(DocumentKind kind) const
{
    const DocumentKindInfo &info = kindInfo(kind);
    ColumnValues values{{info.lineTotalColumn, total_HT.toVariant()}};
    // A kind without tax totals stores only its line total column.
    if (!info.taxTotals)
        return values;
    values << std::pair{info.lineVatColumn, total_tva.toVariant()}
           << std::pair{QStringLiteral("taxes"), taxes.toVariant()}
           << std::pair{QStringLiteral("total_TTC"), total_TTC.toVariant()};
    return values;
}

double productTaxAmount(double rate, double price)
{
    // Unrounded; the callers round.
    return rate * price / 100;
}

LineAmounts lineAmounts(double quantity, double prix, double tva, double valeur)
{
    LineAmounts a;
    // VAT is taken on the rounded total before tax, and total_TTC adds the three rounded parts, so
    // it always equals their sum to the cent: 3 × 10.00 at 19 % gives 30.00 and 5.70, plus the
    // product taxes.
    a.total_HT = productRounded(quantity, prix);
    a.total_tva = percentRounded(a.total_HT.toDouble(), tva);
    a.taxes = percentOfProductRounded(quantity, prix, valeur);
    a.total_TTC = a.total_HT + a.total_tva + a.taxes;
    return a;
}

QString adjustmentColumn(Adjustment which)
{
    switch (which) {
    case Adjustment::Discount:
        return QStringLiteral("discount");
    case Adjustment::Commission:
        return QStringLiteral("commission");
    case Adjustment::GlobalTax:
        break;
    }
    // GlobalTax, and any value outside the switch, maps to taxes_G; slot() falls through the same
    // way.
    return QStringLiteral("taxes_G");
}

std::optional<Adjustment> adjustmentFromKind(const QString &kind)
{
    if (kind == QLatin1String("remise"))
        return Adjustment::Discount;
    if (kind == QLatin1String("commission"))
        return Adjustment::Commission;
    if (kind == QLatin1String("taxes"))
        return Adjustment::GlobalTax;
    // Any other kind string, empty included, gives nullopt.
    return std::nullopt;
}

Adjustments Adjustments::fromStored(const QVariant &discount, const QVariant &commission,
                                    const QVariant &taxes_G)
{
    return {Cents::fromStored(discount), Cents::fromStored(commission), Cents::fromStored(taxes_G)};
}

Cents Adjustments::value(Adjustment which) const
{
    // Reuses slot() through const_cast, but only reads the slot.
    return const_cast<Adjustments *>(this)->slot(which);
}

Cents &Adjustments::slot(Adjustment which)
{
    switch (which) {
    case Adjustment::Discount:
        return discount;
    case Adjustment::Commission:
        return commission;
    case Adjustment::GlobalTax:
        break;
    }
    return taxes_G;
}

void Adjustments::add(Adjustment which, double entered)
{
    // Entries accumulate: adding 10.00 and then 5.50 to the discount leaves 15.50, with sumRounded
    // applied at each step; remove() sets the slot back to zero.
    slot(which) = sumRounded(slot(which), entered);
}

void Adjustments::remove(Adjustment which)
{
    slot(which) = Cents();
}

QString adjustmentRefusal(Adjustment which, const LineSums &sums)
{
    // An empty string means allowed. Discount and commission need a single rate across the lines,
    // because documentAmounts recomputes VAT at vatRate alone. A document with no rated line has
    // no vatRate and is refused. The global tax bears no VAT and is always allowed.
    if (which == Adjustment::GlobalTax || (sums.vatRate && sums.singleVatRate))
        return {};
    return which == Adjustment::Discount
        ? QStringLiteral("Vous devez choisir une seule valeur de TVA pour utiliser la remise générale")
        : QStringLiteral("Vous devez choisir une seule valeur de TVA pour utiliser la commission");
}

Cents CashStampDuty(Cents amount, const QString &paymentMode)
{
    // A non-cash mode, an empty one included, gives no stamp. For cash: below 300.00 a fixed 5.00,
    // below 30,000.00 1 %, below 100,000.00 1.5 %, otherwise 2 %. Each bound is exclusive, so
    // exactly 30,000.00 falls in the 1.5 % band, giving 450.
    if (paymentMode != cashPaymentMode())
        return {};
    if (amount < Cents::fromCents(300'00))
        return Cents::fromCents(5'00);
    const double base = amount.toDouble();
    if (amount < Cents::fromCents(30'000'00))
        return percentRoundedWhole(base, 1);
    if (amount < Cents::fromCents(100'000'00))
        return percentRoundedWhole(base, 1.5);
    return percentRoundedWhole(base, 2);
}

ColumnValues DocumentTotals::headerValues() const
{
    const DocumentKindInfo &info = kindInfo(kind);
    ColumnValues values{{QStringLiteral("amountHT"), amountHT.toVariant()}};
    // Each later group is added only under its flag, so no column of an unset flag is written.
    if (!info.taxTotals)
        return values;
    values << std::pair{QStringLiteral("totalTVA"), totalTVA.toVariant()}
           << std::pair{QStringLiteral("taxes"), taxes.toVariant()}
           << std::pair{QStringLiteral("amount"), amount.toVariant()};
    if (info.adjustments)
        values << std::pair{adjustmentColumn(Adjustment::Discount), adjustments.discount.toVariant()}
               << std::pair{adjustmentColumn(Adjustment::Commission), adjustments.commission.toVariant()}
               << std::pair{adjustmentColumn(Adjustment::GlobalTax), adjustments.taxes_G.toVariant()};
    values << std::pair{QStringLiteral("stamp"), stamp.toVariant()}
           << std::pair{QStringLiteral("total_p"), total_p.toVariant()};
    if (info.words)
        values << std::pair{QStringLiteral("footerText"), QVariant(footerText)};
    return values;
}

DocumentTotals documentAmounts(DocumentKind kind, const LineSums &sums, const Adjustments &adjustments,
                               const QString &paymentMode)
{
    const DocumentKindInfo &info = kindInfo(kind);
    if (!info.hasLines())
        throw std::invalid_argument("a document without lines has nothing to total");

    DocumentTotals t;
    t.kind = kind;
    t.amountHT = sums.total_HT;
    // Without tax totals only amountHT is set; totalTVA, amount, stamp and total_p stay
    // default-constructed.
    if (!info.taxTotals)
        return t;
    t.totalTVA = sums.total_tva;
    t.taxes = sums.taxes;
    t.amount = sums.total_TTC;

    if (info.adjustments) {
        t.adjustments = adjustments;
        // Without lines there is no rate: the adjusted base carries no VAT.
        const double rate = sums.vatRate.value_or(0.0);
        // The discount is applied before the commission, and each recomputes VAT from the moved
        // base; the global tax is added to amount afterwards and bears no VAT.
        if (!adjustments.discount.isZero())
            moveAmountHT(t, t.amountHT - adjustments.discount, rate);
        if (!adjustments.commission.isZero())
            moveAmountHT(t, t.amountHT + adjustments.commission, rate);
        if (!adjustments.taxes_G.isZero())
            t.amount += adjustments.taxes_G;
    }
    // Without a payment mode there is no stamp: the total to pay is the amount.
    if (info.paymentMode)
        t.stamp = CashStampDuty(t.amount, paymentMode);
    t.total_p = t.amount + t.stamp;
    return t;
}

DocumentTotals RecalcDocumentTotals(DocumentKind kind, const LineSums &sums,
                                    const Adjustments &adjustments, const QString &paymentMode)
{
    DocumentTotals t = documentAmounts(kind, sums, adjustments, paymentMode);
    // documentAmounts alone leaves footerText empty, which is how checkPendingLine uses it.
    if (kindInfo(kind).words)
        t.footerText = documentWords(t.total_p.toDouble());
    return t;
}

ExpenseAmounts expenseAmounts(double amountHT, double tva)
{
    // HT x T / 100 + HT is HT x (100 + T) / 100, rounded once.
    return {percentRounded(amountHT, tva), percentRounded(amountHT, 100.0 + tva)};
}

ColumnValues newDocumentValues(DocumentKind kind)
{
    // No lines, no adjustments and the default mode, which is not cash, so there is no stamp; a
    // kind without lines throws in documentAmounts.
    return RecalcDocumentTotals(kind, {}, {}, defaultPaymentMode()).headerValues();
}

std::optional<PaymentModeChange> paymentModeChange(DocumentKind kind, const QString &storedMode,
                                                   const QString &newMode, Cents amount)
{
    const DocumentKindInfo &info = kindInfo(kind);
    const bool wasCash = storedMode == cashPaymentMode();
    const bool isCash = newMode == cashPaymentMode();
    // Nothing changes unless the switch crosses cash: "A terme" to "Cheque" gives nullopt, while
    // "A terme" to "Espèce" adds the stamp on `amount` and shows its rows.
    if (!info.paymentMode || wasCash == isCash)
        return std::nullopt;

    PaymentModeChange change;
    change.stamp = CashStampDuty(amount, newMode);
    change.total_p = amount + change.stamp;
    change.stampRowsShown = isCash;
    change.headerValues = {{QStringLiteral("paymentMode"), newMode},
                           {QStringLiteral("stamp"), change.stamp.toVariant()},
                           {QStringLiteral("total_p"), change.total_p.toVariant()},
                           {QStringLiteral("footerText"), documentWords(change.total_p.toDouble())}};
    return change;
}

bool summaryRowShown(const QVariant &value)
{
    // A null or blank value shows the row; a value that reads as 0, or text that is not a number,
    // hides it.
    if (value.isNull())
        return true;
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return true;
    return value.toDouble() != 0.0;
}

SummaryRows summaryRows(const QVariant &stamp, const QVariant &taxes_G, const QVariant &commission,
                        const QVariant &discount, const QVariant &taxes)
{
    SummaryRows rows;
    rows.stamp = summaryRowShown(stamp);
    rows.globalTax = summaryRowShown(taxes_G);
    rows.commission = summaryRowShown(commission);
    rows.discount = summaryRowShown(discount);
    rows.productTaxes = summaryRowShown(taxes);
    // The total-to-pay row shows exactly when the stamp row does.
    rows.totalToPay = rows.stamp;
    return rows;
}

QString footerTextFor(const QVariant &total_p)
{
    // A null total is spelled as 0.
    return documentWords(total_p.isNull() ? 0.0 : total_p.toDouble());
}

} // namespace rules
