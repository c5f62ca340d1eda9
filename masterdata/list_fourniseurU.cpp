#include "list_fourniseurU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_fourniseurF");
    s.source = DM->DataSourceSuppliers;
    s.columnSetKey = QStringLiteral("Suppliers");
    s.chooserKey = QStringLiteral("Suppliers");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = false;
    s.importButton = true;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    return s;
}

} // namespace

Tlist_fourniseurF::Tlist_fourniseurF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
