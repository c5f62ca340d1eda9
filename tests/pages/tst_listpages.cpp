// The list pages' column sets, the column chooser and the period filter.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <DocumentListPage.h>

#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/PeriodFilter.h>

#include <QAbstractItemModel>
#include <QBrush>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

using fixture::clickRowButton;
using fixture::gridColumn;
using fixture::rowOf;
using fixture::visibleTitles;

// Goes through columnIndex and then viewColumn, so the index lands on the field's column as the
// view shows it and not on the grid's own column number; this is the cell the mouse and the role
// checks below aim at.
QModelIndex cell(ui::DBGrid *grid, int row, const QString &field)
{
    return grid->view()->model()->index(row, grid->viewColumn(grid->columnIndex(field)));
}

// The chooser's grid row showing a field.
int chooserRow(const QString &field)
{
    // rowOf looks for the row whose "colums" cell holds `field`, the same column name tables_ uses
    // for the field a set row describes.
    return rowOf(list_chek_clientF->DBGridEh1, QStringLiteral("colums"), field);
}

// The chooser's fields from top to bottom, read from its "colums" column; the move tests compare
// this order before and after a click.
QStringList chooserFieldsInOrder()
{
    return gridColumn(list_chek_clientF->DBGridEh1, QStringLiteral("colums"));
}

// Types over a cell of the chooser (the row of `field`, the column `column`) and commits it.
void typeIntoChooser(const QString &field, const QString &column, const QString &text)
{
    // The chooser's grid, reached through the global page, so the chooser must already be open on
    // the wanted set.
    ui::DBGrid *grid = list_chek_clientF->DBGridEh1;
    const QModelIndex at = cell(grid, chooserRow(field), column);
    // Making the cell current before edit() opens the editor on that cell and not on whatever row
    // was current.
    grid->view()->setCurrentIndex(at);
    grid->view()->edit(at);
    // The open editor is looked up as a QLineEdit under the viewport, which assumes only one cell
    // is being edited at a time.
    auto *editor = grid->view()->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Selecting all first makes the typed text replace the cell's value instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on the next turn of the loop
}

// Replaces the invoices set with four rows: table, field, title, width, shown flag ('1' shown, '0'
// hidden) and order. "notes" is hidden, so the list shows three of them. A selected profile is
// added so the program starts on it.
const QString kInvoiceSet = QStringLiteral(
    "delete from tables_ where table_name = 'invoices';"
    "insert into tables_ values ('invoices', 'reference', 'Référence', 110, '1', 1);"
    "insert into tables_ values ('invoices', 'client', 'Client', 200, '1', 2);"
    "insert into tables_ values ('invoices', 'total_p', 'Net à payer', 120, '1', 3);"
    "insert into tables_ values ('invoices', 'notes', 'Notes', 120, '0', 4);"
    "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');");

} // namespace

// Each slot starts its own seeded program and drives the list pages through the menu buttons and
// the chooser the way a user clicks them, then reads the grids and the tables_ rows back.
class TestListPages : public QObject
{
    Q_OBJECT

private slots:
    // Clears the recorded dialogs so that shownTexts() only holds the messages of the test that is
    // running.
    void init() { ui::Dialogs::clearShown(); }

    void columnSetShownOncePerShowing();
    void keyWithoutColumnSetShowsFixedColumnsOnly();
    void uncheckedColumnLeavesTheList();
    void chooserKeepsTheKeyItWasOpenedWith();
    void changedTitleFollowsExceptOnProducts();
    void moveSwapsNeighboursEvenWithGapsAndRepeats();
    void firstUpAndLastDownChangeNothing();
    void moveRenumbersTheWholeSetWhileAListShowsItsVisibleRows();
    void sizeTakesWholeNumbersOnly_data();
    void sizeTakesWholeNumbersOnly();
    void periodFilterBoundsAreInclusive();
    void stateCellsTakeTheirStateColour_data();
    void stateCellsTakeTheirStateColour();
    void tilesShowTheWholeSumAndCurrency_data();
    void tilesShowTheWholeSumAndCurrency();
};

// Eleven visits to the invoice list, with the home page shown between them, must leave one copy of
// the column set and not eleven.
void TestListPages::columnSetShownOncePerShowing()
{
    fixture::Program program;
    program.seed(kInvoiceSet);
    program.start();
    for (int i = 0; i < 10; ++i) {
        QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
        QTest::mouseClick(MenuF->AdvSmoothButton3, Qt::LeftButton);  // "Accueil"
    }
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    // "Etat " is the list's own state column, shown ahead of the set; "Notes" is missing because
    // its flag is '0'.
    QCOMPARE(visibleTitles(list_factF->DBGridEh1),
             (QStringList{QStringLiteral("Etat "), QStringLiteral("Référence"), QStringLiteral("Client"),
                          QStringLiteral("Net à payer")}));
    // Eleven showings, one set of columns: the grid does not grow with visits.
    QCOMPARE(list_factF->DBGridEh1->columnCount(), 4);
    // Only the shown "client" column is checked; its width comes from the size 200 stored in the
    // set.
    for (const ui::DBGrid::Column &c : list_factF->DBGridEh1->columns()) {
        if (c.visible && c.field == QLatin1String("client"))
            QCOMPARE(c.width, 200);
    }
    // The tables_ filter keeps the invoices key and its shown rows after the last visit.
    QCOMPARE(DM->tables->filter(), QStringLiteral("table_name='invoices'and etat='1'"));
}

// With every 'clients' row deleted the list has no set to build from: it opens with no titled
// columns, but the options column is still there.
void TestListPages::keyWithoutColumnSetShowsFixedColumnsOnly()
{
    fixture::Program program;
    program.seed(QStringLiteral("delete from tables_ where table_name = 'clients';"
                                "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    QVERIFY(list_clientF->isVisible());
    QVERIFY(visibleTitles(list_clientF->DBGridEh1).isEmpty());
    QVERIFY(list_clientF->DBGridEh1->isOptionsColumnShown());
}

// The chooser's hidden label only shows the key: the rows it lists and the list it validates
// follow the list page that opened it, whatever the label reads, and for as long as no other
// list opens it.
void TestListPages::chooserKeepsTheKeyItWasOpenedWith()
{
    fixture::Program program;
    program.seed(kInvoiceSet);
    program.start();
    const QStringList invoiceSet{QStringLiteral("reference"), QStringLiteral("client"), QStringLiteral("total_p"),
                                 QStringLiteral("notes")};
    // RzShapeButton4 on the invoice list opens the chooser on the invoices key.
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    QTest::mouseClick(list_factF->RzShapeButton4, Qt::LeftButton);
    // The label is overwritten and the chooser shown again, but it keeps listing the invoice
    // fields: the key comes from the page that opened it, not from this text.
    list_chek_clientF->Label1->setText(QStringLiteral("clients"));
    list_chek_clientF->hide();
    list_chek_clientF->show();
    QCOMPARE(chooserFieldsInOrder(), invoiceSet);
    // RzShapeButton1 validates, and validating closes the chooser.
    QTest::mouseClick(list_chek_clientF->RzShapeButton1, Qt::LeftButton);
    QVERIFY(!list_chek_clientF->isVisible());
    // Validated: the key stays for the next showing.
    list_chek_clientF->show();
    QCOMPARE(chooserFieldsInOrder(), invoiceSet);
    list_chek_clientF->hide();
}

void TestListPages::uncheckedColumnLeavesTheList()
{
    fixture::Program program;
    program.seed(kInvoiceSet);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    QTest::mouseClick(list_factF->RzShapeButton4, Qt::LeftButton); // column chooser
    QVERIFY(list_chek_clientF->isVisible());
    // The label reads the table name of the set the list uses, "invoices".
    QCOMPARE(list_chek_clientF->Label1->text(), QStringLiteral("invoices"));
    // The chooser lists the whole set, hidden "notes" included, in stored order.
    QCOMPARE(chooserFieldsInOrder(), (QStringList{QStringLiteral("reference"), QStringLiteral("client"),
                                                  QStringLiteral("total_p"), QStringLiteral("notes")}));

    // Untick "client" in its check-box cell, as the user does.
    ui::DBGrid *grid = list_chek_clientF->DBGridEh1;
    // The "etat" column of the chooser holds each row's check box.
    const QModelIndex box = cell(grid, chooserRow(QStringLiteral("client")), QStringLiteral("etat"));
    // visualRect is in viewport coordinates, so the click goes to the viewport at the cell's
    // centre.
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, grid->view()->visualRect(box).center());
    QTest::mouseClick(list_chek_clientF->RzShapeButton1, Qt::LeftButton); // validate

    QVERIFY(!list_chek_clientF->isVisible());
    // Validating stores the unticked box as '0' in the row's shown flag.
    QCOMPARE(program.scalar(QStringLiteral("select etat from tables_ where table_name = 'invoices' and colums = 'client'")).toString(),
             QStringLiteral("0"));
    // "Client" leaves the list, and the other columns keep their order.
    QCOMPARE(visibleTitles(list_factF->DBGridEh1),
             (QStringList{QStringLiteral("Etat "), QStringLiteral("Référence"), QStringLiteral("Net à payer")}));

    // The chooser still lists it, unticked.
    QTest::mouseClick(list_factF->RzShapeButton4, Qt::LeftButton);
    // An unticked field stays in the chooser, so it can be ticked again.
    QVERIFY(chooserFieldsInOrder().contains(QStringLiteral("client")));
}

void TestListPages::changedTitleFollowsExceptOnProducts()
{
    fixture::Program program;
    program.seed(kInvoiceSet + QStringLiteral(
        "delete from tables_ where table_name = 'Products';"
        "insert into tables_ values ('Products', 'label', 'Désignation', 200, '1', 1);"));
    program.start();

    // Opens the chooser from `page`, types the new title over the field's "label" cell and
    // validates.
    const auto retitle = [](ListPage *page, const QString &field, const QString &title) {
        QTest::mouseClick(page->RzShapeButton4, Qt::LeftButton);
        typeIntoChooser(field, QStringLiteral("label"), title);
        QTest::mouseClick(list_chek_clientF->RzShapeButton1, Qt::LeftButton);
    };

    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    retitle(list_factF, QStringLiteral("total_p"), QStringLiteral("Total TTC"));
    // The new title ends up both on the invoice list's last column and in the stored row.
    QCOMPARE(visibleTitles(list_factF->DBGridEh1).last(), QStringLiteral("Total TTC"));
    QCOMPARE(program.scalar(QStringLiteral("select label from tables_ where table_name = 'invoices' and colums = 'total_p'")).toString(),
             QStringLiteral("Total TTC"));

    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton); // "Produits"
    // The chooser maps the key "produits" to the 'Products' table, which is the set retitled next.
    QCOMPARE(list_chek_clientF->tableNameOfKey(QStringLiteral("produits")), QStringLiteral("Products"));
    retitle(produitF, QStringLiteral("label"), QStringLiteral("Article"));
    // The product list keeps showing the raw field name "label", neither the seeded "Désignation"
    // nor the typed "Article".
    QCOMPARE(visibleTitles(produitF->DBGridEh1), QStringList{QStringLiteral("label")});
}

void TestListPages::moveSwapsNeighboursEvenWithGapsAndRepeats()
{
    fixture::Program program;
    // The order numbers jump from 1 to 5, and two rows share 5, so a move cannot rely on
    // neighbours being one apart or unique.
    program.seed(QStringLiteral(
        "delete from tables_ where table_name = 'orders';"
        "insert into tables_ values ('orders', 'reference', 'Référence', 100, '1', 1);"
        "insert into tables_ values ('orders', 'nom_fournisseur', 'Fournisseur', 100, '1', 5);"
        "insert into tables_ values ('orders', 'amountHT', 'Montant', 100, '1', 5);"
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton6, Qt::LeftButton); // "Commande   "
    QTest::mouseClick(list_comF->RzShapeButton4, Qt::LeftButton);
    const QStringList before = chooserFieldsInOrder();
    QCOMPARE(before.size(), 3);

    // In clickRowButton the last argument picks the row's button: 0 moves the row down, 1 moves it
    // up.
    clickRowButton(list_chek_clientF->DBGridEh1, 0, 0); // first row down
    QStringList expected = before;
    expected.swapItemsAt(0, 1);
    QCOMPARE(chooserFieldsInOrder(), expected);

    clickRowButton(list_chek_clientF->DBGridEh1, 2, 1); // last row up
    expected.swapItemsAt(1, 2);
    QCOMPARE(chooserFieldsInOrder(), expected);

    QTest::mouseClick(list_chek_clientF->RzShapeButton1, Qt::LeftButton);
    // The final titles show the chooser began as reference, nom_fournisseur, amountHT: swapping
    // rows 0 and 1 and then rows 1 and 2 leaves nom_fournisseur, amountHT, reference.
    QCOMPARE(visibleTitles(list_comF->DBGridEh1),
             (QStringList{QStringLiteral("Fournisseur"), QStringLiteral("Montant"), QStringLiteral("Référence")}));
}

void TestListPages::firstUpAndLastDownChangeNothing()
{
    fixture::Program program;
    program.seed(kInvoiceSet);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    QTest::mouseClick(list_factF->RzShapeButton4, Qt::LeftButton);
    const QStringList before = chooserFieldsInOrder();
    // group_concat of every n_ of the set, taken before the clicks, so any renumbering would show
    // up in the comparison.
    const QString orders = program.scalar(QStringLiteral("select group_concat(n_) from tables_ where table_name = 'invoices'")).toString();

    // Moving the first row up and the last row down have nowhere to go: neither the chooser's
    // order nor any stored n_ may change.
    clickRowButton(list_chek_clientF->DBGridEh1, 0, 1);                 // first row up
    clickRowButton(list_chek_clientF->DBGridEh1, before.size() - 1, 0); // last row down
    QCOMPARE(chooserFieldsInOrder(), before);
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(n_) from tables_ where table_name = 'invoices'")).toString(), orders);
}

void TestListPages::moveRenumbersTheWholeSetWhileAListShowsItsVisibleRows()
{
    // "Fournisseur" is hidden between the first and the second visible column.
    fixture::Program program;
    program.seed(QStringLiteral(
        "delete from tables_ where table_name = 'orders';"
        "insert into tables_ values ('orders', 'reference', 'Référence', 100, '1', 1);"
        "insert into tables_ values ('orders', 'nom_fournisseur', 'Fournisseur', 100, '0', 2);"
        "insert into tables_ values ('orders', 'amountHT', 'Montant', 100, '1', 3);"
        "insert into tables_ values ('orders', 'createDate', 'Date', 100, '1', 4);"
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton6, Qt::LeftButton); // "Commande   "
    QTest::mouseClick(list_comF->RzShapeButton4, Qt::LeftButton);
    // The chooser stays open while the list is shown again: the list re-filters the column sets
    // to its visible rows, which the chooser then shows.
    QTest::mouseClick(MenuF->AdvSmoothButton3, Qt::LeftButton);
    QTest::mouseClick(MenuF->AdvSmoothButton6, Qt::LeftButton);
    QVERIFY(list_chek_clientF->isVisible());
    // Only the three shown rows are listed; the hidden nom_fournisseur is left out.
    QCOMPARE(chooserFieldsInOrder(), (QStringList{QStringLiteral("reference"), QStringLiteral("amountHT"),
                                                  QStringLiteral("createDate")}));

    // Moving "reference" down swaps it with "amountHT" in the chooser, yet the whole set is
    // renumbered: amountHT takes 1, the hidden row stays at 2 and reference goes to 3.
    clickRowButton(list_chek_clientF->DBGridEh1, 0, 0); // first row down
    // Lists field=order pairs sorted by n_, so both the order and the numbers are compared.
    const QString orders = QStringLiteral("select group_concat(colums || '=' || n_, ' ') from "
                                          "(select colums, n_ from tables_ where table_name = 'orders' order by n_)");
    QCOMPARE(program.scalar(orders).toString(),
             QStringLiteral("amountHT=1 nom_fournisseur=2 reference=3 createDate=4"));
    QTest::mouseClick(list_chek_clientF->RzShapeButton1, Qt::LeftButton);
    // The list follows the new order, and the hidden column stays out.
    QCOMPARE(visibleTitles(list_comF->DBGridEh1),
             (QStringList{QStringLiteral("Montant"), QStringLiteral("Référence"), QStringLiteral("Date")}));
}

void TestListPages::sizeTakesWholeNumbersOnly_data()
{
    // `stored` is the width the client row must hold afterwards; 200 is its seeded size, kept
    // whenever the typed text is refused.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // Anything else is refused by name and the cell keeps what was typed: never turned into
    // another width ("12a" into 12, "9,5" into 95).
    QTest::newRow("a width") << "150" << 150;
    QTest::newRow("letters") << "abc" << 200;
    QTest::newRow("digits and a letter") << "12a" << 200;
    QTest::newRow("a decimal") << "9,5" << 200;
    QTest::newRow("a minus sign") << "-40" << 200;
}

void TestListPages::sizeTakesWholeNumbersOnly()
{
    // A width that is not a whole number would shrink the column to nothing, in the list and
    // in its workbook.
    QFETCH(QString, typed);
    QFETCH(int, stored);

    fixture::Program program;
    program.seed(kInvoiceSet);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    QTest::mouseClick(list_factF->RzShapeButton4, Qt::LeftButton);
    typeIntoChooser(QStringLiteral("client"), QStringLiteral("size"), typed);
    // A refusal shows as `stored` differing from toInt(): "150" gives 150 and is taken, while
    // "abc", "12a" and "9,5" give 0 and "-40" gives -40, none of which is 200.
    if (stored != typed.toInt()) {
        // Exactly one message, naming the refused text.
        QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(typed)});
        // The editor stays open and keeps what was typed, so the user can correct it.
        auto *editor = list_chek_clientF->DBGridEh1->view()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), typed);
    }
    // Validating after a refusal keeps the old width.
    QTest::mouseClick(list_chek_clientF->RzShapeButton1, Qt::LeftButton); // validate

    QCOMPARE(program.scalar(QStringLiteral("select size from tables_ where table_name = 'invoices' and colums = 'client'")),
             QVariant(stored));
    int width = -1;
    // The list's shown "client" column must carry the same width as the stored row.
    for (const ui::DBGrid::Column &c : list_factF->DBGridEh1->columns()) {
        if (c.visible && c.field == QLatin1String("client"))
            width = c.width;
    }
    QCOMPARE(width, stored);
}

void TestListPages::periodFilterBoundsAreInclusive()
{
    fixture::Program program;
    // Each pair of rows sits one second apart across a bound: the last second of 2024 and the
    // first of February fall outside January, the other two sit exactly on its bounds.
    program.seed(kInvoiceSet + QStringLiteral(
        "insert into Invoices (id, No, profileId, reference, createDate, etat) values (1, 1, 1, 'FAC0001/25', '2024-12-31 23:59:59', 'Payé');"
        "insert into Invoices (id, No, profileId, reference, createDate, etat) values (2, 2, 1, 'FAC0002/25', '2025-01-01 00:00:00', 'Payé');"
        "insert into Invoices (id, No, profileId, reference, createDate, etat) values (3, 3, 1, 'FAC0003/25', '2025-01-31 23:59:59', 'Payé');"
        "insert into Invoices (id, No, profileId, reference, createDate, etat) values (4, 4, 1, 'FAC0004/25', '2025-02-01 00:00:00', 'Payé');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    ui::PeriodFilter *period = list_factF->periodFilter;
    QVERIFY(period && period->isVisible());
    period->AdvDateTimePicker1->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
    period->AdvDateTimePicker2->setDateTime(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)));
    // AdvSmoothButton1 applies the period.
    QTest::mouseClick(period->AdvSmoothButton1, Qt::LeftButton);

    QStringList shown;
    for (int row : list_factF->DBGridEh1->visibleRowNumbers())
        shown << list_factF->DBGridEh1->cellText(row, list_factF->DBGridEh1->columnIndex(QStringLiteral("reference")));
    // Both rows sitting on a bound are shown, so both bounds count as inside the period.
    QCOMPARE(shown, (QStringList{QStringLiteral("FAC0002/25"), QStringLiteral("FAC0003/25")}));

    // AdvSmoothButton2 clears the period, and all four invoices come back.
    QTest::mouseClick(period->AdvSmoothButton2, Qt::LeftButton);
    QCOMPARE(list_factF->DBGridEh1->visibleRowNumbers().size(), 4);
}

void TestListPages::stateCellsTakeTheirStateColour_data()
{
    // True reads the invoice list, false the expense list.
    QTest::addColumn<bool>("invoices"); // else the expense list
    QTest::addColumn<QString>("state");
    // An invalid QColor stands for a role with no data at all, as in the "Normal" row.
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("text");
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // The invoice list writes white on every state's colour.
    QTest::newRow("invoice Non payé") << true << "Non payé" << QColor(255, 150, 45) << white;
    QTest::newRow("invoice PART PAYÉE") << true << "PART PAYÉE" << QColor(0, 41, 185) << white;
    QTest::newRow("invoice Payé") << true << "Payé" << QColor(0, 240, 120) << white;
    QTest::newRow("invoice Annulée") << true << "Annulée" << QColor(255, 0, 255) << white;
    QTest::newRow("invoice Normal") << true << "Normal" << QColor() << QColor();
    // The expense list, whose state cells have no text colour of their own, keeps a readable one.
    QTest::newRow("expense Non payé") << false << "Non payé" << QColor(255, 150, 45) << black;
    // Only the dark blue of "PART PAYÉE" gets white text on the expense list; the lighter colours
    // get black.
    QTest::newRow("expense PART PAYÉE") << false << "PART PAYÉE" << QColor(0, 41, 185) << white;
    QTest::newRow("expense Payé") << false << "Payé" << QColor(0, 240, 120) << black;
}

void TestListPages::stateCellsTakeTheirStateColour()
{
    QFETCH(bool, invoices);
    QFETCH(QString, state);
    QFETCH(QColor, colour);
    QFETCH(QColor, text);
    fixture::Program program;
    program.seed(kInvoiceSet
                 + QStringLiteral("insert into Invoices (id, No, profileId, reference, etat) values (1, 1, 1, 'FAC0001/25', '%1');"
                                  "insert into Expenses (id, No, profileId, reference, etat) values (1, 1, 1, 'DEP01', '%1');")
                       .arg(state));
    program.start();
    QTest::mouseClick(invoices ? MenuF->AdvSmoothButton11 : MenuF->AdvSmoothButton5, Qt::LeftButton);
    ui::DBGrid *grid = invoices ? list_factF->DBGridEh1 : list_depenceF->DBGridEh1;
    const QVariant background = cell(grid, 0, QStringLiteral("etat")).data(Qt::BackgroundRole);
    // An unset role comes back as an invalid QVariant and is turned into QColor(), so the rows
    // with no colour compare equal.
    QCOMPARE(background.isValid() ? background.value<QBrush>().color() : QColor(), colour);
    const QVariant foreground = cell(grid, 0, QStringLiteral("etat")).data(Qt::ForegroundRole);
    QCOMPARE(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(), text);
}

void TestListPages::tilesShowTheWholeSumAndCurrency_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("invoices") << QStringLiteral("list_factF");
    QTest::newRow("expenses") << QStringLiteral("list_depenceF");
}

void TestListPages::tilesShowTheWholeSumAndCurrency()
{
    QFETCH(QString, list);
    fixture::Program program;
    // Twelve-digit amounts with a long currency name, the widest the tiles have to show.
    program.seed(QStringLiteral(
        "insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'Dinars algériens');"
        "insert into Invoices (id, No, profileId, reference, etat, amountHT, amount, total_p) values"
        " (1, 1, 1, 'FAC0001/25', 'Non payé', 840336134453.77, 999999999999.99, 999999999999.99);"
        "insert into Expenses (id, No, profileId, reference, etat, amountHT, amount) values"
        " (1, 1, 1, 'DEP01', 'Non payé', 840336134453.77, 999999999999.99);"));
    program.start();
    // Shrinks the window before the list opens, so the tiles get the least room they can have.
    fixture::onASmallScreen();
    QTest::mouseClick(list == QLatin1String("list_factF") ? MenuF->AdvSmoothButton11 : MenuF->AdvSmoothButton5,
                      Qt::LeftButton);
    auto *page = MenuF->findChild<DocumentListPage *>(list);
    QVERIFY(page && page->isVisible());
    // The whole sum is shown, not rounded or shortened: thousands grouped by non-breaking spaces,
    // a comma before the cents.
    QCOMPARE(page->DBText2->text(), QStringLiteral("999\u00A0999\u00A0999\u00A0999,99"));
    QCOMPARE(page->DBText4->text(), QStringLiteral("840\u00A0336\u00A0134\u00A0453,77"));
    for (ui::DBText *sum : {page->DBText2, page->DBText4}) {
        QVERIFY2(fixture::textFits(sum), fixture::whyNotFitting(sum));
        // The currency under the sum.
        const auto *currency = page->findChild<ui::FittingLabel *>(sum->objectName() + QStringLiteral("Currency"));
        QVERIFY(currency && currency->parentWidget() == sum->parentWidget());
        QCOMPARE(currency->text(), QStringLiteral("Dinars algériens"));
        // The currency name has to fit as well as the sum, or the reason is printed.
        QVERIFY2(fixture::textFits(currency), fixture::whyNotFitting(currency));
    }
}

TARVENTO_TEST_MAIN(TestListPages)
#include "tst_listpages.moc"
