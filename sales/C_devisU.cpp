/*
 * Builds the estimate editor by filling the shared sales-editor setup with the estimate kind, its
 * header and line data sources and the estimate captions, then handing that setup to
 * DocumentEditPage. The class adds only the delete-line slot; everything else comes from the
 * setup.
 */
#include "C_devisU.h"

#include "List_devisU.h"
#include "SalesEditor.h"
#include "shw_devisU.h"

#include "PageHost.h"
#include "SalesWindows.h"
#include "dmU.h"

namespace {

DocumentEditPage::Setup setup()
{
    DocumentEditPage::Setup s = salesEditorSetup(QStringLiteral("C_devisF"), rules::kindInfo(rules::DocumentKind::Estimate),
                                                 DM->DataSourceEstimates, DM->DataSourceEstimateProducts);
    s.createDateCaption = QStringLiteral("Date Devis");
    s.createdAtCaption = QStringLiteral("Date de validité");
    s.observationHint = QStringLiteral("Observation ...");
    s.unfilteredOnBack = {DM->orders, DM->R_orders, DM->Expenses, DM->Paiment, DM->Invoices, DM->sumx};
    // The save ends on the estimate view, the list read again beneath it.
    s.showSaved = [](qint64 id) {
        // The order matters: the list reads its rows and is shown first, then showDocument opens
        // the saved estimate over it.
        List_devisF->refreshDocumentSets();
        ShowPage(List_devisF, rules::kindInfo(rules::DocumentKind::Estimate).listCaption);
        shw_devisF->showDocument(id);
    };
    return s;
}

} // namespace

TC_devisF::TC_devisF(QWidget *parent)
    : DocumentEditPage(setup(), parent)
{
}

void TC_devisF::DBGridEh1Columns0CellButtons1Click()
{
    // The grid's delete button on a line; DocumentEditPage does the removal.
    deleteCurrentLine();
}
