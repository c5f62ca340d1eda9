#include "list_comU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_comF");
    s.source = DM->DataSourceorders;
    s.columnSetKey = QStringLiteral("orders");
    s.chooserKey = QStringLiteral("orders");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = true;
    s.importButton = false;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1")};
    return s;
}

} // namespace

Tlist_comF::Tlist_comF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
