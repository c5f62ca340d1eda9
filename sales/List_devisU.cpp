#include "List_devisU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("List_devisF");
    s.source = DM->DataSourceEstimates;
    s.columnSetKey = QStringLiteral("estimates");
    s.chooserKey = QStringLiteral("estimates");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = true;
    s.importButton = false;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1")};
    return s;
}

} // namespace

TList_devisF::TList_devisF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
