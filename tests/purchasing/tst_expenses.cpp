// Expenses as a user drives them: typed in their page with the VAT and total computed, listed with
// their tiles, shown with their badge, paid in instalments through the supplier payment dialog,
// modified (a paid one reopened) and deleted.

#include <ProgramTestMain.h>
#include "PaidInvariant.h"
#include "PurchasingFixture.h"

#include <StateColours.h>

#include <shw_comU.h>
#include <shw_depU.h>
#include <show_frU.h>
#include <select_profilU.h>

#include <db/Values.h>

#include <QAction>
#include <QLocale>

using namespace purchasing;

namespace {

// "new" on the expense list: the page on a new expense.
TC_depF *newExpense()
{
    // The click goes to the first of the list's "new" buttons, and the page returned is the one
    // global C_depF, so every caller gets the same page object, now showing a fresh expense.
    QTest::mouseClick(openExpenseList()->newButtons.first(), Qt::LeftButton);
    return C_depF;
}

// The expense list's "Click to Show" on the expense `reference`.
Tshw_depf *showExpense(const QString &reference)
{
    // Row button 0 is "Click to Show"; the tests use 1 for "Click to Edit" and 2 for delete. The
    // view returned is the global shw_depf.
    sales::clickDocumentRow(openExpenseList(), reference, 0);
    return shw_depf;
}

// What the file holds of every expense, one text.
QString storedExpenses(fixture::Program &program)
{
    // Each row's columns are joined with '|' and the rows with ';' in id order. ifnull is needed
    // because in SQLite a NULL in a || chain makes the whole row NULL. updatedAt is part of the
    // text, so a save that changes only the timestamp still makes the snapshot differ.
    return program.scalar(QStringLiteral(
        "select group_concat(row, ';') from (select id || '|' || ifnull(No, '') || '|' || ifnull(reference, '') || '|'"
        " || ifnull(expenseType, '') || '|' || ifnull(amountHT, '') || '|' || ifnull(tva, '') || '|' || ifnull(amount, '')"
        " || '|' || ifnull(m_reste, '') || '|' || ifnull(etat, '') || '|' || ifnull(profileId, '') || '|'"
        " || ifnull(updatedAt, '') as row from Expenses order by id)")).toString();
}

// Reads the etat column of one expense as text. This is the state the list, the badge and
// expenseRow all use: "Non payé", "PART PAYÉE" or "Payé".
QString stateOf(fixture::Program &program, int expense)
{
    return value(program, QStringLiteral("Expenses"), expense, QStringLiteral("etat")).toString();
}

} // namespace

// Each test builds its own fixture::Program, seeds it with kSeed plus rows, starts it and then
// drives the global pages. Each *_data slot feeds rows to the slot of the same name without the
// suffix, as QtTest does.
class TestExpenses : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before every test function and every data row. Clearing the recorded
    // dialogs and the payment responder keeps one test's dialogs and scripted answers out of the
    // next.
    void init()
    {
        ui::Dialogs::clearShown();
        // The empty responder drops any answer installed by payWith or by a test's own lambda.
        PaymentDialog::setResponder({});
    }

    void amountsThroughThePage_data();
    void amountsThroughThePage();
    void emptyFieldsAreRefused_data();
    void emptyFieldsAreRefused();
    void numbersAreStoredAsTyped_data();
    void numbersAreStoredAsTyped();
    void viewShowsTheExpense();
    void viewTilesShowWholeAmountsAndCurrency();
    void instalmentsUpToPaid_data();
    void instalmentsUpToPaid();
    void amountAboveWhatRemainsIsRefused();
    void modifyingAPaidExpense_data();
    void modifyingAPaidExpense();
    void reopeningAPaidExpenseIsOneChange();
    void paidWhileItsPageIsOpen_data();
    void paidWhileItsPageIsOpen();
    void deleteGivesTheOrderBack_data();
    void deleteGivesTheOrderBack();
    void datesTypedOnTheKeyboard_data();
    void datesTypedOnTheKeyboard();
    void tilesShowTheStoredSums_data();
    void tilesShowTheStoredSums();
    void currencyOfTheActiveProfile_data();
    void currencyOfTheActiveProfile();
    void expenseAcrossAProfileSwitch_data();
    void expenseAcrossAProfileSwitch();
};

// The amounts are typed as text with a decimal comma, and the stored values are doubles. The shown
// texts use plain spaces, which the test turns into the separators the widgets use. The VAT is
// rounded to cents before it is added: 333.33 × 9 % = 29.9997, shown and stored as 30.00, so the
// total is 333.33 + 30.00 = 363.33.
void TestExpenses::amountsThroughThePage_data()
{
    QTest::addColumn<QString>("amountHT");
    QTest::addColumn<QString>("tva");
    QTest::addColumn<double>("total_tva");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("shownTva");
    QTest::addColumn<QString>("shownTotal");

    // 1000 at 19 %: VAT 190 and total 1190. The total is shown as "1 190,00", whose space becomes
    // a no-break space in the comparison.
    QTest::newRow("1000 at 19") << "1000" << "19" << 190.0 << 1190.0 << "190,00" << "1 190,00";
    QTest::newRow("500 at 0") << "500" << "0" << 0.0 << 500.0 << "0,00" << "500,00";
    QTest::newRow("333.33 at 9") << "333,33" << "9" << 30.0 << 363.33 << "30,00" << "363,33";
}

// A new expense is typed, its VAT and total are checked before saving, and then it is saved. The
// test then checks every stored column, the list's state column and its total tile.
void TestExpenses::amountsThroughThePage()
{
    QFETCH(QString, amountHT);
    QFETCH(QString, tva);
    QFETCH(double, total_tva);
    QFETCH(double, amount);
    QFETCH(QString, shownTva);
    QFETCH(QString, shownTotal);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    // With no expense seeded the page opens in insert mode on reference DEP01, the first number of
    // profile 1, and the rate field starts at "0".
    TC_depF *page = newExpense();
    QVERIFY(page->isVisible());
    QCOMPARE(page->captionPath(), QStringLiteral("Depences/Nouveau Dépence"));
    QCOMPARE(page->RzLabel1->text(), QStringLiteral("insert"));
    QCOMPARE(page->DBEditEh2->text(), QStringLiteral("DEP01"));
    QCOMPARE(page->DBEditEh4->text(), QStringLiteral("0"));

    choose(page->RzComboBox1, QStringLiteral("Achat"));
    choose(page->DBLookupComboboxEh1, QStringLiteral("L'Étoile du Sud"));
    fixture::typeOver(page->DBEditEh3, amountHT);
    fixture::typeOver(page->DBEditEh4, tva);
    // The VAT and the total follow what is typed, before anything is stored.
    QCOMPARE(page->DBEditEh6->text(), QString(shownTva).remove(QChar(0x202F)).remove(QChar(0xA0)));
    // The total label groups thousands with a no-break space, so the expected text's plain space
    // is replaced. The VAT field shows no group separator, so both kinds of no-break space are
    // stripped from its expected text.
    QCOMPARE(page->XDBText1->text(), QString(shownTotal).replace(QLatin1Char(' '), QChar(0xA0)));
    // Typing alone stores nothing: the row exists only after the save.
    QCOMPARE(count(program, QStringLiteral("Expenses")), 0);

    // RzShapeButton2 is the page's save button, "SAUVEGARDER" in the data row names further down.
    QTest::mouseClick(page->RzShapeButton2, Qt::LeftButton);
    // If a dialog appeared, the failure message joins all the texts shown, so the run reports what
    // was said.
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QVERIFY(!page->isVisible());
    QVERIFY(list_depenceF->isVisible());
    // Expense 1 is the id the first saved expense gets in an empty table.
    const auto stored = [&](const char *column) { return value(program, QStringLiteral("Expenses"), 1, QLatin1String(column)); };
    QCOMPARE(stored("total_tva").toDouble(), total_tva);
    QCOMPARE(stored("amount").toDouble(), amount);
    // Nothing is paid yet, so what remains equals the whole amount and m_verse is 0.
    QCOMPARE(stored("m_reste").toDouble(), amount);
    QCOMPARE(stored("m_verse").toDouble(), 0.0);
    QCOMPARE(stored("etat").toString(), QStringLiteral("Non payé"));
    QCOMPARE(stored("expenseType").toString(), QStringLiteral("Achat"));
    QCOMPARE(stored("nom_fournisseur").toString(), QStringLiteral("L'Étoile du Sud"));
    QCOMPARE(stored("supplierId").toInt(), 2);
    QCOMPARE(stored("profileId").toInt(), 1);
    QCOMPARE(stored("reference").toString(), QStringLiteral("DEP01"));
    // J, M and A hold the expense date's day, month and year, here today's, as numbers without
    // leading zeros. March is "3", the same form expenseRow writes.
    const QDate today = QDate::currentDate();
    QCOMPARE(stored("J").toString(), QString::number(today.day()));
    QCOMPARE(stored("M").toString(), QString::number(today.month()));
    QCOMPARE(stored("A").toString(), QString::number(today.year()));
    // The list shows it in its state's colour and the tiles count it.
    QCOMPARE(fixture::gridColumn(list_depenceF->DBGridEh1, QStringLiteral("etat")), QStringList{QStringLiteral("Non payé")});
    // DBText2 is the list tile summing amount; it shows the same text as the page's total.
    QCOMPARE(list_depenceF->DBText2->text(), QString(shownTotal).replace(QLatin1Char(' '), QChar(0xA0)));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Each row leaves one of the three required fields empty: the type, the amount before VAT or the
// rate.
void TestExpenses::emptyFieldsAreRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("amountHT");
    QTest::addColumn<QString>("tva");
    QTest::newRow("no type") << "" << "100" << "19";
    QTest::newRow("no amount") << "Salaire" << "" << "0";
    QTest::newRow("no rate") << "Consultant" << "100" << "";
}

// Whichever field is empty, the test expects a single message and all three fields outlined in
// red. The page stays open with nothing stored, and Back removes the red.
void TestExpenses::emptyFieldsAreRefused()
{
    QFETCH(QString, type);
    QFETCH(QString, amountHT);
    QFETCH(QString, tva);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TC_depF *page = newExpense();
    // The type is chosen only when the row gives one, so "no type" leaves the combo box unchosen.
    if (!type.isEmpty())
        choose(page->RzComboBox1, type);
    fixture::typeOver(page->DBEditEh3, amountHT);
    fixture::typeOver(page->DBEditEh4, tva);
    // The field is cleared after typeOver so it ends up empty whatever it held before, such as the
    // rate's starting "0".
    if (amountHT.isEmpty())
        page->DBEditEh3->clear();
    if (tva.isEmpty())
        page->DBEditEh4->clear();
    QTest::mouseClick(page->RzShapeButton2, Qt::LeftButton);
    // A single message covers the whole form, not one per empty field.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Saisissez les champs vide !")});
    QVERIFY(fixture::isRed(page->RzComboBox1));
    QVERIFY(fixture::isRed(page->DBEditEh3));
    QVERIFY(fixture::isRed(page->DBEditEh4));
    QVERIFY(page->isVisible());
    QCOMPARE(count(program, QStringLiteral("Expenses")), 0);
    // Back drops the expense and the red.
    QTest::mouseClick(page->AdvSmoothButton1, Qt::LeftButton);
    // Back takes the red off. The check is on the amount field, which is red in every row.
    QVERIFY(!fixture::isRed(page->DBEditEh3));
    QCOMPARE(count(program, QStringLiteral("Expenses")), 0);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Only the decimal comma row is stored. The exponent, "NaN", the twenty digits and a rate with a
// letter are each refused by a message quoting exactly the text typed.
void TestExpenses::numbersAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("amountHT");
    QTest::addColumn<QString>("tva");
    QTest::addColumn<QString>("refused"); // the text refused by name; empty: stored
    QTest::newRow("decimal comma") << "333,33" << "9" << "";
    QTest::newRow("exponent") << "1e5" << "19" << "1e5";
    QTest::newRow("not a number") << "NaN" << "19" << "NaN";
    QTest::newRow("twenty digits") << "12345678901234567890" << "0" << "12345678901234567890";
    QTest::newRow("rate") << "100" << "x9" << "x9";
}

// The field keeps the text as typed. Save either refuses it by name, leaving the page open and the
// file empty, or stores real numbers.
void TestExpenses::numbersAreStoredAsTyped()
{
    QFETCH(QString, amountHT);
    QFETCH(QString, tva);
    QFETCH(QString, refused);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TC_depF *page = newExpense();
    choose(page->RzComboBox1, QStringLiteral("Achat"));
    fixture::typeOver(page->DBEditEh3, amountHT);
    fixture::typeOver(page->DBEditEh4, tva);
    // Even the texts that will be refused stay in the field unchanged, with nothing reformatted
    // before the save.
    QCOMPARE(page->DBEditEh3->text(), amountHT);
    QTest::mouseClick(page->RzShapeButton2, Qt::LeftButton);
    if (!refused.isEmpty()) {
        QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("'%1' n'est pas une valeur numérique correcte").arg(refused)});
        QVERIFY(page->isVisible());
        QCOMPARE(count(program, QStringLiteral("Expenses")), 0);
        // This branch returns without the paid check the other paths run.
        return;
    }
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    // Stored as the numbers typed, not as the text.
    QCOMPARE(program.scalar(QStringLiteral("select typeof(amountHT) || ' ' || amountHT from Expenses")).toString(),
             QStringLiteral("real 333.33"));
    QCOMPARE(program.scalar(QStringLiteral("select typeof(tva) || ' ' || tva from Expenses")).toString(),
             QStringLiteral("integer 9"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Expense 4 owes 1190 and has 500 paid, so expenseRow marks it "PART PAYÉE" and leaves 690. Of the
// two payments only the one with id_dep 4 belongs to it; the other points at expense 99. The grid
// shows one row, so the payments are picked by id_dep.
void TestExpenses::viewShowsTheExpense()
{
    fixture::Program program;
    program.seed(kSeed + expenseRow(4, 1, 1190, 0, 500)
                 + QStringLiteral("insert into Paiment (id, label, data_paiment, montant, id_dep) values"
                                  " (1, 'Tranche 1', '2025-03-08 11:00:00', 500, 4), (2, 'Tranche 1', '2025-03-08 11:00:00', 70, 99);"));
    program.start();
    Tshw_depf *view = showExpense(QStringLiteral("DEP01"));
    QVERIFY(view->isVisible());
    // The caption path runs list, expense type, reference.
    QCOMPARE(view->captionPath(), QStringLiteral("Depences/Achat/DEP01"));
    QCOMPARE(view->AdvBadgeLabel1->badge(), QStringLiteral("PART PAYÉE"));
    QCOMPARE(view->DBText12->text(), QStringLiteral("PART PAYÉE"));
    // The state label is coloured through its style sheet with the colour stateColour gives for
    // that state.
    QVERIFY(view->DBText12->styleSheet().contains(stateColour(QStringLiteral("PART PAYÉE")).name()));
    QCOMPARE(fixture::gridColumn(view->DBGridEh1, QStringLiteral("label")), QStringList{QStringLiteral("Tranche 1")});
    // Total 1 190,00, paid 500,00, remaining 1190 − 500 = 690,00. Each tile shows its amount, then
    // the profile's currency.
    QCOMPARE(tileText(view->TotalTTC), QStringLiteral("1\u00A0190,00 DZD"));
    QCOMPARE(tileText(view->TotalPaye), QStringLiteral("500,00 DZD"));
    QCOMPARE(tileText(view->TotalReste), QStringLiteral("690,00 DZD"));
    // The hover handler is called directly to unfold the menu. Its "add a payment" entry shows
    // while something remains; instalmentsUpToPaid checks that it hides at zero.
    view->RzMenuButton1MouseMove();
    QVERIFY(view->Ajouterunpaiment1->isVisible());
    // Back: the list again, whatever it showed before.
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    // Back closes the view and shows the expense list.
    QVERIFY(!view->isVisible());
    QVERIFY(list_depenceF->isVisible());
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestExpenses::viewTilesShowWholeAmountsAndCurrency()
{
    fixture::Program program;
    // The stored figures add up: 840 336 134 453,77 + 159 663 865 546,22 = 999 999 999 999,99, and
    // so do the paid 123 456 789 012,34 and the remaining 876 543 210 987,65. The currency is
    // replaced by a long name.
    program.seed(kSeed + expenseRow(4, 1, 1000, 0, 100)
                 + QStringLiteral("update Expenses set amountHT = 840336134453.77, tva = 19, total_tva = 159663865546.22,"
                                  " amount = 999999999999.99, m_verse = 123456789012.34, m_reste = 876543210987.65;"
                                  "insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 123456789012.34, 4);"
                                  "update profiles set currency = 'Dinars algériens' where id = 1;"));
    program.start();
    // The screen is made small before the view opens, so the tiles are laid out at that size.
    fixture::onASmallScreen();
    Tshw_depf *view = showExpense(QStringLiteral("DEP01"));
    QCOMPARE(tileText(view->TotalTTC), QStringLiteral("999\u00A0999\u00A0999\u00A0999,99 Dinars algériens"));
    QCOMPARE(tileText(view->TotalReste), QStringLiteral("876\u00A0543\u00A0210\u00A0987,65 Dinars algériens"));
    // All five tiles must fit both their amount label and their currency label; whyNotFitting
    // reports any that does not.
    for (AmountTile *tile : {view->TotalHT, view->TotalTVA, view->TotalTTC, view->TotalPaye, view->TotalReste}) {
        QVERIFY2(fixture::textFits(tile->value()), fixture::whyNotFitting(tile->value()));
        QVERIFY2(fixture::textFits(tile->currency()), fixture::whyNotFitting(tile->currency()));
    }
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Instalments are typed as text, with a comma or a dot. The remaining amounts follow to the cent:
// 396.67 + 396.67 + 396.66 = 1190, and 333.33 + 333.33 + 333.34 = 1000. Only the last instalment
// makes the state "Payé".
void TestExpenses::instalmentsUpToPaid_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QStringList>("instalments");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QList<double>>("remaining");

    QTest::newRow("1190 paid 500 then 690") << 1190.0 << QStringList{"500", "690"}
                                            << QStringList{"PART PAYÉE", "Payé"} << QList<double>{690, 0};
    QTest::newRow("1190 in three to the cent") << 1190.0 << QStringList{"396,67", "396.67", "396,66"}
                                               << QStringList{"PART PAYÉE", "PART PAYÉE", "Payé"} << QList<double>{793.33, 396.66, 0};
    QTest::newRow("1000 in three to the cent") << 1000.0 << QStringList{"333,33", "333,33", "333,34"}
                                               << QStringList{"PART PAYÉE", "PART PAYÉE", "Payé"} << QList<double>{666.67, 333.34, 0};
    QTest::newRow("all at once") << 363.33 << QStringList{"363,33"} << QStringList{"Payé"} << QList<double>{0};
}

// The seeded payment 7 belongs to expense 5. New payments on expense 4 get ids 8, 9, 10,
// continuing from it, while their labels restart at "Tranche 1" because the labels count only that
// expense's payments.
void TestExpenses::instalmentsUpToPaid()
{
    QFETCH(double, amount);
    QFETCH(QStringList, instalments);
    QFETCH(QStringList, states);
    QFETCH(QList<double>, remaining);

    fixture::Program program;
    // Another expense's payment: labels count this expense's payments, ids all of them.
    program.seed(kSeed + expenseRow(4, 1, amount) + expenseRow(5, 2, 100, 0, 10)
                 + QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (7, 'Tranche 1', 10, 5);"));
    program.start();
    Tshw_depf *view = showExpense(QStringLiteral("DEP01"));
    // The expected paid sum is built from the parsed instalments and rounded through rules::Cents,
    // so it is compared in cents rather than as a raw sum of doubles.
    double paid = 0;
    for (int i = 0; i < instalments.size(); ++i) {
        view->RzMenuButton1MouseMove();
        QVERIFY(view->Ajouterunpaiment1->isVisible());
        // payWith installs the answer before the trigger. The dialog runs it when it opens, typing
        // the instalment and saving.
        payWith(instalments.at(i));
        view->Ajouterunpaiment1->trigger();
        QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
        paid += rules::amountFromText(instalments.at(i));
        // Payment ids follow the seeded id 7 in the order the instalments are made.
        const qint64 payment = 8 + i;
        QCOMPARE(value(program, QStringLiteral("Paiment"), payment, QStringLiteral("label")).toString(),
                 QStringLiteral("Tranche %1").arg(i + 1));
        QCOMPARE(value(program, QStringLiteral("Paiment"), payment, QStringLiteral("id_dep")).toInt(), 4);
        QCOMPARE(stateOf(program, 4), states.at(i));
        QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_reste")).toDouble(), remaining.at(i));
        QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_verse")).toDouble(),
                 rules::Cents::fromAmount(paid).toDouble());
        // paidAt is set by every payment, including partial ones.
        QVERIFY(!value(program, QStringLiteral("Expenses"), 4, QStringLiteral("paidAt")).isNull());
        // The view follows: badge, state label, payments, tiles.
        QCOMPARE(view->AdvBadgeLabel1->badge(), states.at(i));
        QVERIFY(view->DBText12->styleSheet().contains(stateColour(states.at(i)).name()));
        // The view's grid gains one row per payment; expense 5's payment never shows.
        QCOMPARE(view->DBGridEh1->visibleRowNumbers().size(), i + 1);
    }
    // Settled: due the day it was paid, nothing more to pay, the list in its new state.
    QCOMPARE(db::storedDateTime(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("dueDate"))).date(),
             QDate::currentDate());
    // Fully paid, the remaining tile shows zero in the profile's currency.
    QCOMPARE(tileText(view->TotalReste), QStringLiteral("0,00 DZD"));
    view->RzMenuButton1MouseMove();
    // With nothing left to pay, the menu no longer offers a payment.
    QVERIFY(!view->Ajouterunpaiment1->isVisible());
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    // Back on the list, the state column's first row shows the new state.
    QCOMPARE(fixture::gridColumn(list_depenceF->DBGridEh1, QStringLiteral("etat")).first(), QStringLiteral("Payé"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// 1190 with 500 paid leaves 690. The dialog's amount field starts at "690,00". The test types one
// cent more, saves, checks that the dialog is still open and closes it with AdvSmoothButton3. Only
// the refusal message is shown and nothing changes in the file.
void TestExpenses::amountAboveWhatRemainsIsRefused()
{
    fixture::Program program;
    program.seed(kSeed + expenseRow(4, 1, 1190, 0, 500)
                 + QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 500, 4);"));
    program.start();
    Tshw_depf *view = showExpense(QStringLiteral("DEP01"));
    // The dialog offers what remains as stored; one cent more is refused and the dialog stays.
    QString offered;
    bool openAfterRefusal = false;
    // The lambda captures by reference. The dialog runs it while trigger runs, so the locals are
    // still alive when it writes them.
    PaymentDialog::setResponder([&](PaymentDialog &dialog) {
        offered = dialog.DBEditEh1->text();
        fixture::typeOver(dialog.DBEditEh1, QStringLiteral("690,01"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        openAfterRefusal = dialog.isVisible();
        QTest::mouseClick(dialog.AdvSmoothButton3, Qt::LeftButton);
    });
    view->Ajouterunpaiment1->trigger();
    QCOMPARE(offered, QStringLiteral("690,00"));
    QVERIFY(openAfterRefusal);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("le montant doit etre inférieure aux montant restant à payer")});
    QCOMPARE(count(program, QStringLiteral("Paiment")), 1);
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_reste")).toDouble(), 690.0);
    QCOMPARE(stateOf(program, 4), QStringLiteral("PART PAYÉE"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Two entry points, the list's edit button and the view's modify button, each answered Yes and No.
void TestExpenses::modifyingAPaidExpense_data()
{
    QTest::addColumn<bool>("fromView");
    QTest::addColumn<bool>("answer");
    QTest::newRow("from the list, Yes") << false << true;
    QTest::newRow("from the list, No") << false << false;
    QTest::newRow("from the view, Yes") << true << true;
    QTest::newRow("from the view, No") << true << false;
}

// Expense 4 came from order 3, which is marked "Converti". It is 1000 at 19 % = 1190 with 500
// paid. Both paths ask the same question. On Yes the payments are deleted and the state and
// remaining return to "Non payé" and 1190. Only the view path also returns the order to "Normal"
// and writes "0", not NULL, into id_commande.
void TestExpenses::modifyingAPaidExpense()
{
    QFETCH(bool, fromView);
    QFETCH(bool, answer);
    fixture::Program program;
    // Expense 4 of 1190 converted from order 3, paid 500.
    program.seed(kSeed + orderRow(3, 1, 1, QStringLiteral("Converti"), 1000) + expenseRow(4, 1, 1190, 3, 500)
                 + QStringLiteral("update Expenses set amountHT = 1000, tva = 19, total_tva = 190 where id = 4;"
                                  "insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 500, 4);"));
    program.start();
    // The answer is scripted before the click because the question is asked during it.
    fixture::answerQuestions(answer ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    if (fromView)
        QTest::mouseClick(showExpense(QStringLiteral("DEP01"))->AdvSmoothButton1, Qt::LeftButton);
    else
        sales::clickDocumentRow(openExpenseList(), QStringLiteral("DEP01"), 1);

    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Cette dépense est payée, si vous décidez de la modifier, "
                                                                   "elle sera considérée comme non payée.")});
    // The page opens only when the answer is Yes.
    QCOMPARE(C_depF->isVisible(), answer);
    QCOMPARE(count(program, QStringLiteral("Paiment")), answer ? 0 : 1);
    QCOMPARE(stateOf(program, 4), answer ? QStringLiteral("Non payé") : QStringLiteral("PART PAYÉE"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_reste")).toDouble(), answer ? 1190.0 : 690.0);
    // From the view the order is given back and the expense names it no more; from the list both stay.
    const bool released = fromView && answer;
    QCOMPARE(value(program, QStringLiteral("orders"), 3, QStringLiteral("etat")).toString(),
             released ? QStringLiteral("Normal") : QStringLiteral("Converti"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("id_commande")).toString(),
             released ? QStringLiteral("0") : QStringLiteral("3"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
    // On No nothing opens, so the test ends here.
    if (!answer)
        return;
    // The caption holds the reference followed by a space before "/Modifier".
    QCOMPARE(C_depF->captionPath(), QStringLiteral("Depences/DEP01 /Modifier"));
    QCOMPARE(C_depF->RzLabel1->text(), QStringLiteral("edit"));
    // While an expense is edited its type cannot be changed. The combo box is enabled again once
    // the page has saved and closed.
    QVERIFY(!C_depF->RzComboBox1->isEnabled());
    // Saved at another amount: it owes the new total, nothing paid.
    fixture::typeOver(C_depF->DBEditEh3, QStringLiteral("2000"));
    QTest::mouseClick(C_depF->RzShapeButton2, Qt::LeftButton);
    QVERIFY(!C_depF->isVisible());
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("amount")).toDouble(), 2380.0);
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_reste")).toDouble(), 2380.0);
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("total_tva")).toDouble(), 380.0);
    QVERIFY(C_depF->RzComboBox1->isEnabled());
    // From the view, the view comes back showing the new total and the "Non payé" badge.
    if (fromView) {
        QVERIFY(shw_depf->isVisible());
        QCOMPARE(tileText(shw_depf->TotalTTC), QStringLiteral("2\u00A0380,00 DZD"));
        QCOMPARE(shw_depf->AdvBadgeLabel1->badge(), QStringLiteral("Non payé"));
    }
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// A trigger aborts any update of m_verse, so reopening expense 4 fails. The test expects two
// dialogs, the question and then an error. The page stays closed, and the payment, the state, the
// order's "Converti" and the link to order 3 all remain as they were.
void TestExpenses::reopeningAPaidExpenseIsOneChange()
{
    fixture::Program program;
    // Expense 4 converted from order 3, paid 500; the file refuses the expense's new amounts.
    program.seed(kSeed + orderRow(3, 1, 1, QStringLiteral("Converti"), 1000) + expenseRow(4, 1, 1190, 3, 500)
                 + QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 500, 4);"
                                  "create trigger refused before update of m_verse on Expenses"
                                  " begin select raise(abort, 'écriture refusée'); end;"));
    program.start();
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    QTest::mouseClick(showExpense(QStringLiteral("DEP01"))->AdvSmoothButton1, Qt::LeftButton);

    // The order is not given back, nor the payments deleted, without the expense reopened.
    QCOMPARE(ui::Dialogs::shown().size(), 2);
    // The last dialog shown must be an error, whatever its text.
    QCOMPARE(ui::Dialogs::shown().last().kind, ui::Dialogs::Kind::Error);
    QVERIFY(!C_depF->isVisible());
    QCOMPARE(count(program, QStringLiteral("Paiment")), 1);
    QCOMPARE(stateOf(program, 4), QStringLiteral("PART PAYÉE"));
    QCOMPARE(value(program, QStringLiteral("orders"), 3, QStringLiteral("etat")).toString(), QStringLiteral("Converti"));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("id_commande")).toString(), QStringLiteral("3"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The page is open on expense 4 when a payment of 300 is recorded through the view. The save must
// keep the 300 paid and owe the saved total less it: 1190 − 300 = 890, or at 2000 HT, 2380 − 300 =
// 2080.
void TestExpenses::paidWhileItsPageIsOpen_data()
{
    QTest::addColumn<QString>("amountHT"); // typed before the save; empty: left as it was
    QTest::addColumn<double>("amount");
    QTest::newRow("saved as it was") << QString() << 1190.0;
    QTest::newRow("saved at 2000") << QStringLiteral("2000") << 2380.0;
}

void TestExpenses::paidWhileItsPageIsOpen()
{
    QFETCH(QString, amountHT);
    QFETCH(double, amount);
    fixture::Program program;
    program.seed(kSeed + expenseRow(4, 1, 1190)
                 + QStringLiteral("update Expenses set amountHT = 1000, tva = 19, total_tva = 190 where id = 4;"));
    program.start();
    sales::clickDocumentRow(openExpenseList(), QStringLiteral("DEP01"), 1); // "Click to Edit"
    QVERIFY(C_depF->isVisible());
    // The expense's view, laid over its page, records a payment of 300 on it.
    shw_depf->showExpense(4);
    payWith(QStringLiteral("300"));
    shw_depf->Ajouterunpaiment1->trigger();
    // The payment is stored as soon as it is made, before the page is saved.
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_reste")).toDouble(), 890.0);

    // Back on the page, saved: it owes its amount less what is paid, which stays paid.
    if (!amountHT.isEmpty())
        fixture::typeOver(C_depF->DBEditEh3, amountHT);
    QTest::mouseClick(C_depF->RzShapeButton2, Qt::LeftButton);
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("amount")).toDouble(), amount);
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_verse")).toDouble(), 300.0);
    QCOMPARE(value(program, QStringLiteral("Expenses"), 4, QStringLiteral("m_reste")).toDouble(), amount - 300);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestExpenses::deleteGivesTheOrderBack_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// Expense 4 of 1190 is linked to order 3 and has one payment of 500; expense 5 owes 80. The list
// tile starts at 1190 + 80 = 1 270,00. Row button 2 asks before deleting. Yes removes the expense
// and its payment, returns the order to "Normal" and leaves the tile at 80,00; No changes nothing.
void TestExpenses::deleteGivesTheOrderBack()
{
    QFETCH(bool, answer);
    fixture::Program program;
    program.seed(kSeed + orderRow(3, 1, 1, QStringLiteral("Converti"), 1190) + expenseRow(4, 1, 1190, 3, 500)
                 + expenseRow(5, 2, 80)
                 + QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 500, 4);"));
    program.start();
    fixture::answerQuestions(answer ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    Tlist_depenceF *list = openExpenseList();
    QCOMPARE(list->DBText2->text(), QStringLiteral("1\u00A0270,00"));
    sales::clickDocumentRow(list, QStringLiteral("DEP01"), 2);

    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Voulez-vous vraiment supprimer cette dépance")});
    QCOMPARE(count(program, QStringLiteral("Expenses")), answer ? 1 : 2);
    QCOMPARE(count(program, QStringLiteral("Paiment")), answer ? 0 : 1);
    QCOMPARE(value(program, QStringLiteral("orders"), 3, QStringLiteral("etat")).toString(),
             answer ? QStringLiteral("Normal") : QStringLiteral("Converti"));
    QCOMPARE(list->DBText2->text(), answer ? QStringLiteral("80,00") : QStringLiteral("1\u00A0270,00"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The date fields are named by their object names, which findChild looks up.
void TestExpenses::datesTypedOnTheKeyboard_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::newRow("Date de la dépense") << "DBDateTimeEditEh1" << "createDate";
    QTest::newRow("Date d'échéance") << "DBDateTimeEditEh2" << "dueDate";
}

// "29022024" types 29 February 2024, a leap day, into the chosen date field. The stored value must
// pair that date with the field's time of day from before the typing. J, M and A follow the
// expense date only, so when the due date is typed they stay today's.
void TestExpenses::datesTypedOnTheKeyboard()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TC_depF *page = newExpense();
    choose(page->RzComboBox1, QStringLiteral("Achat"));
    fixture::typeOver(page->DBEditEh3, QStringLiteral("1000"));
    // The lookup yields null for an unknown name, and the QVERIFY stops the test before the null
    // is used.
    auto *date = page->findChild<QDateTimeEdit *>(field);
    QVERIFY(date && date->isVisible());
    const QDate today = QDate::currentDate();
    // Only the date is typed, so the time read before typing is the one expected afterwards.
    const QTime time = date->time();
    // Day, month and year typed in a row after a click on the day, then saved.
    datetyping::typeFromDay(date, QStringLiteral("29022024"));
    QTest::mouseClick(page->RzShapeButton2, Qt::LeftButton);
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QVERIFY(!page->isVisible());
    QCOMPARE(db::storedDateTime(value(program, QStringLiteral("Expenses"), 1, column)), QDateTime(QDate(2024, 2, 29), time));
    // The date parts are those of the expense's date.
    const QDate expenseDate = column == QLatin1String("createDate") ? QDate(2024, 2, 29) : today;
    const auto stored = [&](const char *part) { return value(program, QStringLiteral("Expenses"), 1, QLatin1String(part)).toString(); };
    QCOMPARE(stored("J"), QString::number(expenseDate.day()));
    QCOMPARE(stored("M"), QString::number(expenseDate.month()));
    QCOMPARE(stored("A"), QString::number(expenseDate.year()));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The tiles sum the stored expenses of the profile each time the list is shown and after each
// action on them, wherever it was started.
void TestExpenses::tilesShowTheStoredSums_data()
{
    // Saving the new expense adds 1000 before VAT and 1190 with it: 800 + 1000 = 1800 and 800 +
    // 1190 = 1990.
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("ttc"); // sum of amount
    QTest::addColumn<double>("ht");  // sum of amountHT

    // DEP01 of 500 and DEP02 of 300, both without VAT: 800 and 800 to begin with.
    QTest::newRow("new expense of 1000 at 19 % saved") << "save" << 1990.0 << 1800.0;
    // DEP01 goes from 500 to 800: 800 + 300 = 1100.
    QTest::newRow("DEP01 modified to 800") << "modify" << 1100.0 << 1100.0;
    // Only DEP02's 300 remains.
    QTest::newRow("DEP01 deleted") << "delete" << 300.0 << 300.0;
    // Converting the order adds an expense of its 600: 1400.
    QTest::newRow("order of 600 converted") << "convert" << 1400.0 << 1400.0;
    // The copy of DEP01 adds 500: 1300.
    QTest::newRow("DEP01 duplicated") << "duplicate" << 1300.0 << 1300.0;
}

// DEP01 owes 500. DEP02's 300 is paid by payment 1. Order 3, marked "Normal", has one line of 60 ×
// 10 = 600. Every action is followed by the same two checks: the sum stored in the file, and the
// list's tiles after "Dépenses" is clicked again. Save and modify also check the tiles as soon as
// the list is uncovered.
void TestExpenses::tilesShowTheStoredSums()
{
    QFETCH(QString, action);
    QFETCH(double, ttc);
    QFETCH(double, ht);

    fixture::Program program;
    program.seed(kSeed + expenseRow(1, 1, 500) + expenseRow(2, 2, 300, 0, 300) + orderRow(3, 1, 1, QStringLiteral("Normal"), 600)
                 + orderLine(1, 3, QStringLiteral("Ramette"), 60, 10)
                 + QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (1, 'Tranche 1', 300, 2);"));
    program.start();
    Tlist_depenceF *list = openExpenseList();
    // db::formatAmount builds the expected tile text, so the test needs no separators of its own.
    QCOMPARE(list->DBText2->text(), db::formatAmount(800));
    QCOMPARE(list->DBText4->text(), db::formatAmount(800));
    // Yes answers any question the actions ask, such as the delete confirmation.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);

    if (action == QLatin1String("save") || action == QLatin1String("modify")) {
        // C_depF is the page the edit button opens; only the save branch replaces it with a new
        // expense.
        TC_depF *page = C_depF;
        if (action == QLatin1String("save")) {
            page = newExpense();
            choose(page->RzComboBox1, QStringLiteral("Achat"));
            fixture::typeOver(page->DBEditEh3, QStringLiteral("1000"));
            fixture::typeOver(page->DBEditEh4, QStringLiteral("19"));
        } else {
            sales::clickDocumentRow(list, QStringLiteral("DEP01"), 1);
            QVERIFY(page->isVisible());
            fixture::typeOver(page->DBEditEh3, QStringLiteral("800"));
        }
        QTest::mouseClick(page->RzShapeButton2, Qt::LeftButton);
        // Uncovered, the list already shows the new sums.
        QVERIFY(list->isVisible() && !page->isVisible());
        QCOMPARE(list->DBText2->text(), db::formatAmount(ttc));
        QCOMPARE(list->DBText4->text(), db::formatAmount(ht));
    } else if (action == QLatin1String("delete")) {
        sales::clickDocumentRow(list, QStringLiteral("DEP01"), 2);
    } else if (action == QLatin1String("convert")) {
        // The order is shown from its list. In the order view, triggering this entry opens the
        // expense view and adds the order's 600 to the expenses.
        sales::clickDocumentRow(openOrderList(), QStringLiteral("BDC0001/25"), 0);
        shw_comF->Ajouterunpaiment1->trigger();
        QVERIFY(shw_depf->isVisible());
    } else if (action == QLatin1String("duplicate")) {
        Tshw_depf *view = showExpense(QStringLiteral("DEP01"));
        // The profile chooser's answer clicks its AdvSmoothButton1. init does not reset this
        // responder, so it is cleared right after the duplicate.
        Tselect_profilF::setResponder([](Tselect_profilF &dialog) { QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton); });
        view->Duplique1->trigger();
        Tselect_profilF::setResponder({});
        QVERIFY(C_depF->isVisible());
        QTest::mouseClick(C_depF->AdvSmoothButton1, Qt::LeftButton); // "<": the copy stays stored
    }
    // In all five cases the file's own sum must match the expected total.
    QCOMPARE(program.scalar(QStringLiteral("select sum(amount) from Expenses")).toDouble(), ttc);

    // "Dépenses": the sums of the stored expenses.
    openExpenseList();
    // Reopening the list recomputes the tiles from the stored expenses.
    QCOMPARE(list->DBText2->text(), db::formatAmount(ttc));
    QCOMPARE(list->DBText4->text(), db::formatAmount(ht));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// Every currency shown next to an amount is the active profile's, found by its id, whatever
// profile the profile editor was last opened on.
void TestExpenses::currencyOfTheActiveProfile_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("expense list") << "expenses";
    QTest::newRow("invoice list") << "invoices";
    QTest::newRow("expense view") << "view";
}

// Beta's currency becomes EUR, and the profile editor is left open on Beta while Alpha stays
// active. Every tile and every currency label must still show DZD. After Beta is made active they
// show EUR, and the sum is 0,00 with nothing of Beta's seeded.
void TestExpenses::currencyOfTheActiveProfile()
{
    QFETCH(QString, page);
    fixture::Program program;
    program.seed(kSeed + QStringLiteral("update profiles set currency = 'EUR' where id = 2;") + expenseRow(1, 1, 500));
    program.start();

    // Alpha (DZD) is active; Beta (EUR) is opened in the profile editor.
    QTest::mouseClick(MenuF->AdvSmoothButton2, Qt::LeftButton); // "Paramètres"
    // rowOf gives a negative row when no name matches, which the next check catches.
    const int beta = fixture::rowOf(list_profilesF->DBGridEh1, QStringLiteral("name"), QStringLiteral("Beta"));
    QVERIFY(beta >= 0);
    // Row button 0 on the profile list opens the profile editor.
    fixture::clickRowButton(list_profilesF->DBGridEh1, beta, 0);
    QCOMPARE(C_profilesF->captionPath(), QStringLiteral("Profiles/Beta/ Modifier"));

    if (page == QLatin1String("view")) {
        Tshw_depf *view = showExpense(QStringLiteral("DEP01"));
        for (AmountTile *tile : {view->TotalHT, view->TotalTVA, view->TotalTTC, view->TotalPaye, view->TotalReste})
            QCOMPARE(tile->currency()->text(), QStringLiteral("DZD"));
        return;
    }
    // Both lists are used through their common base, so the same lambda and DBText2 work on
    // either.
    DocumentListPage *list = page == QLatin1String("expenses") ? static_cast<DocumentListPage *>(openExpenseList())
                                                               : static_cast<DocumentListPage *>(sales::openInvoiceList());
    const auto currencies = [list] {
        QStringList texts;
        for (const char *name : {"DBText2Currency", "DBText4Currency"}) {
            // A missing label gives a "<no name>" text instead of a null dereference, so the
            // comparison fails naming the label.
            const QLabel *label = list->findChild<QLabel *>(QString::fromLatin1(name));
            texts << (label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name)));
        }
        return texts;
    };
    QCOMPARE(currencies(), (QStringList{QStringLiteral("DZD"), QStringLiteral("DZD")}));

    // Beta made the active profile from the main chooser: its currency with its sums.
    ui::DBLookupComboBox *chooser = MenuF->RzDBLookupComboBox1;
    // The index is set and activated is emitted by hand, the signal a user's pick would send.
    const int index = chooser->findText(QStringLiteral("Beta"));
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
    // The active profile id is reported as text.
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("2"));
    QCOMPARE(currencies(), (QStringList{QStringLiteral("EUR"), QStringLiteral("EUR")}));
    QCOMPARE(list->DBText2->text(), QStringLiteral("0,00"));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestExpenses::expenseAcrossAProfileSwitch_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("save"); // else "<"
    QTest::newRow("new expense, SAUVEGARDER") << false << true;
    QTest::newRow("new expense, <") << false << false;
    QTest::newRow("existing expense, SAUVEGARDER") << true << true;
    QTest::newRow("existing expense, <") << true << false;
}

// Alpha's DEP01 is id 1. Beta's own expense, id 2, also has reference DEP01 and type "Salaire".
// The active profile is switched while the page is open. Whether the page is saved or left with
// "<", it closes without a message on Beta's list. A save stores the expense under profile 1 with
// the values typed; "<" leaves the file byte for byte as before.
void TestExpenses::expenseAcrossAProfileSwitch()
{
    QFETCH(bool, existing);
    QFETCH(bool, save);
    fixture::Program program;
    // DEP01 of Alpha: 500 at 0 %; Beta has an expense of its own.
    program.seed(kSeed + expenseRow(1, 1, 500)
                 + QStringLiteral("insert into Expenses (id, No, reference, expenseType, amountHT, tva, total_tva, amount,"
                                  " m_verse, m_reste, etat, createDate, profileId) values (2, 1, 'DEP01', 'Salaire', 80, 0,"
                                  " 0, 80, 0, 80, 'Non payé', '2025-03-09 10:00:00', 2);"));
    program.start();
    TC_depF *page = nullptr;
    if (existing) {
        sales::clickDocumentRow(openExpenseList(), QStringLiteral("DEP01"), 1); // "Click to Edit"
        page = C_depF;
    } else {
        page = newExpense();
        choose(page->RzComboBox1, QStringLiteral("Achat"));
    }
    QVERIFY(page->isVisible());
    // The page knows its id before any save: 1 when editing, 3 for a new expense, the id after the
    // two seeded rows.
    const qint64 id = page->expenseId();
    QCOMPARE(id, existing ? qint64(1) : qint64(3));
    const QString reference = page->DBEditEh2->text();
    // A new expense is numbered within Alpha: DEP02, although Beta also has a DEP01.
    QCOMPARE(reference, existing ? QStringLiteral("DEP01") : QStringLiteral("DEP02"));
    // The snapshot is taken before anything is typed, so "<" must leave the file exactly as it
    // was, updatedAt included.
    const QString before = storedExpenses(program);

    // The amount typed, the active profile switched with the main window's chooser, the supplier
    // chosen and the rate typed.
    fixture::typeOver(page->DBEditEh3, QStringLiteral("1000"));
    const QString amountShown = page->DBEditEh3->text();
    choose(MenuF->RzDBLookupComboBox1, QStringLiteral("Beta"));
    // Choosing in the main window moves the profiles table's selected flag to Beta.
    QCOMPARE(program.scalar(QStringLiteral("select id from profiles where selected = 'Oui'")).toInt(), 2);
    QVERIFY(page->isVisible());
    // The page still shows its expense as typed.
    QCOMPARE(page->RzComboBox1->currentText(), QStringLiteral("Achat"));
    QCOMPARE(page->DBEditEh2->text(), reference);
    QCOMPARE(page->DBEditEh3->text(), amountShown);
    choose(page->DBLookupComboboxEh1, QStringLiteral("L'Étoile du Sud"));
    fixture::typeOver(page->DBEditEh4, QStringLiteral("19"));
    // 1000 at 19 % gives the total 1 190,00, with a no-break space.
    QCOMPARE(page->XDBText1->text(), QStringLiteral("1\u00A0190,00"));

    QTest::mouseClick(save ? page->RzShapeButton2 : page->AdvSmoothButton1, Qt::LeftButton);

    // Nothing said; the page closed on the list of the active profile (Beta's one expense).
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QVERIFY(!page->isVisible());
    // Either the list or the view may be uncovered, but the list's grid must already hold only
    // Beta's expense.
    QVERIFY(list_depenceF->isVisible() || shw_depf->isVisible());
    QCOMPARE(fixture::gridColumn(list_depenceF->DBGridEh1, QStringLiteral("expenseType")), QStringList{QStringLiteral("Salaire")});
    if (!save) {
        // "<" drops what was typed: the file holds what it held.
        QCOMPARE(storedExpenses(program), before);
        QVERIFY_PAID_INVARIANT(program.databasePath());
        return;
    }
    // Stored under its own profile, with its number and the values typed.
    QCOMPARE(count(program, QStringLiteral("Expenses")), existing ? 2 : 3);
    // One text checks that the profile is still 1, the reference is kept, the type and state are
    // as typed, and the supplier is the second one.
    QCOMPARE(program.scalar(QStringLiteral("select profileId || ' ' || reference || ' ' || expenseType || ' ' || etat"
                                           " || ' ' || supplierId || ' ' || nom_fournisseur from Expenses where id = %1")
                                .arg(id)).toString(),
             QStringLiteral("1 ") + reference + QStringLiteral(" Achat Non payé 2 L'Étoile du Sud"));
    const auto stored = [&](const char *column) { return value(program, QStringLiteral("Expenses"), id, QLatin1String(column)).toDouble(); };
    QCOMPARE(stored("amountHT"), 1000.0);
    QCOMPARE(stored("tva"), 19.0);
    QCOMPARE(stored("total_tva"), 190.0);
    QCOMPARE(stored("amount"), 1190.0);
    QCOMPARE(stored("m_reste"), 1190.0);
    QCOMPARE(stored("m_verse"), 0.0);
    // Beta's expense is as it was.
    QCOMPARE(value(program, QStringLiteral("Expenses"), 2, QStringLiteral("amount")).toDouble(), 80.0);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

// The test class is declared in this .cpp with Q_OBJECT, so the moc output included below must be
// compiled with it.
TARVENTO_TEST_MAIN(TestExpenses)
#include "tst_expenses.moc"
