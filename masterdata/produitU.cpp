#include "produitU.h"

#include "C_produitU.h"

#include "MasterdataWindows.h"
#include "DocumentEditPage.h"
#include "OneChange.h"
#include "PageHost.h"
#include "dmU.h"

#include <db/Filter.h>
#include <db/Statement.h>
#include <db/Values.h>
#include <rules/DocumentKinds.h>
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
    onGuarded(DBGridEh1, &ui::DBGrid::doubleClicked, [this] { DBGridEh1DblClick(); });
    onClicked(GG, [this] { GGClick(); });
    DocumentEditPage::setProductPicker([this](DocumentEditPage *caller) { pickFor(caller); });
}

void TproduitF::pickFor(DocumentEditPage *caller)
{
    m_caller = caller;
    GG->show();
    Label3->setText(caller->kind().pickerMode);
    ShowPage(this, QStringLiteral("Selectionner un produit "));
}

void TproduitF::DBGridEh1DblClick()
{
    // Only into a line pending in the editor that opened the picker last: nothing before any
    // editor did, and nothing once its line is gone (fillPickedLine refuses it).
    if (!m_caller || !hasCurrentRow())
        return;
    const rules::DocumentKindInfo &kind = m_caller->kind();
    db::Query *products = DM->Products;
    // The product's extra taxes as stored now: their amounts and their rates, 0 without any.
    db::Statement sums(DM->FDConnection1,
                       QStringLiteral("select sum(total_taxes), sum(valeur) from relation_pro where id_produit = ?"));
    sums.bindTyped({products->value(QStringLiteral("id"))});
    QVariant taxes = 0, rates = 0;
    if (sums.step()) {
        if (!sums.column(0).isNull())
            taxes = sums.column(0);
        if (!sums.column(1).isNull())
            rates = sums.column(1);
    }
    bool number = false;
    const double tva = db::numberFromText(products->text(QStringLiteral("tva")), &number);
    const rules::ColumnValues values{
        {QStringLiteral("productId"), products->value(QStringLiteral("id"))},
        {kind.designationColumn, products->value(QStringLiteral("label"))},
        {QStringLiteral("unit"), products->value(QStringLiteral("unit"))},
        {QStringLiteral("tva"), number ? tva : 0.0},
        {QStringLiteral("price"), kind.stampFlagInLine ? products->value(QStringLiteral("notApplicableToStamp")) : QVariant(0)},
        {QStringLiteral("prix"), products->value(QStringLiteral("prix"))},
        {kind.quantityColumn, 1},
        {QStringLiteral("taxes"), taxes},
        {QStringLiteral("valeur"), rates}};
    if (m_caller->fillPickedLine(values))
        close();
}

void TproduitF::GGClick()
{
    if (!m_caller)
        return;
    close();
    GG->hide();
    m_caller->cancelPickedLine();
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
    // The product's tax lines go with it, in one change; the document lines that copied it stay.
    StoreAsOneChange({products, DM->relation_pro}, [products] {
        DM->FDConnection1.execute(QStringLiteral("delete from relation_pro where id_produit = :id"),
                                  {{QStringLiteral("id"), products->text(QStringLiteral("id"))}});
        products->remove();
    });
    DM->relation_pro->close();
    DM->relation_pro->open();
}
