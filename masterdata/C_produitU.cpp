/*
 * Builds and drives the product edit page. It has a form bound to the Products source, three VAT
 * boxes that act as a single choice over the tva column, a stamp box, and a grid of the product's
 * tax lines in relation_pro. Saving copies the checked rate and the price as a number into the
 * row, posts it, then recomputes each stored tax line's total from the new price and filters the
 * grid on the product. Tax lines are started through the tax picker page, saved with their total
 * fixed from the current price, deleted after confirmation or cancelled. The grid's four row
 * buttons switch between an idle pattern and an adding pattern as a line is started and ended.
 */
#include "C_produitU.h"

#include "list_texesU.h"

#include <db/Values.h>

#include "MasterdataWindows.h"
#include "PageHost.h"
#include "dmU.h"

#include <rules/Money.h>
#include <rules/Numbering.h>
#include <rules/Totals.h>

#include <db/Filter.h>
#include <db/JoiningTransaction.h>
#include <ui/Application.h>
#include <ui/DBGrid.h>
#include <ui/Dialogs.h>
#include <ui/NumberInput.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A green plus, for adding a line.
QIcon plusIcon()
{
    // The icon is drawn on a transparent 32 by 32 pixmap: a green disc inset 2 pixels, with a
    // white cross 14 pixels long on each arm centred at 16,16.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2d, 0x7d, 0x46));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 9), QPointF(16, 23));
    p.drawLine(QPointF(9, 16), QPointF(23, 16));
    return QIcon(pixmap);
}

} // namespace

// --- TC_produitF ----------------------------------------------------------------------------------

TC_produitF::TC_produitF(QWidget *parent)
    : EditPage(QStringLiteral("C_produitF"), Title::LowerX, parent)
{
    // The order matters. buildTaxGrid creates DBGridEh1 before the column adds it, and
    // connectHandlers runs last because it connects widgets made by the builders and by
    // addSaveBar.
    buildTitleBar();

    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(buildProductGroup());
    buildTaxGrid();
    column->addWidget(DBGridEh1, 1);
    column->addStretch(1);

    auto *page = new QWidget(this);
    // The form is capped at 760 pixels wide.
    page->setMaximumWidth(760);
    page->setLayout(column);
    auto *centre = new QHBoxLayout;
    centre->addWidget(page, 1);
    centre->addStretch(0);
    body()->addLayout(centre, 1);

    RzShapeButton2 = addSaveBar().save;

    connectHandlers();
}

void TC_produitF::buildTitleBar()
{
    ui::DataSource *product = DM->DataSourceProducts;
    AdvSmoothButton1 = named(new QPushButton(QStringLiteral("<"), this), "AdvSmoothButton1");
    AdvSmoothButton1->setToolTip(QStringLiteral("Retour"));
    AdvSmoothButton1->setFixedWidth(40);
    // Looks like the other buttons of the title bar, not like the main window's button of the
    // same name.
    AdvSmoothButton1->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255, 255, 255, 30); border: 1px solid rgba(255, 255, 255, 90);"
        " border-radius: 4px; padding: 5px 10px; font-weight: bold; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 60); }"));
    titleBar()->insertWidget(0, AdvSmoothButton1);
    XDBText1 = named(new ui::DBText(this), "XDBText1");
    XDBText1->bind(product, QStringLiteral("id"));
    XDBText1->hide();
}

QGroupBox *TC_produitF::buildProductGroup()
{
    ui::DataSource *product = DM->DataSourceProducts;
    auto *group = new QGroupBox(QStringLiteral("Ajouter un produit"), this);
    auto *groupColumn = new QVBoxLayout(group);
    groupColumn->setContentsMargins(16, 16, 16, 12);
    groupColumn->setSpacing(12);
    auto *form = new QFormLayout;
    groupColumn->addLayout(form);
    form->setVerticalSpacing(9);
    form->setHorizontalSpacing(16);
    DBEditEh1 = named(new ui::DBEdit(group), "DBEditEh1");
    DBEditEh1->bind(product, QStringLiteral("label"));
    form->addRow(QStringLiteral("Label"), DBEditEh1);
    DBEditEh2 = named(new ui::DBEdit(group), "DBEditEh2");
    DBEditEh2->bind(product, QStringLiteral("reference"));
    DBEditEh2->setMaximumWidth(260);
    form->addRow(QStringLiteral("Référence"), DBEditEh2);
    DBEditEh3 = named(new ui::DBEdit(group), "DBEditEh3");
    DBEditEh3->bind(product, QStringLiteral("unit"));
    DBEditEh3->setMaximumWidth(160);
    form->addRow(QStringLiteral("Unité"), DBEditEh3);
    DBMemoEh1 = named(new ui::DBMemo(group), "DBMemoEh1");
    DBMemoEh1->bind(product, QStringLiteral("description"));
    DBMemoEh1->setFixedHeight(64);
    DBMemoEh1->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Description"), DBMemoEh1);
    DBEditEh4 = named(new ui::DBEdit(group), "DBEditEh4");
    DBEditEh4->bind(product, QStringLiteral("prix"));
    DBEditEh4->setAmountDisplay(true);
    DBEditEh4->setAlignment(Qt::AlignRight);
    DBEditEh4->setMaximumWidth(160);
    form->addRow(QStringLiteral("Prix de produit"), DBEditEh4);

    auto *vatRow = new QHBoxLayout;
    vatRow->setSpacing(18);
    RzDBCheckBox3 = named(new ui::DBCheckBox(group), "RzDBCheckBox3");
    RzDBCheckBox3->setText(QStringLiteral("19%"));
    // Each VAT box writes its rate when checked and 0 when unchecked, and all three are bound to
    // the same tva column. The not-subject box writes 0 either way.
    RzDBCheckBox3->setValues(QStringLiteral("19"), QStringLiteral("0"));
    RzDBCheckBox2 = named(new ui::DBCheckBox(group), "RzDBCheckBox2");
    RzDBCheckBox2->setText(QStringLiteral("9%"));
    RzDBCheckBox2->setValues(QStringLiteral("9"), QStringLiteral("0"));
    RzDBCheckBox1 = named(new ui::DBCheckBox(group), "RzDBCheckBox1");
    RzDBCheckBox1->setText(QStringLiteral("Non assujetti à la tva"));
    RzDBCheckBox1->setValues(QStringLiteral("0"), QStringLiteral("0"));
    for (ui::DBCheckBox *box : {RzDBCheckBox3, RzDBCheckBox2, RzDBCheckBox1}) {
        box->bind(product, QStringLiteral("tva"));
        vatRow->addWidget(box);
    }
    vatRow->addStretch(1);
    form->addRow(QStringLiteral("TVA"), vatRow);
    RzDBCheckBox4 = named(new ui::DBCheckBox(group), "RzDBCheckBox4");
    RzDBCheckBox4->setText(QStringLiteral("Non assujetti au timbre"));
    // Stored the other way round: "0" means exempt from the stamp duty.
    RzDBCheckBox4->setValues(QStringLiteral("0"), QStringLiteral("1"));
    RzDBCheckBox4->bind(product, QStringLiteral("notApplicableToStamp"));
    form->addRow(QStringLiteral("Timbre"), RzDBCheckBox4);

    // The add-tax button stays hidden until the product has been saved once; the save's afterPost
    // step shows it.
    AdvSmoothButton2 = named(new QPushButton(plusIcon(), QStringLiteral("Ajouter une taxe sur produit"), group),
                             "AdvSmoothButton2");
    AdvSmoothButton2->setProperty("glass", true);
    AdvSmoothButton2->hide();
    groupColumn->addWidget(AdvSmoothButton2, 0, Qt::AlignLeft);
    return group;
}

void TC_produitF::buildTaxGrid()
{
    DBGridEh1 = named(new ui::DBGrid(this), "DBGridEh1");
    DBGridEh1->setDataSource(DM->DataSourcerelation_pro);
    DBGridEh1->addRowButton(QStringLiteral("add"), plusIcon(), QStringLiteral("Click to Add"));
    DBGridEh1->addRowButton(QStringLiteral("save"), style()->standardIcon(QStyle::SP_DialogSaveButton),
                            QStringLiteral("Click to Save"));
    DBGridEh1->addRowButton(QStringLiteral("delete"), style()->standardIcon(QStyle::SP_TrashIcon),
                            QStringLiteral("Click to delete"));
    DBGridEh1->addRowButton(QStringLiteral("cancel"), style()->standardIcon(QStyle::SP_DialogCancelButton),
                            QStringLiteral("Click to Cancel"));
    DBGridEh1->addColumn(QStringLiteral("label"), QStringLiteral("Label Taxes"), 260);
    // The rate and the total are read-only. The total is computed only when a line is saved.
    DBGridEh1->setColumnReadOnly(DBGridEh1->addColumn(QStringLiteral("valeur"), QStringLiteral("%"), 80), true);
    DBGridEh1->setColumnReadOnly(
        DBGridEh1->addColumn(QStringLiteral("total_taxes"), QStringLiteral("Total Taxes"), 130), true);
    // The grid starts read-only and hidden. The add handler makes it editable, and back restores
    // both.
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setMinimumHeight(150);
    DBGridEh1->setMaximumHeight(300);
    DBGridEh1->hide();
    resetTaxLineButtons();

    // An empty grid has no row to carry the add button: this one stands in its place.
    emptyRowAdd = named(new QToolButton(DBGridEh1->view()->viewport()), "emptyRowAdd");
    emptyRowAdd->setIcon(plusIcon());
    emptyRowAdd->setText(QStringLiteral("Ajouter une taxe"));
    emptyRowAdd->setToolTip(QStringLiteral("Click to Add"));
    emptyRowAdd->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    emptyRowAdd->setAutoRaise(true);
    emptyRowAdd->move(4, 4);
    emptyRowAdd->adjustSize();
}

void TC_produitF::connectHandlers()
{
    onGuarded(RzDBCheckBox1, &ui::DBCheckBox::changedByClick, [this] { RzDBCheckBox1Click(); });
    onGuarded(RzDBCheckBox2, &ui::DBCheckBox::changedByClick, [this] { RzDBCheckBox2Click(); });
    onGuarded(RzDBCheckBox3, &ui::DBCheckBox::changedByClick, [this] { RzDBCheckBox3Click(); });
    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
    onClicked(AdvSmoothButton2, [this] { AdvSmoothButton2Click(); });
    // Each row-button index is sent to its handler inside runGuarded. An index with no case does
    // nothing.
    connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, [this](int button) {
        ui::Application::runGuarded([this, button] {
            switch (button) {
            case AddLine: DBGridEh1Columns0CellButtons0Click(); break;
            case SaveLine: DBGridEh1Columns0CellButtons1Click(); break;
            case DeleteLine: DBGridEh1Columns0CellButtons2Click(); break;
            case CancelLine: DBGridEh1Columns0CellButtons3Click(); break;
            default: break;
            }
        });
    });
    connect(emptyRowAdd, &QToolButton::clicked, this, [this] {
        if (DBGridEh1->isRowButtonEnabled(AddLine))
            ui::Application::runGuarded([this] { DBGridEh1Columns0CellButtons0Click(); });
    });
    db::Query *lines = DM->relation_pro;
    // Visibility is recomputed whenever the tax lines change rows or state, open or close, and
    // once now for the starting state.
    for (auto signal : {&db::Query::rowsChanged, &db::Query::stateChanged, &db::Query::opened, &db::Query::closed})
        connect(lines, signal, this, &TC_produitF::updateEmptyRowAdd);
    updateEmptyRowAdd();
}

void TC_produitF::updateEmptyRowAdd()
{
    // Run by the tax lines' signals to show the button: a failure to read them is shown here,
    // but while another program holds the file the button stays as it was (the action that
    // moved the tax lines says what it could not do).
    ui::Application::showGuarded([this] {
        db::Query *lines = DM->relation_pro;
        // The button shows only for an open, empty set of tax lines that is not in an insert. An
        // inserted row already carries the grid's own row buttons.
        emptyRowAdd->setVisible(lines->isActive() && lines->isEmpty() && lines->state() != db::Query::State::Insert);
    });
}

void TC_produitF::resetTaxLineButtons()
{
    // The pattern is add, save, delete, cancel. In the idle pattern a line can be started or
    // deleted, but there is nothing to save or cancel.
    DBGridEh1->setRowButtonsEnabled({true, false, true, false});
}

void TC_produitF::paintLabelField(bool missing)
{
    paintMissing(DBEditEh1, missing);
}

// --- VAT boxes --------------------------------------------------------------------------------------

void TC_produitF::vatBoxChecked(ui::DBCheckBox *box)
{
    // Only checking a box clears the others. Unchecking a box leaves the rest as they are, so all
    // three can be off. For example, checking 9% unchecks 19% and not-subject.
    if (!box->isChecked())
        return;
    for (ui::DBCheckBox *other : {RzDBCheckBox3, RzDBCheckBox2, RzDBCheckBox1}) {
        if (other != box)
            other->setChecked(false);
    }
}

void TC_produitF::RzDBCheckBox1Click() { vatBoxChecked(RzDBCheckBox1); }
void TC_produitF::RzDBCheckBox2Click() { vatBoxChecked(RzDBCheckBox2); }
void TC_produitF::RzDBCheckBox3Click() { vatBoxChecked(RzDBCheckBox3); }

void TC_produitF::takeVatFromBoxes()
{
    // The first checked box in the order 19%, 9%, not-subject wins. With none checked, tva keeps
    // whatever it held.
    for (ui::DBCheckBox *box : {RzDBCheckBox3, RzDBCheckBox2, RzDBCheckBox1}) {
        if (box->isChecked()) {
            DM->Products->setValue(QStringLiteral("tva"), box->valueChecked());
            return;
        }
    }
}

void TC_produitF::storePriceAsNumber()
{
    // A price typed with a comma is stored as the number it means.
    db::Query *products = DM->Products;
    bool ok = false;
    // A price that does not parse is left as it is. The save has already refused such a price
    // through requireNumber.
    const double price = rules::amountFromText(products->text(QStringLiteral("prix")), &ok);
    if (ok)
        products->setValue(QStringLiteral("prix"), price);
}

void TC_produitF::showTaxLinesOf(const QString &productId)
{
    // Switching the filter would post a pending tax line: leave it alone when it already shows
    // this product's lines.
    db::Query *lines = DM->relation_pro;
    const QString filter = QStringLiteral("id_produit=") + db::quoted(productId);
    // The filter text is compared exactly, quoting included, so an unchanged product leaves the
    // grid and any pending line untouched.
    if (lines->isFiltered() && lines->filter() == filter)
        return;
    // Filtering is turned off before the filter text is replaced and then turned back on, so the
    // new text takes effect.
    lines->setFiltered(false);
    lines->setFilter(filter);
    lines->setFiltered(true);
}

void TC_produitF::recomputeTaxLines(const QString &productId)
{
    // Each stored line's amount follows the stored price: a line fixed for the old price would
    // give the documents a wrong tax. The amounts stay unrounded, as a line's save gives them.
    const double price = db::numberFromValue(DM->Products->value(QStringLiteral("prix")));
    db::Connection &connection = DM->FDConnection1;
    db::Query stored(connection, QStringLiteral("productTaxLines"));
    stored.setSql(QStringLiteral("select id_relation, valeur from relation_pro where id_produit = :id"));
    stored.setParam(QStringLiteral("id"), productId);
    stored.open();
    // With no stored lines, nothing is written and no transaction is opened.
    if (stored.isEmpty())
        return;
    // Part of the product's save when it runs inside it.
    db::JoiningTransaction transaction(connection);
    for (stored.first(); !stored.eof(); stored.next()) {
        // Each total is recomputed with productTaxAmount(rate, price), the same call a single
        // line's save uses, so both paths give the same amount for the same rate and price.
        connection.execute(QStringLiteral("update relation_pro set total_taxes = :total where id_relation = :line"),
                           {{QStringLiteral("total"), rules::productTaxAmount(db::numberFromValue(stored.value(QStringLiteral("valeur"))), price)},
                            {QStringLiteral("line"), stored.value(QStringLiteral("id_relation"))}});
    }
    transaction.commit();
    // A line being added keeps its pending values; the grid catches up with the stored ones
    // once it is saved or dropped.
    if (!DM->relation_pro->isEditing())
        DM->relation_pro->refresh();
}

// --- Save and back --------------------------------------------------------------------------------

void TC_produitF::RzShapeButton2Click()
{
    // The price is stored as typed, or refused by name: never another number, never none.
    if (!ui::requireNumber(DBEditEh4))
        return;
    db::Query *products = DM->Products;
    SaveSteps steps;
    // The page stays open on the stored product: from now on a save stores its changes.
    steps.closePage = false;
    // Before the post, the checked rate and the numeric price go into the row so they are stored
    // by the same post.
    steps.beforePost = [this](Mode) {
        takeVatFromBoxes();
        storePriceAsNumber();
    };
    // After the post, the tax lines follow the new price and the grid shows this product's lines.
    // A first save reveals the add-tax button and switches to Edit. A later save shows that button
    // only while the product has no tax lines.
    steps.afterPost = [this, products](Mode saved) {
        recomputeTaxLines(products->text(QStringLiteral("id")));
        showTaxLinesOf(products->text(QStringLiteral("id")));
        if (saved == Mode::Insert) {
            AdvSmoothButton2->show();
            setMode(Mode::Edit);
        } else {
            AdvSmoothButton2->setVisible(DM->relation_pro->isEmpty());
        }
    };
    saveRow(products, QStringLiteral("Products"), DBEditEh1, steps);
}

void TC_produitF::AdvSmoothButton1Click()
{
    DM->Products->cancel();
    // A tax line left half-made (chosen in the picker but not saved) is dropped, not stored
    // without its amount by the filter switch below.
    DM->relation_pro->cancel();
    // Filtering is turned off only after the pending line has been cancelled, so the switch has
    // nothing left to post.
    DM->relation_pro->setFiltered(false);
    paintLabelField(false);
    close();
    // The reset runs after closing, so the next opening starts with the grid hidden and read-only,
    // the add-tax button hidden and the buttons idle.
    resetTaxLines();
}

void TC_produitF::resetTaxLines()
{
    AdvSmoothButton2->hide();
    DBGridEh1->hide();
    DBGridEh1->setReadOnly(true);
    resetTaxLineButtons();
}

void TC_produitF::AdvSmoothButton2Click()
{
    // This only shows the grid. It stays read-only until a line is started.
    DBGridEh1->show();
}

// --- Tax lines ------------------------------------------------------------------------------------

void TC_produitF::DBGridEh1Columns0CellButtons0Click()
{
    db::Query *lines = DM->relation_pro;
    // The key is read first: a file another program holds stops the action before anything on
    // the page changed.
    const qint64 key = rules::nextId(DM->FDConnection1, QStringLiteral("relation_pro"), QStringLiteral("id_relation"));
    // In the adding pattern only save and cancel are on, so no second line can be started or
    // deleted until this one ends.
    DBGridEh1->setRowButtonsEnabled({false, true, false, true});
    list_texesF->pickForProduct();
    // The line is inserted with its new key and the product's id before the picker page is shown,
    // so the picker's choice goes into this pending row.
    lines->insert();
    lines->setValue(QStringLiteral("id_relation"), key);
    lines->setValue(QStringLiteral("id_produit"), DM->Products->value(QStringLiteral("id")));
    ShowPage(list_texesF, QStringLiteral("Selectionner un taxas "));
    DBGridEh1->setReadOnly(false);
}

void TC_produitF::DBGridEh1Columns0CellButtons1Click()
{
    db::Query *lines = DM->relation_pro;
    // A line without a label or rate, such as one not yet picked, is refused with a dialog and
    // stays pending with its buttons unchanged.
    if (ui::DBGrid::displayText(lines->value(QStringLiteral("label"))).isEmpty()
        || ui::DBGrid::displayText(lines->value(QStringLiteral("valeur"))).isEmpty()) {
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
        return;
    }
    // The product must also have a label and a numeric price, because the line's total is computed
    // from that price.
    if (!requireFilled(DBEditEh1) || !ui::requireNumber(DBEditEh4))
        return;
    // Fixed now: a later change of the price leaves the line's amount as it is.
    const double rate = db::numberFromValue(lines->value(QStringLiteral("valeur")));
    const double price = db::numberFromValue(DM->Products->value(QStringLiteral("prix")));
    lines->setValue(QStringLiteral("total_taxes"), rules::productTaxAmount(rate, price));
    lines->post();
    // Once the line is stored, the buttons return to the idle pattern.
    resetTaxLineButtons();
}

void TC_produitF::DBGridEh1Columns0CellButtons2Click()
{
    db::Query *lines = DM->relation_pro;
    // There is nothing to delete on an empty set or without a current row. Otherwise the user
    // confirms before the row is removed, and the buttons are left as they are.
    if (lines->isEmpty() || lines->recNo() < 0)
        return;
    if (!ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        return;
    lines->remove();
}

void TC_produitF::DBGridEh1Columns0CellButtons3Click()
{
    // Cancel drops the pending line, picked or not, and returns the buttons to the idle pattern.
    DM->relation_pro->cancel();
    resetTaxLineButtons();
}
