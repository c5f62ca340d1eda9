// The invoice view as a user drives it: opened from the list, the editor's save and the home
// notice; the invoice as it prints; the actions its state offers; the cancellation into a credit
// note; the delivery note generated from it; back.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <PaymentDialog.h>
#include <sendU.h>
#include "select_profilU.h"

#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>

#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sales;

namespace {

// Two lines of invoice `id`.
QString invoiceLines(int id, int firstLineId)
{
    return QStringLiteral("insert into InvoiceProducts (id, label, prix, quantity, unit, total_HT, total_TTC, tva, invoice_id,"
                          " productId) values (%1, 'Ciment', 100, 2, 'sac', 200, 238, '19', %3, 1),"
                          " (%2, 'Sable', 50, 1, 'm3', 50, 54.5, '9', %3, 2);")
        .arg(firstLineId).arg(firstLineId + 1).arg(id);
}

// Invoices 1 (FAC0001) and 2 (FAC0002) of profile 1, with their lines.
QString twoInvoices()
{
    return kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 250) + invoiceLines(1, 1)
           + invoiceRow(2, 2, 1, QStringLiteral("Non payé"), 300) + invoiceLines(2, 3);
}

// The list's show button on the invoice `reference`.
void showFromList(const QString &reference)
{
    // Column 0 of the list row is the show button, which opens the invoice view on that reference.
    clickDocumentRow(openInvoiceList(), reference, 0);
}

// The entries of "Plus d'actions" as the user sees them once the pointer is over the button.
QStringList offeredEntries()
{
    // The entries change with the pointer over the button. The first move puts the pointer on the
    // button.
    QTest::mouseMove(shw_factF->RzMenuButton1);
    // The second move goes to another point inside the button, so the pointer really travels over
    // it before the actions are read.
    QTest::mouseMove(shw_factF->RzMenuButton1, QPoint(5, 5));
    QStringList entries;
    for (QAction *action : shw_factF->AdvPopupMenu1->actions()) {
        // Hidden actions and separators are skipped, so the result is the ordered list of texts
        // the user could pick. Tests compare it exactly.
        if (action->isVisible() && !action->isSeparator())
            entries << action->text();
    }
    return entries;
}

QString pdfText(const QString &path)
{
    // The Kept layout keeps columns on one line, so a label and its amount, such as "Remise :" and
    // "12,50 DZD", read back together.
    QString text = fixture::pdfText(path, fixture::PdfLayout::Kept);
    // When the PDF cannot be read, the text is a marker instead of nothing, so every contains
    // check fails and the failure shows the reason.
    if (text.isNull())
        return QStringLiteral("<pdftotext failed>");
    // Runs of spaces and tabs from the kept layout become one space, which makes "Remise : 12,50
    // DZD" match whatever gap the report put between the columns.
    return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

} // namespace

// Each slot starts a fresh seeded program and drives the invoice view through its buttons, menu
// actions and grid. Dialog responders are set before the action that opens the dialog and cleared
// right after it.
class TestInvoiceView : public QObject
{
    Q_OBJECT
private slots:
    // The record of shown dialogs is emptied before every test, so shownTexts and shown only hold
    // messages raised by the current test.
    void init() { ui::Dialogs::clearShown(); }

    void fromTheListAsItPrints();
    void menuByState_data();
    void menuByState();
    void cancelActsOnTheInvoiceShown();
    void printWithTheBandRules();
    void printOfAnInvoiceWithoutLines();
    void backUncoversTheListOrGoesHome();
    void deliveryNoteFromTheInvoice();
    void paymentsFromTheView();
    void refusedPaymentDeletionIsShownByTheView();
    void duplicateOfTheInvoiceShown();
    void pdfAsTheViewWritesIt_data();
    void pdfAsTheViewWritesIt();
    void mailedToTheClient();
};

// Invoice 3 is partly paid at 500 with 120 paid, which leaves 380. A 99 payment belongs to invoice
// 1, so the payment grid of invoice 3 must show exactly one row. Invoice 2 has no payments, so its
// grid stays hidden.
void TestInvoiceView::fromTheListAsItPrints()
{
    fixture::Program program;
    program.seed(twoInvoices() + invoiceRow(3, 3, 1, QStringLiteral("PART PAYÉE"), 500)
                 + QStringLiteral("insert into paiment_fact (id, label, date_paiment, montant, id_fact, type) values"
                                  " (1, 'Tranche 1', '2025-03-02 10:00:00', 120, 3, 'Cheque'),"
                                  " (2, 'Tranche 1', '2025-03-02 10:00:00', 99, 1, 'Cheque');"
                                  "update Invoices set m_reste = 380, m_verse = 120 where id = 3;"));
    program.start();

    showFromList(QStringLiteral("FAC0002/25"));
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 2);
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/FAC0002/25"));
    const QStringList printed = shw_factF->frxPreview1->report().texts(0);
    QVERIFY(printed.contains(QStringLiteral("FAC0002/25")));
    QVERIFY(printed.contains(QStringLiteral("Ciment")));
    QVERIFY(printed.contains(QStringLiteral("Sable")));
    QVERIFY(printed.contains(QStringLiteral("Sarl Atlas")));
    // The state label carries the invoice's state and a colour per state: orange here for unpaid,
    // and blue later for partly paid.
    QCOMPARE(shw_factF->RzDBLabel1->text(), QStringLiteral("Non payé"));
    QVERIFY(shw_factF->RzDBLabel1->styleSheet().contains(QStringLiteral("#ff962d")));
    QVERIFY(!shw_factF->DBGridEh1->isVisible());
    // The list's shared dataset is left as the list had it: every invoice, no filter.
    QCOMPARE(DM->Invoices->recordCount(), 3);

    // Another invoice from the list: its own state, colour and payments only.
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    // The back button first returns to the list, so the second invoice is opened the way a user
    // would open it.
    showFromList(QStringLiteral("FAC0003/25"));
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/FAC0003/25"));
    QCOMPARE(shw_factF->RzDBLabel1->text(), QStringLiteral("PART PAYÉE"));
    QVERIFY(shw_factF->RzDBLabel1->styleSheet().contains(QStringLiteral("#0029b9")));
    QVERIFY(shw_factF->DBGridEh1->isVisible());
    QCOMPARE(fixture::gridColumn(shw_factF->DBGridEh1, QStringLiteral("montant")).size(), 1);
    QCOMPARE(fixture::visibleTitles(shw_factF->DBGridEh1),
             (QStringList{QStringLiteral("Label"), QStringLiteral("Date Paiment"), QStringLiteral("Montant")}));
    // An invoice without lines: an empty page, nothing else.
    QVERIFY(shw_factF->frxPreview1->pageCount() == 0);
}

void TestInvoiceView::menuByState_data()
{
    // Each row sets the state, the amount before tax and the amount left on invoice 1, and lists
    // the menu entries that should be offered, in menu order.
    QTest::addColumn<QString>("state");
    QTest::addColumn<double>("amountHT");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QStringList>("offered");

    const QStringList all{QStringLiteral("Ajouter un paiement"), QStringLiteral("Génerer le bon de livraison"),
                          QStringLiteral("Dupliquer"), QStringLiteral("Annuler cette Facture")};
    const QStringList duplicateOnly{QStringLiteral("Dupliquer")};
    QTest::newRow("unpaid") << "Non payé" << 250.0 << 297.5 << all;
    QTest::newRow("partly paid, can still be cancelled") << "PART PAYÉE" << 250.0 << 100.0 << all;
    // A single cent still owed keeps every entry, so the check on what is left must not round 0.01
    // down to paid.
    QTest::newRow("a cent left") << "PART PAYÉE" << 250.0 << 0.01 << all;
    QTest::newRow("paid") << "Payé" << 250.0 << 0.0 << duplicateOnly;
    // An amount before tax of zero leaves only Dupliquer, even when the invoice is unpaid and
    // money is still owed.
    QTest::newRow("nothing before tax") << "Non payé" << 0.0 << 297.5 << duplicateOnly;
    QTest::newRow("credit note") << "Annulée" << 250.0 << 297.5 << duplicateOnly;
}

void TestInvoiceView::menuByState()
{
    QFETCH(QString, state);
    QFETCH(double, amountHT);
    QFETCH(double, remaining);
    QFETCH(QStringList, offered);

    fixture::Program program;
    // The values go into the SQL through arg. A double such as 297.5 prints as 297.5 and 0.0
    // prints as 0, both valid SQL numbers.
    program.seed(twoInvoices()
                 + QStringLiteral("update Invoices set etat = '%1', amountHT = %2, m_reste = %3 where id = 1;")
                       .arg(state).arg(amountHT).arg(remaining));
    program.start();
    // The view is opened directly by id, without the list click, since only the menu is under
    // test.
    ShowInvoiceView(1, InvoiceViewOpener::List);
    QCOMPARE(offeredEntries(), offered);
}

void TestInvoiceView::cancelActsOnTheInvoiceShown()
{
    // Invoice 1 is partly paid, 197.5 paid and 100 left, which is a state that still offers
    // cancellation.
    fixture::Program program;
    program.seed(twoInvoices() + QStringLiteral("update Invoices set m_reste = 100, m_verse = 197.5, etat = 'PART PAYÉE'"
                                                " where id = 1;"));
    program.start();
    // The list's cursor is then moved to invoice 2. This proves the cancel acts on the view's own
    // invoice and not on the list's current row.
    showFromList(QStringLiteral("FAC0001/25"));
    // Meanwhile the invoice list's dataset moved to another invoice.
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 2));

    QVERIFY(offeredEntries().contains(QStringLiteral("Annuler cette Facture")));
    shw_factF->AnnulercetteFacture1->trigger();
    // Only invoice 1 becomes Annulée, while invoice 2 keeps Non payé.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("Annulée"));
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
    // Nothing else of the invoice changes.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 100.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 197.5);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 1")), 2);
    // The credit-note list over the view, holding the new credit note.
    QVERIFY(list_avoirF->isVisible());
    QCOMPARE(list_avoirF->captionPath(), QStringLiteral("Factures Avoir/"));
    // The new credit note is the first row of avoir_fact, id 1, and the only one.
    QVERIFY(DM->avoir_fact->locate(QStringLiteral("id"), 1));
    QCOMPARE(DM->avoir_fact->recordCount(), 1);
    // The view beneath shows it cancelled, with nothing left to do but duplicate it.
    QCOMPARE(shw_factF->RzDBLabel1->text(), QStringLiteral("Annulée"));
    // After cancelling, the view's menu holds only Dupliquer, the same as the "credit note" row of
    // menuByState.
    QCOMPARE(offeredEntries(), QStringList{QStringLiteral("Dupliquer")});
}

void TestInvoiceView::printWithTheBandRules()
{
    // Invoice 2 gets a discount of 10 and a stamp of 3 while its commission and global tax stay
    // empty. The print must therefore show the Remise and Timbre bands and leave out Commission
    // and Taxe.Globale.
    fixture::Program program;
    program.seed(twoInvoices() + QStringLiteral("update Invoices set discount = 10, stamp = 3, total_p = 300 where id = 2;"));
    program.start();
    showFromList(QStringLiteral("FAC0002/25"));
    // The list's dataset moved on: the print is still of the invoice shown.
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 1));
    // This button prints the invoice into a separate preview window. The view keeps a pointer to
    // that window in printWindow.
    QTest::mouseClick(shw_factF->AdvSmoothButton3, Qt::LeftButton);
    report::PreviewWindow *window = shw_factF->printWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    const QStringList printed = window->preview()->report().texts(0);
    QVERIFY(printed.contains(QStringLiteral("FAC0002/25")));
    QVERIFY(printed.contains(QStringLiteral("Remise :")));
    QVERIFY(printed.contains(QStringLiteral("Timbre :")));
    QVERIFY(printed.contains(QStringLiteral("Total de paiment  :")));
    QVERIFY(!printed.contains(QStringLiteral("Commission:")));
    QVERIFY(!printed.contains(QStringLiteral("Taxe.Globale :")));
    // The running total after each line, while there is a discount.
    QCOMPARE(window->preview()->report().itemsNamed(0, QStringLiteral("Memo67")).size(), 2);
    // The preview never shows it.
    QVERIFY(shw_factF->frxPreview1->report().itemsNamed(0, QStringLiteral("Memo67")).isEmpty());
    window->close();
}

void TestInvoiceView::printOfAnInvoiceWithoutLines()
{
    fixture::Program program;
    // The invoice is seeded with no lines. The print button then only shows the "Livraison
    // Incomplète !!!" message and opens no window.
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 250));
    program.start();
    showFromList(QStringLiteral("FAC0001/25"));
    QTest::mouseClick(shw_factF->AdvSmoothButton3, Qt::LeftButton);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Livraison Incomplète !!!")});
    QVERIFY(!shw_factF->printWindow());
}

void TestInvoiceView::backUncoversTheListOrGoesHome()
{
    fixture::Program program;
    program.seed(twoInvoices());
    program.start();
    // When opened from the list, the back button hides the view and shows the list again.
    showFromList(QStringLiteral("FAC0001/25"));
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(!shw_factF->isVisible());
    QVERIFY(list_factF->isVisible());

    // From the home page's notice "<" ends on the home page, once.
    ShowInvoiceView(2, InvoiceViewOpener::Notice);
    QVERIFY(shw_factF->isVisible());
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(!shw_factF->isVisible());
    QVERIFY(!list_factF->isVisible());
    QVERIFY(!shw_factF->returnsHome());
    // The next opening from the list goes back to the list again, so the home return does not
    // stick to the view.
    showFromList(QStringLiteral("FAC0002/25"));
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(list_factF->isVisible());
}

void TestInvoiceView::deliveryNoteFromTheInvoice()
{
    // The list is moved to invoice 1 while invoice 2 is shown. The delivery note must still be
    // built from invoice 2, whose id ends up in facture_id.
    fixture::Program program;
    program.seed(twoInvoices());
    program.start();
    showFromList(QStringLiteral("FAC0002/25"));
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 1));
    QVERIFY(offeredEntries().contains(QStringLiteral("Génerer le bon de livraison")));
    // Consulterladpense1 is the menu action that generates the delivery note. It copies both
    // invoice lines, in their id order, into DeliveryProducts of note 1.
    shw_factF->Consulterladpense1->trigger();
    QCOMPARE(count(program, QStringLiteral("Deliveries")), 1);
    QCOMPARE(program.scalar(QStringLiteral("select facture_id from Deliveries")).toInt(), 2);
    QCOMPARE(count(program, QStringLiteral("DeliveryProducts where deliveryId = 1")), 2);
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(label) from (select label from DeliveryProducts order by id)"))
                 .toString(),
             QStringLiteral("Ciment,Sable"));
    // The note in its editor, in edit mode; the invoice unchanged.
    QVERIFY(C_livraisonF->isVisible());
    QCOMPARE(C_livraisonF->RzLabel1->text(), QStringLiteral("edit"));
    // The editor's caption ends with " /Modifier" and its label reads "edit", because the note is
    // opened for editing right after it is created.
    QCOMPARE(C_livraisonF->captionPath(), QStringLiteral("Livraison/") + program.scalar(QStringLiteral("select reference from Deliveries")).toString()
                                              + QStringLiteral(" /Modifier"));
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
}

void TestInvoiceView::paymentsFromTheView()
{
    fixture::Program program;
    program.seed(twoInvoices());
    program.start();
    showFromList(QStringLiteral("FAC0001/25"));
    // The responder types the amount over the dialog's field and confirms. It is cleared after the
    // action, so later dialogs are not answered by accident.
    const auto pay = [](const QString &amount) {
        PaymentDialog::setResponder([amount](PaymentDialog &dialog) {
            fixture::typeOver(dialog.DBEditEh1, amount);
            QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        });
        QVERIFY(offeredEntries().contains(QStringLiteral("Ajouter un paiement")));
        shw_factF->Ajouterunpaiment1->trigger();
        PaymentDialog::setResponder({});
    };

    // 250 owed: 100, then the 150 left.
    QVERIFY(!shw_factF->DBGridEh1->isVisible());
    // Invoice 1 is 250. A payment of 100 leaves 150, turns the state to PART PAYÉE in blue and
    // shows the payment grid. The 150 that follows makes it Payé.
    pay(QStringLiteral("100"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("PART PAYÉE"));
    QCOMPARE(shw_factF->RzDBLabel1->text(), QStringLiteral("PART PAYÉE"));
    QVERIFY(shw_factF->RzDBLabel1->styleSheet().contains(QStringLiteral("#0029b9")));
    QVERIFY(shw_factF->DBGridEh1->isVisible());
    pay(QStringLiteral("150"));
    QCOMPARE(shw_factF->RzDBLabel1->text(), QStringLiteral("Payé"));
    // Instalment labels are numbered in order of payment, which is why the grid shows Tranche 1
    // and then Tranche 2.
    QCOMPARE(fixture::gridColumn(shw_factF->DBGridEh1, QStringLiteral("label")),
             (QStringList{QStringLiteral("Tranche 1"), QStringLiteral("Tranche 2")}));
    QCOMPARE(offeredEntries(), QStringList{QStringLiteral("Dupliquer")});

    // The receipt of the invoice shown, from the grid's first button.
    fixture::clickRowButton(shw_factF->DBGridEh1, 1, 0);
    const QList<report::PreviewWindow *> shown = fixture::printWindows();
    QVERIFY(!shown.isEmpty());
    report::PreviewWindow *receipt = shown.last();
    QVERIFY(receipt->preview()->report().texts(0).contains(QStringLiteral("Tranche 2")));
    receipt->close();

    // The second instalment deleted from the grid: owed again, and payable again.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    fixture::clickRowButton(shw_factF->DBGridEh1, 1, 1);
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 1")), 1);
    // The invoice owes 150 again after the delete (250 minus the remaining 100), its state goes
    // back to PART PAYÉE and Ajouter un paiement returns.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 150.0);
    QCOMPARE(shw_factF->RzDBLabel1->text(), QStringLiteral("PART PAYÉE"));
    QCOMPARE(fixture::gridColumn(shw_factF->DBGridEh1, QStringLiteral("label")), QStringList{QStringLiteral("Tranche 1")});
    QVERIFY(offeredEntries().contains(QStringLiteral("Ajouter un paiement")));
}

void TestInvoiceView::duplicateOfTheInvoiceShown()
{
    fixture::Program program;
    // Invoice 2 is paid, so Dupliquer is the only entry, which is checked before it is triggered.
    program.seed(twoInvoices() + QStringLiteral("update Invoices set etat = 'Payé', m_reste = 0 where id = 2;"));
    program.start();
    showFromList(QStringLiteral("FAC0002/25"));
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 1));
    qint64 source = 0;
    // The responder records which invoice the selection dialog was opened for, then closes it
    // without copying. No new invoice must therefore appear.
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        source = dialog.sourceId();
        QTest::mouseClick(dialog.AdvSmoothButton3, Qt::LeftButton); // closed without copying
    });
    QCOMPARE(offeredEntries(), QStringList{QStringLiteral("Dupliquer")});
    shw_factF->Duplique1->trigger();
    Tselect_profilF::setResponder({});
    QCOMPARE(source, 2);
    QCOMPARE(count(program, QStringLiteral("Invoices")), 2);
}

void TestInvoiceView::pdfAsTheViewWritesIt_data()
{
    // adjusted adds a discount, a commission, both taxes and a stamp to invoice 1 and a matching
    // total_p of 295.43. Without it, only the base totals are set.
    QTest::addColumn<bool>("adjusted");
    QTest::newRow("discount, commission, taxes and stamp") << true;
    QTest::newRow("nothing but the totals") << false;
}

// The PDF the e-mail dialog attaches and the print window saves: what pdftotext reads back.
void TestInvoiceView::pdfAsTheViewWritesIt()
{
    QFETCH(bool, adjusted);
    fixture::Program program;
    program.seed(twoInvoices()
                 + QStringLiteral("update profiles set address = '12 rue Didouche Mourad, Alger', rc = '16/00-1234567B21',"
                                  " nif = '000116012345678', ai = '16011234567', nis = '000116019876543',"
                                  " mobile = '0550 12 34 56', email = 'contact@alpha.dz', bankAccount = 'BNA 00100601' where id = 1;"
                                  "update clients set address = '5 boulevard de la Soummam, Oran', ai = 'AI-ATL' where id = 1;"
                                  "update Invoices set amountHT = 250, totalTVA = 42.5, amount = 292.5, total_p = 292.5,"
                                  " footerText = 'deux cent quatre-vingt-douze dinars et cinquante centimes' where id = 1;")
                 + (adjusted ? QStringLiteral("update Invoices set discount = 12.5, commission = 7.25, taxes_G = 3.1,"
                                              " taxes = 4.75, stamp = 2.93, total_p = 295.43 where id = 1;")
                             : QString()));
    program.start();
    showFromList(QStringLiteral("FAC0001/25"));
    // The list moved on meanwhile: the PDF is still of the invoice shown.
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 2));
    QTemporaryDir dir;
    // When TARVENTO_REPORT_OUTPUT is set, the PDF and a screenshot of the main window are kept in
    // that folder. Otherwise the PDF goes into a temporary folder that is removed at the end of
    // the test.
    const QString keep = qEnvironmentVariable("TARVENTO_REPORT_OUTPUT");
    const QString path = QDir(keep.isEmpty() ? dir.path() : keep)
                             .filePath(adjusted ? QStringLiteral("invoice-adjusted.pdf") : QStringLiteral("invoice-plain.pdf"));
    // The PDF is written from the view's printout with the list on another invoice, so the text
    // must still be that of FAC0001/25.
    shw_factF->printout().writePdf(path);
    const QString text = pdfText(path);
    if (!keep.isEmpty()) {
        MenuF->resize(1366, 768);
        QCoreApplication::processEvents();
        MenuF->grab().save(QDir(keep).filePath(QStringLiteral("invoice-view.png")));
    }

    // Amounts read back with a decimal comma and two decimals plus DZD: line totals 200,00 and
    // 50,00, and 250 + 42.5 = 292,50. The footer text is followed by the currency words the report
    // adds.
    for (const char *expected : {"FAC0001/25", "RC: 16/00-1234567B21", "NIF : 000116012345678", "AI : 16011234567",
                                 "NIS : 000116019876543", "Sarl Atlas", "RC: RC-ATL", "NIF : NIF-ATL", "AI : AI-ATL",
                                 "NIS : NIS-ATL", "Ciment", "Sable", "200,00", "50,00", "Total HT :", "250,00 DZD",
                                 "Total TVA :", "42,50 DZD", "Total TTC :", "292,50 DZD",
                                 "deux cent quatre-vingt-douze dinars et cinquante centimes dinar alégrien"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    const QStringList adjustments{QStringLiteral("Remise : 12,50 DZD"), QStringLiteral("Commission: 7,25 DZD"),
                                  QStringLiteral("Taxe.Globale : 3,10 DZD"), QStringLiteral("Taxes.Produit : 4,75 DZD"),
                                  QStringLiteral("Timbre : 2,93 DZD"), QStringLiteral("Total de paiment : 295,43 DZD"),
                                  QStringLiteral("Total : 200,00 DZD")};
    // The check runs both ways: with adjusted each line must appear, and without it none may, so
    // an empty band that still prints is caught too.
    for (const QString &line : adjustments)
        QVERIFY2(text.contains(line) == adjusted, qPrintable(line));
}

void TestInvoiceView::mailedToTheClient()
{
    fixture::Program program;
    // Invoice 3 is added with an amount of 10 and no lines, for the second half of the test.
    program.seed(twoInvoices() + QStringLiteral("update clients set email = 'compta@atlas.example' where id = 1;")
                 + invoiceRow(3, 3, 1, QStringLiteral("Non payé"), 10));
    program.start();
    QString recipient, kind;
    int opened = 0;
    // Each opening is counted, and the recipient and the mail kind are read before the dialog is
    // cancelled, so nothing is sent.
    TsendF::setResponder([&](TsendF &dialog) {
        ++opened;
        recipient = dialog.RzEdit1->text();
        kind = dialog.mailKind();
        QTest::mouseClick(dialog.AdvSmoothButton2, Qt::LeftButton); // "Annuler"
    });
    showFromList(QStringLiteral("FAC0002/25"));
    QTest::mouseClick(shw_factF->AdvSmoothButton1, Qt::LeftButton);
    QCOMPARE(opened, 1);
    QCOMPARE(recipient, QStringLiteral("compta@atlas.example"));
    QCOMPARE(kind, QStringLiteral("facture"));

    // An invoice without lines has nothing to attach: said, and no dialog.
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    showFromList(QStringLiteral("FAC0003/25"));
    // The send button on an invoice without lines only shows the message. opened staying at 1
    // proves the mail dialog never opened.
    QTest::mouseClick(shw_factF->AdvSmoothButton1, Qt::LeftButton);
    TsendF::setResponder({});
    QCOMPARE(opened, 1);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Livraison Incomplète !!!")});
}

// The file refuses the deletion of a payment: the view, where the click starts, says so; nothing
// is thrown back through the grid's signal, and the payment and the amounts stay.
void TestInvoiceView::refusedPaymentDeletionIsShownByTheView()
{
    fixture::Program program;
    // The trigger aborts every delete on paiment_fact, so the delete fails in the database itself.
    // The invoice keeps 500 paid and 710 of 1210 left.
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("PART PAYÉE"), 1210)
                 + QStringLiteral("update Invoices set m_reste = 710, m_verse = 500 where id = 1;"
                                  "insert into paiment_fact (id, label, date_paiment, montant, id_fact, type) values"
                                  " (1, 'Tranche 1', '2025-03-02 10:00:00', 500, 1, 'Cheque');"
                                  "create trigger refused before delete on paiment_fact"
                                  " begin select raise(abort, 'écriture refusée'); end;"));
    program.start();
    clickDocumentRow(openInvoiceList(), QStringLiteral("FAC0001/25"), 0);
    QVERIFY(shw_factF->isVisible());
    QVERIFY(shw_factF->DBGridEh1->isVisible());
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);

    // The signal is emitted directly so that any exception would come back through it. Button 1 is
    // the delete button of the grid row.
    emit shw_factF->DBGridEh1->rowButtonClicked(1); // the delete button, as the grid sends it

    // Two dialogs are shown: the confirmation answered Yes and then the error the view shows for
    // the refused deletion.
    QCOMPARE(ui::Dialogs::shown().size(), 2);
    QCOMPARE(ui::Dialogs::shown().last().kind, ui::Dialogs::Kind::Error);
    QCOMPARE(count(program, QStringLiteral("paiment_fact")), 1);
    // The amounts are unchanged, so nothing was written to the invoice before the refusal, or
    // anything that was written was undone.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 710.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 500.0);
    QVERIFY(shw_factF->isVisible());
}

TARVENTO_TEST_MAIN(TestInvoiceView)
#include "tst_invoiceview.moc"
