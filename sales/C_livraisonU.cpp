/*
 * Builds the delivery-note editor by filling the shared sales-editor setup with the delivery-note
 * kind and its header and line data sources, then handing it to DocumentEditPage. The class adds
 * only the delete-line slot.
 */
#include "C_livraisonU.h"

#include "SalesEditor.h"
#include "shw_blU.h"
#include "list_bon_livraisonU.h"

#include "PageHost.h"
#include "SalesWindows.h"
#include "dmU.h"

namespace {

DocumentEditPage::Setup setup()
{
    DocumentEditPage::Setup s = salesEditorSetup(QStringLiteral("C_livraisonF"), rules::kindInfo(rules::DocumentKind::DeliveryNote),
                                                 DM->DataSourceDeliveries, DM->DataSourceDeliveryProducts);
    // Only the creation-date caption is set; unlike the estimate and invoice editors, there is no
    // second date caption and no observation hint.
    s.createDateCaption = QStringLiteral("Date Livraison");
    s.unfilteredOnBack = {DM->orders, DM->R_orders, DM->Expenses, DM->Paiment, DM->paiment_fact, DM->sumx, DM->Invoices};
    // The save ends on the delivery-note view, the list read again beneath it.
    s.showSaved = [](qint64 id) {
        // The list is refreshed and shown before showDocument, so the view opens on top of a
        // current list.
        list_bon_livraisonF->refreshDocumentSets();
        ShowPage(list_bon_livraisonF, rules::kindInfo(rules::DocumentKind::DeliveryNote).listCaption);
        shw_blF->showDocument(id);
    };
    return s;
}

} // namespace

TC_livraisonF::TC_livraisonF(QWidget *parent)
    : DocumentEditPage(setup(), parent)
{
}

void TC_livraisonF::DBGridEh1Columns0CellButtons1Click()
{
    deleteCurrentLine();
}
