#include "list_bon_livraisonU.h"

#include "C_livraisonU.h"
#include "shw_blU.h"

#include "SalesWindows.h"
#include "dmU.h"

namespace {

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("list_bon_livraisonF");
    s.kind = &rules::kindInfo(rules::DocumentKind::DeliveryNote);
    s.source = DM->DataSourceDeliveries;
    return s;
}

} // namespace

Tlist_bon_livraisonF::Tlist_bon_livraisonF(QWidget *parent)
    : DocumentListPage(setup(), parent)
{
    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); }, [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_bon_livraisonF::RzShapeButton1Click()
{
    newDocument();
}

void Tlist_bon_livraisonF::DBGridEh1Columns0CellButtons0Click()
{
    if (const qint64 id = currentIdToShow())
        shw_blF->showDocument(id);
}

void Tlist_bon_livraisonF::DBGridEh1Columns0CellButtons1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The unlinked note is stored again as an existing one (its updatedAt renewed), with the
    // unlinking.
    if (editUnlinkingFirst(id, HeaderAgain::Stored) == Reopened::Unlinked)
        C_livraisonF->enableLineButtons();
}

void Tlist_bon_livraisonF::DBGridEh1Columns0CellButtons2Click()
{
    deleteDocument({kind().deleteQuestion});
}
