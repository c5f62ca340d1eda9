#include "list_avoirU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

namespace {

ListPage::Setup setup()
{
    // Show and delete only; no column set, no "new" button.
    ListPage::Setup s = ListPage::documentList(QStringLiteral("list_avoirF"), DM->DataSourceavoir_fact, QString());
    s.rowButtons = {ListPage::showButton(), ListPage::deleteButton()};
    s.newButtons.clear();
    return s;
}

} // namespace

Tlist_avoirF::Tlist_avoirF(QWidget *parent)
    : ListPage(setup(), parent)
{
}
