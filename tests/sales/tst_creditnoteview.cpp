// The credit-note view as a user reaches it: an invoice cancelled from its view, then shown from
// the credit-note list under "Facture Avoir" with the payments recorded on it; print, e-mail
// and back only.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <sendU.h>

#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>

#include <QDir>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

using namespace sales;

namespace {

// Invoice 1 "FAC0001/25" partly paid (two instalments) with two lines; invoice 2 without payment.
QString invoices()
{
    // Invoice 1 owes 250, of which 150 is paid in two instalments (100 + 50), leaving m_reste 100.
    // The discount of 5 is what puts "Remise :" in the report. The client e-mail is what
    // mailedToTheClient expects as the recipient.
    return kSeed + invoiceRow(1, 1, 1, QStringLiteral("PART PAYÉE"), 250) + invoiceRow(2, 2, 1, QStringLiteral("Non payé"), 300)
        + QStringLiteral(
            "update Invoices set m_reste = 100, m_verse = 150, discount = 5 where id = 1;"
            "update clients set email = 'compta@atlas.example' where id = 1;"
            "insert into InvoiceProducts (id, label, prix, quantity, unit, total_HT, invoice_id) values"
            " (1, 'Ciment', 100, 2, 'sac', 200, 1), (2, 'Sable', 50, 1, 'm3', 50, 1), (3, 'Gravier', 1000, 1, 't', 1000, 2);"
            "insert into paiment_fact (id, label, date_paiment, montant, id_fact, type) values"
            " (1, 'Tranche 1', '2025-03-02 10:00:00', 100, 1, 'Cheque'),"
            " (2, 'Tranche 2', '2025-03-09 10:00:00', 50, 1, 'Virment');");
}

// Cancels the invoice `reference` from its view, as the user does.
void cancelFromTheInvoiceView(const QString &reference)
{
    // Opens the invoice view on the row's show button (column 0).
    clickDocumentRow(openInvoiceList(), reference, 0);
    // Hovers the menu button first, as a user does, then triggers the cancel action directly.
    QTest::mouseMove(shw_factF->RzMenuButton1);
    shw_factF->AnnulercetteFacture1->trigger();
}

} // namespace

class TestCreditNoteView : public QObject
{
    Q_OBJECT
private slots:
    void init() { ui::Dialogs::clearShown(); }

    void cancelledInvoiceInItsView();
    void withoutPaymentsNoGrid();
    void mailedToTheClient();
};

void TestCreditNoteView::cancelledInvoiceInItsView()
{
    fixture::Program program;
    program.seed(invoices());
    program.start();
    cancelFromTheInvoiceView(QStringLiteral("FAC0001/25"));
    // Cancelling leaves the user on the credit-note list.
    QVERIFY(list_avoirF->isVisible());
    clickDocumentRow(list_avoirF, QStringLiteral("FAC0001/25"), 0);

    QVERIFY(show_avoirF->isVisible());
    QCOMPARE(show_avoirF->documentId(), 1);
    QCOMPARE(show_avoirF->captionPath(), QStringLiteral("Facture Avoir/FAC0001/25"));
    QCOMPARE(show_avoirF->RzDBLabel1->text(), QStringLiteral("Annulée"));
    QVERIFY(show_avoirF->RzDBLabel1->styleSheet().contains(QStringLiteral("#ff00ff")));
    // Unlike the invoice view used to cancel, this view has no menu button at all.
    QVERIFY(!show_avoirF->RzMenuButton1);
    // The invoice's totals under the title "Facture Avoir", its payments in a read-only grid.
    const QStringList printed = show_avoirF->frxPreview1->report().texts(0);
    QVERIFY(printed.contains(QStringLiteral("Facture Avoir")));
    QVERIFY(printed.contains(QStringLiteral("Ciment")));
    QVERIFY(printed.contains(QStringLiteral("Remise :")));
    // The grid is shown because invoice 1 has payments, and it lists them in id order without an
    // options column.
    QVERIFY(show_avoirF->DBGridEh1->isVisible());
    QVERIFY(!show_avoirF->DBGridEh1->isOptionsColumnShown());
    QCOMPARE(fixture::gridColumn(show_avoirF->DBGridEh1, QStringLiteral("label")),
             (QStringList{QStringLiteral("Tranche 1"), QStringLiteral("Tranche 2")}));

    // Printed in its own window, with the running total the discount calls for.
    QTest::mouseClick(show_avoirF->AdvSmoothButton3, Qt::LeftButton);
    // The print window exists only after the print button has been clicked.
    QVERIFY(show_avoirF->printWindow());
    const report::PreparedReport &print = show_avoirF->printWindow()->preview()->report();
    QVERIFY(print.texts(0).contains(QStringLiteral("Facture Avoir")));
    // The running total counts on the first page as two items named Memo67.
    QCOMPARE(print.itemsNamed(0, QStringLiteral("Memo67")).size(), 2);
    show_avoirF->printWindow()->close();

    // The PDF attached to a mail says what it is.
    QTemporaryDir dir;
    // If TARVENTO_REPORT_OUTPUT is set, the PDF and a screenshot are kept there; otherwise they go
    // into the temporary directory, which is removed when dir goes out of scope.
    const QString keep = qEnvironmentVariable("TARVENTO_REPORT_OUTPUT");
    const QString path = QDir(keep.isEmpty() ? dir.path() : keep).filePath(QStringLiteral("credit-note.pdf"));
    show_avoirF->printout().writePdf(path);
    const QString text = fixture::pdfText(path);
    // pdfText gives a null string when the text could not be extracted.
    QVERIFY2(!text.isNull(), "pdftotext failed");
    QVERIFY(text.contains(QStringLiteral("Facture Avoir")));
    QVERIFY(text.contains(QStringLiteral("FAC0001/25")));
    QVERIFY(text.contains(QStringLiteral("Sable")));
    if (!keep.isEmpty()) {
        // Fixes the window size before grabbing, so the saved screenshot has stable dimensions.
        MenuF->resize(1366, 768);
        QCoreApplication::processEvents();
        MenuF->grab().save(QDir(keep).filePath(QStringLiteral("credit-note-view.png")));
    }

    // "<" uncovers the credit-note list.
    QTest::mouseClick(show_avoirF->AdvSmoothButton2, Qt::LeftButton);
    // The view hides itself and the list it covered is visible again.
    QVERIFY(!show_avoirF->isVisible());
    QVERIFY(list_avoirF->isVisible());
}

void TestCreditNoteView::withoutPaymentsNoGrid()
{
    fixture::Program program;
    program.seed(invoices());
    program.start();
    cancelFromTheInvoiceView(QStringLiteral("FAC0002/25"));
    clickDocumentRow(list_avoirF, QStringLiteral("FAC0002/25"), 0);
    QCOMPARE(show_avoirF->documentId(), 2);
    // Invoice 2 has no payment, so the payment grid stays hidden while the report still shows its
    // line.
    QVERIFY(!show_avoirF->DBGridEh1->isVisible());
    QVERIFY(show_avoirF->frxPreview1->report().texts(0).contains(QStringLiteral("Gravier")));
}

void TestCreditNoteView::mailedToTheClient()
{
    fixture::Program program;
    // Seeds invoice 1 as already cancelled, so the credit-note list is reached from the menu
    // without going through the invoice view.
    program.seed(invoices() + QStringLiteral("update Invoices set etat = 'Annulée' where id = 1;"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton13, Qt::LeftButton); // "Factures Avoir"
    clickDocumentRow(list_avoirF, QStringLiteral("FAC0001/25"), 0);
    QString recipient, kind;
    // The responder stands in for the user in the send dialog: it records the prefilled recipient
    // and mail kind, then cancels.
    TsendF::setResponder([&](TsendF &dialog) {
        recipient = dialog.RzEdit1->text();
        kind = dialog.mailKind();
        QTest::mouseClick(dialog.AdvSmoothButton2, Qt::LeftButton); // "Annuler"
    });
    QTest::mouseClick(show_avoirF->AdvSmoothButton1, Qt::LeftButton);
    // Clears the responder because it captures the locals recipient and kind by reference; they
    // must not be used after this test returns.
    TsendF::setResponder({});
    QCOMPARE(recipient, QStringLiteral("compta@atlas.example"));
    QCOMPARE(kind, QStringLiteral("facture avoir"));
}

TARVENTO_TEST_MAIN(TestCreditNoteView)
#include "tst_creditnoteview.moc"
