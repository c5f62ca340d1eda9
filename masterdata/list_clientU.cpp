#include "list_clientU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_clientF");
    s.source = DM->DataSourceClients;
    s.columnSetKey = QStringLiteral("clients");
    s.chooserKey = QStringLiteral("clients");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = false;
    s.importButton = true;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    return s;
}

} // namespace

Tlist_clientF::Tlist_clientF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
