// The totals of the document editor: the recalculation, the summary rows, the payment-mode
// change and the discount, commission and global tax.

#include "DocumentEditPage.h"

#include "dmU.h"

#include <db/Statement.h>
#include <rules/Payments.h>
#include <rules/StoredTotals.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QHash>
#include <QPointer>

namespace {

DocumentEditPage::AmountDialog &amountDialog()
{
    static DocumentEditPage::AmountDialog dialog;
    return dialog;
}

// The editors that carry adjustments, by the target text of the amount dialog.
QHash<QString, QPointer<DocumentEditPage>> &adjustmentTargets()
{
    static QHash<QString, QPointer<DocumentEditPage>> targets;
    return targets;
}

// Summary rows in the order of the panel.
enum SummaryRow { StampRow, GlobalTaxRow, CommissionRow, DiscountRow, ProductTaxesRow, TotalToPayRow };

// The amount dialog's kind text of each adjustment.
QString adjustmentKindText(rules::Adjustment which)
{
    switch (which) {
    case rules::Adjustment::Discount:
        return QStringLiteral("remise");
    case rules::Adjustment::Commission:
        return QStringLiteral("commission");
    case rules::Adjustment::GlobalTax:
        break;
    }
    return QStringLiteral("taxes");
}

} // namespace

void DocumentEditPage::setAmountDialog(AmountDialog dialog)
{
    amountDialog() = std::move(dialog);
}

DocumentEditPage *DocumentEditPage::adjustmentTarget(const QString &target)
{
    return adjustmentTargets().value(target);
}

void DocumentEditPage::registerAdjustmentTarget(DocumentEditPage *editor)
{
    if (!editor->kind().adjustmentTarget.isEmpty())
        adjustmentTargets().insert(editor->kind().adjustmentTarget, editor);
}

bool DocumentEditPage::recalcHeader()
{
    db::Query *h = header();
    if (h->state() == db::Query::State::Insert)
        return false; // nothing is stored before the party is chosen
    ensureHeaderRow();
    // What the user changed in the header (a payment mode just chosen) is stored with the totals.
    const rules::LineSums sums = rules::readLineSums(DM->FDConnection1, kind().kind, m_documentId);
    rules::Adjustments adjustments;
    if (kind().adjustments)
        adjustments = rules::Adjustments::fromStored(h->value(QStringLiteral("discount")), h->value(QStringLiteral("commission")),
                                                     h->value(QStringLiteral("taxes_G")));
    const QString paymentMode = kind().paymentMode ? h->text(QStringLiteral("paymentMode")) : QString();
    const rules::DocumentTotals totals = rules::RecalcDocumentTotals(kind().kind, sums, adjustments, paymentMode);
    writeHeader(totals.headerValues());
    settleHeader();
    showSummaryRows();
    if (m_pickerButton >= 0)
        DBGridEh1->setRowButtonEnabled(m_pickerButton, true);
    // The editors of documents with words (invoices, estimates) store the header as an existing
    // one from now on.
    if (kind().words)
        setMode(Mode::Edit);
    return true;
}

void DocumentEditPage::settleHeader()
{
    if (kind().payments() && headerStored())
        rules::storeSettlement(DM->FDConnection1, kind(), m_documentId);
}

void DocumentEditPage::setSummaryRow(int row, bool shown)
{
    if (row < 0 || row >= m_summaryRows.size())
        return;
    for (QWidget *widget : m_summaryRows.at(row))
        widget->setVisible(shown);
}

void DocumentEditPage::showSummaryRows()
{
    if (!hasSummaryRows())
        return;
    const db::Query *h = header();
    const rules::SummaryRows rows =
        rules::summaryRows(h->value(QStringLiteral("stamp")), h->value(QStringLiteral("taxes_G")),
                           h->value(QStringLiteral("commission")), h->value(QStringLiteral("discount")),
                           h->value(QStringLiteral("taxes")));
    setSummaryRow(StampRow, rows.stamp);
    setSummaryRow(GlobalTaxRow, rows.globalTax);
    setSummaryRow(CommissionRow, rows.commission);
    setSummaryRow(DiscountRow, rows.discount);
    setSummaryRow(ProductTaxesRow, rows.productTaxes);
    setSummaryRow(TotalToPayRow, rows.totalToPay);
}

void DocumentEditPage::RzDBComboBox1Change()
{
    // In insert mode the stamp follows at the next recalculation.
    if (!RzDBComboBox1 || mode() != Mode::Edit)
        return;
    // The mode stored before this choice, read from the document itself.
    db::Statement stored(DM->FDConnection1,
                         QStringLiteral("SELECT paymentMode FROM %1 WHERE id = ?").arg(kind().headerTable));
    stored.bindTyped({m_documentId});
    const QString storedMode = stored.step() ? stored.column(0).toString() : QString();
    ensureHeaderRow();
    const rules::Cents amount = rules::Cents::fromStored(header()->value(QStringLiteral("amount")));
    const auto change = rules::paymentModeChange(kind().kind, storedMode, RzDBComboBox1->currentText(), amount);
    if (!change)
        return;
    // The new total and what remains of it once the payments are counted: one change.
    storeAsOneChange([&] {
        writeHeader(change->headerValues);
        settleHeader();
    });
    setSummaryRow(StampRow, change->stampRowsShown);
    setSummaryRow(TotalToPayRow, change->stampRowsShown);
}

// --- Discount, commission, global tax -----------------------------------------------------------

void DocumentEditPage::openAmountDialog(rules::Adjustment which)
{
    if (!headerStored())
        return;
    if (which != rules::Adjustment::GlobalTax) {
        // Discount and commission recompute the VAT at one rate: every line must share it.
        const rules::LineSums sums = rules::readLineSums(DM->FDConnection1, kind().kind, m_documentId);
        const QString refusal = rules::adjustmentRefusal(which, sums);
        if (!refusal.isEmpty()) {
            ui::Dialogs::inform(refusal);
            return;
        }
    }
    if (amountDialog())
        amountDialog()(kind().adjustmentTarget, adjustmentKindText(which));
}

void DocumentEditPage::applyAdjustment(rules::Adjustment which, double amount)
{
    ensureHeaderRow();
    db::Query *h = header();
    rules::Adjustments adjustments = rules::Adjustments::fromStored(
        h->value(QStringLiteral("discount")), h->value(QStringLiteral("commission")), h->value(QStringLiteral("taxes_G")));
    adjustments.add(which, amount);
    // The totals it gives are computed before anything is stored: an entry that would take an
    // amount past the limit ("Montant hors limites") leaves the document as it was.
    rules::documentAmounts(kind().kind, rules::readLineSums(DM->FDConnection1, kind().kind, m_documentId), adjustments,
                           kind().paymentMode ? h->text(QStringLiteral("paymentMode")) : QString());
    // The entry and the totals it gives are one change.
    storeAsOneChange([&] {
        writeHeader({{rules::adjustmentColumn(which), adjustments.value(which).toVariant()}});
        recalcHeader();
    });
}

void DocumentEditPage::removeAdjustment(rules::Adjustment which)
{
    if (!ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer ! "), QStringLiteral("confirmation")))
        return;
    // Rebuilt from the stored lines, whatever the current line holds, in the same change.
    storeAsOneChange([&] {
        writeHeader({{rules::adjustmentColumn(which), 0.0}});
        recalcHeader();
    });
    switch (which) {
    case rules::Adjustment::Discount:
        setSummaryRow(DiscountRow, false);
        break;
    case rules::Adjustment::Commission:
        setSummaryRow(CommissionRow, false);
        break;
    case rules::Adjustment::GlobalTax:
        setSummaryRow(GlobalTaxRow, false);
        break;
    }
}

void DocumentEditPage::Ajouterunpaiment1Click()
{
    openAmountDialog(rules::Adjustment::Discount);
}

void DocumentEditPage::Consulterladpense1Click()
{
    openAmountDialog(rules::Adjustment::Commission);
}

void DocumentEditPage::Ajouteruneremisegnrale1Click()
{
    openAmountDialog(rules::Adjustment::GlobalTax);
}

void DocumentEditPage::DBText9DblClick()
{
    removeAdjustment(rules::Adjustment::Discount);
}

void DocumentEditPage::DBText10DblClick()
{
    removeAdjustment(rules::Adjustment::GlobalTax);
}

void DocumentEditPage::DBText11DblClick()
{
    removeAdjustment(rules::Adjustment::Commission);
}
