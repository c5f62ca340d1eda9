// The document editors when something goes wrong or another page moved the shared datasets: the
// party edited is the document's own; a header the file refuses takes no line; what one action of
// the user writes in several rows (the save, back, a line validated, deleted, an adjustment) is
// stored whole or not at all; the active profile switched under an open editor changes nothing
// of the document it shows.

#include <ProgramTestMain.h>
#include "SourceDocuments.h"

#include <db/Values.h>

#include <QLocale>

using namespace sales;

namespace {

const QString kSuppliers = QStringLiteral(
    "insert into Suppliers (id, name, code, rc, createdAt, updatedAt) values"
    " (1, 'Papeterie Benali', 'F001', 'RC-BEN', '2025-01-01', '2025-01-01'),"
    " (2, 'L''Étoile du Sud', 'F002', 'RC-ETO', '2025-01-01', '2025-01-01');");

// What the tests need of one editor: its kind, the menu entry of its list, the party pages.
struct Editor
{
    const rules::DocumentKindInfo *kind;
    QPushButton *menuEntry;
    DocumentListPage *list;
    DocumentEditPage *page;
    PartyEditPage *partyPage;
    QString chosenParty; // a party other than the first one
    QString chosenCode;
    QString partyCaptionRoot;
};

Editor editorOf(const QString &key)
{
    const rules::DocumentKindInfo *kind = rules::kindInfoByKey(key);
    switch (kind->kind) {
    case rules::DocumentKind::Invoice:
        return {kind, MenuF->AdvSmoothButton11, list_factF, c_factF, C_clientF, QStringLiteral("L'Oasis"),
                QStringLiteral("C002"), QStringLiteral("Clients")};
    case rules::DocumentKind::Estimate:
        return {kind, MenuF->AdvSmoothButton10, List_devisF, C_devisF, C_clientF, QStringLiteral("L'Oasis"),
                QStringLiteral("C002"), QStringLiteral("Clients")};
    case rules::DocumentKind::DeliveryNote:
        return {kind, MenuF->AdvSmoothButton12, list_bon_livraisonF, C_livraisonF, C_clientF, QStringLiteral("L'Oasis"),
                QStringLiteral("C002"), QStringLiteral("Clients")};
    default:
        return {kind, MenuF->AdvSmoothButton6, list_comF, C_bcF, C_fournisseurF, QStringLiteral("L'Étoile du Sud"),
                QStringLiteral("F002"), QStringLiteral("Fournisseur")};
    }
}

void editorRows()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"invoice", "estimate", "deliveryNote", "purchaseOrder"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

// "new" on the editor's list, then `party` chosen.
void newDocumentFor(const Editor &editor, const QString &party)
{
    QTest::mouseClick(editor.menuEntry, Qt::LeftButton);
    QTest::mouseClick(editor.list->newButtons.first(), Qt::LeftButton);
    QVERIFY(editor.page->isVisible());
    choose(editor.page->DBLookupComboboxEh1, party);
}

QLineEdit *partyName(PartyEditPage *page)
{
    for (QLineEdit *edit : page->findChildren<QLineEdit *>()) {
        if (edit->objectName().compare(QLatin1String("DBEditEh1"), Qt::CaseInsensitive) == 0)
            return edit;
    }
    return nullptr;
}

// Everything the file holds in a table, one text per row.
QStringList rowsOf(fixture::Program &program, const QString &table)
{
    db::Connection c;
    c.setDatabaseName(program.databasePath());
    c.open();
    db::Query rows(c, QStringLiteral("dump"));
    rows.setSql(QStringLiteral("select * from %1 order by rowid").arg(table));
    rows.open();
    QStringList texts;
    for (rows.first(); !rows.eof(); rows.next()) {
        QStringList values;
        for (const QString &field : rows.fieldNames())
            values << rows.text(field);
        texts << values.join(QLatin1Char('|'));
    }
    return texts;
}

// Invoice 1 of Sarl Atlas with two lines and a third without designation, as stored by earlier work.
const QString kInvoiceWithLines = invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 261.5)
    + QStringLiteral("update Invoices set amountHT = 250, totalTVA = 42.5, amount = 292.5, total_p = 292.5, m_reste = 292.5 where id = 1;"
                     "insert into InvoiceProducts (id, Invoice_id, label, quantity, prix, tva, taxes, valeur, total_HT,"
                     " total_tva, total_TTC) values (1, 1, 'Ciment', 2, 100, 19, 0, 0, 200, 38, 238),"
                     " (2, 1, 'Sable', 1, 50, 9, 0, 0, 50, 4.5, 54.5), (3, 1, '', 1, 0, 19, 0, 0, NULL, NULL, NULL);");

// The stored invoice 1 in its editor, from the list's "Click to Edit".
Tc_factF *editInvoice1()
{
    clickDocumentRow(openInvoiceList(), QStringLiteral("FAC0001/25"), 1);
    return c_factF;
}

// The first party of the editor's list, as the seed writes it.
QString firstParty(const Editor &editor)
{
    return editor.kind->partyTable == QLatin1String("clients") ? QStringLiteral("Sarl Atlas")
                                                               : QStringLiteral("Papeterie Benali");
}

// The ways a user posts the line being typed: Enter, "Ajouter un Article", a click on another line.
void postingWays()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("way");
    for (const char *key : {"invoice", "estimate", "deliveryNote", "purchaseOrder"}) {
        for (const char *way : {"Enter", "Ajouter un Article", "another line"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(key), QLatin1String(way))))
                << QString::fromLatin1(key) << QString::fromLatin1(way);
    }
}

// "Ajouter un Article", then the designation, quantity and price typed, each cell left with Tab.
void typeNewLine(const Editor &editor, const QString &label, const QString &quantity, const QString &price)
{
    ui::DBGrid *grid = editor.page->DBGridEh1;
    QTest::mouseClick(editor.page->add, Qt::LeftButton);
    QVERIFY(grid->dataset()->state() == db::Query::State::Insert);
    const int row = currentGridRow(grid);
    typeInCellWithoutEnter(grid, row, editor.kind->designationColumn, label);
    typeInCellWithoutEnter(grid, row, editor.kind->quantityColumn, quantity);
    typeInCellWithoutEnter(grid, row, QStringLiteral("prix"), price);
}

// Posts the line being typed the way `way` names; `otherLine` is the designation of a stored line.
void postLine(const Editor &editor, const QString &way, const QString &otherLine)
{
    ui::DBGrid *grid = editor.page->DBGridEh1;
    if (way == QLatin1String("Enter")) {
        QTest::keyClick(grid->view(), Qt::Key_Return);
    } else if (way == QLatin1String("Ajouter un Article")) {
        QTest::mouseClick(editor.page->add, Qt::LeftButton);
    } else {
        const int row = fixture::rowOf(grid, editor.kind->designationColumn, otherLine);
        QVERIFY2(row >= 0, qPrintable(otherLine));
        QTableView *view = grid->view();
        const QModelIndex cell = view->model()->index(row, grid->viewColumn(grid->columnIndex(editor.kind->designationColumn)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(cell).center());
    }
}

// The program started, a new document of the editor `key` for its first party, and one line
// (2 x 100) typed and validated with Enter.
Editor newDocumentWithALine(fixture::Program &program, const QString &key)
{
    program.seed(kSeed + kSuppliers);
    program.start();
    const Editor editor = editorOf(key);
    newDocumentFor(editor, firstParty(editor));
    typeNewLine(editor, QStringLiteral("Ciment"), QStringLiteral("2"), QStringLiteral("100"));
    postLine(editor, QStringLiteral("Enter"), QString());
    return editor;
}

// What the file holds of the document: its total before tax, and the sum of its stored lines' totals.
std::pair<double, double> storedTotals(fixture::Program &program, const Editor &editor, qint64 id)
{
    const QString lineTotal = editor.kind->kind == rules::DocumentKind::PurchaseOrder ? QStringLiteral("total")
                                                                                      : QStringLiteral("total_HT");
    return {program.scalar(QStringLiteral("select amountHT from %1 where id = %2").arg(editor.kind->headerTable).arg(id)).toDouble(),
            program.scalar(QStringLiteral("select coalesce(sum(%1), 0) from %2 where %3 = %4")
                               .arg(lineTotal, editor.kind->lineTable, editor.kind->lineLink).arg(id)).toDouble()};
}

// A trigger that makes the file refuse a write part-way, as a full disk or a locked file would.
void refuse(fixture::Program &program, const QString &when)
{
    program.seed(QStringLiteral("create trigger refused %1 begin select raise(abort, 'écriture refusée'); end;").arg(when));
}

} // namespace

class TestEditorFaults : public QObject
{
    Q_OBJECT
private slots:
    void init() { ui::Dialogs::clearShown(); }

    void editButtonOpensTheDocumentsParty_data() { editorRows(); }
    void editButtonOpensTheDocumentsParty();
    void refusedHeaderTakesNoLine_data() { editorRows(); }
    void refusedHeaderTakesNoLine();
    void saveAndBackAreOneChange_data();
    void saveAndBackAreOneChange();
    void lineDeleteAndAdjustmentAreOneChange_data();
    void lineDeleteAndAdjustmentAreOneChange();
    void lineAfterAProfileSwitchJoinsItsDocument_data() { postingWays(); }
    void lineAfterAProfileSwitchJoinsItsDocument();
    void partyChosenAfterAProfileSwitch_data() { editorRows(); }
    void partyChosenAfterAProfileSwitch();
    void refusedTotalsUndoTheLine_data() { postingWays(); }
    void refusedTotalsUndoTheLine();
};

void TestEditorFaults::editButtonOpensTheDocumentsParty()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kSeed + kSuppliers);
    program.start();
    const Editor editor = editorOf(key);
    newDocumentFor(editor, editor.chosenParty);

    // "Ajouter": a new party saved on its page, which then closes over the editor.
    QTest::mouseClick(editor.page->AdvSmoothButton3, Qt::LeftButton);
    QVERIFY(editor.partyPage->isVisible());
    QLineEdit *name = partyName(editor.partyPage);
    QVERIFY(name);
    fixture::typeInto(name, QStringLiteral("Zeta Import"));
    QTest::mouseClick(editor.partyPage->RzShapeButton2, Qt::LeftButton);
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QVERIFY(!editor.partyPage->isVisible());
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from %1 where name = 'Zeta Import'").arg(editor.kind->partyTable)).toInt(), 1);
    QCOMPARE(editor.page->DBLookupComboboxEh1->currentText(), editor.chosenParty);
    // The summary shows the document's party again, not the one just saved.
    QTRY_COMPARE(editor.page->findChild<QLabel *>(QStringLiteral("DBText1"))->text(), editor.chosenCode);

    QTest::mouseClick(editor.page->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(editor.partyPage->isVisible());
    QCOMPARE(editor.partyPage->captionPath(), editor.partyCaptionRoot + QLatin1Char('/') + editor.chosenParty
                                                  + QStringLiteral("/ Modifier"));
    QCOMPARE(name->text(), editor.chosenParty);
}

void TestEditorFaults::refusedHeaderTakesNoLine()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kSeed + kSuppliers);
    refuse(program, QStringLiteral("before insert on ") + rules::kindInfoByKey(key)->headerTable);
    program.start();
    const Editor editor = editorOf(key);
    const QString party = editor.kind->partyTable == QLatin1String("clients") ? QStringLiteral("Sarl Atlas")
                                                                              : QStringLiteral("Papeterie Benali");
    newDocumentFor(editor, party);

    // Said once; nothing to put a line on.
    QCOMPARE(fixture::errorsShown(), 1);
    QVERIFY(!editor.page->add->isEnabled());
    if (editor.page->AdvSmoothButton6)
        QVERIFY(!editor.page->AdvSmoothButton6->isEnabled());
    editor.page->addClick();
    editor.page->DBGridEh1Columns0CellButtons0Click();
    QVERIFY(!editor.page->DBGridEh1->dataset()->isEditing());
    QCOMPARE(fixture::errorsShown(), 1);
    QCOMPARE(count(program, editor.kind->headerTable), 0);
    QCOMPARE(count(program, editor.kind->lineTable), 0);

    // The file takes it again: a new pick stores the header, and lines follow.
    program.seed(QStringLiteral("drop trigger refused;"));
    choose(editor.page->DBLookupComboboxEh1, party);
    QCOMPARE(fixture::errorsShown(), 1);
    QCOMPARE(count(program, editor.kind->headerTable), 1);
    QVERIFY(editor.page->add->isEnabled());
    QTest::mouseClick(editor.page->add, Qt::LeftButton);
    QVERIFY(editor.page->DBGridEh1->dataset()->isEditing());
}

void TestEditorFaults::saveAndBackAreOneChange_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("SAUVEGARDER") << true;
    QTest::newRow("<") << false;
}

void TestEditorFaults::saveAndBackAreOneChange()
{
    QFETCH(bool, save);
    fixture::Program program;
    program.seed(kSeed + kInvoiceWithLines);
    program.start();
    Tc_factF *editor = editInvoice1();
    QVERIFY(editor->isVisible());
    // A quantity changed and left pending, then the file refuses the totals it gives.
    typeInCellWithoutEnter(editor->DBGridEh1, fixture::rowOf(editor->DBGridEh1, QStringLiteral("label"), QStringLiteral("Ciment")),
                           QStringLiteral("quantity"), QStringLiteral("5"));
    refuse(program, QStringLiteral("before update of amountHT on Invoices"));
    const QStringList lines = rowsOf(program, QStringLiteral("InvoiceProducts"));
    const QStringList headers = rowsOf(program, QStringLiteral("Invoices"));

    QTest::mouseClick(save ? editor->okay : editor->AdvSmoothButton1, Qt::LeftButton);

    // Nothing of the action reached the file: the pending line, the empty line's removal, the
    // header's renewal.
    QCOMPARE(fixture::errorsShown(), 1);
    QCOMPARE(rowsOf(program, QStringLiteral("InvoiceProducts")), lines);
    QCOMPARE(rowsOf(program, QStringLiteral("Invoices")), headers);
    // The editor stays on the invoice, its three lines shown, the quantity typed still pending.
    QVERIFY(editor->isVisible());
    QVERIFY(!shw_factF->isVisible());
    QCOMPARE(editor->DBGridEh1->dataset()->recordCount(), 3);
    QVERIFY(editor->DBGridEh1->dataset()->isEditing());
    QCOMPARE(fixture::gridColumn(editor->DBGridEh1, QStringLiteral("quantity")).first(), QStringLiteral("5"));

    // Once the file takes writes again, the same action stores everything at once.
    program.seed(QStringLiteral("drop trigger refused;"));
    QTest::mouseClick(save ? editor->okay : editor->AdvSmoothButton1, Qt::LeftButton);
    QCOMPARE(fixture::errorsShown(), 1);
    QVERIFY(!editor->isVisible());
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts")), 2);
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("amountHT")).toDouble(), 550.0);
}

void TestEditorFaults::lineDeleteAndAdjustmentAreOneChange_data()
{
    QTest::addColumn<bool>("deleteLine"); // else a discount
    QTest::newRow("a line deleted") << true;
    QTest::newRow("a discount entered") << false;
}

void TestEditorFaults::lineDeleteAndAdjustmentAreOneChange()
{
    QFETCH(bool, deleteLine);
    fixture::Program program;
    program.seed(kSeed + kInvoiceWithLines
                 + QStringLiteral("delete from InvoiceProducts where id = 3; update InvoiceProducts set tva = 19 where id = 2;"));
    program.start();
    Tc_factF *editor = editInvoice1();
    // The file takes the first write of the action and refuses the totals that follow it.
    refuse(program, QStringLiteral("before update of amountHT on Invoices"));
    const QStringList lines = rowsOf(program, QStringLiteral("InvoiceProducts"));
    const QStringList headers = rowsOf(program, QStringLiteral("Invoices"));

    if (deleteLine) {
        fixture::answerQuestions(ui::Dialogs::Answer::Yes);
        fixture::clickRowButton(editor->DBGridEh1,
                                fixture::rowOf(editor->DBGridEh1, QStringLiteral("label"), QStringLiteral("Sable")), 1);
    } else {
        TremiseF::setResponder([](TremiseF &dialog) {
            fixture::typeInto(dialog.RzEdit1, QStringLiteral("100"));
            QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        });
        editor->Ajouterunpaiment1->trigger();
        TremiseF::setResponder({});
    }

    // Neither the line's deletion nor the discount is stored without the totals it gives.
    QCOMPARE(fixture::errorsShown(), 1);
    QCOMPARE(rowsOf(program, QStringLiteral("InvoiceProducts")), lines);
    QCOMPARE(rowsOf(program, QStringLiteral("Invoices")), headers);
    QCOMPARE(fixture::gridColumn(editor->DBGridEh1, QStringLiteral("label")),
             (QStringList{QStringLiteral("Ciment"), QStringLiteral("Sable")}));
    QVERIFY(!editor->DBText9->isVisible());
}

void TestEditorFaults::lineAfterAProfileSwitchJoinsItsDocument()
{
    QFETCH(QString, key);
    QFETCH(QString, way);
    fixture::Program program;
    const Editor editor = newDocumentWithALine(program, key);
    const qint64 id = editor.page->documentId();
    typeNewLine(editor, QStringLiteral("Sable"), QStringLiteral("1"), QStringLiteral("50"));
    postLine(editor, QStringLiteral("Enter"), QString());
    QCOMPARE(storedTotals(program, editor, id), std::pair(250.0, 250.0));

    // The active profile switched with the main window's chooser; the editor stays open.
    choose(MenuF->RzDBLookupComboBox1, QStringLiteral("Beta"));
    QCOMPARE(program.scalar(QStringLiteral("select id from profiles where selected = 'Oui'")).toInt(), 2);
    QVERIFY(editor.page->isVisible());

    typeNewLine(editor, QStringLiteral("Gravier"), QStringLiteral("1"), QStringLiteral("10"));
    postLine(editor, way, QStringLiteral("Ciment"));

    // The line went to its document with the totals it changes, shown, and nothing was said.
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(storedTotals(program, editor, id), std::pair(260.0, 260.0));
    QCOMPARE(count(program, editor.kind->lineTable), 3);
    QCOMPARE(editor.page->DBText5->text(), db::formatAmount(260));
    // The document stays in the profile it was numbered in.
    QCOMPARE(program.scalar(QStringLiteral("select profileId from %1 where id = %2").arg(editor.kind->headerTable).arg(id)).toInt(), 1);

    // Its save goes on as well.
    QTest::mouseClick(editor.page->okay, Qt::LeftButton);
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QVERIFY(!editor.page->isVisible());
    QCOMPARE(storedTotals(program, editor, id), std::pair(260.0, 260.0));
    QCOMPARE(count(program, editor.kind->lineTable), 3);
}

void TestEditorFaults::partyChosenAfterAProfileSwitch()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kSeed + kSuppliers);
    program.start();
    const Editor editor = editorOf(key);
    // "new" numbers the document in the active profile; the profile is switched before the
    // party is chosen.
    QTest::mouseClick(editor.menuEntry, Qt::LeftButton);
    QTest::mouseClick(editor.list->newButtons.first(), Qt::LeftButton);
    const qint64 id = editor.page->documentId();
    choose(MenuF->RzDBLookupComboBox1, QStringLiteral("Beta"));
    choose(editor.page->DBLookupComboboxEh1, firstParty(editor));
    typeNewLine(editor, QStringLiteral("Ciment"), QStringLiteral("2"), QStringLiteral("100"));
    postLine(editor, QStringLiteral("Enter"), QString());

    // The document is stored in the profile it was numbered in, with its line and totals.
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(program.scalar(QStringLiteral("select profileId || ' ' || reference from %1 where id = %2")
                                .arg(editor.kind->headerTable).arg(id)).toString(),
             QStringLiteral("1 ") + editor.page->DBEditEh2->text());
    QCOMPARE(storedTotals(program, editor, id), std::pair(200.0, 200.0));
}

void TestEditorFaults::refusedTotalsUndoTheLine()
{
    QFETCH(QString, key);
    QFETCH(QString, way);
    fixture::Program program;
    const Editor editor = newDocumentWithALine(program, key);
    const qint64 id = editor.page->documentId();

    // The file refuses the totals the next line changes.
    refuse(program, QStringLiteral("before update of amountHT on ") + editor.kind->headerTable);
    const QStringList lines = rowsOf(program, editor.kind->lineTable);
    const QStringList headers = rowsOf(program, editor.kind->headerTable);
    typeNewLine(editor, QStringLiteral("Sable"), QStringLiteral("1"), QStringLiteral("50"));
    postLine(editor, way, QStringLiteral("Ciment"));

    // Neither the line nor its totals reached the file, and the one message says so; the line
    // typed is still there, pending, for the next try.
    QCOMPARE(fixture::errorsShown(), 1);
    QVERIFY(ui::Dialogs::shownTexts().constLast().contains(QStringLiteral("elle n'a pas été faite")));
    QCOMPARE(rowsOf(program, editor.kind->lineTable), lines);
    QCOMPARE(rowsOf(program, editor.kind->headerTable), headers);
    db::Query *lineSet = editor.page->DBGridEh1->dataset();
    QVERIFY(lineSet->isEditing());
    QCOMPARE(lineSet->text(editor.kind->designationColumn), QStringLiteral("Sable"));

    // Once the file takes them again, Enter stores the line with its totals.
    program.seed(QStringLiteral("drop trigger refused;"));
    QTest::keyClick(editor.page->DBGridEh1->view(), Qt::Key_Return);
    QCOMPARE(fixture::errorsShown(), 1);
    QCOMPARE(storedTotals(program, editor, id), std::pair(250.0, 250.0));
    QCOMPARE(count(program, editor.kind->lineTable), 2);
}

TARVENTO_TEST_MAIN(TestEditorFaults)
#include "tst_editorfaults.moc"
