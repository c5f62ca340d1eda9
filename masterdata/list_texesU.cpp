/*
 * Builds the tax list page by hand: a searchable grid on the taxes source with edit and delete row
 * buttons, two new buttons, and a hidden back button in the title bar. The product edit page turns
 * the list into its tax picker with pickForProduct. After that, a double click writes the chosen
 * tax into relation_pro's row being edited and closes the page, while GG cancels that row instead.
 * New and edit work on DM->taxes directly, with C_texesF as the edit page.
 */
#include "list_texesU.h"

#include "C_produitU.h"
#include "C_texesU.h"

#include "MasterdataWindows.h"
#include "PageHost.h"
#include "dmU.h"

#include <ui/Application.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

Tlist_texesF::Tlist_texesF(QWidget *parent)
    : PageWindow(QStringLiteral("list_texesF"), Title::UpperX, parent)
{
    GG = new QPushButton(QStringLiteral("<"), this);
    GG->setObjectName(QStringLiteral("GG"));
    GG->setToolTip(QStringLiteral("Retour au produit"));
    GG->setFixedWidth(40);
    // Hidden until pickForProduct shows it; GGClick hides it again.
    GG->hide();
    titleBar()->insertWidget(0, GG);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    // Never shown; only its text records that the picker mode was set.
    Label3->hide();

    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(DM->DataSourceTaxes);
    DBGridEh1->setSearchPanelVisible(true);
    // Row button 0 is edit and row button 1 is delete; the rowButtonClicked handler below maps the
    // indexes in this order.
    DBGridEh1->addRowButton(QStringLiteral("edit"), style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                            QStringLiteral("Click to Edit"));
    DBGridEh1->addRowButton(QStringLiteral("delete"), style()->standardIcon(QStyle::SP_TrashIcon),
                            QStringLiteral("Click to Delete"));
    DBGridEh1->addColumn(QStringLiteral("label"), QString(), 320);
    DBGridEh1->addColumn(QStringLiteral("value"), QString(), 110);
    body()->addWidget(DBGridEh1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 4, 0, 0);
    bottom->addStretch(1);
    RzShapeButton1 = new QPushButton(QStringLiteral("+  Nouvelle taxe"), this);
    RzShapeButton1->setObjectName(QStringLiteral("RzShapeButton1"));
    RzShapeButton1->setProperty("primary", true);
    RzShapeButton5 = new QPushButton(QStringLiteral("+"), this);
    RzShapeButton5->setObjectName(QStringLiteral("RzShapeButton5"));
    RzShapeButton5->setProperty("primary", true);
    RzShapeButton5->setToolTip(QStringLiteral("Nouvelle taxe"));
    bottom->addWidget(RzShapeButton1);
    bottom->addWidget(RzShapeButton5);
    body()->addLayout(bottom);

    onClicked(RzShapeButton1, [this] { RzShapeButton1Click(); });
    // Both new buttons run the same slot.
    onClicked(RzShapeButton5, [this] { RzShapeButton1Click(); });
    onClicked(GG, [this] { GGClick(); });
    onGuarded(DBGridEh1, &ui::DBGrid::doubleClicked, [this] { DBGridEh1DblClick(); });
    connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, [this](int button) {
        ui::Application::runGuarded([this, button] {
            // Any index other than 0 deletes; with only two buttons added, that means index 1.
            if (button == 0)
                DBGridEh1Columns0CellButtons0Click();
            else
                DBGridEh1Columns0CellButtons1Click();
        });
    });
}

void Tlist_texesF::RzShapeButton1Click()
{
    // The page is shown and put in insert mode before the new tax row is started.
    ShowPage(C_texesF, QStringLiteral("Taxes/Nouveau Taxe"));
    C_texesF->setMode(EditPage::Mode::Insert);
    C_texesF->DBEditEh1->setFocus();
    DM->taxes->insert();
}

void Tlist_texesF::DBGridEh1Columns0CellButtons0Click()
{
    db::Query *taxes = DM->taxes;
    // With no tax in the list, the edit page is not opened.
    if (taxes->isEmpty())
        return;
    ShowPage(C_texesF, QStringLiteral("Taxe/") + taxes->text(QStringLiteral("label")) + QStringLiteral("/ Modifier"));
    C_texesF->setMode(EditPage::Mode::Edit);
    taxes->edit();
}

void Tlist_texesF::DBGridEh1Columns0CellButtons1Click()
{
    // Product tax lines copied the tax's label and rate: they stay valid without it.
    db::Query *taxes = DM->taxes;
    if (taxes->isEmpty())
        return;
    // Nothing is removed unless the user confirms.
    if (!ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        return;
    taxes->remove();
}

void Tlist_texesF::pickForProduct()
{
    GG->show();
    m_picker = true;
    Label3->setText(QStringLiteral("pour taxas"));
}

void Tlist_texesF::DBGridEh1DblClick()
{
    if (!m_picker)
        return;
    db::Query *line = DM->relation_pro;
    // The list is shown from the bar after the picker was used: the mode stays, but no line of
    // the product page waits for a tax, and a double click has nothing to fill.
    if (!line->isEditing())
        return;
    db::Query *taxes = DM->taxes;
    // The tax's value goes into the line's valeur and its id into id_taxes; the line is left in
    // edit, for the product page to store or drop.
    line->setValue(QStringLiteral("label"), taxes->value(QStringLiteral("label")));
    line->setValue(QStringLiteral("valeur"), taxes->value(QStringLiteral("value")));
    line->setValue(QStringLiteral("id_taxes"), taxes->value(QStringLiteral("id")));
    close();
}

void Tlist_texesF::GGClick()
{
    // The pending tax line is dropped before the product page's tax buttons are reset.
    DM->relation_pro->cancel();
    C_produitF->resetTaxLineButtons();
    close();
    // GG is hidden after the page closes; m_picker stays set, so the picker mode remains.
    GG->hide();
}
