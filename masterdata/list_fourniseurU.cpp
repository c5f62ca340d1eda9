#include "list_fourniseurU.h"

#include "Show_clU.h"
#include "c_fournisseurU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

#include <rules/DocumentKinds.h>
#include <db/Filter.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QPushButton>

Tlist_fourniseurF::Tlist_fourniseurF(QWidget *parent)
    : ListPage(masterList(QStringLiteral("list_fourniseurF"), DM->DataSourceSuppliers, QStringLiteral("Suppliers"),
                        QStringLiteral("Nouveau fournisseur")),
               parent)
{
    RzShapeButton1 = newButtons.value(0);
    RzShapeButton5 = newButtons.value(1);
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(DM->DataSourceSuppliers, QStringLiteral("id"));
    DBText1->hide();

    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); },
                  [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_fourniseurF::RzShapeButton1Click()
{
    C_fournisseurF->NewSupplier();
}

void Tlist_fourniseurF::DBGridEh1Columns0CellButtons0Click()
{
    if (!hasCurrentRow())
        return;
    Show_clF->showParty(QStringLiteral("Fournisseurs"), DM->Suppliers, QStringLiteral("19"));
}

void Tlist_fourniseurF::DBGridEh1Columns0CellButtons1Click()
{
    if (!hasCurrentRow())
        return;
    C_fournisseurF->EditSupplier();
}

void Tlist_fourniseurF::DBGridEh1Columns0CellButtons2Click()
{
    if (!hasCurrentRow())
        return;
    // Keys are handed out again from the largest one: a supplier deleted under its documents
    // would pass them on to the next supplier created. Its documents, of every profile: purchase
    // orders and expenses.
    removeUnlessReferenced(DM->Suppliers,
                           rules::documentCountSql(QStringLiteral("supplierId"), QStringLiteral("Suppliers")),
                           QStringLiteral("Ce fournisseur ne peut pas être supprimé : %1 document(s) (bons de "
                                          "commande, dépenses) lui sont rattachés."));
}
