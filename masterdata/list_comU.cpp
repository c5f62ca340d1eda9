#include "list_comU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

Tlist_comF::Tlist_comF(QWidget *parent)
    : ListPage(documentList(QStringLiteral("list_comF"), DM->DataSourceorders, QStringLiteral("orders")), parent)
{
}
