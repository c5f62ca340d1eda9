#include "produitU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("produitF");
    s.source = DM->DataSourceProducts;
    s.columnSetKey = QStringLiteral("Products");
    s.chooserKey = QStringLiteral("produits");
    s.fixedColumns = 0;
    s.titleFromField = true;
    s.periodFilter = false;
    s.importButton = true;
    s.rowButtons = {{QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    return s;
}

} // namespace

TproduitF::TproduitF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
