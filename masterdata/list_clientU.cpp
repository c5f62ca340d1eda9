#include "list_clientU.h"

#include "C_clientU.h"
#include "show_frU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

#include <rules/DocumentKinds.h>
#include <db/Filter.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QPushButton>

Tlist_clientF::Tlist_clientF(QWidget *parent)
    : ListPage(masterList(QStringLiteral("list_clientF"), DM->DataSourceClients, QStringLiteral("clients"),
                        QStringLiteral("Nouveau client")),
               parent)
{
    RzShapeButton1 = newButtons.value(0);
    RzShapeButton5 = newButtons.value(1);
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(DM->DataSourceClients, QStringLiteral("id"));
    DBText1->hide();

    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); },
                  [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_clientF::RzShapeButton1Click()
{
    C_clientF->NewClient();
}

void Tlist_clientF::DBGridEh1Columns0CellButtons0Click()
{
    if (!hasCurrentRow())
        return;
    show_frF->showParty(QStringLiteral("Clients"), DM->clients, QStringLiteral("1"));
}

void Tlist_clientF::DBGridEh1Columns0CellButtons1Click()
{
    if (!hasCurrentRow())
        return;
    C_clientF->EditClient();
}

void Tlist_clientF::DBGridEh1Columns0CellButtons2Click()
{
    if (!hasCurrentRow())
        return;
    // Keys are handed out again from the largest one: a client deleted under its documents would
    // pass them on to the next client created. Its documents, of every profile: invoices (credit
    // notes included), estimates and delivery notes.
    removeUnlessReferenced(DM->clients,
                           rules::documentCountSql(QStringLiteral("clientId"), QStringLiteral("clients")),
                           QStringLiteral("Ce client ne peut pas être supprimé : %1 document(s) (factures, devis, "
                                          "bons de livraison) lui sont rattachés."));
}
