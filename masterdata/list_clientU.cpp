#include "list_clientU.h"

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
    s.windowName = QStringLiteral("list_clientF");
    s.source = DM->DataSourceClients;
    s.columnSetKey = QStringLiteral("clients");
    s.chooserKey = QStringLiteral("clients");
    s.fixedColumns = 0;
    s.titleFromField = false;
    s.periodFilter = false;
    s.importButton = true;
    s.rowButtons = {{QStringLiteral("show"), QStringLiteral("Click to Show")}, {QStringLiteral("edit"), QStringLiteral("Click to Edit")}, {QStringLiteral("delete"), QStringLiteral("Click to Delete")}};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    return s;
}

// The documents of every profile that name this client: invoices (credit notes included),
// estimates and delivery notes.
int documentsOfClient(const QString &clientId)
{
    return DM->FDConnection1
        .scalar(QStringLiteral("select (select count(*) from Invoices where clientId = :id)"
                               " + (select count(*) from Estimates where clientId = :id)"
                               " + (select count(*) from Deliveries where clientId = :id)"),
                {{QStringLiteral("id"), clientId}})
        .toInt();
}

} // namespace

Tlist_clientF::Tlist_clientF(QWidget *parent)
    : ListPage(setup(), parent)
{
    RzShapeButton1 = newButtons.value(0);
    RzShapeButton5 = newButtons.value(1);
    RzShapeButton1->setText(QStringLiteral("+  Nouveau client"));
    RzShapeButton1->setToolTip(QStringLiteral("Nouveau client"));
    RzShapeButton5->setToolTip(QStringLiteral("Nouveau client"));
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(DM->DataSourceClients, QStringLiteral("id"));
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

void Tlist_clientF::RzShapeButton1Click()
{
    C_clientF->NewClient();
}

void Tlist_clientF::DBGridEh1Columns0CellButtons0Click()
{
    DM->CL->close();
    DM->CL->open();
    if (!hasCurrentRow())
        return;

    const QString filter = QStringLiteral("clientId=") + db::quoted(DBText1->text());
    for (db::Query *dataset : {DM->Invoices, DM->Estimates, DM->CL}) {
        dataset->setFiltered(false);
        dataset->setFilter(filter);
        dataset->setFiltered(true);
    }

    const QString name = DM->clients->text(QStringLiteral("name"));
    show_frF->setCaptionPath(QStringLiteral("Clients/") + name);
    show_frF->AdvBadgeLabel1->setText(name);
    const QString tva = DM->clients->text(QStringLiteral("tva"));
    if (tva == QLatin1String("1"))
        show_frF->AdvBadgeLabel1->setBadge(QStringLiteral("Assujetti à la tva"));
    else if (tva == QLatin1String("0"))
        show_frF->AdvBadgeLabel1->setBadge(QStringLiteral(" Non Assujetti à la tva"));
    ShowPage(show_frF, show_frF->captionPath());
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
    // pass them on to the next client created.
    const int documents = documentsOfClient(DM->clients->text(QStringLiteral("id")));
    if (documents > 0) {
        ui::Dialogs::warn(QStringLiteral("Ce client ne peut pas être supprimé : %1 document(s) (factures, devis, "
                                         "bons de livraison) lui sont rattachés.")
                              .arg(documents),
                          QStringLiteral("Suppression impossible"));
        return;
    }
    if (ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        DM->clients->remove();
}
