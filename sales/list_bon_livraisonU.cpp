#include "list_bon_livraisonU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

Tlist_bon_livraisonF::Tlist_bon_livraisonF(QWidget *parent)
    : ListPage(documentList(QStringLiteral("list_bon_livraisonF"), DM->DataSourceDeliveries, QStringLiteral("Deliveries")), parent)
{
}
