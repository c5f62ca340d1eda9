#include "produitU.h"

#include "../shell/AllWindows.h"
#include "../shell/PageHost.h"
#include "../shell/dmU.h"

#include <db/Filter.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s = ListPage::masterList(QStringLiteral("produitF"), DM->DataSourceProducts, QStringLiteral("Products"));
    s.chooserKey = QStringLiteral("produits");
    s.titleFromField = true;
    s.rowButtons = {ListPage::editButton(), ListPage::deleteButton()};
    // A VAT rate, kept as text ("19", "9", "0") for the page's three boxes.
    s.importKinds = {{QStringLiteral("tva"), csv::Kind::Rate}};
    return s;
}

} // namespace

TproduitF::TproduitF(QWidget *parent)
    : ListPage(setup(), parent)
{
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();
    GG = new QPushButton(QStringLiteral("<"), this);
    GG->setObjectName(QStringLiteral("GG"));
    GG->setToolTip(QStringLiteral("Retour au document"));
    GG->setFixedWidth(40);
    GG->hide();
    titleBar()->insertWidget(0, GG);

    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons1Click(); }, [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void TproduitF::RzShapeButton1Click()
{
    // A product without a key cannot take tax lines: whatever another product left on the page
    // (a pending line, its grid) goes, and the tax lines come back with the first save.
    DM->relation_pro->cancel();
    C_produitF->resetTaxLines();
    C_produitF->paintLabelField(false);
    ShowPage(C_produitF, QStringLiteral("Produits/Nouveau Produit"));
    C_produitF->setMode(EditPage::Mode::Insert);
    C_produitF->DBEditEh1->setFocus();
    DM->Products->insert();
}

void TproduitF::DBGridEh1Columns0CellButtons1Click()
{
    db::Query *products = DM->Products;
    if (!hasCurrentRow())
        return;
    const QString id = products->text(QStringLiteral("id"));

    // A tax line left pending on another product is dropped, not stored by the filter switch.
    db::Query *lines = DM->relation_pro;
    lines->cancel();
    lines->setFiltered(false);
    lines->setFilter(QStringLiteral("id_produit=") + db::quoted(id));
    lines->setFiltered(true);
    C_produitF->DBGridEh1->setVisible(!lines->isEmpty());

    const QString tva = products->text(QStringLiteral("tva"));
    for (ui::DBCheckBox *box : {C_produitF->RzDBCheckBox3, C_produitF->RzDBCheckBox2, C_produitF->RzDBCheckBox1}) {
        if (tva == box->valueChecked()) {
            box->setChecked(true);
            break;
        }
    }

    ShowPage(C_produitF, QStringLiteral("Produits/") + products->text(QStringLiteral("label")) + QStringLiteral("/ Modifier"));
    C_produitF->setMode(EditPage::Mode::Edit);
    C_produitF->paintLabelField(false);
    products->edit();
}

void TproduitF::DBGridEh1Columns0CellButtons2Click()
{
    db::Query *products = DM->Products;
    if (!hasCurrentRow())
        return;
    if (!ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        return;
    // The product's tax lines go with it; the document lines that copied it stay.
    DM->FDConnection1.execute(QStringLiteral("delete from relation_pro where id_produit = :id"),
                              {{QStringLiteral("id"), products->text(QStringLiteral("id"))}});
    products->remove();
    DM->relation_pro->close();
    DM->relation_pro->open();
}
