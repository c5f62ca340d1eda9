// The purchase-order list and editor as a user drives them: a new order numbered in the active
// profile, lines typed and the order's one total, the edit of a converted order, the deletion.

#include <ProgramTestMain.h>
#include "PurchasingFixture.h"

#include <rules/Numbering.h>

#include <QLocale>

using namespace purchasing;

namespace {

// Expected numbers and captions end with this suffix of today's date, so the checks hold in any
// year the tests run.
QString year()
{
    return rules::yearSuffix(QDate::currentDate());
}

// One typed order line, held as the text the user types, so that a decimal comma such as "25,125"
// reaches the editor as typed.
struct Line
{
    QString product, quantity, price;
};

} // namespace

// QTest::addColumn needs a registered metatype, so without this the "lines" column could not carry
// a QList<Line>.
Q_DECLARE_METATYPE(QList<Line>)

class TestOrders : public QObject
{
    Q_OBJECT
private slots:
    // Clears the recorded dialog texts before every test and data row, so that checks on
    // shownTexts() see only that row's messages.
    void init() { ui::Dialogs::clearShown(); }

    void newOrderNumberedAndStoredWithItsSupplier_data();
    void newOrderNumberedAndStoredWithItsSupplier();
    void linesGiveTheOrdersTotal_data();
    void linesGiveTheOrdersTotal();
    void changedQuantityCountsAtTheNextLine();
    void saveSweepsEmptyLinesAndShowsTheView();
    void convertedOrderIsUnlinkedOnlyWhenConfirmed_data();
    void convertedOrderIsUnlinkedOnlyWhenConfirmed();
    void deleteTakesTheLinesAndUnlinksTheExpense_data();
    void deleteTakesTheLinesAndUnlinksTheExpense();
};

// The rows expect the new id to follow the largest id of any profile, but the new No to follow the
// largest No of profile 1 only. For example, seeded ids 4 and 11 give id 12, and the new No is 10,
// not 31, even though the profile 2 row holds No 30.
void TestOrders::newOrderNumberedAndStoredWithItsSupplier_data()
{
    QTest::addColumn<QString>("orders");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("no");
    QTest::addColumn<QString>("number");

    // The base seed alone gives id 1 and No 1, shown padded to four digits as "0001".
    QTest::newRow("first of all") << QString() << 1 << 1 << QStringLiteral("0001");
    QTest::newRow("after the 9th of the profile") << orderRow(4, 9, 1, QStringLiteral("Normal")) + orderRow(11, 30, 2, QStringLiteral("Normal"))
                                                  << 12 << 10 << QStringLiteral("0010");
    // Profile 1 has no order here, so No restarts at 1 even though profile 2 reaches No 120. The
    // id still follows 6.
    QTest::newRow("first of the profile") << orderRow(6, 120, 2, QStringLiteral("Converti")) << 7 << 1 << QStringLiteral("0001");
}

void TestOrders::newOrderNumberedAndStoredWithItsSupplier()
{
    QFETCH(QString, orders);
    QFETCH(int, id);
    QFETCH(int, no);
    QFETCH(QString, number);

    fixture::Program program;
    program.seed(kSeed + orders);
    program.start();
    QTest::mouseClick(openOrderList()->newButtons.first(), Qt::LeftButton);
    // Before a supplier is chosen, the number field already holds the full reference but is
    // hidden. Nothing is stored, and OK and add stay disabled until the header is stored.
    TC_bcF *editor = C_bcF;
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->captionPath(), QStringLiteral("Commandes/Nouveau commande"));
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("insert"));
    QCOMPARE(editor->DBEditEh2->text(), QStringLiteral("BDC") + number + QLatin1Char('/') + year());
    QVERIFY(!editor->okay->isEnabled());
    QVERIFY(!editor->add->isEnabled());
    QVERIFY(!editor->DBEditEh2->isVisible());
    // No row exists yet for the expected id, which shows that opening the editor stores nothing.
    QCOMPARE(count(program, QStringLiteral("orders where id = %1").arg(id)), 0);

    // Choosing the supplier stores the header at once, "Normal", in the active profile.
    choose(editor->DBLookupComboboxEh1, QStringLiteral("L'Étoile du Sud"));
    QCOMPARE(value(program, QStringLiteral("orders"), id, QStringLiteral("No")).toInt(), no);
    QCOMPARE(value(program, QStringLiteral("orders"), id, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    QCOMPARE(value(program, QStringLiteral("orders"), id, QStringLiteral("profileId")).toInt(), 1);
    // The base seed gives this supplier the id 2 and the identifiers checked on the card below.
    QCOMPARE(value(program, QStringLiteral("orders"), id, QStringLiteral("supplierId")).toInt(), 2);
    QCOMPARE(value(program, QStringLiteral("orders"), id, QStringLiteral("nom_fournisseur")).toString(), QStringLiteral("L'Étoile du Sud"));
    QVERIFY(editor->okay->isEnabled());
    QVERIFY(editor->add->isEnabled());
    QVERIFY(editor->DBEditEh2->isVisible());
    // The supplier card shows the chosen supplier's identifiers.
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("DBText1"))->text(), QStringLiteral("F002"));
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("DBText3"))->text(), QStringLiteral("NIF-ETO"));
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("DBText4"))->text(), QStringLiteral("NIS-ETO"));
    // Leaving by "<" keeps the stored header without a line.
    QTest::mouseClick(editor->AdvSmoothButton1, Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QCOMPARE(count(program, QStringLiteral("orders where id = %1").arg(id)), 1);
}

// Each row gives the typed lines, the stored amountHT, the amount as the editor shows it with a
// decimal comma, and each line's stored total in typing order.
void TestOrders::linesGiveTheOrdersTotal_data()
{
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<double>("amountHT");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<double>>("totals");

    // 3 × 33.333 = 99.999. The line total and the order total are both stored as 100.0 and shown
    // as "100,00", so totals are kept to the cent.
    QTest::newRow("3 x 33.333") << QList<Line>{{QStringLiteral("Ramette"), QStringLiteral("3"), QStringLiteral("33.333")}}
                                << 100.0 << QStringLiteral("100,00") << QList<double>{100.0};
    QTest::newRow("100 + 200 + 300") << QList<Line>{{QStringLiteral("Ramette"), QStringLiteral("10"), QStringLiteral("10")},
                                                    {QStringLiteral("Toner"), QStringLiteral("2"), QStringLiteral("100")},
                                                    {QStringLiteral("Classeurs"), QStringLiteral("30"), QStringLiteral("10")}}
                                     << 600.0 << QStringLiteral("600,00") << QList<double>{100.0, 200.0, 300.0};
    // 1 × 25,125 = 25.125 is stored as 25.13, so a half cent goes up. 0,5 × 3 = 1.5. The order
    // total is 25.13 + 1.5 = 26.63. This also shows that a comma is read as the decimal mark in
    // both quantity and price.
    QTest::newRow("decimal comma and half a cent") << QList<Line>{{QStringLiteral("Encre"), QStringLiteral("1"), QStringLiteral("25,125")},
                                                                  {QStringLiteral("Stylos"), QStringLiteral("0,5"), QStringLiteral("3")}}
                                                   << 26.63 << QStringLiteral("26,63") << QList<double>{25.13, 1.5};
}

void TestOrders::linesGiveTheOrdersTotal()
{
    QFETCH(QList<Line>, lines);
    QFETCH(double, amountHT);
    QFETCH(QString, shown);
    QFETCH(QList<double>, totals);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    // Choosing the supplier stores the header, which is order id 1 on the base seed, so the lines
    // below belong to order 1.
    TC_bcF *editor = newOrderFor(QStringLiteral("Papeterie Benali"));
    for (const Line &line : std::as_const(lines))
        typeOrderLine(editor, line.product, line.quantity, line.price);
    // No dialog may appear while the lines are typed. On failure, the message lists every shown
    // text joined by "|".
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));

    QCOMPARE(value(program, QStringLiteral("orders"), 1, QStringLiteral("amountHT")).toDouble(), amountHT);
    QCOMPARE(editor->DBText5->text(), shown);
    QCOMPARE(count(program, QStringLiteral("R_orders where id_commande = 1")), int(lines.size()));
    // The lines are expected as R_orders ids 1, 2, 3 in the order they were typed.
    for (int i = 0; i < totals.size(); ++i)
        QCOMPARE(value(program, QStringLiteral("R_orders"), i + 1, QStringLiteral("total")).toDouble(), totals.at(i));
}

void TestOrders::changedQuantityCountsAtTheNextLine()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TC_bcF *editor = newOrderFor(QStringLiteral("Papeterie Benali"));
    typeOrderLine(editor, QStringLiteral("Toner"), QStringLiteral("1"), QStringLiteral("100"));
    QCOMPARE(value(program, QStringLiteral("orders"), 1, QStringLiteral("amountHT")).toDouble(), 100.0);

    // The quantity changed and left without Enter: "Ajouter un Article" stores it with its total.
    sales::typeInCellWithoutEnter(editor->DBGridEh1, 0, QStringLiteral("qte_com"), QStringLiteral("4"));
    QTest::mouseClick(editor->add, Qt::LeftButton);
    // 4 × 100 gives both the line total and the order total, so add stores the pending edit before
    // it appends the new line.
    QCOMPARE(value(program, QStringLiteral("R_orders"), 1, QStringLiteral("total")).toDouble(), 400.0);
    QCOMPARE(value(program, QStringLiteral("orders"), 1, QStringLiteral("amountHT")).toDouble(), 400.0);
    QCOMPARE(editor->DBText5->text(), QStringLiteral("400,00"));
    // The new line waits for its designation: Enter on it says so and stores nothing.
    QTest::keyClick(editor->DBGridEh1->view(), Qt::Key_Return);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Remplir la designation !")});
    // The refused Enter left the count of stored lines at one, so the blank line was never
    // written.
    QCOMPARE(count(program, QStringLiteral("R_orders")), 1);
}

void TestOrders::saveSweepsEmptyLinesAndShowsTheView()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TC_bcF *editor = newOrderFor(QStringLiteral("Papeterie Benali"));
    typeOrderLine(editor, QStringLiteral("Toner"), QStringLiteral("2"), QStringLiteral("100"));
    // Two lines left without a designation go with the save.
    QTest::mouseClick(editor->add, Qt::LeftButton);
    QTest::mouseClick(editor->add, Qt::LeftButton);
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    QCOMPARE(count(program, QStringLiteral("R_orders")), 1);
    QCOMPARE(value(program, QStringLiteral("orders"), 1, QStringLiteral("amountHT")).toDouble(), 200.0);
    QVERIFY(!editor->isVisible());
    // Saving closes the editor and opens the view on the saved order, with the reference and year
    // in its caption.
    QVERIFY(shw_comF->isVisible());
    QCOMPARE(shw_comF->orderId(), 1);
    QCOMPARE(shw_comF->captionPath(), QStringLiteral("Commandes/BDC0001/") + year());
}

void TestOrders::convertedOrderIsUnlinkedOnlyWhenConfirmed_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestOrders::convertedOrderIsUnlinkedOnlyWhenConfirmed()
{
    QFETCH(bool, answer);
    fixture::Program program;
    // Order 3 converted into expense 8; order 4 into expense 9, which stays linked.
    program.seed(kSeed + orderRow(3, 1, 1, QStringLiteral("Converti"), 300) + orderLine(1, 3, QStringLiteral("Toner"), 3, 100)
                 + orderRow(4, 2, 1, QStringLiteral("Converti"), 50) + expenseRow(8, 1, 300, 3) + expenseRow(9, 2, 50, 4));
    program.start();
    // The answer is set before the click, so the warning's question is answered as soon as it is
    // asked.
    fixture::answerQuestions(answer ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    Tlist_comF *list = openOrderList();
    // Button index 1 on the row opens the editor. The warning is shown first because the order is
    // "Converti".
    sales::clickDocumentRow(list, QStringLiteral("BDC0001/25"), 1);

    // The same single warning appears whatever the answer.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Ce Bon est associé à une dépense, si vous décidez de le "
                                                                   "modifier, l'association sera perdue")});
    QCOMPARE(C_bcF->isVisible(), answer);
    // "Yes" sets the order back to "Normal" and writes "0" into the expense's id_commande. "No"
    // leaves both as seeded and keeps the editor hidden.
    QCOMPARE(value(program, QStringLiteral("orders"), 3, QStringLiteral("etat")).toString(),
             answer ? QStringLiteral("Normal") : QStringLiteral("Converti"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 8, QStringLiteral("id_commande")).toString(),
             answer ? QStringLiteral("0") : QStringLiteral("3"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 9, QStringLiteral("id_commande")).toString(), QStringLiteral("4"));
    // The check filtered no list: the expense list still shows every expense.
    QVERIFY(!DM->Expenses->isFiltered());
    // Only a confirmed edit opens the editor, so the remaining checks apply to "Yes" alone.
    if (!answer)
        return;
    QCOMPARE(C_bcF->captionPath(), QStringLiteral("Commandes/BDC0001/25 /Modifier"));
    QCOMPARE(C_bcF->RzLabel1->text(), QStringLiteral("edit"));
    // The grid shows exactly the one line seeded for order 3.
    QCOMPARE(C_bcF->DBGridEh1->visibleRowNumbers().size(), 1);
    QVERIFY(C_bcF->add->isEnabled());
    // Asked once: the order is no longer linked.
    QTest::mouseClick(C_bcF->AdvSmoothButton1, Qt::LeftButton);
    // Clearing here lets the next check see only what the second click shows. Because the order is
    // now "Normal", it opens straight into the editor with no question.
    ui::Dialogs::clearShown();
    sales::clickDocumentRow(list, QStringLiteral("BDC0001/25"), 1);
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    QVERIFY(C_bcF->isVisible());
}

void TestOrders::deleteTakesTheLinesAndUnlinksTheExpense_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestOrders::deleteTakesTheLinesAndUnlinksTheExpense()
{
    QFETCH(bool, answer);
    fixture::Program program;
    // Order 3 carries two lines and expense 8. Order 4 carries one line and no expense, as the
    // control for what must survive.
    program.seed(kSeed + orderRow(3, 1, 1, QStringLiteral("Converti"), 300) + orderLine(1, 3, QStringLiteral("Toner"), 3, 100)
                 + orderLine(2, 3, QStringLiteral("Papier"), 1, 0) + orderRow(4, 2, 1, QStringLiteral("Normal"), 10)
                 + orderLine(3, 4, QStringLiteral("Encre"), 1, 10) + expenseRow(8, 1, 300, 3));
    program.start();
    fixture::answerQuestions(answer ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    Tlist_comF *list = openOrderList();
    // Button index 2 on the first row asks to delete order 3.
    sales::clickDocumentRow(list, QStringLiteral("BDC0001/25"), 2);

    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Voulez-vous vraiment supprimer cette commande")});
    // "Yes" removes order 3 together with its two lines and keeps order 4 and its line. "No"
    // leaves both orders and all three lines.
    QCOMPARE(count(program, QStringLiteral("orders")), answer ? 1 : 2);
    QCOMPARE(count(program, QStringLiteral("R_orders where id_commande = 3")), answer ? 0 : 2);
    QCOMPARE(count(program, QStringLiteral("R_orders where id_commande = 4")), 1);
    // The expense stays, naming no order once its order is gone.
    QCOMPARE(count(program, QStringLiteral("Expenses")), 1);
    // The expense row itself is never deleted. With "Yes", its id_commande becomes "0", and with
    // "No", it keeps order 3.
    QCOMPARE(value(program, QStringLiteral("Expenses"), 8, QStringLiteral("id_commande")).toString(),
             answer ? QStringLiteral("0") : QStringLiteral("3"));
    // The list grid is refreshed after the deletion, so only BDC0002/25 remains after "Yes".
    QCOMPARE(fixture::gridColumn(list->DBGridEh1, QStringLiteral("reference")),
             answer ? QStringList{QStringLiteral("BDC0002/25")}
                    : QStringList({QStringLiteral("BDC0001/25"), QStringLiteral("BDC0002/25")}));
}

TARVENTO_TEST_MAIN(TestOrders)
#include "tst_orders.moc"
