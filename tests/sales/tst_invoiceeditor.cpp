// The invoice editor as a user drives it: lines typed or picked, their amounts and the invoice's
// totals, the stamp and the words; deletion, the empty-line sweep, save and back; number cells.

#include <ProgramTestMain.h>
#include "PaidInvariant.h"
#include "SalesFixture.h"

#include <PaymentDialog.h>

#include <db/Values.h>
#include <report/PreviewWidget.h>
#include <rules/AmountInWords.h>

#include <QLocale>

using namespace sales;

namespace {

// A new invoice for Sarl Atlas, its header stored: the editor on invoice 1.
Tc_factF *invoiceForAtlas()
{
    // newInvoice only opens the editor; choosing the client is what stores the header, as
    // headerPostNeedsAClient shows by counting Invoices before and after the choice, so every
    // caller finds invoice 1 stored.
    Tc_factF *editor = newInvoice();
    choose(editor->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
    return editor;
}

// Ten cans at 3200, VAT 19, with one extra tax of 10 per cent.
const QString kCans = QStringLiteral(
    "insert into Products (id, label, unit, prix, tva, notApplicableToStamp) values (4, 'Canette', 'u', 3200, '19', '1');"
    "insert into relation_pro (id_relation, id_produit, id_taxes, valeur, total_taxes) values (3, 4, 1, 10, 320);");

// The text printed by the object `name` of the first page (the value cells of the totals).
QString printedValue(const report::PreparedReport &pages, const QString &name)
{
    // Exactly one object of that name is expected on page 0; any other count comes back as a text
    // like "<0 items>", so the QCOMPARE fails showing the count instead of matching by chance.
    const QList<const report::PreparedItem *> items = pages.itemsNamed(0, name);
    return items.size() == 1 ? items.first()->lines.join(QLatin1Char(' ')) : QStringLiteral("<%1 items>").arg(items.size());
}

// Reads one column of one line through the program's own query on the file, so a line still
// pending in DM->InvoiceProducts is not seen; the tests rely on that to tell stored from unstored.
QVariant lineValue(fixture::Program &program, qint64 lineId, const QString &column)
{
    return program.scalar(QStringLiteral("select %1 from InvoiceProducts where id = %2").arg(column).arg(lineId));
}

} // namespace

// Each test builds, seeds and starts its own fixture::Program and ends with QVERIFY_PAID_INVARIANT
// on the database file, so the invariant is checked after whatever the test drove.
class TestInvoiceEditor : public QObject
{
    Q_OBJECT
private slots:
    // Clears the recorded dialogs so that shownTexts() in each test holds only what that test made
    // appear.
    void init() { ui::Dialogs::clearShown(); }

    void totalsThroughTheEditor_data();
    void totalsThroughTheEditor();
    void wordsBeyondTheirLimitAreRefusedWithAMessage();
    void productTaxesReachThePrintedTotal_data();
    void productTaxesReachThePrintedTotal();
    void amountsPastTheLimitAreRefused_data();
    void amountsPastTheLimitAreRefused();
    void pendingLineIsStoredWithItsAmounts_data();
    void pendingLineIsStoredWithItsAmounts();
    void writesGoToTheDocumentKeptById();
    void lineWithoutDesignationIsRefused();
    void deletingTheLastLineLeavesTheStampAlone();
    void deleteAnsweredNoRecomputesTheCurrentLine();
    void saveSweepsEmptyLinesAndEndsOnTheInvoiceView();
    void backKeepsTheStoredHeader();
    void headerPostNeedsAClient();
    void paymentModeChangeMovesTheStamp_data();
    void paymentModeChangeMovesTheStamp();
    void paidWhileTheEditorIsOpen_data();
    void paidWhileTheEditorIsOpen();
    void pickerFillsThePendingLine_data();
    void pickerFillsThePendingLine();
    void pickerBackDropsThePendingLine();
    void pickAfterTheEditorIsGoneDoesNothing();
    void numberCellsTakeOnlyNumbers_data();
    void numberCellsTakeOnlyNumbers();
    void datesTypedOnTheKeyboard_data();
    void datesTypedOnTheKeyboard();
    void numberCellLeftOtherwiseSaysSo();
};

void TestInvoiceEditor::totalsThroughTheEditor_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("stamp");

    // 3 x 100 = 300 before VAT, plus 19 per cent, 57, gives 357; on credit no stamp is added.
    QTest::newRow("3 x 100 at 19") << QStringLiteral("A terme") << QStringLiteral("100") << QStringLiteral("19") << 357.0 << 0.0;
    QTest::newRow("3570 on credit") << QStringLiteral("A terme") << QStringLiteral("1000") << QStringLiteral("19") << 3570.0 << 0.0;
    QTest::newRow("3570 cash") << QStringLiteral("Espèce") << QStringLiteral("1000") << QStringLiteral("19") << 3570.0 << 36.0;
    // The price carries a decimal comma: 3 x 99.9966667 = 299.9900001, kept as 299.99, just under
    // 300, so the stamp is the 5 rather than one per cent.
    QTest::newRow("299.99 cash") << QStringLiteral("Espèce") << QStringLiteral("99,9966667") << QStringLiteral("0") << 299.99 << 5.0;
    QTest::newRow("300 cash") << QStringLiteral("Espèce") << QStringLiteral("100") << QStringLiteral("0") << 300.0 << 3.0;
    // A decimal point this time: 3 x 9999.99666 = 29999.98998, kept as 29999.99, the last amount
    // expected at one per cent, 300.
    QTest::newRow("29999.99 cash") << QStringLiteral("Espèce") << QStringLiteral("9999.99666") << QStringLiteral("0") << 29999.99 << 300.0;
    QTest::newRow("30000 cash") << QStringLiteral("Espèce") << QStringLiteral("10000") << QStringLiteral("0") << 30000.0 << 450.0;
    QTest::newRow("99999.99 cash") << QStringLiteral("Espèce") << QStringLiteral("33333,33") << QStringLiteral("0") << 99999.99 << 1500.0;
    // The thousands grouped by a space and a decimal comma: 3 x 33333.334 = 100000.002, kept as
    // 100000, where the expected stamp becomes 2000.
    QTest::newRow("100000 cash") << QStringLiteral("Espèce") << QStringLiteral("33 333,334") << QStringLiteral("0") << 100000.0 << 2000.0;
    QTest::newRow("0 cash") << QStringLiteral("Espèce") << QStringLiteral("0") << QStringLiteral("0") << 0.0 << 5.0;
}

// The payment mode is chosen before the line is typed, so the stamp is worked out when the line's
// amounts reach the invoice.
void TestInvoiceEditor::totalsThroughTheEditor()
{
    QFETCH(QString, mode);
    QFETCH(QString, price);
    QFETCH(QString, vat);
    QFETCH(double, amount);
    QFETCH(double, stamp);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    choose(editor->RzDBComboBox1, mode);
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("3"), price, vat);
    // No row, not even the zero or the amounts on a stamp boundary, may make a message appear.
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());

    // For "3570 cash" total is 3570 + 36 = 3606; with nothing paid the remainder m_reste must
    // equal it.
    const double total = amount + stamp;
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), amount);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), stamp);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), total);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), total);
    // The words are those of the total with its stamp, not of the amount alone.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), rules::documentWords(total));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("paymentMode")).toString(), mode);
    // With a single line, the line's total_TTC equals the invoice's amount.
    QCOMPARE(lineValue(program, 1, QStringLiteral("total_TTC")).toDouble(), amount);
    // What the user sees, French style whatever the machine's locale.
    QCOMPARE(editor->DBText6->text(), db::formatAmount(amount));
    // isVisibleTo(editor) checks the stamp fields against the editor, so the answer holds whether
    // or not the editor window itself is on screen; both are shown only when a stamp is owed.
    QCOMPARE(editor->DBText8->isVisibleTo(editor), stamp != 0);
    QCOMPARE(editor->DBText13->isVisibleTo(editor), stamp != 0);
    if (stamp != 0)
        QCOMPARE(editor->DBText13->text(), db::formatAmount(total));
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("edit"));
    // The last check of every test: the file must keep the paid invariant whatever was driven
    // before.
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// 2147483648 is 2^31, one more than the largest 32-bit signed integer; the test expects the total
// stored in full while the words are left empty and the limit message is shown.
void TestInvoiceEditor::wordsBeyondTheirLimitAreRefusedWithAMessage()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Immeuble"), QStringLiteral("1"), QStringLiteral("2147483648"), QStringLiteral("0"));
    // The refusal expected is the text rules::amountInWordsLimitMessage gives, not a fixed string,
    // so both follow the same source.
    QVERIFY(ui::Dialogs::shownTexts().contains(rules::amountInWordsLimitMessage()));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), 2147483648.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), QString());
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Each row lists the invoice's six totals in the order given for the totals column; an empty
// discount means no amount is entered. The discount lowers the amount before VAT and so its VAT,
// 31900 x 0.19 = 6061, while the product taxes stay 3200.
void TestInvoiceEditor::productTaxesReachThePrintedTotal_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QList<double>>("totals"); // amountHT, totalTVA, taxes, amount, stamp, total_p

    // 10 x 3200 = 32000, VAT 6080, taxes 10 x 3200 x 10 / 100 = 3200 (not one can's 320): 41280.
    QTest::newRow("ten cans") << QStringLiteral("A terme") << QString()
                              << QList<double>{32000, 6080, 3200, 41280, 0, 41280};
    // A discount of 100: 31900, its VAT 6061, the taxes still owed: 41161; cash 1.5 % (617.415).
    QTest::newRow("ten cans, discount 100, cash") << QStringLiteral("Espèce") << QStringLiteral("100")
                                                  << QList<double>{31900, 6061, 3200, 41161, 617, 41778};
}

// The line is filled by the picker, then its quantity set to 10; the relation row gives 320 of
// taxes per can, so the line's taxes become 10 x 320 = 3200.
void TestInvoiceEditor::productTaxesReachThePrintedTotal()
{
    QFETCH(QString, mode);
    QFETCH(QString, discount);
    QFETCH(QList<double>, totals);

    fixture::Program program;
    program.seed(kSeed + kCans);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    choose(editor->RzDBComboBox1, mode);
    // The new line must be started with add before the picker is opened, so the picked product
    // fills that pending line.
    QTest::mouseClick(editor->add, Qt::LeftButton);
    openPicker(editor);
    pick(QStringLiteral("Canette"));
    typeInCell(editor->DBGridEh1, currentGridRow(editor->DBGridEh1), QStringLiteral("quantity"), QStringLiteral("10"));
    // The discount goes through enterAmount on Ajouterunpaiment1, which must report success before
    // any total is read.
    if (!discount.isEmpty())
        QVERIFY(enterAmount(editor->Ajouterunpaiment1, discount));
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());

    // The line itself is not touched by the invoice discount: its TTC stays 32000 + 6080 + 3200 =
    // 41280 in both rows.
    QCOMPARE(lineValue(program, 1, QStringLiteral("taxes")).toDouble(), 3200.0);
    QCOMPARE(lineValue(program, 1, QStringLiteral("total_TTC")).toDouble(), 41280.0);
    const QStringList columns{QStringLiteral("amountHT"), QStringLiteral("totalTVA"), QStringLiteral("taxes"),
                              QStringLiteral("amount"), QStringLiteral("stamp"), QStringLiteral("total_p")};
    // Compares the six stored columns one by one with the row's list, in the order the data
    // function gives them.
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(invoiceValue(program, 1, columns.at(i)).toDouble(), totals.at(i));
    // Nothing is paid, so the remainder equals the last figure, total_p, stamp included.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), totals.last());
    QCOMPARE(editor->DBText12->text(), db::formatAmount(3200));
    QCOMPARE(editor->DBText6->text(), db::formatAmount(totals.at(3)));

    // The printed invoice: its rows add up to its total (HT + TVA + product taxes = TTC).
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    QVERIFY(shw_factF->isVisible());
    const report::PreparedReport &printed = shw_factF->frxPreview1->report();
    // Builds the printed form of an amount: two decimals, a comma and " DZD"; 41161 gives
    // "41161,00 DZD".
    const auto amountText = [](double value) { return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) + QStringLiteral(" DZD"); };
    // Memo25, Memo27, Memo57 and Memo24 hold the amount before VAT, the VAT, the product taxes and
    // the amount; Memo65, the total with stamp, is only compared when a stamp is owed.
    QCOMPARE(printedValue(printed, QStringLiteral("Memo25")), amountText(totals.at(0)));
    QCOMPARE(printedValue(printed, QStringLiteral("Memo27")), amountText(totals.at(1)));
    QCOMPARE(printedValue(printed, QStringLiteral("Memo57")), amountText(3200));
    QCOMPARE(printedValue(printed, QStringLiteral("Memo24")), amountText(totals.at(3)));
    if (totals.at(4) != 0)
        QCOMPARE(printedValue(printed, QStringLiteral("Memo65")), amountText(totals.at(5)));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// In the first row the only line is refused, so nothing is stored and total_p stays 0. In the
// second the first line is stored, 5e16 before VAT and 5e16 x 1.19 = 5.95e16 in total, and the
// second is refused because the sum passes the limit.
void TestInvoiceEditor::amountsPastTheLimitAreRefused_data()
{
    QTest::addColumn<QStringList>("prices"); // one line each, 1 at VAT 19
    QTest::addColumn<double>("storedHT");    // what the stored lines hold afterwards
    QTest::addColumn<double>("total_p");

    // 9e16 + 19 % wrapped round to -77 367 440 737 095 488.
    QTest::newRow("1 x 9e16 at 19 %") << QStringList{QStringLiteral("90000000000000000")} << 0.0 << 0.0;
    // Each line fits, their sum does not (it wrapped round to a negative total_p).
    QTest::newRow("two lines of 5e16") << QStringList{QStringLiteral("50000000000000000"), QStringLiteral("50000000000000000")}
                                       << 5e16 << 5.95e16;
}

// typeLine is given no VAT here, so each line takes the 19 per cent a new line starts with.
void TestInvoiceEditor::amountsPastTheLimitAreRefused()
{
    QFETCH(QStringList, prices);
    QFETCH(double, storedHT);
    QFETCH(double, total_p);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    for (const QString &price : prices)
        typeLine(editor, QStringLiteral("Lingot"), QStringLiteral("1"), price);

    // Said once, with the message of a line's product; the price typed stays in the line for the
    // user to correct, and the file holds what it held before that entry.
    QCOMPARE(ui::Dialogs::shownTexts().count(QStringLiteral("Montant hors limites")), 1);
    // The refused line stays open for editing with the last price typed, so the user can correct
    // it.
    QVERIFY(DM->InvoiceProducts->isEditing());
    QCOMPARE(DM->InvoiceProducts->value(QStringLiteral("prix")).toDouble(), prices.last().toDouble());
    // The sum of stored lines shows what was kept: 0 when the single line was refused, 5e16 when
    // only the first of two was.
    QCOMPARE(program.scalar(QStringLiteral("select sum(total_HT) from InvoiceProducts")).toDouble(), storedHT);
    // No negative total, the result of the wrap round, may reach the file.
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where total_TTC < 0")), 0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), total_p);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), total_p);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Each row leaves the edited line in a different way: the add button, a move to the other line,
// save, or back.
void TestInvoiceEditor::pendingLineIsStoredWithItsAmounts_data()
{
    QTest::addColumn<QString>("leaving");
    QTest::newRow("Ajouter un Article") << QStringLiteral("add");
    QTest::newRow("another line") << QStringLiteral("row");
    QTest::newRow("SAUVEGARDER") << QStringLiteral("save");
    QTest::newRow("back") << QStringLiteral("back");
}

// Two lines are stored first: Sable 1 x 10 at 0 per cent and Ciment 3 x 100, 300 before VAT, 310
// together.
void TestInvoiceEditor::pendingLineIsStoredWithItsAmounts()
{
    QFETCH(QString, leaving);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Sable"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"));
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("3"), QStringLiteral("100"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 310.0);

    // The quantity changed and left with Tab: no recalculation yet.
    const int row = fixture::rowOf(editor->DBGridEh1, QStringLiteral("label"), QStringLiteral("Ciment"));
    // The quantity is changed to 5 and the cell left without Enter, so the invoice still reads 310
    // until the line is left.
    typeInCellWithoutEnter(editor->DBGridEh1, row, QStringLiteral("quantity"), QStringLiteral("5"));
    QVERIFY(DM->InvoiceProducts->isEditing());
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 310.0);

    if (leaving == QLatin1String("add"))
        QTest::mouseClick(editor->add, Qt::LeftButton);
    else if (leaving == QLatin1String("row"))
        QTest::keyClick(editor->DBGridEh1->view(), row == 0 ? Qt::Key_Down : Qt::Key_Up);
    else if (leaving == QLatin1String("save"))
        QTest::mouseClick(editor->okay, Qt::LeftButton);
    else
        QTest::mouseClick(editor->AdvSmoothButton1, Qt::LeftButton);

    // Whatever way the line was left, Ciment must be stored as 5 x 100 = 500, and 595 with its 19
    // per cent; the invoice then holds 10 + 500 = 510 before VAT and 10 + 595 = 605 in total.
    QCOMPARE(program.scalar(QStringLiteral("select total_HT from InvoiceProducts where label = 'Ciment'")).toDouble(), 500.0);
    QCOMPARE(program.scalar(QStringLiteral("select total_TTC from InvoiceProducts where label = 'Ciment'")).toDouble(), 595.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 510.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), 605.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), rules::documentWords(605));
    // Only add starts a new line: it must be pending with the next id and VAT 19, while the file
    // still holds the two stored lines.
    if (leaving == QLatin1String("add")) {
        // The new line is pending with its defaults, not stored.
        QCOMPARE(DM->InvoiceProducts->state(), db::Query::State::Insert);
        QCOMPARE(DM->InvoiceProducts->value(QStringLiteral("id")).toInt(), 3);
        QCOMPARE(DM->InvoiceProducts->value(QStringLiteral("tva")).toInt(), 19);
        QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 2);
    }
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Invoice 2 is opened from the list, then the shared DM->Invoices is moved to invoice 1 as another
// page would; the line typed afterwards must still go to invoice 2, the one the editor keeps by
// id.
void TestInvoiceEditor::writesGoToTheDocumentKeptById()
{
    fixture::Program program;
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé")) + invoiceRow(2, 2, 1, QStringLiteral("Non payé")));
    program.start();
    openInvoiceList();
    clickDocumentRow(list_factF, QStringLiteral("FAC0002/25"), 1);
    QCOMPARE(c_factF->documentId(), 2);
    // Another page moves the shared invoices to another row meanwhile.
    DM->Invoices->cancel();
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 1));
    // One Ciment at 100 with 19 per cent gives 119, expected on invoice 2 while invoice 1 keeps an
    // amount of 0.
    typeLine(c_factF, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("100"));
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("amount")).toDouble(), 119.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 0.0);
    QCOMPARE(program.scalar(QStringLiteral("select invoice_id from InvoiceProducts")).toInt(), 2);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// A price typed in a new line with no designation is refused with a message; nothing is stored and
// the line stays open.
void TestInvoiceEditor::lineWithoutDesignationIsRefused()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    QTest::mouseClick(editor->add, Qt::LeftButton);
    typeInCell(editor->DBGridEh1, currentGridRow(editor->DBGridEh1), QStringLiteral("prix"), QStringLiteral("70"));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Remplir la designation !")});
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 0);
    QVERIFY(DM->InvoiceProducts->isEditing());
    // Enter with no line being edited recalculates nothing.
    DM->InvoiceProducts->cancel();
    ui::Dialogs::clearShown();
    QTest::keyClick(editor->DBGridEh1->view(), Qt::Key_Return);
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// In cash, 10 x 100 with 19 per cent gives 1190, one per cent of which is 11.9, stored as a stamp
// of 12.
void TestInvoiceEditor::deletingTheLastLineLeavesTheStampAlone()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    // The answer Yes is set before anything asks, so the delete question is answered without
    // waiting on a modal box.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    Tc_factF *editor = invoiceForAtlas();
    choose(editor->RzDBComboBox1, QStringLiteral("Espèce"));
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("10"), QStringLiteral("100"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), 12.0);

    // The question text checked next shows that this row button asks to delete the line.
    fixture::clickRowButton(editor->DBGridEh1, 0, 1);
    QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer ! "));
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 0);
    // With no line left the amount is 0, yet the stamp falls back to 5, as the "0 cash" row of the
    // totals expects, and total, remainder and words ("Cinq") all follow it.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 0.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), 5.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), 5.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 5.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), QStringLiteral("Cinq"));
    // After deleting, no empty line may be started, or it would draw the designation refusal
    // checked next.
    QVERIFY(!DM->InvoiceProducts->isEditing()); // no empty line started
    QVERIFY(!ui::Dialogs::shownTexts().contains(QStringLiteral("Remplir la designation !")));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Ciment 2 x 100 is stored as 200, then its price changed to 150 without Enter.
void TestInvoiceEditor::deleteAnsweredNoRecomputesTheCurrentLine()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("2"), QStringLiteral("100"));
    // The price changed without Enter, then "Click to delete" answered No.
    typeInCellWithoutEnter(editor->DBGridEh1, 0, QStringLiteral("prix"), QStringLiteral("150"));
    fixture::answerQuestions(ui::Dialogs::Answer::No);
    fixture::clickRowButton(editor->DBGridEh1, 0, 1);
    // Answering No keeps the line, and the pending price is worked into it: 2 x 150 = 300 before
    // VAT, 357 with 19 per cent.
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 1);
    QCOMPARE(lineValue(program, 1, QStringLiteral("total_HT")).toDouble(), 300.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 357.0);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The invoice gets Ciment 1 x 100 at 19, 119, then three lines with no designation, then Sable 2 x
// 50 at 9, 109, then one more pending line.
void TestInvoiceEditor::saveSweepsEmptyLinesAndEndsOnTheInvoiceView()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("100"));
    // Three lines without designation in a row, one of them with a price, and one pending.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(editor->add, Qt::LeftButton);
        // The middle blank line gets a price, so the sweep must drop a line without designation
        // even when it carries an amount.
        if (i == 1)
            typeInCell(editor->DBGridEh1, currentGridRow(editor->DBGridEh1), QStringLiteral("prix"), QStringLiteral("50"));
    }
    typeLine(editor, QStringLiteral("Sable"), QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("9"));
    QTest::mouseClick(editor->add, Qt::LeftButton);

    // Save must leave only the two named lines, 119 + 109 = 228.
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where label is null or label = ''")), 0);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 2);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 228.0); // 119 + 109
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), rules::documentWords(228));
    // The editor is closed and its save button disabled, so it cannot be pressed a second time.
    QVERIFY(!editor->isVisible());
    QVERIFY(!editor->okay->isEnabled());
    // The saved invoice in its view, as it prints; the list beneath with its tiles read again.
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 1);
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/") + invoiceValue(program, 1, QStringLiteral("reference")).toString());
    QVERIFY(shw_factF->frxPreview1->report().texts(0).contains(QStringLiteral("Sable")));
    // With one invoice, the list's tiles read 228, its amount, and 200, the 100 + 100 before VAT.
    QCOMPARE(list_factF->DBText2->text(), db::formatAmount(228));
    QCOMPARE(list_factF->DBText4->text(), db::formatAmount(200));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// A new line is started and then the editor left by back, without typing anything.
void TestInvoiceEditor::backKeepsTheStoredHeader()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    QTest::mouseClick(editor->add, Qt::LeftButton);
    QTest::mouseClick(editor->AdvSmoothButton1, Qt::LeftButton);
    // The header stays as it was stored, unpaid, with the reference the editor showed, and the
    // pending line is not stored.
    QVERIFY(!editor->isVisible());
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("reference")).toString(), editor->DBEditEh2->text());
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 0.0);
    // The invoice is still found in the list by that reference.
    QVERIFY(fixture::rowOf(list_factF->DBGridEh1, QStringLiteral("reference"), editor->DBEditEh2->text()) >= 0);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The editor's button is clicked directly, before any client is chosen.
void TestInvoiceEditor::headerPostNeedsAClient()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = newInvoice();
    editor->RzShapeButton2->click();
    // The refusal names the empty fields, the client field turns red and no invoice is stored.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Saisissez les champs vide !")});
    QVERIFY(fixture::isRed(editor->DBLookupComboboxEh1));
    QCOMPARE(count(program, QStringLiteral("Invoices")), 0);
    // Choosing the client afterwards clears the red and stores the invoice.
    choose(editor->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
    QVERIFY(!fixture::isRed(editor->DBLookupComboboxEh1));
    QCOMPARE(count(program, QStringLiteral("Invoices")), 1);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// In both rows the amount is 10 x 100 with 19 per cent, 1190; moving to cash adds 12, one per cent
// of 1190 rounded, and moving away from cash removes the stamp.
void TestInvoiceEditor::paymentModeChangeMovesTheStamp_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("stamp");
    QTest::addColumn<bool>("stampShown");

    QTest::newRow("to cash") << QStringLiteral("A terme") << QStringLiteral("Espèce") << 12.0 << true;
    QTest::newRow("from cash") << QStringLiteral("Espèce") << QStringLiteral("Chèque") << 0.0 << false;
}

void TestInvoiceEditor::paymentModeChangeMovesTheStamp()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, stamp);
    QFETCH(bool, stampShown);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    choose(editor->RzDBComboBox1, from);
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("10"), QStringLiteral("100")); // amount 1190
    // The mode is changed after the line, so the stamp must be worked out again from the stored
    // amount.
    choose(editor->RzDBComboBox1, to);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("paymentMode")).toString(), to);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), stamp);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), 1190 + stamp);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 1190 + stamp);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), rules::documentWords(1190 + stamp));
    QCOMPARE(editor->DBText8->isVisibleTo(editor), stampShown);
    QCOMPARE(editor->DBText13->isVisibleTo(editor), stampShown);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// In every row the 500 paid stays in m_verse and the remainder becomes total_p minus 500: for "a
// line typed", 1299 - 500 = 799.
void TestInvoiceEditor::paidWhileTheEditorIsOpen_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("total_p"); // after the action; 500 is paid

    QTest::newRow("a line typed") << QStringLiteral("line") << 1299.0; // 1190 + 2 x 50 at 9 %
    QTest::newRow("cash chosen") << QStringLiteral("cash") << 1202.0;   // 1190 + a stamp of 12
    QTest::newRow("saved") << QStringLiteral("save") << 1190.0;
    QTest::newRow("a discount of 90") << QStringLiteral("discount") << 1082.9; // 910 + 172.90 of VAT
}

// The editor holds 1190 when a payment of 500 is recorded from the invoice's view, leaving 690
// owed.
void TestInvoiceEditor::paidWhileTheEditorIsOpen()
{
    QFETCH(QString, action);
    QFETCH(double, total_p);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("10"), QStringLiteral("100")); // 1190
    // The invoice's view lies over the editor and records a payment of 500 on it.
    PaymentDialog::setResponder([](PaymentDialog &dialog) {
        fixture::typeOver(dialog.DBEditEh1, QStringLiteral("500"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    const int recorded = paiment_factF->openFor(1);
    PaymentDialog::setResponder({});
    QCOMPARE(recorded, int(QDialog::Accepted));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 690.0);

    // Back in the editor, the user goes on: the totals are written again, what is paid stays paid.
    if (action == QLatin1String("line"))
        typeLine(editor, QStringLiteral("Sable"), QStringLiteral("2"), QStringLiteral("50"), QStringLiteral("9"));
    else if (action == QLatin1String("cash"))
        choose(editor->RzDBComboBox1, QStringLiteral("Espèce"));
    else if (action == QLatin1String("save"))
        QTest::mouseClick(editor->okay, Qt::LeftButton);
    else
        QVERIFY(enterAmount(editor->Ajouterunpaiment1, QStringLiteral("90")));
    // The texts shown are joined into the failure message, so a failed run says what appeared.
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), total_p);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 500.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), total_p - 500);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The rows expect the picked product's VAT, its flag, the taxes of one unit, the sum of its tax
// rates and the one-unit line's total with VAT and taxes. For Sable, rates of 2 and 3 sum to 5,
// the taxes of a unit are 2.5, and 57 is the unit with its 9 per cent VAT plus those 2.5.
void TestInvoiceEditor::pickerFillsThePendingLine_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("vat");
    QTest::addColumn<QString>("stampFlag");
    QTest::addColumn<double>("taxes");
    QTest::addColumn<double>("rates");
    QTest::addColumn<double>("lineTTC");

    QTest::newRow("no extra tax") << QStringLiteral("Ciment") << 19.0 << QStringLiteral("1") << 0.0 << 0.0 << 119.0;
    // Two tax lines of 2 and 3 per cent: the rates summed; the line's taxes are those of a unit.
    QTest::newRow("two extra taxes") << QStringLiteral("Sable") << 9.0 << QStringLiteral("0") << 2.5 << 5.0 << 57.0;
    QTest::newRow("no VAT written") << QStringLiteral("Gravier") << 0.0 << QStringLiteral("1") << 0.0 << 0.0 << 1000.0;
}

// A first line of 10 at 0 per cent is stored before the picker opens, so the picked line must come
// second, with id 2.
void TestInvoiceEditor::pickerFillsThePendingLine()
{
    QFETCH(QString, product);
    QFETCH(double, vat);
    QFETCH(QString, stampFlag);
    QFETCH(double, taxes);
    QFETCH(double, rates);
    QFETCH(double, lineTTC);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Premier"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"));
    openPicker(editor);
    QCOMPARE(produitF->captionPath(), QStringLiteral("Selectionner un produit "));
    QCOMPARE(produitF->Label3->text(), QStringLiteral("pour facture"));
    QVERIFY(produitF->GG->isVisible());
    // While the picker is open the editor's row button of the first line is disabled.
    QVERIFY(!editor->DBGridEh1->isRowButtonEnabled(0));

    pick(product);
    QVERIFY(!produitF->isVisible());
    QVERIFY(editor->isVisible());
    db::Query *line = DM->InvoiceProducts;
    QCOMPARE(line->state(), db::Query::State::Insert);
    QCOMPARE(line->value(QStringLiteral("label")).toString(), product);
    QCOMPARE(line->value(QStringLiteral("quantity")).toInt(), 1);
    QCOMPARE(line->value(QStringLiteral("tva")).toDouble(), vat);
    // The line's price column is compared with the row's flag string, "1" or "0".
    QCOMPARE(line->value(QStringLiteral("price")).toString(), stampFlag);
    QCOMPARE(line->value(QStringLiteral("taxes")).toDouble(), taxes);
    QCOMPARE(line->value(QStringLiteral("valeur")).toDouble(), rates);
    QCOMPARE(line->value(QStringLiteral("invoice_id")).toInt(), 1);
    QCOMPARE(line->value(QStringLiteral("id")).toInt(), 2);
    // The picked line is pending only: the file still holds the first line alone.
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 1); // not stored before validation

    // Enter stores the picked line; the invoice amount becomes 10 + the line's total, and the
    // taxes field appears only when the line has taxes.
    QTest::keyClick(editor->DBGridEh1->view(), Qt::Key_Return);
    QCOMPARE(lineValue(program, 2, QStringLiteral("total_TTC")).toDouble(), lineTTC);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 10 + lineTTC);
    QCOMPARE(editor->DBText12->isVisibleTo(editor), taxes != 0);
    // Once the line is stored the row button is enabled again.
    QVERIFY(editor->DBGridEh1->isRowButtonEnabled(0));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// GG is clicked to leave the picker without choosing anything.
void TestInvoiceEditor::pickerBackDropsThePendingLine()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Premier"), QStringLiteral("1"), QStringLiteral("10"));
    openPicker(editor);
    QTest::mouseClick(produitF->GG, Qt::LeftButton);
    // The picker closes, GG hides, no line is left pending, the grid is read-only and only the
    // first line remains.
    QVERIFY(!produitF->isVisible());
    QVERIFY(!produitF->GG->isVisible());
    QVERIFY(!DM->InvoiceProducts->isEditing());
    QVERIFY(editor->DBGridEh1->isReadOnly());
    QCOMPARE(fixture::gridColumn(editor->DBGridEh1, QStringLiteral("label")), QStringList{QStringLiteral("Premier")});
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The editor is left by the navigation bar while the picker is open, so a pick made later has no
// editor to fill.
void TestInvoiceEditor::pickAfterTheEditorIsGoneDoesNothing()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Premier"), QStringLiteral("1"), QStringLiteral("10"));
    openPicker(editor);
    // The user leaves by the navigation bar, then comes back to the products from it.
    QTest::mouseClick(MenuF->AdvSmoothButton3, Qt::LeftButton);
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    // The product page still reads "pour facture", yet the pick must do nothing: no message, the
    // page stays, no line pending, one line stored.
    QCOMPARE(produitF->Label3->text(), QStringLiteral("pour facture"));
    pick(QStringLiteral("Ciment"));
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    QVERIFY(produitF->isVisible());
    QVERIFY(!DM->InvoiceProducts->isEditing());
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 1);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Each row types text into one cell of the stored line. A valid stored value means the text is
// taken; an invalid one means it is refused. The shown column is what the grid must show after: "1
// 250,5" is taken as 1250.5 and shown as "1250,5", and a refused cell shows the line's earlier
// value, 1 for quantity and 0 for price.
void TestInvoiceEditor::numberCellsTakeOnlyNumbers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored"); // invalid: refused by name, the cell open on the text
    QTest::addColumn<QString>("shown");

    QTest::newRow("decimal comma") << QStringLiteral("quantity") << QStringLiteral("2,5") << QVariant(2.5) << QStringLiteral("2,5");
    QTest::newRow("decimal point") << QStringLiteral("prix") << QStringLiteral("12.75") << QVariant(12.75) << QStringLiteral("12,75");
    QTest::newRow("grouped thousands") << QStringLiteral("prix") << QStringLiteral("1 250,5") << QVariant(1250.5) << QStringLiteral("1250,5");
    QTest::newRow("sign kept") << QStringLiteral("quantity") << QStringLiteral("-2") << QVariant(-2) << QStringLiteral("-2");
    QTest::newRow("VAT from its list") << QStringLiteral("tva") << QStringLiteral("9") << QVariant(9) << QStringLiteral("9");
    QTest::newRow("letters") << QStringLiteral("quantity") << QStringLiteral("abc") << QVariant() << QStringLiteral("1");
    QTest::newRow("letters after digits") << QStringLiteral("prix") << QStringLiteral("12x") << QVariant() << QStringLiteral("0");
    QTest::newRow("exponent") << QStringLiteral("quantity") << QStringLiteral("1e5") << QVariant() << QStringLiteral("1");
    QTest::newRow("not a number") << QStringLiteral("prix") << QStringLiteral("NaN") << QVariant() << QStringLiteral("0");
    QTest::newRow("twenty digits") << QStringLiteral("prix") << QStringLiteral("12345678901234567890") << QVariant()
                                   << QStringLiteral("0");
}

// The line is stored as quantity 1 at price 0, the values a refused entry must leave in place.
void TestInvoiceEditor::numberCellsTakeOnlyNumbers()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("0"));
    // Messages from typing the line are cleared, so only the cell entry's messages are counted.
    ui::Dialogs::clearShown();
    typeInCell(editor->DBGridEh1, 0, field, typed);
    if (stored.isValid()) {
        QVERIFY(ui::Dialogs::shownTexts().isEmpty());
        QCOMPARE(lineValue(program, 1, field).toDouble(), stored.toDouble());
    } else {
        // What was typed is never stored as another number: it is refused by name, once, and the
        // cell stays open on it; the line keeps what it held.
        QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(typed)});
        // The focus is still in the cell's line edit, which must hold the refused text; Escape
        // closes it once checked.
        auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(cell);
        QCOMPARE(cell->text(), typed);
        QCOMPARE(lineValue(program, 1, field).toDouble(), field == QLatin1String("quantity") ? 1.0 : 0.0);
        // The refused text must not have reached the record, so the query is not modified.
        QVERIFY(!DM->InvoiceProducts->isModified());
        QTest::keyClick(cell, Qt::Key_Escape);
    }
    QCOMPARE(editor->DBGridEh1->cellText(0, editor->DBGridEh1->columnIndex(field)), shown);
    // Nothing but a number is taken, whoever writes the cell.
    QAbstractItemModel *model = editor->DBGridEh1->view()->model();
    // viewColumn turns the grid's column index into the model's column, which the two can number
    // differently.
    QVERIFY(!model->setData(model->index(0, editor->DBGridEh1->viewColumn(editor->DBGridEh1->columnIndex(field))),
                            QStringLiteral("douze"), Qt::EditRole));
    QVERIFY(!model->setData(model->index(0, editor->DBGridEh1->viewColumn(editor->DBGridEh1->columnIndex(QStringLiteral("tva")))),
                            7, Qt::EditRole));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}


// Each row names a date field of the editor by its object name and the invoice column it is stored
// in.
void TestInvoiceEditor::datesTypedOnTheKeyboard_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::newRow("Date  Facture ") << QStringLiteral("DBDateTimeEditEh1") << QStringLiteral("createDate");
    QTest::newRow("Date d'échéance") << QStringLiteral("DBDateTimeEditEh2") << QStringLiteral("createdAt");
}

// The eight digits are typed after a click on the day; typeDateAndSave returns the time already
// held, which must be kept with the new date.
void TestInvoiceEditor::datesTypedOnTheKeyboard()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    // Day, month and year typed in a row after a click on the day, then saved.
    const QTime time = typeDateAndSave(editor, field, QStringLiteral("30042026"));
    QVERIFY(!editor->isVisible());
    const QDateTime stored = db::storedDateTime(invoiceValue(program, 1, column));
    // The date must be exactly the one typed and the time the one returned before typing.
    QCOMPARE(stored, QDateTime(QDate(2026, 4, 30), time)); // the time as it was
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The quantity of a stored line of 1 at 100 is given "1e5", which is refused.
void TestInvoiceEditor::numberCellLeftOtherwiseSaysSo()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceForAtlas();
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("100"));
    ui::Dialogs::clearShown();
    const QString refusal = QStringLiteral("'1e5' n'est pas une valeur numérique correcte");

    // Tab keeps the cell open on the text, as Enter does.
    typeInCellWithoutEnter(editor->DBGridEh1, 0, QStringLiteral("quantity"), QStringLiteral("1e5"));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{refusal});
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell);
    QCOMPARE(cell->text(), QStringLiteral("1e5"));

    // Left by a click elsewhere: not stored, and said.
    editor->DBMemoEh1->setFocus();
    QTRY_COMPARE(ui::Dialogs::shownTexts().size(), 2);
    QCOMPARE(ui::Dialogs::shownTexts().last(), refusal);
    // The refused text is neither stored nor shown: quantity stays 1 in the file and in the grid.
    QCOMPARE(lineValue(program, 1, QStringLiteral("quantity")).toDouble(), 1.0);
    QCOMPARE(editor->DBGridEh1->cellText(0, editor->DBGridEh1->columnIndex(QStringLiteral("quantity"))), QStringLiteral("1"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The test class is declared in this source, so its moc output is included right after the main.
TARVENTO_TEST_MAIN(TestInvoiceEditor)
#include "tst_invoiceeditor.moc"
