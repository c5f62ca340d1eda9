// The invoice list: new invoices numbered per profile, the reopening of a paid invoice, the
// deletion with its cascades, the totals tiles.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <select_profilU.h>
#include <shw_devisU.h>
#include <shw_factU.h>

#include <db/Values.h>
#include <rules/Numbering.h>

#include <QAction>
#include <QLocale>

using namespace sales;

namespace {

// The suffix that rules::yearSuffix gives for today's date, so the expected reference of a new
// invoice follows the clock, while the seeded references keep their fixed "/25".
QString year()
{
    return rules::yearSuffix(QDate::currentDate());
}

// Estimate 1 of 124 (one line, no VAT), not yet converted.
const QString kEstimate124 = QStringLiteral(
    "insert into Estimates (id, No, profileId, reference, clientId, Client, createDate, createdAt, updatedAt, amountHT,"
    " totalTVA, taxes, amount, stamp, total_p, etat, paymentMode, discount, commission, taxes_G) values (1, 1, 1,"
    " 'DEV0001/25', 1, 'Sarl Atlas', '2025-03-01 10:00:00', '2025-03-01 10:00:00', '2025-03-01 10:00:00', 124, 0, 0,"
    " 124, 0, 124, 'Normal', 'A terme', 0, 0, 0);"
    "insert into EstimateProducts (id, label, quantity, prix, tva, total_HT, total_tva, taxes, total_TTC, estimateId)"
    " values (1, 'Ciment', 1, 124, 0, 124, 0, 0, 124, 1);");

// DBText2 is the TTC tile and DBText4 the HT tile. Both are compared as text through
// db::formatAmount, so the expected strings take their formatting from that function rather than
// from a literal.
void compareTiles(double ttc, double ht)
{
    QCOMPARE(list_factF->DBText2->text(), db::formatAmount(ttc));
    QCOMPARE(list_factF->DBText4->text(), db::formatAmount(ht));
}

} // namespace

// Every test function builds its own fixture::Program, seeds it with kSeed plus its own rows, and
// starts it before driving the windows.
class TestInvoiceList : public QObject
{
    Q_OBJECT
private slots:
    void tilesShowTheStoredSums_data();
    void tilesShowTheStoredSums();
    // Qt runs init before every test function and every data row, so the recorded dialogs only
    // ever hold those of the current row. This is what lets creditNoteIsNotEdited compare the
    // whole list and tilesShowTheStoredSums check every text at its end.
    void init() { ui::Dialogs::clearShown(); }

    void newInvoiceNumberedInTheActiveProfile_data();
    void newInvoiceNumberedInTheActiveProfile();
    void paidInvoiceReopenedOnlyWhenConfirmed_data();
    void paidInvoiceReopenedOnlyWhenConfirmed();
    void creditNoteIsNotEdited();
    void invoiceWithoutPaymentOpensOnItsLines_data();
    void invoiceWithoutPaymentOpensOnItsLines();
    void deleteCascadesToThatInvoiceOnly_data();
    void deleteCascadesToThatInvoiceOnly();
};

// Each row gives the seeded invoices, the profile marked as selected, and the expected id, No and
// four-digit number; the invoiceRow arguments read as id, No, profile, state. The id continues
// past the highest id of any profile, while No continues within the active profile only. For
// example, with ids 5 and 12 the new id is 13 in both profiles; profile 1 has reached No 9, so it
// gets 10 ("0010"), and profile 2 has reached 3, so it gets 4. A profile-1 invoice numbered 99
// leaves profile 2 starting at 1.
void TestInvoiceList::newInvoiceNumberedInTheActiveProfile_data()
{
    QTest::addColumn<QString>("invoices");
    QTest::addColumn<int>("activeProfile");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("no");
    QTest::addColumn<QString>("number");

    QTest::newRow("first of all") << QString() << 1 << 1 << 1 << QStringLiteral("0001");
    const QString both = invoiceRow(5, 9, 1, QStringLiteral("Non payé")) + invoiceRow(12, 3, 2, QStringLiteral("Non payé"));
    QTest::newRow("profile 1 after its 9th") << both << 1 << 13 << 10 << QStringLiteral("0010");
    QTest::newRow("profile 2 after its 3rd") << both << 2 << 13 << 4 << QStringLiteral("0004");
    QTest::newRow("profile 2, first of its own") << invoiceRow(7, 99, 1, QStringLiteral("Payé")) << 2 << 8 << 1
                                                 << QStringLiteral("0001");
}

void TestInvoiceList::newInvoiceNumberedInTheActiveProfile()
{
    QFETCH(QString, invoices);
    QFETCH(int, activeProfile);
    QFETCH(int, id);
    QFETCH(int, no);
    QFETCH(QString, number);

    fixture::Program program;
    // The case expression sets selected to 'Oui' for the requested profile and to 'Non' for every
    // other one, so exactly one seeded profile is active.
    program.seed(kSeed + invoices
                 + QStringLiteral("update profiles set selected = case id when %1 then 'Oui' else 'Non' end;").arg(activeProfile));
    program.start();
    // The editor opens in insert mode and already shows the computed id, No and reference. It has
    // no lines yet, and okay and add stay disabled until a client is chosen.
    Tc_factF *editor = newInvoice();
    QCOMPARE(editor->captionPath(), QStringLiteral("Factures /Nouveau Facture"));
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("insert"));
    QCOMPARE(editor->DBEditEh5->text(), QString::number(id));
    QCOMPARE(editor->DBEditEh7->text(), QString::number(no));
    QCOMPARE(editor->DBEditEh2->text(), QStringLiteral("FAC") + number + QLatin1Char('/') + year());
    QCOMPARE(editor->DBGridEh1->visibleRowNumbers().size(), 0);
    QVERIFY(!editor->okay->isEnabled());
    QVERIFY(!editor->add->isEnabled());

    // Nothing is stored before the client is chosen; then the header is, in the active profile.
    QCOMPARE(count(program, QStringLiteral("Invoices where id = %1").arg(id)), 0);
    // Choosing the client is what stores the header. The count just above proves that nothing was
    // written earlier. L'Oasis is client 2 in kSeed, which is also why the client code label reads
    // "C002".
    choose(editor->DBLookupComboboxEh1, QStringLiteral("L'Oasis"));
    QCOMPARE(invoiceValue(program, id, QStringLiteral("No")).toInt(), no);
    QCOMPARE(invoiceValue(program, id, QStringLiteral("profileId")).toInt(), activeProfile);
    QCOMPARE(invoiceValue(program, id, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
    QCOMPARE(invoiceValue(program, id, QStringLiteral("client")).toString(), QStringLiteral("L'Oasis"));
    QCOMPARE(invoiceValue(program, id, QStringLiteral("clientId")).toInt(), 2);
    QCOMPARE(invoiceValue(program, id, QStringLiteral("paymentMode")).toString(), QStringLiteral("A terme"));
    // A new header starts from 0 in its adjustments and stamp.
    for (const char *column : {"discount", "commission", "taxes_G", "stamp", "m_verse"})
        QCOMPARE(invoiceValue(program, id, QLatin1String(column)), QVariant(0.0));
    // A, M and J are compared with QString::number, so they carry no zero padding: the third month
    // of the year is "3", not "03".
    const QDate today = QDate::currentDate();
    QCOMPARE(invoiceValue(program, id, QStringLiteral("A")).toString(), QString::number(today.year()));
    QCOMPARE(invoiceValue(program, id, QStringLiteral("M")).toString(), QString::number(today.month()));
    QCOMPARE(invoiceValue(program, id, QStringLiteral("J")).toString(), QString::number(today.day()));
    QVERIFY(editor->okay->isEnabled());
    QVERIFY(editor->add->isEnabled());
    QVERIFY(editor->AdvSmoothButton6->isEnabled());
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("DBText1"))->text(), QStringLiteral("C002"));
}

void TestInvoiceList::paidInvoiceReopenedOnlyWhenConfirmed_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

// Answering Yes must reopen the invoice and answering No must leave it untouched. Both branches
// also check that invoice 2's single payment survives.
void TestInvoiceList::paidInvoiceReopenedOnlyWhenConfirmed()
{
    QFETCH(bool, confirm);
    fixture::Program program;
    // Invoice 1: 1000 paid in cash, a stamp of 10, paid in two instalments; invoice 2 has one too.
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Payé"), 1000, 10) + invoiceRow(2, 2, 1, QStringLiteral("PART PAYÉE"), 500)
                 + QStringLiteral("update Invoices set m_verse = 1010, m_reste = 0 where id = 1;"
                                  "insert into paiment_fact (id, label, montant, id_fact) values"
                                  " (1, 'Tranche 1', 600, 1), (2, 'Tranche 2', 410, 1), (3, 'Tranche 1', 100, 2);"));
    program.start();
    // Every question asked from here on gets the same answer, including the warning about the paid
    // invoice.
    fixture::answerQuestions(confirm ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    openInvoiceList();
    // Across this file, row action 1 opens the editor, 2 deletes, and 0 shows the document.
    clickDocumentRow(list_factF, QStringLiteral("FAC0001/25"), 1);

    QVERIFY(ui::Dialogs::shownTexts().contains(QStringLiteral(
        "Cette Facture est payée, si vous décidez de la modifier, elle sera considérée comme non payée.")));
    QCOMPARE(c_factF->isVisible(), confirm);
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 2")), 1);
    if (!confirm) {
        QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 1")), 2);
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("Payé"));
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 1010.0);
        return;
    }
    // What the client owes includes the stamp.
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 1")), 0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 0.0);
    // After reopening, the client owes the full 1010 again, which is the amount plus the stamp,
    // and nothing counts as paid.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 1010.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
    QCOMPARE(c_factF->captionPath(), QStringLiteral("Factures/FAC0001/25 /Modifier"));
    QCOMPARE(c_factF->RzLabel1->text(), QStringLiteral("edit"));
    QCOMPARE(c_factF->documentId(), 1);
    QVERIFY(c_factF->DBGridEh1->isRowButtonEnabled(0));
    QVERIFY(c_factF->DBGridEh1->isRowButtonEnabled(1));
    // The editor's header post renewed the invoice: updated now, date parts from createdAt.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("A")).toString(), QStringLiteral("2025"));
    QVERIFY(invoiceValue(program, 1, QStringLiteral("updatedAt")).toString().startsWith(QDate::currentDate().toString(Qt::ISODate)));
    // The stamp rows show the stamp of 10.
    QVERIFY(c_factF->DBText8->isVisibleTo(c_factF));
    QVERIFY(c_factF->DBText13->isVisibleTo(c_factF));
    QVERIFY(!c_factF->DBText9->isVisibleTo(c_factF));
}

void TestInvoiceList::creditNoteIsNotEdited()
{
    fixture::Program program;
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Annulée"), 1000));
    program.start();
    openInvoiceList();
    clickDocumentRow(list_factF, QStringLiteral("FAC0001/25"), 1);
    // The cancelled invoice only produces this one message, and the editor never opens.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Cette Facture est Annulée")});
    QVERIFY(!c_factF->isVisible());
}

void TestInvoiceList::invoiceWithoutPaymentOpensOnItsLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::newRow("no line") << 0;
    QTest::newRow("two lines") << 2;
}

void TestInvoiceList::invoiceWithoutPaymentOpensOnItsLines()
{
    QFETCH(int, lines);
    fixture::Program program;
    // Invoice 2 carries its own line 'Autre' with id 9. Its absence from the grid proves that only
    // invoice 1's lines are loaded. Invoice 1 also gets a discount of 20 so that the discount row
    // shows.
    QString seed = kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 300) + invoiceRow(2, 2, 1, QStringLiteral("Non payé"), 50)
        + QStringLiteral("update Invoices set discount = 20 where id = 1;"
                         "insert into InvoiceProducts (id, label, quantity, prix, tva, total_HT, invoice_id) values"
                         " (9, 'Autre', 1, 50, 0, 50, 2);");
    // Line ids start at 1, so they stay clear of invoice 2's line id 9 as long as there are at
    // most eight lines.
    for (int i = 1; i <= lines; ++i)
        seed += QStringLiteral("insert into InvoiceProducts (id, label, quantity, prix, tva, total_HT, invoice_id)"
                               " values (%1, 'Ciment', 1, 150, 19, 150, 1);").arg(i);
    program.seed(seed);
    program.start();
    openInvoiceList();
    clickDocumentRow(list_factF, QStringLiteral("FAC0001/25"), 1);

    QVERIFY(c_factF->isVisible());
    QCOMPARE(c_factF->captionPath(), QStringLiteral("Factures/FAC0001/25 /Modifier"));
    QCOMPARE(c_factF->RzLabel1->text(), QStringLiteral("edit"));
    // Only this invoice's lines; buttons and editing on only when there are some.
    QCOMPARE(fixture::gridColumn(c_factF->DBGridEh1, QStringLiteral("label")), QStringList(lines, QStringLiteral("Ciment")));
    QCOMPARE(c_factF->DBGridEh1->isRowButtonEnabled(0), lines > 0);
    QCOMPARE(c_factF->DBGridEh1->isRowButtonEnabled(1), lines > 0);
    // With no lines the grid is read-only and both row buttons are disabled.
    QCOMPARE(c_factF->DBGridEh1->isReadOnly(), lines == 0);
    QCOMPARE(c_factF->DBLookupComboboxEh1->currentText(), QStringLiteral("Sarl Atlas"));
    QVERIFY(c_factF->DBText9->isVisibleTo(c_factF)); // the discount of 20
    // The discount is compared with a fixed "20,00", a comma decimal, rather than through
    // db::formatAmount.
    QCOMPARE(c_factF->DBText9->text(), QStringLiteral("20,00"));
    QVERIFY(!c_factF->DBText8->isVisibleTo(c_factF));
}

void TestInvoiceList::deleteCascadesToThatInvoiceOnly_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("deleted");

    // A normal invoice asks one question. A cancelled one asks a second question about the credit
    // note, and refusing either question keeps everything in place.
    QTest::newRow("confirmed") << QStringLiteral("Non payé") << QList<bool>{true} << 1 << true;
    QTest::newRow("refused") << QStringLiteral("Non payé") << QList<bool>{false} << 1 << false;
    QTest::newRow("credit note, both confirmed") << QStringLiteral("Annulée") << QList<bool>{true, true} << 2 << true;
    QTest::newRow("credit note, second refused") << QStringLiteral("Annulée") << QList<bool>{true, false} << 2 << false;
}

void TestInvoiceList::deleteCascadesToThatInvoiceOnly()
{
    QFETCH(QString, state);
    QFETCH(QList<bool>, answers);
    QFETCH(int, questions);
    QFETCH(bool, deleted);

    fixture::Program program;
    // Invoice 1 came from estimate 3 and delivery note 4; invoices 10 and 11 have lines and
    // payments of their own.
    QString seed = kSeed + invoiceRow(1, 1, 1, state, 100) + invoiceRow(10, 10, 1, QStringLiteral("Non payé"), 200)
        + invoiceRow(11, 11, 1, QStringLiteral("PART PAYÉE"), 400)
        + QStringLiteral("update Invoices set statementId = 3, id_livraison = 4 where id = 1;"
                         "update Invoices set statementId = 0, id_livraison = 0 where id = 10;"
                         "insert into Estimates (id, No, profileId, reference, etat) values (3, 1, 1, 'DEV0001/25', 'Converti'),"
                         " (5, 2, 1, 'DEV0002/25', 'Converti');"
                         "insert into Deliveries (id, No, profileId, reference, etat) values (4, 1, 1, 'BDL0001/25', 'Converti');"
                         "insert into paiment_fact (id, label, montant, id_fact) values (1, 'Tranche 1', 10, 1),"
                         " (2, 'Tranche 1', 20, 10), (3, 'Tranche 1', 30, 11), (4, 'Tranche 2', 40, 11);");
    int line = 0;
    // The loop gives line ids 1 to 5: two lines for invoice 1, one for invoice 10 and two for
    // invoice 11. That makes three lines for invoices 10 and 11.
    for (int invoice : {1, 1, 10, 11, 11})
        seed += QStringLiteral("insert into InvoiceProducts (id, label, invoice_id) values (%1, 'x', %2);").arg(++line).arg(invoice);
    program.seed(seed);
    program.start();
    int asked = 0;
    // Non-question messages get Ok without using up an answer. Past the end of answers, value()
    // returns false, so an extra question is refused. Because asked still counts it, the
    // comparison with questions fails.
    ui::Dialogs::setResponder([&](const ui::Dialogs::Message &m) {
        if (m.kind != ui::Dialogs::Kind::Question)
            return ui::Dialogs::Answer::Ok;
        return answers.value(asked++) ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No;
    });
    openInvoiceList();
    clickDocumentRow(list_factF, QStringLiteral("FAC0001/25"), 2);

    QCOMPARE(asked, questions);
    // The delete confirmation must be the first dialog shown, before any credit-note question.
    QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("Voulez-vous vraiment supprimer cette Facture"));
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    if (questions == 2)
        QCOMPARE(ui::Dialogs::shown().at(1).text, QStringLiteral("Si Oui vous etes également supprimé sur Facture Avoir"));

    QCOMPARE(count(program, QStringLiteral("Invoices where id = 1")), deleted ? 0 : 1);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 1")), deleted ? 0 : 2);
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 1")), deleted ? 0 : 1);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id in (10, 11)")), 3);
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact in (10, 11)")), 3);
    // Deleting invoice 1 puts its source estimate 3 and delivery note 4 back to 'Normal'. A
    // refusal leaves them 'Converti'.
    const QString sourceState = deleted ? QStringLiteral("Normal") : QStringLiteral("Converti");
    QCOMPARE(program.scalar(QStringLiteral("select etat from Estimates where id = 3")).toString(), sourceState);
    QCOMPARE(program.scalar(QStringLiteral("select etat from Deliveries where id = 4")).toString(), sourceState);
    QCOMPARE(program.scalar(QStringLiteral("select etat from Estimates where id = 5")).toString(), QStringLiteral("Converti"));
    // The lists of estimates and delivery notes show every row, their new states included.
    for (db::Query *list : {DM->Estimates, DM->Deliveries}) {
        QVERIFY(!list->isFiltered());
        QVERIFY(list->locate(QStringLiteral("etat"), sourceState));
    }

    // The list and its tiles follow: the credit note never counted in them.
    QCOMPARE(fixture::rowOf(list_factF->DBGridEh1, QStringLiteral("reference"), QStringLiteral("FAC0001/25")) >= 0, !deleted);
    // || binds tighter than ?:, so this reads (cancelled || deleted) ? 600 : 700. Invoices 10 and
    // 11 give 200 + 400 = 600, and invoice 1 adds its 100 only when it is a live invoice that
    // still exists. None of the three has a stamp, so both tiles hold the same sum.
    const double counted = state == QStringLiteral("Annulée") || deleted ? 600 : 700;
    QCOMPARE(list_factF->DBText2->text(), db::formatAmount(counted));
    QCOMPARE(list_factF->DBText4->text(), db::formatAmount(counted));
}

// The tiles sum the stored invoices each time the list is shown and after each action on them,
// wherever the action was started.
void TestInvoiceList::tilesShowTheStoredSums_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<double>("ttc"); // total_p of the invoices not cancelled
    // HT is the TTC minus the stamps here, because no seeded or typed line carries VAT. For
    // example, 100 + 200 + 2 gives 302 against 300.
    QTest::addColumn<double>("ht");

    // Invoice 1 of 100, invoice 2 of 200 with a stamp of 2: 302 and 300 to begin with.
    QTest::newRow("invoice of 124 written, then \"<\"") << "back" << 426.0 << 424.0;
    // Saving or leaving the editor for a new invoice of 124 both add it to the sums: 302 + 124
    // gives 426 and 300 + 124 gives 424. Deleting or cancelling invoice 1 removes its 100,
    // duplicating it adds another 100, and converting the estimate of 124 adds 124.
    QTest::newRow("invoice of 124 saved") << "save" << 426.0 << 424.0;
    QTest::newRow("invoice 1 deleted") << "delete" << 202.0 << 200.0;
    QTest::newRow("invoice 1 cancelled") << "cancel" << 202.0 << 200.0;
    QTest::newRow("estimate of 124 converted") << "convert" << 426.0 << 424.0;
    QTest::newRow("invoice 1 duplicated") << "duplicate" << 402.0 << 400.0;
}

void TestInvoiceList::tilesShowTheStoredSums()
{
    // Each row starts from the seeded tiles, performs one action, checks the stored sum of
    // non-cancelled invoices, reopens the list and compares the tiles again.
    QFETCH(QString, action);
    QFETCH(double, ttc);
    QFETCH(double, ht);

    fixture::Program program;
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 100)
                 + invoiceRow(2, 2, 1, QStringLiteral("Payé"), 200, 2) + kEstimate124);
    program.start();
    Tlist_factF *list = openInvoiceList();
    compareTiles(302, 300);

    if (action == QLatin1String("back") || action == QLatin1String("save")) {
        Tc_factF *editor = newInvoice();
        choose(editor->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
        typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("124"), QStringLiteral("0"));
        if (action == QLatin1String("back")) {
            // AdvSmoothButton1 is the "<" of the row name, which leaves the editor with the
            // invoice already stored by choosing its client.
            QTest::mouseClick(editor->AdvSmoothButton1, Qt::LeftButton);
        } else {
            // Okay leads to the invoice's show window, and its AdvSmoothButton2 is then clicked to
            // return to the list.
            QTest::mouseClick(editor->okay, Qt::LeftButton);
            QVERIFY(shw_factF->isVisible());
            QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
        }
        // Uncovered, the list already shows the new sums.
        QVERIFY(list->isVisible() && !editor->isVisible() && !shw_factF->isVisible());
        compareTiles(ttc, ht);
    } else if (action == QLatin1String("delete")) {
        fixture::answerQuestions(ui::Dialogs::Answer::Yes);
        clickDocumentRow(list, QStringLiteral("FAC0001/25"), 2);
        compareTiles(ttc, ht);
    } else if (action == QLatin1String("cancel")) {
        clickDocumentRow(list, QStringLiteral("FAC0001/25"), 0);
        // Cancelling is started from the show window. The tiles are checked only once the list is
        // opened again at the end.
        shw_factF->AnnulercetteFacture1->trigger();
    } else if (action == QLatin1String("convert")) {
        // The conversion starts in the estimate list, and the editor it opens is left with "<"
        // just like a new invoice.
        QTest::mouseClick(MenuF->AdvSmoothButton10, Qt::LeftButton); // "Devis"
        clickDocumentRow(List_devisF, QStringLiteral("DEV0001/25"), 0);
        shw_devisF->Ajouterunpaiment1->trigger();
        QVERIFY(c_factF->isVisible());
        QTest::mouseClick(c_factF->AdvSmoothButton1, Qt::LeftButton);
    } else if (action == QLatin1String("duplicate")) {
        clickDocumentRow(list, QStringLiteral("FAC0001/25"), 0);
        // The responder clicks the profile dialog's first button. It is cleared right after the
        // duplication so that later rows do not answer this dialog automatically.
        Tselect_profilF::setResponder([](Tselect_profilF &dialog) { QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton); });
        shw_factF->Duplique1->trigger();
        Tselect_profilF::setResponder({});
        QVERIFY(c_factF->isVisible());
        QTest::mouseClick(c_factF->AdvSmoothButton1, Qt::LeftButton);
    }
    // The stored sum is checked before the list is reopened, so a tile mismatch points at the
    // refresh rather than the data.
    QCOMPARE(program.scalar(QStringLiteral("select sum(total_p) from Invoices where etat <> 'Annulée'")).toDouble(), ttc);

    // "Factures": the sums of the stored invoices.
    openInvoiceList();
    compareTiles(ttc, ht);
    // No error or other message may have been shown. The only text accepted is the delete
    // confirmation, which appears only in the delete row.
    for (const QString &text : ui::Dialogs::shownTexts())
        QCOMPARE(text, QStringLiteral("Voulez-vous vraiment supprimer cette Facture"));
}

TARVENTO_TEST_MAIN(TestInvoiceList)
#include "tst_invoicelist.moc"
