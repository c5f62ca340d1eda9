#include "list_bon_livraisonU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_bon_livraisonF");
    s.source = DM->DataSourceDeliveries;
    s.columnSetKey = QStringLiteral("Deliveries");
    s.chooserKey = QStringLiteral("Deliveries");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = true;
    s.importButton = false;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1")};
    return s;
}

} // namespace

Tlist_bon_livraisonF::Tlist_bon_livraisonF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
