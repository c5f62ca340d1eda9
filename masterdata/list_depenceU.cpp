#include "list_depenceU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s = ListPage::documentList(QStringLiteral("list_depenceF"), DM->DataSourceExpenses,
                                               QStringLiteral("expenses"), 1);
    s.newButtons << QStringLiteral("RzShapeButton2");
    return s;
}

} // namespace

Tlist_depenceF::Tlist_depenceF(QWidget *parent)
    : ListPage(setup(), parent)
{
    DBGridEh1->addColumn(QStringLiteral("etat"), QStringLiteral("Etat"), 90);
}
