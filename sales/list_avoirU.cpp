#include "list_avoirU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_avoirF");
    s.source = DM->DataSourceavoir_fact;
    s.columnSetKey = QStringLiteral("");
    s.chooserKey = QStringLiteral("");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = true;
    s.importButton = false;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {};
    return s;
}

} // namespace

Tlist_avoirF::Tlist_avoirF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
