#include "list_factU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>

Tlist_factF::Tlist_factF(QWidget *parent)
    : ListPage(documentList(QStringLiteral("list_factF"), DM->DataSourceInvoices, QStringLiteral("invoices"), 1), parent)
{
    DBGridEh1->addColumn(QStringLiteral("etat"), QStringLiteral("Etat "), 90);
}
