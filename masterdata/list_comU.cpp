/*
 * Turns DocumentListPage into the purchase-order list and wires its new button and its three row
 * buttons to the slots below.
 */
#include "list_comU.h"

#include "commandeU.h"
#include "shw_comU.h"

#include "MasterdataWindows.h"
#include "dmU.h"


namespace {

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("list_comF");
    s.kind = &rules::kindInfo(rules::DocumentKind::PurchaseOrder);
    s.source = DM->DataSourceorders;
    return s;
}

} // namespace

Tlist_comF::Tlist_comF(QWidget *parent)
    : DocumentListPage(setup(), parent)
{
    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); }, [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_comF::RzShapeButton1Click()
{
    newDocument();
}

void Tlist_comF::DBGridEh1Columns0CellButtons0Click()
{
    // A zero id means there is no row to show, so the order view is not opened.
    if (const qint64 id = currentIdToShow())
        shw_comF->showOrder(id);
}

void Tlist_comF::DBGridEh1Columns0CellButtons1Click()
{
    // Editing goes through editUnlinkingFirst, which deals with an order already converted into an
    // expense before the editor opens.
    if (const qint64 id = currentId())
        editUnlinkingFirst(id);
}

void Tlist_comF::DBGridEh1Columns0CellButtons2Click()
{
    // The kind's own question is asked before anything is deleted.
    deleteDocument({kind().deleteQuestion});
}
