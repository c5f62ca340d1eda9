#include "list_factU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_factF");
    s.source = DM->DataSourceInvoices;
    s.columnSetKey = QStringLiteral("invoices");
    s.chooserKey = QStringLiteral("invoices");
    s.fixedColumns = 1;
    s.titleFromField = false;
    s.periodFilter = true;
    s.importButton = false;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1")};
    return s;
}

} // namespace

Tlist_factF::Tlist_factF(QWidget *parent)
    : ListPage(setup(), parent)
{
    DBGridEh1->addColumn(QStringLiteral("etat"), QStringLiteral("Etat "), 90);
}
