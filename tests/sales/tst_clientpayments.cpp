// Client payments on an invoice as a user records them in the payment dialog: instalments up to
// "Payé" to the cent, the refusals, the deletion of an instalment from every state, and the
// payment receipt with every payment of the invoice. TARVENTO_REPORT_OUTPUT=<folder> keeps the
// receipt's PDF for a look.

#include <ProgramTestMain.h>
#include "PaidInvariant.h"
#include "SalesFixture.h"

#include <PaymentDialog.h>

#include <db/Values.h>
#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>
#include <report/Report.h>
#include <rules/Money.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace sales;

namespace {

// Invoice 1 "FAC0001/25" of `total` for profile 1; invoice 2 "FAC0002/25" already has payment 7,
// so new payments are numbered over the whole table and labelled per invoice.
QString twoInvoices(double total)
{
    // Invoice 2 owes 290 of 300 after its payment of 10, so its figures agree. Invoice 1 starts
    // unpaid for the whole `total`.
    return kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), total) + invoiceRow(2, 2, 1, QStringLiteral("PART PAYÉE"), 300)
        + QStringLiteral("update Invoices set m_reste = 290, m_verse = 10 where id = 2;"
                         "insert into paiment_fact (id, label, date_paiment, montant, id_fact, type)"
                         " values (7, 'Tranche 1', '2025-03-02 09:00:00', 10, 2, 'Cheque');");
}

// The dialog opened on the invoice as "Ajouter un paiement" opens it; `act` is the user.
int openPaymentDialog(qint64 invoice, PaymentDialog::Responder act)
{
    // The responder is installed for this one opening only and cleared right after. A later dialog
    // is then never driven by a lambda that refers to this call's locals.
    PaymentDialog::setResponder(std::move(act));
    // openFor returns the dialog's result, compared by the tests against QDialog::Accepted or
    // Rejected.
    const int result = paiment_factF->openFor(invoice);
    PaymentDialog::setResponder({});
    return result;
}

// Types the amount (and the mode and reference when given) and clicks "Enregistrer".
int pay(qint64 invoice, const QString &amount, const QString &mode = QString(), const QString &reference = QString())
{
    // The lambda captures the arguments by reference, which holds only because openFor returns
    // before pay does.
    return openPaymentDialog(invoice, [&](PaymentDialog &dialog) {
        // An empty mode or reference leaves what the dialog shows untouched.
        if (!mode.isEmpty())
            choose(dialog.DBComboBoxEh1, mode);
        if (!reference.isEmpty())
            fixture::typeOver(dialog.DBEditEh2, reference);
        // The amount is typed over whatever the dialog offered, which is what remains to pay.
        fixture::typeOver(dialog.DBEditEh1, amount);
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
}

QVariant paymentValue(fixture::Program &program, qint64 id, const QString &column)
{
    // Reads one column of one payment by id. The column name is placed straight into the SQL.
    return program.scalar(QStringLiteral("select %1 from paiment_fact where id = %2").arg(column).arg(id));
}

QString normalised(QString text)
{
    // Collapses every run of whitespace to one space, so the PDF's line breaks and column gaps do
    // not split expected phrases: "Tranche 1\n   500,00" becomes "Tranche 1 500,00".
    return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

void closePreviewWindows()
{
    // Closes every report preview left open by a test.
    for (report::PreviewWindow *w : fixture::printWindows())
        w->close();
    // Runs pending deferred deletions at once, so that windows scheduled for deletion by their
    // closing are destroyed before the next test counts them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestClientPayments : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Receipt templates are read from the source tree's reports folder, set once for every
        // test.
        report::Report::setTemplateFolder(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"));
    }
    void init() { ui::Dialogs::clearShown(); }
    // Runs even when a failed check returned early from a test, so a stale responder or an open
    // preview never reaches the next test.
    void cleanup()
    {
        PaymentDialog::setResponder({});
        closePreviewWindows();
    }

    void dialogOffersWhatRemains();
    void instalmentsUpToPaid_data();
    void instalmentsUpToPaid();
    void refusalsKeepTheDialogOpen();
    void deletingAnInstalment_data();
    void deletingAnInstalment();
    void receiptListsEveryPayment_data();
    void receiptListsEveryPayment();
    void receiptWithNothingToList_data();
    void receiptWithNothingToList();
};

void TestClientPayments::dialogOffersWhatRemains()
{
    fixture::Program program;
    // Invoice 1 of 1210 already has 500 paid, leaving 710.
    program.seed(twoInvoices(1210) + QStringLiteral("update Invoices set m_reste = 710, m_verse = 500 where id = 1;"
                                                    "insert into paiment_fact (id, label, montant, id_fact) values (1, 'Tranche 1', 500, 1);"));
    program.start();
    QString title, offered, hiddenId, mode, reference;
    QStringList modes;
    QSize size;
    QDateTime date;
    // Closed with "Fermer": nothing stored.
    const int result = openPaymentDialog(1, [&](PaymentDialog &dialog) {
        // Values are copied out while the dialog is still open, then checked after it closes.
        title = dialog.Label1->text();
        size = dialog.size();
        offered = dialog.DBEditEh1->text();
        hiddenId = dialog.DBEditEh3->text();
        date = dialog.DBDateTimeEditEh1->dateTime();
        for (int i = 0; i < dialog.DBComboBoxEh1->count(); ++i)
            modes << dialog.DBComboBoxEh1->itemText(i);
        mode = dialog.DBComboBoxEh1->currentText();
        reference = dialog.DBEditEh2->text();
        QTest::mouseClick(dialog.AdvSmoothButton3, Qt::LeftButton);
    });
    // "Fermer" rejects the dialog.
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(paiment_factF->objectName(), QStringLiteral("paiment_factF"));
    QCOMPARE(title, QStringLiteral("Marquer la Facture comme payée"));
    QCOMPARE(size, QSize(318, 471));
    // What remains, 1210 − 500 = 710, is offered with a comma and two decimals.
    QCOMPARE(offered, QStringLiteral("710,00"));
    // The hidden field holds the invoice id the dialog was opened for.
    QCOMPARE(hiddenId, QStringLiteral("1"));
    // The date defaults to the moment of opening. One minute of slack covers the test's run time.
    QVERIFY(qAbs(date.secsTo(QDateTime::currentDateTime())) < 60);
    // The listed modes must include these three. Other entries are allowed.
    for (const QString &m : {QStringLiteral("Cheque"), QStringLiteral("Virment"), QStringLiteral("Cheque/Virment")})
        QVERIFY2(modes.contains(m), qPrintable(modes.join(QLatin1Char('|'))));
    QVERIFY(mode.isEmpty() && reference.isEmpty());
    // Only payments 1 and 7 exist, so closing stored nothing.
    QCOMPARE(count(program, QStringLiteral("paiment_fact")), 2);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 710.0);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestClientPayments::instalmentsUpToPaid_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QStringList>("instalments");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QList<double>>("remaining");

    // 500 leaves 710 and a partly paid state; the 710 that follows settles the invoice.
    QTest::newRow("1210 paid 500 then 710") << 1210.0 << QStringList{"500", "710"}
                                            << QStringList{"PART PAYÉE", "Payé"} << QList<double>{710, 0};
    // Exact to the cent: in binary floating point 1071.10 - 1000.05 - 71.05 is not 0.
    QTest::newRow("1071.10 paid 1000.05 then 71.05") << 1071.10 << QStringList{"1000,05", "71.05"}
                                                     << QStringList{"PART PAYÉE", "Payé"} << QList<double>{71.05, 0};
    // 396.67 + 396.67 + 396.66 = 1190 exactly, leaving 793.33, then 396.66, then 0. The three
    // inputs mix comma and point decimals.
    QTest::newRow("1190 in three to the cent") << 1190.0 << QStringList{"396,67", "396.67", "396,66"}
                                               << QStringList{"PART PAYÉE", "PART PAYÉE", "Payé"}
                                               << QList<double>{793.33, 396.66, 0};
}

void TestClientPayments::instalmentsUpToPaid()
{
    QFETCH(double, total);
    QFETCH(QStringList, instalments);
    QFETCH(QStringList, states);
    QFETCH(QList<double>, remaining);

    fixture::Program program;
    program.seed(twoInvoices(total));
    program.start();
    Tlist_factF *list = openInvoiceList();
    // Sums what was paid in cents, so that m_verse can be compared exactly with no binary
    // rounding.
    rules::Cents paid;
    for (int i = 0; i < instalments.size(); ++i) {
        // The first instalment is paid by cheque and each later one by transfer, so that each
        // stored type can be told apart.
        const QString mode = i == 0 ? QStringLiteral("Cheque") : QStringLiteral("Virment");
        QCOMPARE(pay(1, instalments.at(i), mode, QStringLiteral("REF-%1").arg(i + 1)), int(QDialog::Accepted));
        QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
        // Each amount is parsed from its text the same way, whether it uses a comma or a point.
        paid += rules::Cents::fromAmount(rules::amountFromText(instalments.at(i)));

        // The instalment: next id over the whole table, labelled by its rank on this invoice.
        const qint64 payment = 8 + i;
        // Ids start at 8 because the seed's payment 7 is the highest. Labels count only this
        // invoice's instalments, from 1.
        QCOMPARE(paymentValue(program, payment, QStringLiteral("label")).toString(), QStringLiteral("Tranche %1").arg(i + 1));
        QCOMPARE(paymentValue(program, payment, QStringLiteral("id_fact")).toInt(), 1);
        QCOMPARE(paymentValue(program, payment, QStringLiteral("montant")).toDouble(),
                 rules::Cents::fromAmount(rules::amountFromText(instalments.at(i))).toDouble());
        QCOMPARE(paymentValue(program, payment, QStringLiteral("type")).toString(), mode);
        QCOMPARE(paymentValue(program, payment, QStringLiteral("ref_paiment")).toString(), QStringLiteral("REF-%1").arg(i + 1));
        QCOMPARE(db::storedDateTime(paymentValue(program, payment, QStringLiteral("date_paiment"))).date(), QDate::currentDate());

        // The invoice: what remains and what is paid exactly to the cent, the state they say.
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), states.at(i));
        // What remains is compared exactly, such as 71.05 rather than a value off by a binary
        // fraction.
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), remaining.at(i));
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), paid.toDouble());
        // The due date stays null while the invoice is unpaid or partly paid, and is set only when
        // it reaches "Payé".
        QCOMPARE(invoiceValue(program, 1, QStringLiteral("dueDate")).isNull(), states.at(i) != QStringLiteral("Payé"));
        // The invoice list shows the new state at once.
        const int row = fixture::rowOf(list->DBGridEh1, QStringLiteral("reference"), QStringLiteral("FAC0001/25"));
        // The list was opened before the payments; finding the row proves it refreshed without
        // being reopened.
        QVERIFY(row >= 0);
        QCOMPARE(list->DBGridEh1->cellText(row, list->DBGridEh1->columnIndex(QStringLiteral("etat"))), states.at(i));
    }
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 0.0);
    // Settlement stamps the due date with today.
    QCOMPARE(db::storedDateTime(invoiceValue(program, 1, QStringLiteral("dueDate"))).date(), QDate::currentDate());
    // The other invoice and its payment are untouched.
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("m_reste")).toDouble(), 290.0);
    // Invoice 2 still has its single payment, 7.
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 2")), 1);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestClientPayments::refusalsKeepTheDialogOpen()
{
    fixture::Program program;
    // Invoice 1 is partly paid, with 710 left out of 1210.
    program.seed(twoInvoices(1210) + QStringLiteral("update Invoices set m_reste = 710, m_verse = 500, etat = 'PART PAYÉE' where id = 1;"
                                                    "insert into paiment_fact (id, label, montant, id_fact) values (1, 'Tranche 1', 500, 1);"));
    program.start();
    QStringList messages;       // what each click said
    QList<bool> openAfter;      // whether the dialog stayed open
    QList<bool> red;            // whether the amount field was painted red
    // Each attempt starts with an empty message list, so every click records only its own
    // messages.
    const auto attempt = [&](PaymentDialog &dialog, const QString &amount) {
        ui::Dialogs::clearShown();
        fixture::typeOver(dialog.DBEditEh1, amount);
        // Typing over with nothing may leave the offered 710,00 in place, so the field is cleared
        // explicitly.
        if (amount.isEmpty())
            dialog.DBEditEh1->clear();
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        messages << ui::Dialogs::shownTexts().join(QLatin1Char('|'));
        openAfter << dialog.isVisible();
        red << fixture::isRed(dialog.DBEditEh1);
    };
    const int result = openPaymentDialog(1, [&](PaymentDialog &dialog) {
        // Empty: refused with "Saisissez les champs vide !".
        attempt(dialog, QString());
        // Zero gives no message but does not close the dialog either.
        attempt(dialog, QStringLiteral("0"));
        // Anything above the 710 that remains is refused, even by a single cent as with 710,01.
        attempt(dialog, QStringLiteral("711"));
        attempt(dialog, QStringLiteral("710,01"));
        // Exactly what remains is accepted and closes the dialog.
        attempt(dialog, QStringLiteral("710"));
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(messages, (QStringList{QStringLiteral("Saisissez les champs vide !"), QString(),
                                    QStringLiteral("le montant doit etre inférieure aux montant restant à payer"),
                                    QStringLiteral("le montant doit etre inférieure aux montant restant à payer"), QString()}));
    QCOMPARE(openAfter, (QList<bool>{true, true, true, true, false}));
    // Red from the empty amount until an amount passes the checks.
    QCOMPARE(red, (QList<bool>{true, true, true, true, false}));
    // Only what remains, exactly, was stored.
    QCOMPARE(count(program, QStringLiteral("paiment_fact where id_fact = 1")), 2);
    // The stored instalment is the second on invoice 1 and the first new row in the table, hence
    // id 8.
    QCOMPARE(paymentValue(program, 8, QStringLiteral("label")).toString(), QStringLiteral("Tranche 2"));
    QCOMPARE(paymentValue(program, 8, QStringLiteral("montant")).toDouble(), 710.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("Payé"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 0.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 1210.0);
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestClientPayments::deletingAnInstalment_data()
{
    QTest::addColumn<QString>("state");    // the invoice's state before
    QTest::addColumn<QList<double>>("payments"); // its instalments, ids 1, 2 ...
    QTest::addColumn<qint64>("deleted");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("stateAfter");
    QTest::addColumn<double>("remainingAfter");
    QTest::addColumn<bool>("dueDateAfter");

    // 500 + 710 paid; removing the 710 leaves 710 owing, so the invoice goes back to partly paid
    // and loses its due date.
    QTest::newRow("Payé, last of two") << "Payé" << QList<double>{500, 710} << qint64(2) << true
                                       << "PART PAYÉE" << 710.0 << false;
    // Removing the 500 instead leaves 500 owing.
    QTest::newRow("Payé, first of two") << "Payé" << QList<double>{500, 710} << qint64(1) << true
                                        << "PART PAYÉE" << 500.0 << false;
    // Removing the only instalment returns the invoice to unpaid, owing the full 1210.
    QTest::newRow("Payé, its only one") << "Payé" << QList<double>{1210} << qint64(1) << true
                                        << "Non payé" << 1210.0 << false;
    QTest::newRow("PART PAYÉE, its only one") << "PART PAYÉE" << QList<double>{500} << qint64(1) << true
                                              << "Non payé" << 1210.0 << false;
    // 500 + 300.33 paid; removing 300.33 leaves 1210 − 500 = 710 owing, still partly paid.
    QTest::newRow("PART PAYÉE, one of two") << "PART PAYÉE" << QList<double>{500, 300.33} << qint64(2) << true
                                            << "PART PAYÉE" << 710.0 << false;
    // A cancelled invoice keeps its state, though what remains goes back to 1210.
    QTest::newRow("Annulée stays cancelled") << "Annulée" << QList<double>{500} << qint64(1) << true
                                             << "Annulée" << 1210.0 << false;
    // Refusing the question leaves everything as it was, including the due date.
    QTest::newRow("answered No") << "Payé" << QList<double>{500, 710} << qint64(2) << false
                                 << "Payé" << 0.0 << true;
    // Id 0 stands for no selected instalment: no question is asked and nothing changes.
    QTest::newRow("no payment in the grid") << "Non payé" << QList<double>{} << qint64(0) << true
                                            << "Non payé" << 1210.0 << false;
}

void TestClientPayments::deletingAnInstalment()
{
    QFETCH(QString, state);
    QFETCH(QList<double>, payments);
    QFETCH(qint64, deleted);
    QFETCH(bool, answer);
    QFETCH(QString, stateAfter);
    QFETCH(double, remainingAfter);
    QFETCH(bool, dueDateAfter);

    fixture::Program program;
    // Invoice 1 of 1210 in the given state, with the instalments from the data row added below.
    QString seed = kSeed + invoiceRow(1, 1, 1, state, 1210);
    rules::Cents paid;
    for (int i = 0; i < payments.size(); ++i) {
        // Each instalment's label and date day come from its 1-based rank, which is also its id.
        seed += QStringLiteral("insert into paiment_fact (id, label, date_paiment, montant, id_fact, type) values"
                               " (%1, 'Tranche %1', '2025-03-0%1 10:00:00', %2, 1, 'Cheque');")
                    .arg(i + 1).arg(payments.at(i));
        paid += rules::Cents::fromAmount(payments.at(i));
    }
    const rules::Cents total = rules::Cents::fromAmount(1210);
    // The seeded figures are worked out in cents: 1210 − (500 + 300.33) = 409.67. A due date is
    // set only when the state is "Payé".
    seed += QStringLiteral("update Invoices set m_reste = %1, m_verse = %2, dueDate = %3 where id = 1;")
                .arg((total - paid).toDouble()).arg(paid.toDouble())
                .arg(state == QStringLiteral("Payé") ? QStringLiteral("'2025-03-05 10:00:00'") : QStringLiteral("NULL"));
    program.seed(seed);
    program.start();
    // The answer is registered before the deletion asks its question.
    fixture::answerQuestions(answer ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);

    // Returns true only when an instalment was given and the user confirmed.
    QCOMPARE(DeleteInvoicePayment(deleted), answer && deleted != 0);

    // One question, titled "confirmation", when there is an instalment to delete.
    if (deleted != 0) {
        // Exactly one dialog appears: a question, with this title and text.
        QCOMPARE(ui::Dialogs::shown().size(), 1);
        QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Question);
        QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
        QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer"));
    } else {
        // With no instalment, not even the question is shown.
        QVERIFY(ui::Dialogs::shown().isEmpty());
    }
    // Whether a row was actually deleted.
    const bool gone = answer && deleted != 0;
    QCOMPARE(count(program, QStringLiteral("paiment_fact")), int(payments.size()) - (gone ? 1 : 0));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), stateAfter);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), remainingAfter);
    // What is paid and what remains always add up to the 1210 total.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 1210.0 - remainingAfter);
    QCOMPARE(!invoiceValue(program, 1, QStringLiteral("dueDate")).isNull(), dueDateAfter);
    // The instalments left keep their labels.
    for (int i = 0; i < payments.size(); ++i) {
        // The remaining instalments are not renumbered, so deleting the first of two leaves
        // "Tranche 2" alone.
        if (!gone || i + 1 != deleted)
            QCOMPARE(paymentValue(program, i + 1, QStringLiteral("label")).toString(), QStringLiteral("Tranche %1").arg(i + 1));
    }
    QVERIFY_PAID_INVARIANT(program.databasePath());
    // Paid again: the dialog offers what the deletion gave back, the new instalment is numbered
    // from those left (so a label can repeat), and the invoice is settled once more.
    if (!gone || stateAfter == QStringLiteral("Annulée"))
        return;
    QString offered;
    // The offered amount is accepted as is, which must settle exactly what the deletion gave back.
    QCOMPARE(openPaymentDialog(1, [&](PaymentDialog &dialog) {
                 offered = dialog.DBEditEh1->text();
                 QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
             }),
             int(QDialog::Accepted));
    // Formatted with a point and then switched to a comma: 710 gives "710,00" and 1210 gives
    // "1210,00".
    QCOMPARE(offered, QString::number(remainingAfter, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
    // The new label is the count of instalments left plus one, which equals payments.size(). After
    // deleting the first of two, the new one is "Tranche 2" again.
    QCOMPARE(program.scalar(QStringLiteral("select label from paiment_fact order by id desc limit 1")).toString(),
             QStringLiteral("Tranche %1").arg(payments.size()));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("etat")).toString(), QStringLiteral("Payé"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble(), 0.0);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("m_verse")).toDouble(), 1210.0);
    QVERIFY(!invoiceValue(program, 1, QStringLiteral("dueDate")).isNull());
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestClientPayments::receiptListsEveryPayment_data()
{
    QTest::addColumn<double>("total");     // the invoice's amount
    QTest::addColumn<double>("stamp");     // its cash stamp
    QTest::addColumn<QStringList>("paid"); // the instalments, as typed
    QTest::addColumn<QStringList>("rows"); // what the receipt prints under them

    // 1210 on credit: 500 + 300,50 = 800,50 paid and 1210 − 800,50 = 409,50 left. The first "Total
    // de paiment" is the invoice's total, the second is the sum paid.
    QTest::newRow("on credit") << 1210.0 << 0.0 << QStringList{QStringLiteral("500"), QStringLiteral("300,50")}
                               << QStringList{QStringLiteral("Paiment : A terme"), QStringLiteral("Tranche 1 500,00"),
                                              QStringLiteral("Tranche 2 300,50"),
                                              QStringLiteral("Total de paiment : 1210,00 DZD"),
                                              QStringLiteral("Total de paiment : 800,50 DZD"),
                                              QStringLiteral("Reste à payer : 409,50 DZD")};
    // Cash: the total to pay carries the stamp (18195.40 + 182), so what is paid and what
    // remains add up to the total printed: 10000 + 8377.40 = 18377.40.
    QTest::newRow("cash, with its stamp") << 18195.40 << 182.0 << QStringList{QStringLiteral("10000")}
                                          << QStringList{QStringLiteral("Paiment : Espèce"), QStringLiteral("Tranche 1 10000,00"),
                                                         QStringLiteral("Total de paiment : 18377,40 DZD"),
                                                         QStringLiteral("Total de paiment : 10000,00 DZD"),
                                                         QStringLiteral("Reste à payer : 8377,40 DZD")};
}

void TestClientPayments::receiptListsEveryPayment()
{
    QFETCH(double, total);
    QFETCH(double, stamp);
    QFETCH(QStringList, paid);
    QFETCH(QStringList, rows);

    // Invoice 1 carries the row's stamp. Invoice 2 and its payment 7 are there to prove the
    // receipt lists only invoice 1.
    fixture::Program program;
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), total, stamp)
                 + invoiceRow(2, 2, 1, QStringLiteral("PART PAYÉE"), 300)
                 + QStringLiteral("update Invoices set m_reste = 290, m_verse = 10 where id = 2;"
                                  "insert into paiment_fact (id, label, date_paiment, montant, id_fact, type)"
                                  " values (7, 'Tranche 1', '2025-03-02 09:00:00', 10, 2, 'Cheque');"));
    program.start();
    // The first payment is by cheque and later ones by transfer; the receipt still shows the
    // invoice's own mode.
    for (int i = 0; i < paid.size(); ++i)
        QCOMPARE(pay(1, paid.at(i), i == 0 ? QStringLiteral("Cheque") : QStringLiteral("Virment")), int(QDialog::Accepted));

    // Prints without any message and opens exactly one preview window.
    QVERIFY(PrintPaymentReceipt(1));
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    const QList<report::PreviewWindow *> windows = fixture::printWindows();
    QCOMPARE(windows.size(), 1);
    // The prepared report behind the preview, checked to fit on one page.
    const report::PreparedReport &receipt = windows.first()->preview()->report();
    QCOMPARE(receipt.pageCount(), 1);

    // The PDF a user would save from that window, read back as text.
    QTemporaryDir dir;
    // When the variable is set, the PDF goes to that folder and is kept; otherwise it goes into a
    // temporary folder removed at the end of the test.
    const QString keep = qEnvironmentVariable("TARVENTO_REPORT_OUTPUT");
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    // Creates the chosen folder when it is missing.
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("receipt.pdf"));
    receipt.writePdf(path);
    // A null result means the external text extraction failed, not that the PDF was empty.
    const QString read = fixture::pdfText(path, fixture::PdfLayout::Kept);
    QVERIFY2(!read.isNull(), "pdftotext failed");
    // The text is normalised before every search.
    const QString text = normalised(read);
    // Every payment here is dated today, so the current year must appear at least once per
    // instalment.
    const QString year = QString::number(QDate::currentDate().year());
    const QStringList present = QStringList{QStringLiteral("Reçu De Paiement"), QStringLiteral("Sarl Atlas"),
                                            QStringLiteral("Numéro : FAC0001/25"),
                                            QStringLiteral("Désignation Montant Date"), QStringLiteral("Signature:")}
        // The invoice's payment mode, whatever the instalments were paid by.
        + rows;
    // Each check reports the whole extracted text on failure.
    for (const QString &s : present)
        QVERIFY2(text.contains(s), qPrintable(QStringLiteral("missing «%1» in: %2").arg(s, text)));
    // The invoice's total to pay under the invoice's own caption for it: no total without the stamp.
    QVERIFY2(!text.contains(QStringLiteral("Total TTC")), qPrintable(text));
    // Only this invoice's payments, each with its date.
    QCOMPARE(text.count(QStringLiteral("Tranche ")), paid.size());
    // Counting "Tranche " proves invoice 2's "Tranche 1" is left out.
    QVERIFY2(text.count(year) >= paid.size(), qPrintable(text));
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

void TestClientPayments::receiptWithNothingToList_data()
{
    QTest::addColumn<QString>("change");
    // Invoice 1 has no payment at all.
    QTest::newRow("no payment yet") << QString();
    // Invoice 1 is paid in part, but its client row is deleted.
    QTest::newRow("paid, its client gone") << QStringLiteral(
        "insert into paiment_fact (id, label, montant, id_fact) values (1, 'Tranche 1', 500, 1);"
        "update Invoices set m_reste = 710, m_verse = 500 where id = 1; delete from clients where id = 1;");
}

void TestClientPayments::receiptWithNothingToList()
{
    QFETCH(QString, change);
    fixture::Program program;
    program.seed(twoInvoices(1210) + change);
    program.start();
    // Both cases refuse the receipt with the same single message and open no preview window.
    QVERIFY(!PrintPaymentReceipt(1));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Livraison Incomplète !!!")});
    QVERIFY(fixture::printWindows().isEmpty());
    QVERIFY_PAID_INVARIANT(program.databasePath());
}

TARVENTO_TEST_MAIN(TestClientPayments)
#include "tst_clientpayments.moc"
