/*
 * Builds the invoice editor from the shared sales-editor setup with the invoice kind, its data
 * sources and invoice captions. A save opens the invoice view directly instead of going back
 * through the list.
 */
#include "c_factU.h"

#include "SalesEditor.h"
#include "shw_factU.h"

#include "PageHost.h"
#include "SalesWindows.h"
#include "dmU.h"

namespace {

DocumentEditPage::Setup setup()
{
    DocumentEditPage::Setup s = salesEditorSetup(QStringLiteral("c_factF"), rules::kindInfo(rules::DocumentKind::Invoice),
                                                 DM->DataSourceInvoices, DM->DataSourceInvoiceProducts);
    s.createDateCaption = QStringLiteral("Date  Facture ");
    s.createdAtCaption = QStringLiteral("Date d'échéance");
    s.observationHint = QStringLiteral("Observation");
    // Unlike the other sales editors, the invoice editor's list also names the estimates and their
    // lines.
    s.unfilteredOnBack = {DM->orders,       DM->R_orders,         DM->Expenses, DM->Paiment, DM->paiment_fact,
                          DM->Estimates,    DM->EstimateProducts, DM->Invoices, DM->sumx};
    // The save ends on the invoice view (the list's tiles read their sums once it is uncovered).
    s.showSaved = [](qint64 id) { ShowInvoiceView(id, InvoiceViewOpener::Editor); };
    return s;
}

} // namespace

Tc_factF::Tc_factF(QWidget *parent)
    : DocumentEditPage(setup(), parent)
{
}

// This editor's delete button sits at index 2 of the line buttons, not index 1 as in the estimate
// and delivery-note editors.
void Tc_factF::DBGridEh1Columns0CellButtons2Click()
{
    deleteCurrentLine();
}
