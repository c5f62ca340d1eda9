// Discount, commission and global tax on an invoice: the "Plus d'actions" entries with their
// single-rate check, the amount dialog, the removal by double click and the hover colour.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <db/Values.h>
#include <rules/AmountInWords.h>

#include <QLocale>
#include <QMouseEvent>

using namespace sales;

namespace {

// Invoice 1 for Sarl Atlas with one line of 1000 at VAT 19 (amountHT 1000, totalTVA 190), paid
// `mode`.
Tc_factF *invoiceOf1000(const QString &mode = QStringLiteral("A terme"))
{
    // The client comes first, then the payment mode, then the line. The expected figures in this
    // file derive from that single line: for example, a discount of 100 leaves 900 HT and 900 × 19
    // % = 171 of VAT.
    Tc_factF *editor = newInvoice();
    choose(editor->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
    choose(editor->RzDBComboBox1, mode);
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("1000"));
    return editor;
}

// The menu entry, the summary value and the header column of an adjustment kind.
struct Adjustment
{
    // The action that opens the amount dialog through enterAmount.
    QAction *entry;
    // The summary text that shows the stored value. Double-clicking it asks to remove the
    // adjustment.
    ui::DBText *value;
    // The invoice header column that invoiceValue reads the stored adjustment from.
    QString column;
};

// Maps a kind key to its three handles. Only "remise" and "commission" are tested explicitly; any
// other string, including the "taxes" key that the data rows use, falls through to the global tax.
Adjustment adjustment(DocumentEditPage *editor, const QString &kind)
{
    if (kind == QLatin1String("remise"))
        return {editor->Ajouterunpaiment1, editor->DBText9, QStringLiteral("discount")};
    if (kind == QLatin1String("commission"))
        return {editor->Consulterladpense1, editor->DBText11, QStringLiteral("commission")};
    return {editor->Ajouteruneremisegnrale1, editor->DBText10, QStringLiteral("taxes_G")};
}

void doubleClick(QWidget *value)
{
    // Double-clicks at the centre of the widget's own rect, so the event lands inside the value
    // whatever its size.
    QTest::mouseDClick(value, Qt::LeftButton, Qt::NoModifier, value->rect().center());
}

} // namespace

class TestAdjustments : public QObject
{
    Q_OBJECT
private slots:
    // Empties the record of shown dialogs so that each test's shownTexts() holds only what that
    // test triggered.
    void init() { ui::Dialogs::clearShown(); }

    void entriesAdjustTheTotals_data();
    void entriesAdjustTheTotals();
    void discountsAccumulate();
    void singleRateCheck();
    void adjustedVatTakesTheStoredLinesRate();
    void dialogWithoutAmountOrNumber();
    void removalRebuildsFromTheStoredLines_data();
    void removalRebuildsFromTheStoredLines();
    void removableValuesTurnRedUnderThePointer();
};

void TestAdjustments::entriesAdjustTheTotals_data()
{
    QTest::addColumn<QString>("mode");
    // Amounts may be written with a comma or a point, as the user would type them; enterAmount
    // receives the text after the colon unchanged.
    QTest::addColumn<QString>("entries"); // kind:amount, in order
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("amountHT");
    QTest::addColumn<double>("totalTVA");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("stamp");

    // Worked through: HT 1000 − 100 = 900, VAT 900 × 19 % = 171, amount 900 + 171 = 1071. On
    // credit there is no stamp.
    QTest::newRow("discount 100") << QStringLiteral("A terme") << QStringLiteral("remise:100") << QStringLiteral("discount")
                                  << 100.0 << 900.0 << 171.0 << 1071.0 << 0.0;
    // The global tax is added to the amount but leaves HT and VAT alone: 900 + 171 + 30 = 1101.
    QTest::newRow("discount after a global tax of 30")
        << QStringLiteral("A terme") << QStringLiteral("taxes:30 remise:100") << QStringLiteral("discount") << 100.0 << 900.0
        << 171.0 << 1101.0 << 0.0;
    // A commission raises the taxed base: 1000 + 200 = 1200 HT, 228 VAT, 1428 in all.
    QTest::newRow("commission 200") << QStringLiteral("A terme") << QStringLiteral("commission:200") << QStringLiteral("commission")
                                    << 200.0 << 1200.0 << 228.0 << 1428.0 << 0.0;
    // The typed 25,125 is stored rounded to the cent as 25.13. The amount becomes 1190 + 25.13 =
    // 1215.13.
    QTest::newRow("global tax of 25.125") << QStringLiteral("A terme") << QStringLiteral("taxes:25,125") << QStringLiteral("taxes_G")
                                          << 25.13 << 1000.0 << 190.0 << 1215.13 << 0.0;
    // Same totals as the first row. Paying "Espèce" adds a stamp of 11, which total_p and m_reste
    // include.
    QTest::newRow("discount paid cash") << QStringLiteral("Espèce") << QStringLiteral("remise:100") << QStringLiteral("discount")
                                        << 100.0 << 900.0 << 171.0 << 1071.0 << 11.0;
    // Entries add up, and a negative one subtracts: 100 − 40 = 60 discount, 940 HT, 940 × 19 % =
    // 178.6 VAT, 1118.6 amount.
    QTest::newRow("negative entry lowers") << QStringLiteral("A terme") << QStringLiteral("remise:100 remise:-40")
                                           << QStringLiteral("discount") << 60.0 << 940.0 << 178.6 << 1118.6 << 0.0;
}

void TestAdjustments::entriesAdjustTheTotals()
{
    QFETCH(QString, mode);
    QFETCH(QString, entries);
    QFETCH(QString, column);
    QFETCH(double, stored);
    QFETCH(double, amountHT);
    QFETCH(double, totalTVA);
    QFETCH(double, amount);
    QFETCH(double, stamp);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceOf1000(mode);
    QString last;
    // Each "kind:amount" token is entered in order. `last` keeps the kind of the final token,
    // whose column and summary value are the ones checked.
    for (const QString &entry : entries.split(QLatin1Char(' '))) {
        last = entry.section(QLatin1Char(':'), 0, 0);
        // enterAmount reports whether the amount was accepted; every entry in these rows must
        // pass.
        QVERIFY(enterAmount(adjustment(editor, last).entry, entry.section(QLatin1Char(':'), 1)));
    }
    // Guards the data table: the row's expected column must be the one the last kind actually maps
    // to.
    QCOMPARE(adjustment(editor, last).column, column);
    // After a successful entry the shared amount dialog is hidden and its Label3 is left empty.
    QVERIFY(!remiseF->isVisible());
    QCOMPARE(remiseF->Label3->text(), QString());
    // The stored value is the accumulated, cent-rounded one, such as 60 after 100 and −40, or
    // 25.13 for 25,125.
    QCOMPARE(invoiceValue(program, 1, column).toDouble(), stored);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), amountHT);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("totalTVA")).toDouble(), totalTVA);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), amount);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), stamp);
    // With no payment yet, both the total to pay and what remains equal the amount plus the stamp.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), amount + stamp);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), amount + stamp);
    // The words always follow the total.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), rules::documentWords(amount + stamp));
    // The adjustment's summary row shows its value, French style.
    ui::DBText *value = adjustment(editor, last).value;
    // isVisibleTo(editor) checks the value shows inside the editor, independently of whether the
    // window itself is shown.
    QVERIFY(value->isVisibleTo(editor));
    QCOMPARE(value->text(), db::formatAmount(stored));

    // Later recalculations (the quantity changed and changed back) give the same totals.
    typeInCell(editor->DBGridEh1, 0, QStringLiteral("quantity"), QStringLiteral("2"));
    // Doubling the quantity must move the stored amount, which proves a recalculation really ran.
    QVERIFY(invoiceValue(program, 1, QStringLiteral("amount")).toDouble() > amount);
    typeInCell(editor->DBGridEh1, 0, QStringLiteral("quantity"), QStringLiteral("1"));
    // Back at quantity 1, the recalculation keeps the adjustment as stored instead of resetting or
    // reapplying it, so the totals match the first pass.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), amount);
    QCOMPARE(invoiceValue(program, 1, column).toDouble(), stored);
}

void TestAdjustments::discountsAccumulate()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceOf1000();
    // Two discounts on the same entry add up rather than replace each other.
    QVERIFY(enterAmount(editor->Ajouterunpaiment1, QStringLiteral("100")));
    QVERIFY(enterAmount(editor->Ajouterunpaiment1, QStringLiteral("50")));
    // 100 + 50 = 150 discount, 850 HT, 850 × 19 % = 161.5 VAT, 1011.5 amount.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("discount")).toDouble(), 150.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 850.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("totalTVA")).toDouble(), 161.5);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 1011.5);
    // The summary uses a comma decimal with two places.
    QCOMPARE(editor->DBText9->text(), QStringLiteral("150,00"));
}

void TestAdjustments::singleRateCheck()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceOf1000();
    // A second line at 9 % gives the invoice two VAT rates.
    typeLine(editor, QStringLiteral("Sable"), QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("9"));
    // Drops any message raised while the lines were typed, so only the refusals are compared
    // below.
    ui::Dialogs::clearShown();

    // Discount and commission are both refused while two rates are present; each refusal raises
    // its own message and enterAmount returns false.
    QVERIFY(!enterAmount(editor->Ajouterunpaiment1, QStringLiteral("100")));
    QVERIFY(!enterAmount(editor->Consulterladpense1, QStringLiteral("100")));
    QCOMPARE(ui::Dialogs::shownTexts(),
             (QStringList{QStringLiteral("Vous devez choisir une seule valeur de TVA pour utiliser la remise générale"),
                          QStringLiteral("Vous devez choisir une seule valeur de TVA pour utiliser la commission")}));
    // The global tax is accepted regardless of rates and stores 10 without touching the discount.
    QVERIFY(enterAmount(editor->Ajouteruneremisegnrale1, QStringLiteral("10")));
    // The shared dialog's Label1 names the kind it was last opened for.
    QCOMPARE(remiseF->Label1->text(), QStringLiteral("taxes"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("taxes_G")).toDouble(), 10.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("discount")).toDouble(), 0.0);
}

void TestAdjustments::adjustedVatTakesTheStoredLinesRate()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = newInvoice();
    choose(editor->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
    typeLine(editor, QStringLiteral("Sable"), QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("9"));
    // A new line pending at 19 %, still empty, is not the document's rate.
    QTest::mouseClick(editor->add, Qt::LeftButton);
    // The only stored line is at 9 %, so 1000 − 100 = 900 HT gives 81 of VAT and 981 in all. The
    // pending line's 19 % plays no part.
    QVERIFY(enterAmount(editor->Ajouterunpaiment1, QStringLiteral("100")));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 900.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("totalTVA")).toDouble(), 81.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 981.0);
    // Adds a commission of 50 so that, once the discount is removed, the base is 1000 + 50.
    QVERIFY(enterAmount(editor->Consulterladpense1, QStringLiteral("50")));
    // The answer is set before the double click so that the removal's confirmation is answered
    // Yes.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    doubleClick(editor->DBText9);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("totalTVA")).toDouble(), 94.5); // 1050 at 9 %
}

void TestAdjustments::dialogWithoutAmountOrNumber()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceOf1000();
    // Written inside the responder and read after trigger() returns, since the lambda captures
    // them by reference.
    bool openAfterEmpty = false, openAfterLetters = false;
    QString afterClose = QStringLiteral("?");
    // The responder plays the user while the dialog is open: an empty click, then letters, then
    // "Fermer".
    TremiseF::setResponder([&](TremiseF &dialog) {
        // An empty amount leaves the dialog open without a message, because the only message
        // expected below is the one for "douze".
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton); // nothing typed
        openAfterEmpty = dialog.isVisible();
        fixture::typeInto(dialog.RzEdit1, QStringLiteral("douze"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        openAfterLetters = dialog.isVisible();
        // Closing with "Fermer" empties the edit, which afterClose records as an empty string.
        QTest::mouseClick(dialog.AdvSmoothButton3, Qt::LeftButton); // "Fermer"
        afterClose = dialog.RzEdit1->text();
    });
    // Triggering the menu action opens the dialog that the responder drives.
    editor->Ajouterunpaiment1->trigger();
    // Clears the script so that the later enterAmount call is not driven by it.
    TremiseF::setResponder({});
    QVERIFY(openAfterEmpty);
    QVERIFY(openAfterLetters);
    QCOMPARE(afterClose, QString());
    QVERIFY(!remiseF->isVisible());
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("'douze' n'est pas une valeur numérique correcte")});
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("discount")).toDouble(), 0.0);
    // Nothing was stored, so the amount stays 1000 + 190.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 1190.0);
    // Without a new opening, "Enregistrer" does nothing: the target went with the last success.
    QVERIFY(enterAmount(editor->Ajouterunpaiment1, QStringLiteral("10")));
    fixture::typeInto(remiseF->RzEdit1, QStringLiteral("10"));
    // A second "Enregistrer" on the already hidden dialog, with 10 typed again, would take the
    // discount to 20 if it acted.
    remiseF->AdvSmoothButton1->click();
    // The discount stays at 10, the value from the single successful entry.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("discount")).toDouble(), 10.0);
}

void TestAdjustments::removalRebuildsFromTheStoredLines_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("confirm");
    // When true, a new empty line is left open after the entry, before the removal.
    QTest::addColumn<bool>("pendingEmptyLine");

    // Each row enters 100 of its kind, then double-clicks its summary value.
    QTest::newRow("discount") << QStringLiteral("remise") << true << false;
    QTest::newRow("discount, not confirmed") << QStringLiteral("remise") << false << false;
    QTest::newRow("discount, an empty line pending") << QStringLiteral("remise") << true << true;
    QTest::newRow("commission") << QStringLiteral("commission") << true << false;
    // The global tax is removed while an empty line is pending.
    QTest::newRow("global tax") << QStringLiteral("taxes") << true << true;
}

void TestAdjustments::removalRebuildsFromTheStoredLines()
{
    QFETCH(QString, kind);
    QFETCH(bool, confirm);
    QFETCH(bool, pendingEmptyLine);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    // Paid in cash, so the stamp is recalculated when the adjustment goes.
    Tc_factF *editor = invoiceOf1000(QStringLiteral("Espèce"));
    const auto [entry, value, column] = adjustment(editor, kind);
    QVERIFY(enterAmount(entry, QStringLiteral("100")));
    // Kept to prove that a refused removal leaves the adjusted amount exactly as it was.
    const double adjustedAmount = invoiceValue(program, 1, QStringLiteral("amount")).toDouble();
    if (pendingEmptyLine)
        QTest::mouseClick(editor->add, Qt::LeftButton);

    // The answer is set before the double click, and the shown list is emptied afterwards so that
    // the confirmation is the first entry.
    fixture::answerQuestions(confirm ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    ui::Dialogs::clearShown();
    doubleClick(value);
    // The expected text includes the trailing "! " with its space.
    QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer ! "));
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    // Answered No: the adjustment, the amount and the visible summary all stay as they were.
    if (!confirm) {
        QCOMPARE(invoiceValue(program, 1, column).toDouble(), 100.0);
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), adjustedAmount);
        QVERIFY(value->isVisibleTo(editor));
        return;
    }
    // Back to the line alone: 1000 + 190, the cash stamp on it, the words of the new total.
    QCOMPARE(invoiceValue(program, 1, column).toDouble(), 0.0);
    // The line alone again: 1000 HT, 1190 with VAT, plus a cash stamp of 12, so total_p is 1190 +
    // 12 = 1202.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 1000.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amount")).toDouble(), 1190.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), 12.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), 1202.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("footerText")).toString(), rules::documentWords(1202));
    QVERIFY(!value->isVisibleTo(editor));
    // Only the confirmation was shown. The pending empty line is not validated by the removal.
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1); // no "Remplir la designation !"
    // The removal neither posts nor cancels a line that is being edited: it stays in edit exactly
    // when one was added.
    QCOMPARE(DM->InvoiceProducts->isEditing(), pendingEmptyLine);
}

void TestAdjustments::removableValuesTurnRedUnderThePointer()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    Tc_factF *editor = invoiceOf1000();
    QVERIFY(enterAmount(editor->Ajouterunpaiment1, QStringLiteral("100")));
    // All three removable values are checked, including the two that hold no value here, since
    // only a discount was entered.
    for (ui::DBText *value : {editor->DBText9, editor->DBText10, editor->DBText11}) {
        // Before hover, each value has the editor's summary background.
        QCOMPARE(value->palette().color(QPalette::Window), DocumentEditPage::summaryBackground());
        // A synthetic enter at local point (2, 2), with its global position, stands in for the
        // pointer arriving.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), value->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(value, &enter);
        // Under the pointer the background turns pure red.
        QCOMPARE(value->palette().color(QPalette::Window), QColor(255, 0, 0));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(value, &leave);
        // On leave it becomes light grey (E1E1E1), a fixed colour that these checks compare
        // against instead of summaryBackground().
        QCOMPARE(value->palette().color(QPalette::Window), QColor(0xE1, 0xE1, 0xE1));
    }
    // The other values have no hover colour.
    QVERIFY(!editor->DBText8->autoFillBackground());
}

TARVENTO_TEST_MAIN(TestAdjustments)
#include "tst_adjustments.moc"
