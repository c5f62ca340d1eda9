#include "list_fourniseurU.h"

#include "../shell/AllWindows.h"
#include "../shell/PageHost.h"
#include "../shell/dmU.h"

#include <db/Filter.h>
#include <ui/Application.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QPushButton>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_fourniseurF");
    s.source = DM->DataSourceSuppliers;
    s.columnSetKey = QStringLiteral("Suppliers");
    s.chooserKey = QStringLiteral("Suppliers");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = false;
    s.importButton = true;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    return s;
}

// The documents of every profile that name this supplier: purchase orders and expenses.
int documentsOfSupplier(const QString &supplierId)
{
    return DM->FDConnection1
        .scalar(QStringLiteral("select (select count(*) from orders where supplierId = :id)"
                               " + (select count(*) from Expenses where supplierId = :id)"),
                {{QStringLiteral("id"), supplierId}})
        .toInt();
}

} // namespace

Tlist_fourniseurF::Tlist_fourniseurF(QWidget *parent)
    : ListPage(setup(), parent)
{
    RzShapeButton1 = newButtons.value(0);
    RzShapeButton5 = newButtons.value(1);
    RzShapeButton1->setText(QStringLiteral("+  Nouveau fournisseur"));
    RzShapeButton1->setToolTip(QStringLiteral("Nouveau fournisseur"));
    RzShapeButton5->setToolTip(QStringLiteral("Nouveau fournisseur"));
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(DM->DataSourceSuppliers, QStringLiteral("id"));
    DBText1->hide();

    connect(this, &ListPage::newClicked, this,
            [this] { ui::Application::runGuarded([this] { RzShapeButton1Click(); }); });
    connect(this, &ListPage::rowButtonClicked, this, [this](int button) {
        ui::Application::runGuarded([this, button] {
            switch (button) {
            case 0: DBGridEh1Columns0CellButtons0Click(); break;
            case 1: DBGridEh1Columns0CellButtons1Click(); break;
            case 2: DBGridEh1Columns0CellButtons2Click(); break;
            default: break;
            }
        });
    });
}

void Tlist_fourniseurF::RzShapeButton1Click()
{
    C_fournisseurF->NewSupplier();
}

void Tlist_fourniseurF::DBGridEh1Columns0CellButtons0Click()
{
    DM->FR->close();
    DM->FR->open();
    DM->nbr->close();
    DM->nbr->open();
    if (!hasCurrentRow())
        return;

    const QString filter = QStringLiteral("supplierId=") + db::quoted(DBText1->text());
    for (db::Query *dataset : {DM->Expenses, DM->orders, DM->FR, DM->nbr}) {
        dataset->setFiltered(false);
        dataset->setFilter(filter);
        dataset->setFiltered(true);
    }

    const QString name = DM->Suppliers->text(QStringLiteral("name"));
    ShowPage(Show_clF, QStringLiteral("Fournisseurs/") + name);
    Show_clF->AdvBadgeLabel1->setText(name);
    const QString tva = DM->Suppliers->text(QStringLiteral("tva"));
    if (tva == QLatin1String("19"))
        Show_clF->AdvBadgeLabel1->setBadge(QStringLiteral("Assujetti à la tva"));
    else if (tva == QLatin1String("0"))
        Show_clF->AdvBadgeLabel1->setBadge(QStringLiteral(" Non Assujetti à la tva"));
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
    // would pass them on to the next supplier created.
    const int documents = documentsOfSupplier(DM->Suppliers->text(QStringLiteral("id")));
    if (documents > 0) {
        ui::Dialogs::warn(QStringLiteral("Ce fournisseur ne peut pas être supprimé : %1 document(s) (bons de commande, "
                                         "dépenses) lui sont rattachés.")
                              .arg(documents),
                          QStringLiteral("Suppression impossible"));
        return;
    }
    if (ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        DM->Suppliers->remove();
}
