/*
 * Builds the estimate list from the estimate kind and its data source, then binds the new button
 * and three row buttons to the slots below. Each slot reads the current row's id, does nothing
 * when it is 0, and hands the work to DocumentListPage or to the estimate view and editor.
 */
#include "List_devisU.h"

#include "C_devisU.h"
#include "shw_devisU.h"

#include "SalesWindows.h"
#include "dmU.h"

namespace {

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("List_devisF");
    s.kind = &rules::kindInfo(rules::DocumentKind::Estimate);
    s.source = DM->DataSourceEstimates;
    return s;
}

} // namespace

TList_devisF::TList_devisF(QWidget *parent)
    : DocumentListPage(setup(), parent)
{
    onNew([this] { RzShapeButton1Click(); });
    // The row buttons bind by position: show, edit, then delete.
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); }, [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void TList_devisF::RzShapeButton1Click()
{
    newDocument();
}

void TList_devisF::DBGridEh1Columns0CellButtons0Click()
{
    const qint64 id = currentIdToShow();
    if (id == 0)
        return;
    // The view must show the document before its reference text is read for the caption.
    shw_devisF->showDocument(id);
    // Opened from the list, the caption path starts with the list's own name.
    shw_devisF->setCaptionPath(kind().listCaption + shw_devisF->text(QStringLiteral("reference")));
}

void TList_devisF::DBGridEh1Columns0CellButtons1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The editor's line buttons are enabled only when the estimate comes back unlinked; any other
    // outcome leaves them as they were.
    if (editUnlinkingFirst(id) == Reopened::Unlinked)
        C_devisF->enableLineButtons();
}

void TList_devisF::DBGridEh1Columns0CellButtons2Click()
{
    deleteDocument({kind().deleteQuestion});
}
