#include "c_factU.h"

#include "SalesEditor.h"
#include "list_factU.h"

#include "../shell/PageHost.h"
#include "../shell/Windows.h"
#include "../shell/dmU.h"

namespace {

DocumentEditPage::Setup setup()
{
    DocumentEditPage::Setup s = salesEditorSetup(QStringLiteral("c_factF"), rules::kindInfo(rules::DocumentKind::Invoice),
                                                 DM->DataSourceInvoices, DM->DataSourceInvoiceProducts);
    s.createDateCaption = QStringLiteral("Date  Facture ");
    s.createdAtCaption = QStringLiteral("Date d'échéance");
    s.observationHint = QStringLiteral("Observation");
    s.unfilteredOnBack = {DM->orders,       DM->R_orders,         DM->Expenses, DM->Paiment, DM->paiment_fact,
                          DM->Estimates,    DM->EstimateProducts, DM->Invoices, DM->sumx};
    // The invoice view takes the saved invoice over once it exists; until then the save ends on
    // the invoice list, its tiles read again.
    s.showSaved = [](qint64) {
        list_factF->refreshTiles();
        ShowPage(list_factF, rules::kindInfo(rules::DocumentKind::Invoice).listCaption);
    };
    return s;
}

} // namespace

Tc_factF::Tc_factF(QWidget *parent)
    : DocumentEditPage(setup(), parent)
{
}

void Tc_factF::DBGridEh1Columns0CellButtons2Click()
{
    deleteCurrentLine();
}
