// The credit-note list as a user drives it: the active profile's cancelled invoices in fixed
// columns, the period filter applied, replaced and removed, a credit note shown and deleted with
// everything that hangs on it.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <ui/PeriodFilter.h>

#include <QDateTimeEdit>
#include <QLocale>

using namespace sales;

namespace {

// Three credit notes of profile 1 (January, March, June), one of profile 2, one invoice of
// profile 1 that is not cancelled. Credit note 2 came from estimate 1, has two lines and a payment.
QString creditNotes()
{
    // Credit note 2 totals 1210, split into 710 still owed and the 500 of its single payment;
    // statementId '1' links it to estimate 1, which is seeded as 'Converti'. The Gravier line on
    // invoice 3 and the 10 paid on invoice 4 are there so the delete test can show that other
    // documents keep their rows.
    return kSeed + invoiceRow(1, 1, 1, QStringLiteral("Annulée"), 100) + invoiceRow(2, 2, 1, QStringLiteral("Annulée"), 1210)
        + invoiceRow(3, 3, 1, QStringLiteral("Annulée"), 300) + invoiceRow(4, 4, 1, QStringLiteral("Non payé"), 400)
        + invoiceRow(5, 1, 2, QStringLiteral("Annulée"), 500)
        + QStringLiteral(
            "update Invoices set createDate = '2025-01-10 09:00:00' where id = 1;"
            "update Invoices set createDate = '2025-03-01 10:00:00', statementId = '1', m_reste = 710, m_verse = 500 where id = 2;"
            "update Invoices set createDate = '2025-06-20 16:30:00' where id = 3;"
            "insert into Estimates (id, No, profileId, reference, clientId, createDate, etat)"
            " values (1, 1, 1, 'DEV0001/25', 1, '2025-02-20 10:00:00', 'Converti');"
            "insert into InvoiceProducts (id, label, prix, quantity, total_HT, invoice_id) values"
            " (1, 'Ciment', 100, 2, 200, 2), (2, 'Sable', 50, 4, 200, 2), (3, 'Gravier', 1000, 1, 1000, 3);"
            "insert into paiment_fact (id, label, montant, id_fact) values (1, 'Tranche 1', 500, 2), (2, 'Tranche 1', 10, 4);");
}

// Reaches the list the way a user does, from the main menu, and hands back the global page that
// click shows; the program must already be started.
Tlist_avoirF *openCreditNoteList()
{
    QTest::mouseClick(MenuF->AdvSmoothButton13, Qt::LeftButton); // "Factures Avoir"
    return list_avoirF;
}

// Returns the references in the order the grid shows them, so each QStringList comparison also
// checks row order.
QStringList shownReferences(ListPage *list)
{
    return fixture::gridColumn(list->DBGridEh1, QStringLiteral("reference"));
}

} // namespace

class TestCreditNotes : public QObject
{
    Q_OBJECT
private slots:
    // Clears the dialog record so that shownTexts() in a test sees only the dialogs that test
    // raised.
    void init() { ui::Dialogs::clearShown(); }

    void listsTheProfilesCreditNotes();
    void periodFilterOnAndOff();
    void showOpensTheCreditNote();
    void deleteWithItsLinesAndPayments_data();
    void deleteWithItsLinesAndPayments();
};

void TestCreditNotes::listsTheProfilesCreditNotes()
{
    fixture::Program program;
    program.seed(creditNotes());
    program.start();
    Tlist_avoirF *list = openCreditNoteList();
    QVERIFY(list->isVisible());
    QCOMPARE(list->captionPath(), QStringLiteral("Factures Avoir/"));
    // Only ids 1 to 3 appear: invoice 4 is not 'Annulée', and invoice 5 belongs to profile 2.
    QCOMPARE(shownReferences(list), (QStringList{"FAC0001/25", "FAC0002/25", "FAC0003/25"}));
    // Fixed columns; show and delete only; nothing to create, no column chooser.
    QCOMPARE(fixture::visibleTitles(list->DBGridEh1),
             (QStringList{"Client", "Référance", "Date Fact", "TTC", "HT", "TVA", "M.Paiment "}));
    // Column 0 of these row buttons shows a credit note and column 1 deletes it, which is how
    // clickDocumentRow is called below.
    QCOMPARE(list->DBGridEh1->rowButtonCount(), 2);
    QVERIFY(list->newButtons.isEmpty());
    // A missing button passes as well as a hidden one.
    QVERIFY(!list->RzShapeButton4 || !list->RzShapeButton4->isVisible());
    QVERIFY(list->RzShapeButton3 && list->RzShapeButton3->isVisible());
}

void TestCreditNotes::periodFilterOnAndOff()
{
    fixture::Program program;
    program.seed(creditNotes());
    program.start();
    Tlist_avoirF *list = openCreditNoteList();
    ui::PeriodFilter *period = list->periodFilter;
    QVERIFY(period && period->isVisible());

    // The window from 1 February to 30 April holds only the credit note dated 1 March.
    period->AdvDateTimePicker1->setDateTime(QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    period->AdvDateTimePicker2->setDateTime(QDateTime(QDate(2025, 4, 30), QTime(23, 59, 59)));
    QTest::mouseClick(period->AdvSmoothButton1, Qt::LeftButton);
    QCOMPARE(shownReferences(list), QStringList{"FAC0002/25"});

    // Another period replaces the first.
    period->AdvDateTimePicker1->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // The window from 1 January to 28 February holds only the credit note dated 10 January.
    period->AdvDateTimePicker2->setDateTime(QDateTime(QDate(2025, 2, 28), QTime(23, 59, 59)));
    QTest::mouseClick(period->AdvSmoothButton1, Qt::LeftButton);
    QCOMPARE(shownReferences(list), QStringList{"FAC0001/25"});

    // The remove button removes it.
    QTest::mouseClick(period->AdvSmoothButton2, Qt::LeftButton);
    // With no filter all three come back, and the invoice list still shows every profile-1 invoice
    // of any state, four in all.
    QCOMPARE(shownReferences(list), (QStringList{"FAC0001/25", "FAC0002/25", "FAC0003/25"}));
    // The invoice list never saw that filter.
    QCOMPARE(shownReferences(openInvoiceList()).size(), 4);
}

void TestCreditNotes::showOpensTheCreditNote()
{
    fixture::Program program;
    program.seed(creditNotes());
    program.start();
    Tlist_avoirF *list = openCreditNoteList();
    // Column 0 is the show button.
    clickDocumentRow(list, QStringLiteral("FAC0002/25"), 0);
    QVERIFY(show_avoirF->isVisible());
    QCOMPARE(show_avoirF->documentId(), 2);
    QCOMPARE(show_avoirF->captionPath(), QStringLiteral("Facture Avoir/FAC0002/25"));
}

void TestCreditNotes::deleteWithItsLinesAndPayments_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestCreditNotes::deleteWithItsLinesAndPayments()
{
    // Each data row runs once with the confirmation answered Yes and once with No.
    QFETCH(bool, answer);
    fixture::Program program;
    program.seed(creditNotes());
    program.start();
    Tlist_avoirF *list = openCreditNoteList();
    // The answer is queued before the click, so the confirmation raised by the delete button is
    // answered without blocking.
    fixture::answerQuestions(answer ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    // Column 1 is the delete button.
    clickDocumentRow(list, QStringLiteral("FAC0002/25"), 1);

    // One question, whatever the state.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Voulez-vous vraiment supprimer cette Facture Avoir")});
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    // On Yes, the header, its two lines and its payment all go; on No, they all stay.
    QCOMPARE(count(program, QStringLiteral("Invoices where id = 2")), answer ? 0 : 1);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 2")), answer ? 0 : 2);
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 2")), answer ? 0 : 1);
    // On Yes, deleting the credit note turns estimate 1 from 'Converti' back to 'Normal'.
    QCOMPARE(program.scalar(QStringLiteral("select etat from Estimates where id = 1")).toString(),
             answer ? QStringLiteral("Normal") : QStringLiteral("Converti"));
    // The others keep theirs.
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 3")), 1);
    // The payment on invoice 4 shows that only payments with id_fact = 2 are removed.
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 4")), 1);
    QCOMPARE(shownReferences(list), answer ? (QStringList{"FAC0001/25", "FAC0003/25"})
                                           : (QStringList{"FAC0001/25", "FAC0002/25", "FAC0003/25"}));
}

TARVENTO_TEST_MAIN(TestCreditNotes)
#include "tst_creditnotes.moc"
