// Taxes, products and their tax lines, driven as a user through the navigation bar, the lists,
// the edit pages and the tax picker.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

using Answer = ui::Dialogs::Answer;
using fixture::answerQuestions;
using fixture::clickRowButton;
using fixture::isRed;
using fixture::rowOf;
using fixture::tick;
using fixture::typeOver;

// Every test seeds this one selected profile, alone or with further statements appended to the
// same string, before starting the program.
const QString kProfile = QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');");
// The empty-fields message; tests compare it as the only entry in the list of shown texts, so any
// other dialog shown alongside it fails the comparison.
const QString kEmpty = QStringLiteral("Saisissez les champs vide !");

// The row is located through the cell in the grid's column 0, mapped to its view column with
// viewColumn, so the click lands on that row's cell in the table view itself.
void doubleClickRow(ui::DBGrid *grid, int row)
{
    QTableView *view = grid->view();
    const QRect rect = view->visualRect(view->model()->index(row, grid->viewColumn(0)));
    // An invalid rect means the row is not laid out on screen, so a click would hit nothing; a
    // failed QVERIFY2 here only leaves this helper, though the calling test is already marked
    // failed.
    QVERIFY2(rect.isValid(), "row not on screen");
    // The double click goes to the viewport, the widget where a QTableView receives its mouse
    // events, at the centre of the cell.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Reads the enabled state of row buttons 0 to 3 on the product page's tax grid, giving a
// four-entry list to compare with the two patterns below.
QList<bool> lineButtonsEnabled()
{
    QList<bool> enabled;
    for (int i = 0; i < 4; ++i)
        enabled << C_produitF->DBGridEh1->isRowButtonEnabled(i);
    return enabled;
}

// The two patterns are exact complements: with no pending line buttons 0 and 2 are enabled, and
// with a pending line only buttons 1 and 3 are.
const QList<bool> kNoPendingLine = {true, false, true, false};
const QList<bool> kPendingLine = {false, true, false, true};

// The product list's "new" button, the list reached from the bar.
void openNewProduct()
{
    // The product list is opened from the bar first, so the new button used is the one on that
    // list; another test uses the list's second new button instead.
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton); // "Produits"
    QTest::mouseClick(produitF->newButtons.first(), Qt::LeftButton);
}

// A new product saved through the product list.
void saveNewProduct(const QString &label, const QString &price)
{
    // After the save click, a new product's page stays open, and the tax-line tests go on from
    // there.
    openNewProduct();
    typeOver(C_produitF->DBEditEh1, label);
    typeOver(C_produitF->DBEditEh4, price);
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
}

// Opens the product with this label for edit from the product list.
void openProduct(const QString &label)
{
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    // rowOf gives -1 when no row carries the label, which the guard turns into a failure before a
    // click on a row that does not exist.
    const int row = rowOf(produitF->DBGridEh1, QStringLiteral("label"), label);
    QVERIFY2(row >= 0, "product not listed");
    // On the list grids, row button 0 opens the edit page and row button 1 deletes, after a
    // question.
    clickRowButton(produitF->DBGridEh1, row, 0); // "Click to Edit"
    QVERIFY(C_produitF->isVisible());
}

// "Click to Add" on the product's tax grid: the grid's first row, or the stand-in of an empty grid.
void addTaxLine()
{
    ui::DBGrid *grid = C_produitF->DBGridEh1;
    QVERIFY(grid->isVisible());
    // With no visible rows the grid has no row to carry a button, so the add goes through
    // emptyRowAdd; otherwise row 0's AddLine button is clicked.
    if (grid->visibleRowNumbers().isEmpty()) {
        QVERIFY(C_produitF->emptyRowAdd->isVisible());
        QTest::mouseClick(C_produitF->emptyRowAdd, Qt::LeftButton);
    } else {
        clickRowButton(grid, 0, TC_produitF::AddLine);
    }
    // Either path must end with the tax list shown, ready for a pick.
    QVERIFY(list_texesF->isVisible());
}

// The grid row of the pending line: the last one.
int pendingRow()
{
    // Relies on the pending line being the model's last row; on an empty model this gives -1.
    return C_produitF->DBGridEh1->view()->model()->rowCount() - 1;
}

QString stored(fixture::Program &program, const QString &sql)
{
    // Used for text columns and for expressions built with || and group_concat, so the result can
    // be compared as a string.
    return program.scalar(sql).toString();
}

} // namespace

// QTest runs each private slot as a test function, and each slot ending in _data supplies the rows
// for the slot of the same name without it.
class TestProducts : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function and each data row, so the shown-dialog list holds only
    // that row's dialogs.
    void init() { ui::Dialogs::clearShown(); }

    void taxesNewEditDelete();
    void numbersAreStoredAsTyped_data();
    void numbersAreStoredAsTyped();
    void taxLineFixesItsAmountAtSave();
    void pickerActsOnlyForAPendingLine();
    void pickerModeIsTheListsOwn();
    void vatBoxesExcludeEachOther_data();
    void vatBoxesExcludeEachOther();
    void stampBoxIsInverted_data();
    void stampBoxIsInverted();
    void laterSavesStoreTheChanges();
    void emptyTaxCellIsRefused();
    void backDropsAHalfMadeTaxLine();
    void deletingAProductDeletesItsTaxLines();
    void productAndItsTaxLinesAreOneChange();
};

void TestProducts::taxesNewEditDelete()
{
    fixture::Program program;
    // Only the profile is seeded, so the taxes table starts empty and the first saved tax must get
    // id 1.
    program.seed(kProfile);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton4, Qt::LeftButton); // "  Taxes      "
    QVERIFY(list_texesF->isVisible());
    QCOMPARE(list_texesF->captionPath(), QStringLiteral("Taxes/"));
    QVERIFY(!list_texesF->GG->isVisible());

    // An empty label is refused.
    QTest::mouseClick(list_texesF->RzShapeButton1, Qt::LeftButton);
    QVERIFY(C_texesF->isVisible());
    QCOMPARE(C_texesF->captionPath(), QStringLiteral("Taxes/Nouveau Taxe"));
    // The new-tax page's title label has objectName "x"; the new-product page is checked for the
    // same name.
    QCOMPARE(C_texesF->titleLabel()->objectName(), QStringLiteral("x"));
    QTest::mouseClick(C_texesF->RzShapeButton2, Qt::LeftButton);
    // Saving with an empty label shows only the empty-fields message, marks the label field red
    // and stores no row.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kEmpty});
    QVERIFY(isRed(C_texesF->DBEditEh1));
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from taxes")).toInt(), 0);

    // The first tax gets id 1; a rate typed with a comma is stored as a number.
    typeOver(C_texesF->DBEditEh1, QStringLiteral("TAP"));
    // The comma is the decimal separator here: "2,5" must be stored as the number 2.5, not as
    // text.
    typeOver(C_texesF->DBEditEh2, QStringLiteral("2,5"));
    QTest::mouseClick(C_texesF->RzShapeButton2, Qt::LeftButton);
    QVERIFY(!C_texesF->isVisible());
    // The red mark from the refused save is gone once a save succeeds.
    QVERIFY(C_texesF->DBEditEh1->styleSheet().isEmpty());
    QCOMPARE(stored(program, QStringLiteral("select label from taxes where id = 1")), QStringLiteral("TAP"));
    QCOMPARE(program.scalar(QStringLiteral("select value from taxes where id = 1")).toDouble(), 2.5);
    // Kept so the edit below can show that createdAt does not change when a tax is edited.
    const QString createdAt = stored(program, QStringLiteral("select createdAt from taxes where id = 1"));
    QVERIFY(!createdAt.isEmpty());

    // RzShapeButton5 on the tax list also opens a new-tax page; the second tax gets id 2.
    QTest::mouseClick(list_texesF->RzShapeButton5, Qt::LeftButton);
    typeOver(C_texesF->DBEditEh1, QStringLiteral("TIC"));
    typeOver(C_texesF->DBEditEh2, QStringLiteral("3"));
    QTest::mouseClick(C_texesF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(stored(program, QStringLiteral("select label from taxes where id = 2")), QStringLiteral("TIC"));

    // Edit: the clicked tax, its updatedAt the day without a time.
    ui::DBGrid *grid = list_texesF->DBGridEh1;
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("TAP")), 0);
    // The edit caption carries the tax's own label, and RzLabel1 reads "edit" where a new page
    // reads "insert".
    QCOMPARE(C_texesF->captionPath(), QStringLiteral("Taxe/TAP/ Modifier"));
    QCOMPARE(C_texesF->RzLabel1->text(), QStringLiteral("edit"));
    typeOver(C_texesF->DBEditEh1, QStringLiteral("TAP locale"));
    QTest::mouseClick(C_texesF->RzShapeButton2, Qt::LeftButton);
    QVERIFY(!C_texesF->isVisible());
    QCOMPARE(stored(program, QStringLiteral("select label from taxes where id = 1")), QStringLiteral("TAP locale"));
    // updatedAt is stored as today's date with a zero time, so a stored time of day would not
    // match.
    QCOMPARE(stored(program, QStringLiteral("select updatedAt from taxes where id = 1")),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    QCOMPARE(stored(program, QStringLiteral("select createdAt from taxes where id = 1")), createdAt);

    // Back drops the change.
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("TIC")), 0);
    typeOver(C_texesF->DBEditEh1, QStringLiteral("changed"));
    // Clicking xez closes the page, and the label typed over it is not stored.
    QTest::mouseClick(C_texesF->xez, Qt::LeftButton);
    QVERIFY(!C_texesF->isVisible());
    QCOMPARE(stored(program, QStringLiteral("select label from taxes where id = 2")), QStringLiteral("TIC"));

    // Delete asks first; only Yes deletes.
    ui::Dialogs::clearShown();
    // The queued No answers the delete question, so both taxes remain; the queued Yes then deletes
    // only id 2.
    answerQuestions(Answer::No);
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("TIC")), 1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from taxes")).toInt(), 2);
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer"));
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    answerQuestions(Answer::Yes);
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("TIC")), 1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from taxes")).toInt(), 1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from taxes where id = 2")).toInt(), 0);
}

void TestProducts::numbersAreStoredAsTyped_data()
{
    // Each case runs twice, once through the product's price and once through the tax's rate, so
    // there are 22 rows named like "price 12,5" and "rate 12,5".
    QTest::addColumn<bool>("price"); // the product's price, else the tax's rate
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // an invalid QVariant: refused, nothing stored

    const struct
    {
        const char *typed;
        QVariant stored;
    } cases[] = {
        {"12,5", 12.5},
        {"7", 7.0},
        {"-5", -5.0},
        {"123456789012345", 123456789012345.0},
        {"-", QVariant()},
        {",", QVariant()},
        {"-,", QVariant()},
        {"1e308", QVariant()},
        {"NaN", QVariant()},
        {"inf", QVariant()},
        {"12345678901234567890", QVariant()},
    };
    for (const bool price : {true, false}) {
        for (const auto &c : cases)
            QTest::addRow("%s %s", price ? "price" : "rate", c.typed) << price << QString::fromLatin1(c.typed) << c.stored;
    }
}

void TestProducts::numbersAreStoredAsTyped()
{
    QFETCH(bool, price);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);

    fixture::Program program;
    program.seed(kProfile);
    program.start();
    // field, page, table and column are set by the branch below, so the checks after it are shared
    // by both kinds of row.
    QLineEdit *field = nullptr;
    QWidget *page = nullptr;
    QString table;
    QString column;
    if (price) {
        openNewProduct();
        // A label is typed first so that the empty-fields message does not take the place of the
        // numeric one.
        typeOver(C_produitF->DBEditEh1, QStringLiteral("Farine"));
        field = C_produitF->DBEditEh4;
        page = C_produitF;
        table = QStringLiteral("Products");
        column = QStringLiteral("prix");
    } else {
        QTest::mouseClick(MenuF->AdvSmoothButton4, Qt::LeftButton); // "  Taxes      "
        QTest::mouseClick(list_texesF->RzShapeButton1, Qt::LeftButton);
        typeOver(C_texesF->DBEditEh1, QStringLiteral("TAP"));
        field = C_texesF->DBEditEh2;
        page = C_texesF;
        table = QStringLiteral("taxes");
        column = QStringLiteral("value");
    }
    // Every keystroke is kept.
    typeOver(field, typed);
    // The field keeps exactly what was typed, so "-," or "NaN" is still in it when Save is
    // clicked.
    QCOMPARE(field->text(), typed);
    QTest::mouseClick(price ? C_produitF->RzShapeButton2 : C_texesF->RzShapeButton2, Qt::LeftButton);

    if (!stored.isValid()) {
        // A refusal shows one message that quotes the typed text, keeps the page open with the
        // text unchanged, and leaves the table empty.
        QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(typed)});
        QVERIFY(page->isVisible());
        QCOMPARE(field->text(), typed);
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
        return;
    }
    // On failure this prints every shown text, joined with '|'.
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(program.scalar(QStringLiteral("select %1 from %2 where id = 1").arg(column, table)).toDouble(), stored.toDouble());
    // SQLite's typeof makes sure the value went in as a number; the text "12,5" stored as it is
    // would fail here.
    QVERIFY(program.scalar(QStringLiteral("select typeof(%1) from %2 where id = 1").arg(column, table)).toString()
            != QLatin1String("text"));
}

void TestProducts::taxLineFixesItsAmountAtSave()
{
    fixture::Program program;
    // Rates 2 and 2.35 let the test compare a round amount and an amount with three decimals.
    program.seed(kProfile + QStringLiteral("insert into taxes (id, label, value) values (1, 'TAP', 2);"
                                           "insert into taxes (id, label, value) values (2, 'TIC', 2.35);"));
    program.start();

    saveNewProduct(QStringLiteral("Farine"), QStringLiteral("150"));
    // After its first save the new product's page stays open; the tax grid is hidden and
    // AdvSmoothButton2 is shown until the product has tax lines.
    QCOMPARE(C_produitF->titleLabel()->objectName(), QStringLiteral("x"));
    QVERIFY(C_produitF->isVisible()); // the page stays open
    QCOMPARE(stored(program, QStringLiteral("select label from Products where id = 1")), QStringLiteral("Farine"));
    QVERIFY(C_produitF->AdvSmoothButton2->isVisible());
    QVERIFY(!C_produitF->DBGridEh1->isVisible());

    QTest::mouseClick(C_produitF->AdvSmoothButton2, Qt::LeftButton);
    addTaxLine();
    // This caption and Label3's text mark the list as a picker, unlike the bar's "Taxes/" caption.
    QCOMPARE(list_texesF->captionPath(), QStringLiteral("Selectionner un taxas "));
    QVERIFY(list_texesF->GG->isVisible());
    QCOMPARE(list_texesF->Label3->text(), QStringLiteral("pour taxas"));
    // The line is already pending while the picker is open, before any tax is chosen.
    QCOMPARE(lineButtonsEnabled(), kPendingLine);
    QVERIFY(!C_produitF->DBGridEh1->isReadOnly());

    // The choice fills the pending line and posts nothing.
    doubleClickRow(list_texesF->DBGridEh1, rowOf(list_texesF->DBGridEh1, QStringLiteral("label"), QStringLiteral("TAP")));
    QVERIFY(!list_texesF->isVisible());
    QVERIFY(C_produitF->isVisible());
    // isVisibleTo checks against the hidden list itself: the list keeps GG in place after the
    // pick.
    QVERIFY(list_texesF->GG->isVisibleTo(list_texesF));
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Insert);
    QCOMPARE(DM->relation_pro->text(QStringLiteral("label")), QStringLiteral("TAP"));
    QCOMPARE(DM->relation_pro->text(QStringLiteral("id_taxes")), QStringLiteral("1"));
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 0);

    // "Click to Save": 2 % of 150.
    clickRowButton(C_produitF->DBGridEh1, pendingRow(), TC_produitF::SaveLine);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 1);
    QCOMPARE(stored(program, QStringLiteral("select id_relation || '/' || id_produit || '/' || id_taxes || '/' || label "
                                            "from relation_pro")),
             QStringLiteral("1/1/1/TAP"));
    QCOMPARE(program.scalar(QStringLiteral("select valeur from relation_pro")).toDouble(), 2.0);
    QCOMPARE(program.scalar(QStringLiteral("select total_taxes from relation_pro")).toDouble(), 3.0);
    QCOMPARE(lineButtonsEnabled(), kNoPendingLine);

    // A second line gets the next key; its amount is kept as computed, 3.525, not rounded.
    addTaxLine();
    doubleClickRow(list_texesF->DBGridEh1, rowOf(list_texesF->DBGridEh1, QStringLiteral("label"), QStringLiteral("TIC")));
    clickRowButton(C_produitF->DBGridEh1, pendingRow(), TC_produitF::SaveLine);
    // 2.35 × 150 / 100 is 3.525; the expected value is the same double expression, so any rounding
    // would fail.
    QCOMPARE(program.scalar(QStringLiteral("select total_taxes from relation_pro where id_relation = 2")).toDouble(),
             2.35 * 150 / 100);

    // A later price, saved, gives each line its amount for the new price, in the table and in
    // the grid.
    typeOver(C_produitF->DBEditEh4, QStringLiteral("200"));
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(program.scalar(QStringLiteral("select prix from Products where id = 1")).toDouble(), 200.0);
    QCOMPARE(program.scalar(QStringLiteral("select total_taxes from relation_pro where id_relation = 1")).toDouble(), 4.0);
    QCOMPARE(program.scalar(QStringLiteral("select total_taxes from relation_pro where id_relation = 2")).toDouble(),
             2.35 * 200 / 100);
    QCOMPARE(fixture::gridColumn(C_produitF->DBGridEh1, QStringLiteral("total_taxes")),
             (QStringList{QStringLiteral("4,00"), QStringLiteral("4,70")}));
    QVERIFY(!C_produitF->AdvSmoothButton2->isVisible()); // the product has tax lines now

    // Deleting the tax leaves the lines that copied it.
    QTest::mouseClick(MenuF->AdvSmoothButton4, Qt::LeftButton);
    // Yes is queued before the delete click, so the question is answered at once.
    answerQuestions(Answer::Yes);
    clickRowButton(list_texesF->DBGridEh1, rowOf(list_texesF->DBGridEh1, QStringLiteral("label"), QStringLiteral("TAP")), 1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from taxes")).toInt(), 1);
    // The line keeps its own copies of the label and rate after the tax row is gone.
    QCOMPARE(stored(program, QStringLiteral("select label || ' ' || valeur from relation_pro where id_relation = 1")),
             QStringLiteral("TAP 2"));
}

// The hidden label only shows the picker mode: what the list does follows the product page that
// opened it, whatever the label reads.
void TestProducts::pickerModeIsTheListsOwn()
{
    // Label3 is cleared before the pick, yet the pick still fills the line, and the saved line
    // still gets 2 % of 150 = 3.
    fixture::Program program;
    program.seed(kProfile + QStringLiteral("insert into taxes (id, label, value) values (1, 'TAP', 2);"));
    program.start();
    saveNewProduct(QStringLiteral("Farine"), QStringLiteral("150"));
    QTest::mouseClick(C_produitF->AdvSmoothButton2, Qt::LeftButton);
    addTaxLine();
    QCOMPARE(list_texesF->Label3->text(), QStringLiteral("pour taxas"));
    list_texesF->Label3->clear();
    doubleClickRow(list_texesF->DBGridEh1, 0);
    QVERIFY(!list_texesF->isVisible());
    QCOMPARE(DM->relation_pro->text(QStringLiteral("label")), QStringLiteral("TAP"));
    clickRowButton(C_produitF->DBGridEh1, pendingRow(), TC_produitF::SaveLine);
    QCOMPARE(stored(program, QStringLiteral("select label from relation_pro")), QStringLiteral("TAP"));
    QCOMPARE(program.scalar(QStringLiteral("select total_taxes from relation_pro")).toDouble(), 3.0);
}

void TestProducts::pickerActsOnlyForAPendingLine()
{
    fixture::Program program;
    // The seeded product has tva '9', so its page opens with RzDBCheckBox2 checked.
    program.seed(kProfile + QStringLiteral(
        "insert into taxes (id, label, value) values (1, 'TAP', 2);"
        "insert into Products (id, label, prix, tva) values (1, 'Farine', 150, '9');"));
    program.start();

    // Before the picker was ever opened a double click does nothing.
    QTest::mouseClick(MenuF->AdvSmoothButton4, Qt::LeftButton);
    // On a list opened from the bar before any picker use, a double click leaves the list open,
    // the query in Browse and no dialog shown.
    doubleClickRow(list_texesF->DBGridEh1, 0);
    QVERIFY(list_texesF->isVisible());
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Browse);
    QVERIFY(ui::Dialogs::shown().isEmpty());

    // The picker's "<" drops the pending line and restores the four buttons.
    openProduct(QStringLiteral("Farine"));
    QVERIFY(C_produitF->RzDBCheckBox2->isChecked());
    QVERIFY(!C_produitF->DBGridEh1->isVisible()); // no tax line yet
    // The product is saved before AdvSmoothButton2 brings up its empty tax grid.
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QTest::mouseClick(C_produitF->AdvSmoothButton2, Qt::LeftButton);
    addTaxLine();
    // Clicking GG closes the picker, hides GG on the list, puts the query back in Browse, drops
    // the unsaved line from the grid and writes nothing.
    QTest::mouseClick(list_texesF->GG, Qt::LeftButton);
    QVERIFY(!list_texesF->isVisible());
    QVERIFY(!list_texesF->GG->isVisibleTo(list_texesF));
    QVERIFY(C_produitF->isVisible());
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Browse);
    QVERIFY(C_produitF->DBGridEh1->visibleRowNumbers().isEmpty());
    QCOMPARE(lineButtonsEnabled(), kNoPendingLine);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 0);

    // The list keeps its picker mode; shown from the bar there is no line to fill, and a
    // double click does nothing.
    QTest::mouseClick(MenuF->AdvSmoothButton4, Qt::LeftButton);
    // Label3 still reads "pour taxas" when the list is shown from the bar, yet with no pending
    // line a double click shows nothing and changes nothing.
    QCOMPARE(list_texesF->Label3->text(), QStringLiteral("pour taxas"));
    ui::Dialogs::clearShown();
    doubleClickRow(list_texesF->DBGridEh1, 0);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList());
    QVERIFY(list_texesF->isVisible());
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Browse);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 0);
}

void TestProducts::vatBoxesExcludeEachOther_data()
{
    // Each name must match a box's objectName, since the test finds the box by that name; a later
    // tick replaces an earlier one.
    QTest::addColumn<QStringList>("ticks"); // boxes clicked in order
    // tva is stored as text: "19", "9", or "0" for the non-subject box.
    QTest::addColumn<QString>("tva");       // stored
    QTest::addColumn<QString>("checked");   // the one box checked afterwards, also when reopened

    QTest::newRow("19%") << QStringList{"RzDBCheckBox3"} << "19" << "RzDBCheckBox3";
    QTest::newRow("9%") << QStringList{"RzDBCheckBox2"} << "9" << "RzDBCheckBox2";
    QTest::newRow("non assujetti") << QStringList{"RzDBCheckBox1"} << "0" << "RzDBCheckBox1";
    QTest::newRow("19% then 9%") << QStringList{"RzDBCheckBox3", "RzDBCheckBox2"} << "9" << "RzDBCheckBox2";
    QTest::newRow("9% then non assujetti") << QStringList{"RzDBCheckBox2", "RzDBCheckBox1"} << "0" << "RzDBCheckBox1";
    QTest::newRow("non assujetti then 19%") << QStringList{"RzDBCheckBox1", "RzDBCheckBox3"} << "19" << "RzDBCheckBox3";
}

void TestProducts::vatBoxesExcludeEachOther()
{
    QFETCH(QStringList, ticks);
    QFETCH(QString, tva);
    QFETCH(QString, checked);

    fixture::Program program;
    program.seed(kProfile);
    program.start();
    openNewProduct();
    typeOver(C_produitF->DBEditEh1, QStringLiteral("Huile"));
    // All three boxes are listed so that after reopening each one is checked against the expected
    // name, and exactly one must be checked.
    const QList<ui::DBCheckBox *> boxes = {C_produitF->RzDBCheckBox3, C_produitF->RzDBCheckBox2, C_produitF->RzDBCheckBox1};
    for (const QString &name : ticks)
        tick(C_produitF->findChild<ui::DBCheckBox *>(name));
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(stored(program, QStringLiteral("select tva from Products where id = 1")), tva);

    // Reopened from the list, the stored rate shows in its box alone.
    QTest::mouseClick(C_produitF->AdvSmoothButton1, Qt::LeftButton);
    openProduct(QStringLiteral("Huile"));
    for (ui::DBCheckBox *box : boxes)
        QCOMPARE(box->isChecked(), box->objectName() == checked);
    // Opening the product for edit does not rewrite the stored rate.
    QCOMPARE(stored(program, QStringLiteral("select tva from Products where id = 1")), tva);
}

void TestProducts::stampBoxIsInverted_data()
{
    // Clicks on the "not subject" box from its starting state: one click checks it, two uncheck it
    // again.
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("expected");

    // The stored flag is the reverse of the box: checked stores "0" and unchecked stores "1".
    QTest::newRow("checked: exempt") << 1 << "0";
    QTest::newRow("unchecked: subject") << 2 << "1";
}

void TestProducts::stampBoxIsInverted()
{
    QFETCH(int, clicks);
    QFETCH(QString, expected);

    fixture::Program program;
    program.seed(kProfile);
    program.start();
    openNewProduct();
    QCOMPARE(C_produitF->RzDBCheckBox4->text(), QStringLiteral("Non assujetti au timbre"));
    typeOver(C_produitF->DBEditEh1, QStringLiteral("Sel"));
    for (int i = 0; i < clicks; ++i)
        tick(C_produitF->RzDBCheckBox4);
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(stored(program, QStringLiteral("select notApplicableToStamp from Products where id = 1")), expected);
}

void TestProducts::laterSavesStoreTheChanges()
{
    fixture::Program program;
    program.seed(kProfile);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    // The list's second new button opens the same new-product page as the first, with the "insert"
    // mode label.
    QTest::mouseClick(produitF->newButtons.at(1), Qt::LeftButton); // RzShapeButton5
    QCOMPARE(C_produitF->captionPath(), QStringLiteral("Produits/Nouveau Produit"));
    QCOMPARE(C_produitF->RzLabel1->text(), QStringLiteral("insert"));

    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kEmpty});
    // With nothing typed, the label field is the one marked red.
    QVERIFY(isRed(C_produitF->DBEditEh1));

    typeOver(C_produitF->DBEditEh1, QStringLiteral("Sucre"));
    typeOver(C_produitF->DBEditEh2, QStringLiteral("SU-1"));
    typeOver(C_produitF->DBEditEh4, QStringLiteral("100"));
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QVERIFY(C_produitF->DBEditEh1->styleSheet().isEmpty());
    const QString createdAt = stored(program, QStringLiteral("select createdAt from Products where id = 1"));
    QVERIFY(!createdAt.isEmpty());

    // Both saves of the loop happen on the still-open page, and each must update row 1 rather than
    // insert a second product.
    for (const QString &label : {QStringLiteral("Sucre blanc"), QStringLiteral("Sucre blanc fin")}) {
        typeOver(C_produitF->DBEditEh1, label);
        typeOver(C_produitF->DBEditEh4, QStringLiteral("120,5"));
        QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
        QVERIFY(C_produitF->isVisible());
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from Products")).toInt(), 1);
        QCOMPARE(stored(program, QStringLiteral("select label from Products where id = 1")), label);
        QCOMPARE(program.scalar(QStringLiteral("select prix from Products where id = 1")).toDouble(), 120.5);
        // After the save the price field reads back with two decimals, "120,50" for the typed
        // "120,5".
        QCOMPARE(C_produitF->DBEditEh4->text(), QStringLiteral("120,50")); // shown as it is typed
        // The reference, typed only before the first save, is kept through the later updates.
        QCOMPARE(stored(program, QStringLiteral("select reference from Products where id = 1")), QStringLiteral("SU-1"));
        QCOMPARE(stored(program, QStringLiteral("select updatedAt from Products where id = 1")),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
        // As with taxes, createdAt is unchanged by later saves while updatedAt takes today's date
        // at midnight.
        QCOMPARE(stored(program, QStringLiteral("select createdAt from Products where id = 1")), createdAt);
    }
}

void TestProducts::emptyTaxCellIsRefused()
{
    fixture::Program program;
    // One saved line already exists, so addTaxLine uses row 0's AddLine button rather than
    // emptyRowAdd.
    program.seed(kProfile + QStringLiteral(
        "insert into taxes (id, label, value) values (1, 'TAP', 2);"
        "insert into Products (id, label, prix) values (1, 'Farine', 150);"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (1, 1, 1, 'TAP', 2, 3);"));
    program.start();
    openProduct(QStringLiteral("Farine"));
    addTaxLine();
    doubleClickRow(list_texesF->DBGridEh1, 0);

    // The user empties the chosen tax's label in the grid.
    ui::DBGrid *grid = C_produitF->DBGridEh1;
    QAbstractItemModel *model = grid->view()->model();
    // The label is emptied through the model behind the view, at the view column of the grid's
    // "label" column, as an edit in the cell would do.
    QVERIFY(model->setData(model->index(pendingRow(), grid->viewColumn(grid->columnIndex(QStringLiteral("label")))),
                           QString(), Qt::EditRole));
    ui::Dialogs::clearShown();
    clickRowButton(grid, pendingRow(), TC_produitF::SaveLine);
    // Saving refuses the empty cell with the empty-fields message, keeps the line pending in
    // Insert and writes nothing beyond the seeded line.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kEmpty});
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Insert);
    QCOMPARE(lineButtonsEnabled(), kPendingLine);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 1);

    // "Click to Cancel" drops it.
    clickRowButton(grid, pendingRow(), TC_produitF::CancelLine);
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Browse);
    QCOMPARE(lineButtonsEnabled(), kNoPendingLine);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 1);
}

void TestProducts::backDropsAHalfMadeTaxLine()
{
    fixture::Program program;
    program.seed(kProfile + QStringLiteral(
        "insert into taxes (id, label, value) values (1, 'TAP', 2);"
        "insert into Products (id, label, prix, tva) values (1, 'Farine', 150, '19');"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (1, 1, 1, 'TAP', 2, 3);"));
    program.start();

    // A product with tax lines shows them at once.
    openProduct(QStringLiteral("Farine"));
    QVERIFY(C_produitF->DBGridEh1->isVisible());
    // With one seeded line, the grid opens visible with exactly one row and no AdvSmoothButton2
    // click.
    QCOMPARE(C_produitF->DBGridEh1->visibleRowNumbers().size(), 1);

    addTaxLine();
    doubleClickRow(list_texesF->DBGridEh1, 0);
    QCOMPARE(DM->relation_pro->text(QStringLiteral("label")), QStringLiteral("TAP"));
    // AdvSmoothButton1 leaves the page while a picked line is still pending.
    QTest::mouseClick(C_produitF->AdvSmoothButton1, Qt::LeftButton);

    // The pending line is not written: the query is back in Browse and its filter is cleared.
    QVERIFY(!C_produitF->isVisible());
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 1);
    QCOMPARE(DM->relation_pro->state(), db::Query::State::Browse);
    QVERIFY(!DM->relation_pro->isFiltered());
    // isVisibleTo is checked against the hidden page itself: the page is left with its grid and
    // AdvSmoothButton2 hidden, the grid read-only and no line pending.
    QVERIFY(!C_produitF->DBGridEh1->isVisibleTo(C_produitF));
    QVERIFY(!C_produitF->AdvSmoothButton2->isVisibleTo(C_produitF));
    QVERIFY(C_produitF->DBGridEh1->isReadOnly());
    QCOMPARE(lineButtonsEnabled(), kNoPendingLine);
}

void TestProducts::deletingAProductDeletesItsTaxLines()
{
    fixture::Program program;
    program.seed(kProfile + QStringLiteral(
        "insert into Products (id, label, prix) values (1, 'Farine', 150);"
        "insert into Products (id, label, prix) values (2, 'Sucre', 100);"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (1, 1, 1, 'TAP', 2, 3);"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (2, 1, 2, 'TIC', 7, 10.5);"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (3, 2, 1, 'TAP', 2, 2);"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    ui::DBGrid *grid = produitF->DBGridEh1;

    answerQuestions(Answer::No);
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("Farine")), 1);
    // The No answer still shows the question, and nothing is deleted.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("voulez-vous vraiment supprimer")});
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from Products")).toInt(), 2);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 3);

    answerQuestions(Answer::Yes);
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("Farine")), 1);
    QCOMPARE(stored(program, QStringLiteral("select group_concat(id) from Products")), QStringLiteral("2"));
    QCOMPARE(stored(program, QStringLiteral("select group_concat(id_relation) from relation_pro")), QStringLiteral("3"));
    QCOMPARE(DM->relation_pro->recordCount(), 1);
    QCOMPARE(rowOf(grid, QStringLiteral("label"), QStringLiteral("Farine")), -1);
}

void TestProducts::productAndItsTaxLinesAreOneChange()
{
    fixture::Program program;
    // The file refuses to change the tax lines, and to delete the product, as a full disk would.
    program.seed(kProfile + QStringLiteral(
        "insert into Products (id, label, prix) values (1, 'Farine', 150);"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (1, 1, 1, 'TAP', 2, 3);"
        "insert into relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) values (2, 1, 2, 'TIC', 7, 10.5);"
        "create trigger refusedLine before update on relation_pro begin select raise(abort, 'écriture refusée'); end;"
        "create trigger refusedProduct before delete on Products begin select raise(abort, 'écriture refusée'); end;"));
    program.start();

    // A new price is stored with the tax lines that follow it, or not at all; the page keeps
    // what was typed.
    openProduct(QStringLiteral("Farine"));
    typeOver(C_produitF->DBEditEh4, QStringLiteral("200"));
    // A new price must update both lines, which the trigger aborts; one error is shown and neither
    // the price nor the totals change.
    QTest::mouseClick(C_produitF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(fixture::errorsShown(), 1);
    QCOMPARE(program.scalar(QStringLiteral("select prix from Products where id = 1")).toDouble(), 150.0);
    QCOMPARE(stored(program, QStringLiteral("select group_concat(total_taxes) from relation_pro")), QStringLiteral("3.0,10.5"));
    QVERIFY(C_produitF->isVisible());
    // The page stays open in edit with the typed price, so the user's input is not lost.
    QCOMPARE(C_produitF->DBEditEh4->text(), QStringLiteral("200,00"));
    QVERIFY(DM->Products->isEditing());

    // The product and its tax lines go together, or stay together.
    QTest::mouseClick(C_produitF->AdvSmoothButton1, Qt::LeftButton);
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    answerQuestions(Answer::Yes);
    ui::DBGrid *grid = produitF->DBGridEh1;
    clickRowButton(grid, rowOf(grid, QStringLiteral("label"), QStringLiteral("Farine")), 1);
    // errorsShown counts over the whole test, so 2 means one new error; the aborted product delete
    // must also undo the deletion of its lines, leaving both lines and the listed product.
    QCOMPARE(fixture::errorsShown(), 2);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from Products")).toInt(), 1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from relation_pro")).toInt(), 2);
    QVERIFY(rowOf(grid, QStringLiteral("label"), QStringLiteral("Farine")) >= 0);
}

TARVENTO_TEST_MAIN(TestProducts)
#include "tst_products.moc"
