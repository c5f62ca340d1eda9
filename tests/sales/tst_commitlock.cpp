// Another program taking the file right after the program stored a change, before it read back
// what it stored (a backup tool starting, the sqlite3 shell after BEGIN EXCLUSIVE): the change is
// stored, so the user is never told that it was not done; the screen follows once the file is
// free; and doing the action again stores nothing twice. And the file itself refuses a second row
// with a key already there.

#include <ProgramTestMain.h>
#include "SourceDocuments.h"

#include <C_depU.h>
#include <DocumentViewPage.h>
#include <ForeignLock.h>
#include <KeysStoredTwice.h>
#include <LockAfterCommit.h>
#include <PageDescriptors.h>
#include <PaymentDialog.h>
#include <list_depenceU.h>
#include <shw_depU.h>

#include <db/Statement.h>
#include <rules/Money.h>

using namespace sales;
using fixture::LockAfterCommit;
using fixture::settle;

namespace {

const QString kSuppliers = QStringLiteral(
    "insert into Suppliers (id, name, code, rc, createdAt, updatedAt) values"
    " (1, 'Papeterie Benali', 'F001', 'RC-BEN', '2025-01-01', '2025-01-01'),"
    " (2, 'L''Étoile du Sud', 'F002', 'RC-ETO', '2025-01-01', '2025-01-01');");

// Expense 1 "DEP01" of 500 owed to Papeterie Benali, nothing paid.
const QString kExpense = QStringLiteral(
    "insert into Expenses (id, No, reference, expenseType, supplierId, nom_fournisseur, amountHT, tva, total_tva,"
    " amount, m_verse, m_reste, etat, createDate, dueDate, createdAt, updatedAt, profileId, J, M, A) values"
    " (1, 1, 'DEP01', 'Achat', 1, 'Papeterie Benali', 500, 0, 0, 500, 0, 500, 'Non payé', '2025-03-07 10:00:00',"
    " '2025-03-07 10:00:00', '2025-03-07 10:00:00', '2025-03-07 10:00:00', 1, '7', '3', '2025');");

// Every row of a table, as the file holds it.
QStringList rowsOf(fixture::Program &program, const QString &table)
{
    db::Connection c;
    c.setDatabaseName(program.databasePath());
    c.open();
    QStringList rows;
    db::Statement all(c, QStringLiteral("select * from %1 order by rowid").arg(table));
    while (all.step()) {
        QStringList values;
        for (int i = 0; i < all.columnCount(); ++i)
            values << all.column(i).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// Every key the file holds twice, as "table id".
QStringList duplicateKeys(fixture::Program &program)
{
    return fixture::keysStoredTwice(program.databasePath());
}

QString shownMessages()
{
    QStringList texts;
    for (const ui::Dialogs::Message &m : ui::Dialogs::shown())
        texts << m.text + QStringLiteral(" [") + m.detail + QLatin1Char(']');
    return texts.join(QLatin1Char('\n'));
}

// Modify: a stored document opened from its list ("Click to Edit"), changed and saved.
enum class Action { ChooseParty, Save, Modify, AddLine, Convert, Pay };

// One editor's pages and parties.
struct Editor
{
    const rules::DocumentKindInfo *kind;
    QPushButton *menuEntry;
    DocumentListPage *list;
    DocumentEditPage *page;
    QString party;      // chosen first
    QString otherParty; // chosen when the user does it again
};

Editor editorOf(const QString &key)
{
    const rules::DocumentKindInfo *kind = rules::kindInfoByKey(key);
    const QString atlas = QStringLiteral("Sarl Atlas"), oasis = QStringLiteral("L'Oasis");
    switch (kind->kind) {
    case rules::DocumentKind::Invoice:
        return {kind, MenuF->AdvSmoothButton11, list_factF, c_factF, atlas, oasis};
    case rules::DocumentKind::Estimate:
        return {kind, MenuF->AdvSmoothButton10, List_devisF, C_devisF, atlas, oasis};
    case rules::DocumentKind::DeliveryNote:
        return {kind, MenuF->AdvSmoothButton12, list_bon_livraisonF, C_livraisonF, atlas, oasis};
    default:
        return {kind, MenuF->AdvSmoothButton6, list_comF, C_bcF, QStringLiteral("Papeterie Benali"),
                QStringLiteral("L'Étoile du Sud")};
    }
}

// "Ajouter un Article", then a designation, 2 and 100 typed, each cell left with Tab (pending).
void typePendingLine(const Editor &editor, const QString &label)
{
    ui::DBGrid *grid = editor.page->DBGridEh1;
    QTest::mouseClick(editor.page->add, Qt::LeftButton);
    QVERIFY(grid->dataset()->state() == db::Query::State::Insert);
    const int row = currentGridRow(grid);
    typeInCellWithoutEnter(grid, row, editor.kind->designationColumn, label);
    typeInCellWithoutEnter(grid, row, editor.kind->quantityColumn, QStringLiteral("2"));
    typeInCellWithoutEnter(grid, row, QStringLiteral("prix"), QStringLiteral("100"));
}

bool isExpense(const QString &key)
{
    return key == QLatin1String("expense");
}

// The expense page, on a new expense ("new" of "Dépenses") or on DEP01 ("Click to Edit"), with
// 1000 at 19 % typed (and, for the new one, its type and supplier chosen).
void typeExpense(Action action)
{
    QTest::mouseClick(MenuF->AdvSmoothButton5, Qt::LeftButton); // "Dépenses"
    if (action == Action::Save)
        QTest::mouseClick(list_depenceF->newButtons.first(), Qt::LeftButton);
    else
        clickDocumentRow(list_depenceF, QStringLiteral("DEP01"), 1);
    QVERIFY(C_depF->isVisible());
    if (action == Action::Save) {
        choose(C_depF->RzComboBox1, QStringLiteral("Achat"));
        choose(C_depF->DBLookupComboboxEh1, QStringLiteral("Papeterie Benali"));
    }
    fixture::typeOver(C_depF->DBEditEh3, QStringLiteral("1000"));
    fixture::typeOver(C_depF->DBEditEh4, QStringLiteral("19"));
}

// The view a payment is recorded from, and its grid of payments.
std::pair<QWidget *, ui::DBGrid *> paymentView(const QString &key)
{
    if (isExpense(key))
        return {shw_depf, shw_depf->DBGridEh1};
    return {shw_factF, shw_factF->DBGridEh1};
}

InvoiceSourceView *viewOf(const rules::DocumentKindInfo &kind)
{
    if (kind.kind == rules::DocumentKind::Estimate)
        return shw_devisF;
    return shw_blF;
}

// "Ajouter un paiement" (or "Ajouter un paiment ") of the view, 100 typed, "Enregistrer";
// `afterSaving` runs while the dialog is still up, as the user reads what it said.
void pay(const QString &key, const std::function<void(PaymentDialog &)> &afterSaving)
{
    PaymentDialog::setResponder([&](PaymentDialog &dialog) {
        fixture::typeOver(dialog.DBEditEh1, QStringLiteral("100"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        afterSaving(dialog);
    });
    if (isExpense(key))
        shw_depf->Ajouterunpaiment1->trigger();
    else
        shw_factF->Ajouterunpaiment1->trigger();
    PaymentDialog::setResponder({});
}

QString year()
{
    return QDate::currentDate().toString(QStringLiteral("yy"));
}

} // namespace

class TestCommitLock : public QObject
{
    Q_OBJECT
private slots:
    void init() { ui::Dialogs::clearShown(); }
    void cleanup() { PaymentDialog::setResponder({}); }

    void lockRightAfterTheCommit_data();
    void lockRightAfterTheCommit();
    void keyTakenMeanwhileTakesTheNextFree_data();
    void keyTakenMeanwhileTakesTheNextFree();
};

void TestCommitLock::lockRightAfterTheCommit_data()
{
    QTest::addColumn<QString>("key"); // the editor's kind, the converted kind, or the paid kind
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("commit"); // the lock comes after the action's first commit, or a later one
    for (const char *key : {"invoice", "estimate", "deliveryNote", "purchaseOrder"}) {
        QTest::addRow("%s, party chosen", key) << QString::fromLatin1(key) << Action::ChooseParty << 1;
        QTest::addRow("%s, SAUVEGARDER", key) << QString::fromLatin1(key) << Action::Save << 1;
        QTest::addRow("%s, line posted by Ajouter un Article", key) << QString::fromLatin1(key) << Action::AddLine << 1;
    }
    QTest::newRow("estimate converted into an invoice") << "estimate" << Action::Convert << 1;
    QTest::newRow("delivery note converted into an invoice") << "deliveryNote" << Action::Convert << 1;
    // The expense page keeps its expense in a header dataset of its own, as the editors do.
    QTest::newRow("expense, SAUVEGARDER") << "expense" << Action::Save << 1;
    QTest::newRow("stored expense modified, SAUVEGARDER") << "expense" << Action::Modify << 1;
    QTest::newRow("client payment, Enregistrer") << "invoice" << Action::Pay << 1;
    QTest::newRow("supplier payment, Enregistrer") << "expense" << Action::Pay << 1;
}

void TestCommitLock::lockRightAfterTheCommit()
{
    QFETCH(QString, key);
    QFETCH(Action, action);
    QFETCH(int, commit);

    fixture::Program program;
    program.seed(kSeed + kSuppliers + kExpense + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 250));
    const rules::DocumentKindInfo *kind = rules::kindInfoByKey(key);
    if (action == Action::Convert)
        program.seed(documentRow(*kind, kind->prefix, 1, 1, 1, QStringLiteral("Normal")) + lineRows(*kind, 1, {1}));
    program.start();
    // The program's wait shortened, and the other program's hold just past it.
    DM->FDConnection1.setLockWait(300);

    // Where the user stands just before the action.
    Editor editor;
    // The document the editor writes: 1 for a new document of a kind without one, 2 for an invoice.
    qint64 id = 0;
    if (isExpense(key) && action != Action::Pay) {
        typeExpense(action);
        id = C_depF->expenseId();
    } else if (action == Action::ChooseParty || action == Action::Save || action == Action::AddLine) {
        editor = editorOf(key);
        QTest::mouseClick(editor.menuEntry, Qt::LeftButton);
        QTest::mouseClick(editor.list->newButtons.first(), Qt::LeftButton);
        QVERIFY(editor.page->isVisible());
        id = editor.page->documentId();
        if (action != Action::ChooseParty) {
            choose(editor.page->DBLookupComboboxEh1, editor.party);
            typePendingLine(editor, QStringLiteral("Ciment"));
            if (action == Action::Save) {
                QTest::keyClick(editor.page->DBGridEh1->view(), Qt::Key_Return);
                fixture::typeInto(editor.page->DBMemoEh1, QStringLiteral("Livre le matin"));
            }
        }
    } else if (action == Action::Convert) {
        const Pages pages = pagesOf(key);
        QTest::mouseClick(pages.menuEntry, Qt::LeftButton);
        clickDocumentRow(pages.list, reference(kind->prefix, 1), 0);
    } else if (isExpense(key)) {
        QTest::mouseClick(MenuF->AdvSmoothButton5, Qt::LeftButton); // "Dépenses"
        clickDocumentRow(list_depenceF, QStringLiteral("DEP01"), 0);
        QVERIFY(shw_depf->isVisible());
    } else {
        clickDocumentRow(openInvoiceList(), QStringLiteral("FAC0001/25"), 0);
        QVERIFY(shw_factF->isVisible());
    }
    settle();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(shownMessages()));

    // What the action stores, read from the file; and what the screen shows once it is done.
    const auto stored = [&]() -> bool {
        switch (action) {
        case Action::ChooseParty:
            return count(program, QStringLiteral("%1 where id = %2 and %3 = 1").arg(kind->headerTable).arg(id).arg(kind->partyLink)) == 1;
        case Action::Save:
        case Action::Modify:
            if (isExpense(key))
                return count(program, QStringLiteral("Expenses where id = %1 and expenseType = 'Achat' and supplierId = 1"
                                                     " and nom_fournisseur = 'Papeterie Benali' and amountHT = 1000"
                                                     " and total_tva = 190 and amount = 1190 and m_reste = 1190"
                                                     " and m_verse = 0 and etat = 'Non payé' and profileId = 1").arg(id)) == 1
                       && count(program, QStringLiteral("Expenses")) == (action == Action::Save ? 2 : 1);
            return count(program, QStringLiteral("%1 where id = %2 and headerText = 'Livre le matin'").arg(kind->headerTable).arg(id)) == 1;
        case Action::AddLine:
            return count(program, QStringLiteral("%1 where %2 = %3 and %4 = 'Ciment'")
                                      .arg(kind->lineTable, kind->lineLink).arg(id).arg(kind->designationColumn)) == 1
                   && program.scalar(QStringLiteral("select amountHT from %1 where id = %2").arg(kind->headerTable).arg(id)).toDouble() == 200.0;
        case Action::Convert:
            return count(program, QStringLiteral("Invoices where %1 = 1").arg(rules::copyLinks(*kind).first().linkColumn)) == 1
                   && count(program, QStringLiteral("InvoiceProducts where invoice_id = 2")) == 1
                   && count(program, QStringLiteral("%1 where id = 1 and etat = 'Converti'").arg(kind->headerTable)) == 1;
        case Action::Pay:
            if (isExpense(key))
                return count(program, QStringLiteral("Paiment where id_dep = 1 and montant = 100")) == 1
                       && count(program, QStringLiteral("Expenses where id = 1 and m_reste = 400 and etat = 'PART PAYÉE'")) == 1;
            return count(program, QStringLiteral("paiment_fact where id_fact = 1 and montant = 100")) == 1
                   && count(program, QStringLiteral("Invoices where id = 1 and m_reste = 150 and etat = 'PART PAYÉE'")) == 1;
        }
        return false;
    };
    const auto shown = [&]() -> bool {
        switch (action) {
        case Action::ChooseParty:
            // The editor on the stored header: it takes lines.
            return editor.page->isVisible() && editor.page->add->isEnabled()
                   && editor.page->DBLookupComboboxEh1->currentText() == editor.party;
        case Action::Save:
        case Action::Modify:
            if (isExpense(key)) {
                // The page closed on the list, which shows the expense and counts it in its tile.
                const bool isNew = action == Action::Save;
                return !C_depF->isVisible() && list_depenceF->isVisible()
                       && fixture::rowOf(list_depenceF->DBGridEh1, QStringLiteral("reference"),
                                         isNew ? QStringLiteral("DEP02") : QStringLiteral("DEP01")) >= 0
                       && list_depenceF->DBText2->text()
                              == (isNew ? QStringLiteral("1\u00A0690,00") : QStringLiteral("1\u00A0190,00"));
            }
            return !editor.page->isVisible() && pageDescriptor(*kind).view()->isVisible()
                   && pageDescriptor(*kind).view()->documentId() == id;
        case Action::AddLine:
            return editor.page->isVisible() && editor.page->DBGridEh1->dataset()->state() == db::Query::State::Insert
                   && fixture::rowOf(editor.page->DBGridEh1, editor.kind->designationColumn, QStringLiteral("Ciment")) >= 0;
        case Action::Convert:
            return c_factF->isVisible() && c_factF->documentId() == 2
                   && c_factF->captionPath() == QStringLiteral("Facture/FAC0002/%1 /Modifier").arg(year());
        case Action::Pay: {
            const auto [view, payments] = paymentView(key);
            return view->isVisible() && payments->isVisible() && payments->visibleRowNumbers().size() == 1;
        }
        }
        return false;
    };
    const auto doIt = [&](LockAfterCommit *hook) {
        switch (action) {
        case Action::ChooseParty:
            choose(editor.page->DBLookupComboboxEh1, hook ? editor.party : editor.otherParty);
            break;
        case Action::Save:
        case Action::Modify:
            if (isExpense(key)) {
                if (C_depF->isVisible())
                    QTest::mouseClick(C_depF->RzShapeButton2, Qt::LeftButton);
            } else if (editor.page->isVisible())
                QTest::mouseClick(editor.page->okay, Qt::LeftButton);
            break;
        case Action::AddLine:
            if (editor.page->isVisible())
                QTest::mouseClick(editor.page->add, Qt::LeftButton);
            break;
        case Action::Convert:
            viewOf(*kind)->Ajouterunpaiment1->trigger();
            break;
        case Action::Pay:
            // Once "Enregistrer" has answered, the user does it again if the dialog is still up,
            // as what it said would have them do, once the other program let the file go.
            if (!hook)
                break; // a new payment would be another payment
            pay(key, [&](PaymentDialog &dialog) {
                if (!dialog.isVisible())
                    return;
                hook->release();
                QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
                settle();
            });
            break;
        }
    };

    {
        LockAfterCommit hook(DM->FDConnection1.handle(), program.databasePath(), std::chrono::milliseconds(700));
        hook.arm(commit);
        doIt(&hook);
        hook.release();
        QVERIFY2(hook.taken(), qPrintable(QStringLiteral("no commit, or the lock was not taken after: ") + hook.after()));
    }
    // The program reads again once the file is free.
    const bool followed = QTest::qWaitFor(shown, 3000);
    settle();

    // Every way it goes wrong is told together: the message, the file, the screen, the action again.
    QStringList wrong;
    const auto check = [&](bool ok, const QString &what) {
        if (!ok)
            wrong << what;
    };
    // Each message is true: the change was committed, so none says it was not done.
    const QList<ui::Dialogs::Message> &messages = ui::Dialogs::shown();
    check(messages.size() <= 1, QStringLiteral("%1 messages").arg(messages.size()));
    for (const ui::Dialogs::Message &m : messages)
        check(!m.text.contains(QStringLiteral("pas été faite")) && m.text.contains(QStringLiteral("a été enregistrée")),
              QStringLiteral("untrue message: ") + m.text);
    check(stored(), QStringLiteral("the change is not in the file"));
    check(duplicateKeys(program).isEmpty(), QStringLiteral("keys stored twice: ") + duplicateKeys(program).join(QLatin1String(", ")));
    check(followed, QStringLiteral("the screen does not show what was stored"));

    // Done again, as a user told it was not done would: nothing is stored twice.
    ui::Dialogs::clearShown();
    doIt(nullptr);
    settle();
    check(ui::Dialogs::shown().isEmpty(), QStringLiteral("done again: ") + shownMessages());
    check(duplicateKeys(program).isEmpty(),
          QStringLiteral("done again, keys stored twice: ") + duplicateKeys(program).join(QLatin1String(", ")));
    check(stored(), QStringLiteral("done again, the change is no longer in the file"));
    if (action == Action::Convert)
        check(count(program, QStringLiteral("Invoices")) == 2, QStringLiteral("converted twice"));
    if (action == Action::Pay)
        check(count(program, isExpense(key) ? QStringLiteral("Paiment") : QStringLiteral("paiment_fact")) == 1,
              QStringLiteral("paid twice"));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1String("\n  "))));
}

void TestCommitLock::keyTakenMeanwhileTakesTheNextFree_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("table");  // where another program takes the key the editor gave
    QTest::addColumn<bool>("sameNumber"); // and the number too, in the same profile
    QTest::newRow("client chosen, the invoice's id taken") << Action::ChooseParty << "Invoices" << false;
    QTest::newRow("client chosen, the invoice's id and number taken") << Action::ChooseParty << "Invoices" << true;
    QTest::newRow("line validated with Enter, its id taken") << Action::AddLine << "InvoiceProducts" << false;
    QTest::newRow("SAUVEGARDER with the line pending, its id taken") << Action::Save << "InvoiceProducts" << false;
    QTest::newRow("new expense, SAUVEGARDER, its id taken") << Action::Save << "Expenses" << false;
    QTest::newRow("new expense, SAUVEGARDER, its id and number taken") << Action::Save << "Expenses" << true;
}

void TestCommitLock::keyTakenMeanwhileTakesTheNextFree()
{
    // Another program writes, with a key of its own choosing, between the moment the editor gave
    // a key and the moment it stores it: the file refuses the second row, and the program stores
    // the change whole under the next free key, as the user would by trying again. When the
    // document's reference had to change with it, the user is told both (they may have noted the
    // first).
    QFETCH(Action, action);
    QFETCH(QString, table);
    QFETCH(bool, sameNumber);
    const bool expense = table == QLatin1String("Expenses"); // else the invoice editor

    fixture::Program program;
    program.seed(kSeed + kSuppliers + kExpense + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 250)
                 + QStringLiteral("insert into InvoiceProducts (id, Invoice_id, label, quantity, prix, tva, total_HT, total_TTC)"
                                  " values (1, 1, 'Ciment', 2, 125, 0, 250, 250);"));
    program.start();
    Tc_factF *editor = nullptr;
    if (expense) {
        typeExpense(Action::Save);
        QCOMPARE(C_depF->expenseId(), 2);
    } else {
        editor = newInvoice();
        QCOMPARE(editor->documentId(), 2);
    }
    const QString shownReference = expense ? C_depF->DBEditEh2->text() : editor->DBEditEh2->text();
    if (editor && action != Action::ChooseParty) {
        choose(editor->DBLookupComboboxEh1, QStringLiteral("Sarl Atlas"));
        QTest::mouseClick(editor->add, Qt::LeftButton);
        const int row = currentGridRow(editor->DBGridEh1);
        typeInCellWithoutEnter(editor->DBGridEh1, row, QStringLiteral("label"), QStringLiteral("Sable"));
        typeInCellWithoutEnter(editor->DBGridEh1, row, QStringLiteral("quantity"), QStringLiteral("4"));
        typeInCellWithoutEnter(editor->DBGridEh1, row, QStringLiteral("prix"), QStringLiteral("10"));
    }
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(shownMessages()));

    // The other program: invoice 2 or expense 2 (of profile Beta, or of Alpha with the number
    // the page shows), or a line 2 of invoice 1.
    {
        db::Connection other;
        other.setDatabaseName(program.databasePath());
        other.open();
        if (table == QLatin1String("Invoices"))
            other.execute(sameNumber ? invoiceRow(2, 2, 1, QStringLiteral("Non payé"), 80)
                                     : invoiceRow(2, 1, 2, QStringLiteral("Non payé"), 80));
        else if (expense)
            other.execute(QStringLiteral("insert into Expenses (id, No, reference, expenseType, amountHT, tva, total_tva, amount,"
                                         " m_verse, m_reste, etat, profileId) values (2, %1, '%2', 'Salaire', 80, 0, 0, 80, 0,"
                                         " 80, 'Non payé', %3)")
                              .arg(sameNumber ? 2 : 1)
                              .arg(sameNumber ? shownReference : QStringLiteral("DEP01"))
                              .arg(sameNumber ? 1 : 2));
        else
            other.execute(QStringLiteral("insert into InvoiceProducts (id, Invoice_id, label, quantity, prix, tva, total_HT,"
                                         " total_TTC) values (2, 1, 'Gravier', 1, 80, 0, 80, 80)"));
    }

    if (expense)
        QTest::mouseClick(C_depF->RzShapeButton2, Qt::LeftButton);
    else if (action == Action::ChooseParty)
        choose(editor->DBLookupComboboxEh1, QStringLiteral("L'Oasis"));
    else if (action == Action::AddLine)
        QTest::keyClick(editor->DBGridEh1->view(), Qt::Key_Return);
    else
        QTest::mouseClick(editor->okay, Qt::LeftButton);
    settle();

    // Stored whole, under keys of its own; the other program's row kept as it wrote it.
    QCOMPARE(duplicateKeys(program), QStringList());
    QString storedReference;
    if (expense) {
        QCOMPARE(C_depF->expenseId(), 3);
        storedReference = program.scalar(QStringLiteral("select reference from Expenses where id = 3")).toString();
        QCOMPARE(count(program, QStringLiteral("Expenses where id = 3 and profileId = 1 and amountHT = 1000 and amount = 1190"
                                               " and supplierId = 1")), 1);
        QCOMPARE(count(program, QStringLiteral("Expenses where id = 2 and expenseType = 'Salaire'")), 1);
        QVERIFY(!C_depF->isVisible());
        QVERIFY(list_depenceF->isVisible());
    } else if (action == Action::ChooseParty) {
        QCOMPARE(editor->documentId(), 3);
        storedReference = editor->DBEditEh2->text();
        QCOMPARE(count(program, QStringLiteral("Invoices where id = 3 and profileId = 1 and clientId = 2 and reference = '%1'")
                                    .arg(storedReference)), 1);
        QCOMPARE(count(program, QStringLiteral("Invoices where id = 2 and amount = 80")), 1);
    } else {
        storedReference = shownReference;
        QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 2 and label = 'Sable' and total_HT = 40")), 1);
        QCOMPARE(invoiceValue(program, 2, QStringLiteral("amountHT")).toDouble(), 40.0);
        QCOMPARE(count(program, QStringLiteral("InvoiceProducts where id = 2 and label = 'Gravier'")), 1);
    }
    // Said only when the reference changed, with both.
    QCOMPARE(storedReference != shownReference, sameNumber);
    if (!sameNumber) {
        QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(shownMessages()));
    } else {
        QCOMPARE(ui::Dialogs::shown().size(), 1);
        const ui::Dialogs::Message said = ui::Dialogs::shown().first();
        QCOMPARE(said.kind, ui::Dialogs::Kind::Information);
        QVERIFY2(said.text.contains(storedReference) && said.text.contains(shownReference), qPrintable(said.text));
    }
}

TARVENTO_TEST_MAIN(TestCommitLock)
#include "tst_commitlock.moc"
