// Another program holding the file (a backup tool, the sqlite3 shell after BEGIN EXCLUSIVE)
// while a user works on the invoice pages: each action gives at most one message, and it tells
// the truth: nothing stored when it says the action was not done, everything when it says
// nothing, also when the lock ends while the program waits for it.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <ForeignLock.h>
#include <PaymentDialog.h>

#include <db/Statement.h>

#include <chrono>

using namespace sales;
using fixture::ForeignLock;
using fixture::settle;

namespace {

enum class Action { OpenList, NewInvoice, ChooseClient, ValidateLine, Save, OpenView, AddPayment, RecordPayment };

// Invoice 1 "FAC0001/25" of 250, not paid, with one line; the list's tiles sum it.
const QString kOneInvoice = kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 250)
                            + QStringLiteral("insert into InvoiceProducts (id, Invoice_id, label, quantity, prix, tva,"
                                             " total_HT, total_TTC) values (1, 1, 'Ciment', 2, 125, 0, 250, 250);");

// Every row of the tables the invoice pages write, as stored.
QString stored(fixture::Program &program)
{
    db::Connection c;
    c.setDatabaseName(program.databasePath());
    c.open();
    QStringList rows;
    for (const char *table : {"Invoices", "InvoiceProducts", "paiment_fact"}) {
        db::Statement all(c, QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)));
        while (all.step()) {
            QStringList values{QLatin1String(table)};
            for (int i = 0; i < all.columnCount(); ++i)
                values << all.column(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

QString shownMessages()
{
    QStringList texts;
    for (const ui::Dialogs::Message &m : ui::Dialogs::shown())
        texts << m.text + QStringLiteral(" [") + m.detail + QLatin1Char(']');
    return texts.join(QLatin1Char('\n'));
}

// "Ajouter un paiement" of the invoice view, then "Enregistrer" with `amount`; `beforeSaving`
// runs once the dialog is open.
void payFromTheView(const QString &amount, const std::function<void()> &beforeSaving = {})
{
    PaymentDialog::setResponder([&](PaymentDialog &dialog) {
        fixture::typeOver(dialog.DBEditEh1, amount);
        if (beforeSaving)
            beforeSaving();
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    shw_factF->Ajouterunpaiment1->trigger();
    PaymentDialog::setResponder({});
}

// Brings the program to where the user stands just before `action`.
void prepare(Action action)
{
    if (action == Action::OpenList)
        return; // the home page
    Tlist_factF *list = openInvoiceList();
    if (action == Action::OpenView || action == Action::AddPayment || action == Action::RecordPayment) {
        if (action != Action::OpenView)
            clickDocumentRow(list, QStringLiteral("FAC0001/25"), 0);
        return;
    }
    if (action == Action::NewInvoice)
        return;
    QTest::mouseClick(list->newButtons.first(), Qt::LeftButton);
    if (action == Action::ChooseClient)
        return;
    choose(c_factF->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
    QTest::mouseClick(c_factF->add, Qt::LeftButton);
    const int row = currentGridRow(c_factF->DBGridEh1);
    typeInCellWithoutEnter(c_factF->DBGridEh1, row, QStringLiteral("label"), QStringLiteral("Sable"));
    typeInCellWithoutEnter(c_factF->DBGridEh1, row, QStringLiteral("quantity"), QStringLiteral("4"));
    if (action == Action::ValidateLine)
        return;
    typeInCell(c_factF->DBGridEh1, row, QStringLiteral("prix"), QStringLiteral("10"));
}

// What the user does; `lockNow` has the other program take its lock at the moment it matters (at
// once, or once the payment dialog is open).
void act(Action action, const std::function<void()> &lockNow)
{
    switch (action) {
    case Action::OpenList:
        lockNow();
        openInvoiceList();
        break;
    case Action::NewInvoice:
        lockNow();
        QTest::mouseClick(list_factF->newButtons.first(), Qt::LeftButton);
        break;
    case Action::ChooseClient:
        lockNow();
        choose(c_factF->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
        break;
    case Action::ValidateLine:
        lockNow();
        typeInCell(c_factF->DBGridEh1, currentGridRow(c_factF->DBGridEh1), QStringLiteral("prix"), QStringLiteral("10"));
        break;
    case Action::Save:
        lockNow();
        QTest::mouseClick(c_factF->okay, Qt::LeftButton);
        break;
    case Action::OpenView:
        lockNow();
        clickDocumentRow(list_factF, QStringLiteral("FAC0001/25"), 0);
        break;
    case Action::AddPayment:
        lockNow();
        payFromTheView(QStringLiteral("100"));
        break;
    case Action::RecordPayment:
        payFromTheView(QStringLiteral("100"), lockNow);
        break;
    }
}

// Whether what the action does was done: shown on the screen, and stored where it stores.
bool done(Action action, fixture::Program &program)
{
    switch (action) {
    case Action::OpenList:
        return list_factF->isVisible() && fixture::rowOf(list_factF->DBGridEh1, QStringLiteral("reference"), QStringLiteral("FAC0001/25")) >= 0
               && list_factF->DBText2->text() != QStringLiteral("0,00");
    case Action::NewInvoice:
        return c_factF->isVisible()
               && c_factF->DBEditEh2->text() == QStringLiteral("FAC0002/%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0'));
    case Action::ChooseClient:
        return count(program, QStringLiteral("Invoices where id = 2 and clientId = 1 and etat = 'Non payé'")) == 1;
    case Action::ValidateLine:
        return count(program, QStringLiteral("InvoiceProducts where Invoice_id = 2 and label = 'Sable' and total_HT = 40")) == 1
               && invoiceValue(program, 2, QStringLiteral("amountHT")).toDouble() == 40.0;
    case Action::Save:
        return shw_factF->isVisible() && !c_factF->isVisible() && !invoiceValue(program, 2, QStringLiteral("footerText")).toString().isEmpty();
    case Action::OpenView:
        return shw_factF->isVisible() && shw_factF->captionPath() == QStringLiteral("Facture/FAC0001/25");
    case Action::AddPayment:
    case Action::RecordPayment:
        return count(program, QStringLiteral("paiment_fact where id_fact = 1 and montant = 100")) == 1
               && invoiceValue(program, 1, QStringLiteral("m_reste")).toDouble() == 150.0
               && shw_factF->RzDBLabel1->text() == QStringLiteral("PART PAYÉE");
    }
    return false;
}

} // namespace

class TestForeignLock : public QObject
{
    Q_OBJECT
private slots:
    void init() { ui::Dialogs::clearShown(); }
    void cleanup() { PaymentDialog::setResponder({}); }

    void oneTrueMessagePerAction_data();
    void oneTrueMessagePerAction();
};

void TestForeignLock::oneTrueMessagePerAction_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("holdFor"); // milliseconds the other program holds the file; -1: throughout

    const QList<QPair<const char *, Action>> actions = {
        {"\"Factures\" in the bar", Action::OpenList},
        {"new invoice", Action::NewInvoice},
        {"client chosen", Action::ChooseClient},
        {"line validated with Enter", Action::ValidateLine},
        {"SAUVEGARDER", Action::Save},
        {"invoice shown from the list", Action::OpenView},
        {"Ajouter un paiement", Action::AddPayment},
        {"Enregistrer of a payment", Action::RecordPayment},
    };
    for (const auto &[name, action] : actions)
        QTest::newRow(name) << action << -1;
    // The lock ends while the program waits: done, and nothing said.
    for (const auto &[name, action] : actions)
        QTest::newRow(qPrintable(QStringLiteral("%1, lock ending").arg(QString::fromUtf8(name)))) << action << 400;
}

void TestForeignLock::oneTrueMessagePerAction()
{
    QFETCH(Action, action);
    QFETCH(int, holdFor);

    fixture::Program program;
    program.seed(kOneInvoice);
    program.start();
    prepare(action);
    settle();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(shownMessages()));
    const QString before = stored(program);

    {
        std::unique_ptr<ForeignLock> lock;
        act(action, [&] {
            lock = std::make_unique<ForeignLock>(program.databasePath(), std::chrono::milliseconds(holdFor));
            QVERIFY(lock->locked());
        });
        settle();
    }
    settle();
    if (QTest::currentTestFailed())
        return;

    const QList<ui::Dialogs::Message> &messages = ui::Dialogs::shown();
    QVERIFY2(messages.size() <= 1, qPrintable(shownMessages()));
    if (holdFor >= 0)
        QVERIFY2(messages.isEmpty(), qPrintable(shownMessages()));
    if (messages.isEmpty()) {
        QVERIFY2(done(action, program), "nothing said, yet not done");
    } else {
        QCOMPARE(messages.first().kind, ui::Dialogs::Kind::Error);
        QVERIFY2(messages.first().text.contains(QStringLiteral("Un autre programme utilise la base de données")),
                 qPrintable(shownMessages()));
        QCOMPARE(stored(program), before);
        QVERIFY2(!done(action, program), "said not done, yet done");

        // As the message says: the other program closed, the user does it again, and it is done.
        ui::Dialogs::clearShown();
        act(action, [] {});
        settle();
        QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(shownMessages()));
        QVERIFY2(done(action, program), "not done once the file is free");
    }
}

TARVENTO_TEST_MAIN(TestForeignLock)
#include "tst_foreignlock.moc"
