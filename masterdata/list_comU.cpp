#include "list_comU.h"

#include "commandeU.h"
#include "shw_comU.h"

#include "Windows.h"
#include "dmU.h"

#include <rules/DocumentStore.h>
#include <ui/Dialogs.h>

namespace {

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("list_comF");
    s.kind = &rules::kindInfo(rules::DocumentKind::PurchaseOrder);
    s.source = DM->DataSourceorders;
    s.editor = [] { return static_cast<DocumentEditor *>(C_bcF); };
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
    if (const qint64 id = currentIdToShow())
        shw_comF->showOrder(id);
}

void Tlist_comF::DBGridEh1Columns0CellButtons1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // Asked of the database, so no list is left filtered on this order's expenses.
    if (rules::copyCount(DM->FDConnection1, kind(), id) > 0) {
        if (!ui::Dialogs::confirm(QStringLiteral("Ce Bon est associé à une dépense, si vous décidez de le modifier, "
                                                 "l'association sera perdue"),
                                  QStringLiteral("confirmation")))
            return;
        rules::UnlinkCopies(DM->FDConnection1, kind(), id);
        refreshDocumentSets();
    }
    editDocument(id);
}

void Tlist_comF::DBGridEh1Columns0CellButtons2Click()
{
    deleteDocument({kind().deleteQuestion});
}
