#include "List_devisU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

TList_devisF::TList_devisF(QWidget *parent)
    : ListPage(documentList(QStringLiteral("List_devisF"), DM->DataSourceEstimates, QStringLiteral("estimates")), parent)
{
}
