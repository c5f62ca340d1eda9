#include "list_depenceU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_depenceF");
    s.source = DM->DataSourceExpenses;
    s.columnSetKey = QStringLiteral("expenses");
    s.chooserKey = QStringLiteral("expenses");
    s.fixedColumns = 1;
    s.titleFromField = false;
    s.periodFilter = true;
    s.importButton = false;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton2")};
    return s;
}

} // namespace

Tlist_depenceF::Tlist_depenceF(QWidget *parent)
    : ListPage(setup(), parent)
{
    DBGridEh1->addColumn(QStringLiteral("etat"), QStringLiteral("Etat"), 90);
}
