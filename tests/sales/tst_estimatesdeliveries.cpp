// Estimates and delivery notes: their lists (numbering, reopening a converted document, deletion)
// and their editors (the totals of each kind, the picker's modes, what the editor base mends).

#include <ProgramTestMain.h>
#include "SourceDocuments.h"

#include <db/Values.h>
#include <rules/AmountInWords.h>
#include <rules/DocumentStore.h>
#include <rules/Numbering.h>

#include <QLocale>

using namespace sales;

// Each slot that has a _data partner runs once per row that partner adds, and every row starts a
// fresh fixture::Program, so no row sees the writes of another.
class TestEstimatesDeliveries : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and every data row, so the dialog counts and texts checked
    // later hold only what that row's own clicks produced.
    void init() { ui::Dialogs::clearShown(); }

    void newDocumentNumberedInTheActiveProfile_data();
    void newDocumentNumberedInTheActiveProfile();
    void editorHasThePanelsOfItsKind_data();
    void editorHasThePanelsOfItsKind();
    void saveBeforeAnyLineStoresZeros_data();
    void saveBeforeAnyLineStoresZeros();
    void backKeepsTheStoredDocument_data();
    void backKeepsTheStoredDocument();
    void editOpensOnItsLinesWithoutQuestion_data();
    void editOpensOnItsLinesWithoutQuestion();
    void editOfAConvertedDocument_data();
    void editOfAConvertedDocument();
    void deleteCascadesToThatDocumentOnly_data();
    void deleteCascadesToThatDocumentOnly();
    void estimateTotalsThroughTheEditor_data();
    void estimateTotalsThroughTheEditor();
    // The only editor test with no data rows: it runs once, for the delivery note alone, since the
    // estimate's stamp and words are covered by the test above.
    void deliveryNoteTotalsHaveNoStampNorWords();
    void pickerFillsTheLineOfItsKind_data();
    void pickerFillsTheLineOfItsKind();
    void editorMendsHold_data();
    void editorMendsHold();
    void datesTypedOnTheKeyboard_data();
    void datesTypedOnTheKeyboard();
};

// --- Lists --------------------------------------------------------------------------------------

void TestEstimatesDeliveries::newDocumentNumberedInTheActiveProfile_data()
{
    QTest::addColumn<QString>("key");
    // The list is flat, read three at a time: {5, 9, 1, 12, 3, 2} seeds document id 5 numbered 9
    // in profile 1 and document id 12 numbered 3 in profile 2.
    QTest::addColumn<QList<int>>("existing"); // id, No, profile, ...
    QTest::addColumn<int>("activeProfile");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("no");

    // Three rows per kind: an empty table, a table with documents in both profiles, and a new
    // profile with none of its own.
    for (const char *key : kKinds) {
        QTest::addRow("%s, first of all", key) << QString::fromLatin1(key) << QList<int>{} << 1 << 1 << 1;
        // Expected id 13 is one past the highest id (12); expected No 10 is one past the highest
        // No of profile 1 (9), the 3 of profile 2 not counting.
        QTest::addRow("%s, after the 9th", key) << QString::fromLatin1(key) << QList<int>{5, 9, 1, 12, 3, 2} << 1 << 13 << 10;
        // The 99 of profile 1 is ignored once profile 2 is active, so the new document is No 1
        // even though id 8 follows id 7.
        QTest::addRow("%s, first of profile 2", key) << QString::fromLatin1(key) << QList<int>{7, 99, 1} << 2 << 8 << 1;
    }
}

void TestEstimatesDeliveries::newDocumentNumberedInTheActiveProfile()
{
    QFETCH(QString, key);
    QFETCH(QList<int>, existing);
    QFETCH(int, activeProfile);
    QFETCH(int, id);
    QFETCH(int, no);

    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    const QString prefix = kind.prefix;
    QString seed = kSeed;
    // The condition i + 2 < size takes only whole triples; an empty list seeds no document at all.
    for (int i = 0; i + 2 < existing.size(); i += 3)
        seed += documentRow(kind, prefix, existing.at(i), existing.at(i + 1), existing.at(i + 2), QStringLiteral("Normal"));
    // The CASE marks only the requested profile 'Oui' and every other one 'Non', so exactly one
    // profile is active when the program starts.
    seed += QStringLiteral("update profiles set selected = case id when %1 then 'Oui' else 'Non' end;").arg(activeProfile);
    fixture::Program program;
    program.seed(seed);
    program.start();
    const Pages pages = pagesOf(key);
    QTest::mouseClick(openList(pages)->newButtons.first(), Qt::LeftButton);

    DocumentEditPage *editor = pages.editor;
    QVERIFY(editor->isVisible());
    // A new document opens in "insert" mode with its id, its No and its reference already shown,
    // before anything is stored.
    QCOMPARE(editor->captionPath(), kind.newCaption);
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("insert"));
    QCOMPARE(editor->DBEditEh5->text(), QString::number(id));
    QCOMPARE(editor->DBEditEh7->text(), QString::number(no));
    // The No is padded to four digits with zeros, so No 10 gives prefix + "0010/" followed by the
    // suffix of the current year.
    const QString ref = pages.kind->prefix + QStringLiteral("%1/").arg(no, 4, 10, QLatin1Char('0')) + rules::yearSuffix(QDate::currentDate());
    QCOMPARE(editor->DBEditEh2->text(), ref);
    QCOMPARE(editor->DBGridEh1->visibleRowNumbers().size(), 0);
    // The save stays disabled until a party is chosen, because no header row exists yet.
    QVERIFY(!editor->okay->isEnabled());

    // Nothing is stored before the client is chosen; then the header is, "Normal", in the
    // active profile.
    QCOMPARE(count(program, QStringLiteral("%1 where id = %2").arg(kind.headerTable).arg(id)), 0);
    // Choosing the party is the step that stores the header; the checks below read it back from
    // the file.
    choose(editor->DBLookupComboboxEh1, QStringLiteral("L'Oasis"));
    QCOMPARE(headerValue(program, kind, id, QStringLiteral("reference")).toString(), ref);
    QCOMPARE(headerValue(program, kind, id, QStringLiteral("No")).toInt(), no);
    QCOMPARE(headerValue(program, kind, id, QStringLiteral("profileId")).toInt(), activeProfile);
    QCOMPARE(headerValue(program, kind, id, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    // L'Oasis is client 2 of kSeed, the same party the other file uses as the non-first client.
    QCOMPARE(headerValue(program, kind, id, QStringLiteral("clientId")).toInt(), 2);
    QCOMPARE(headerValue(program, kind, id, kind.partyName).toString(), QStringLiteral("L'Oasis"));
    QVERIFY(editor->okay->isEnabled());
    QVERIFY(editor->add->isEnabled());
    // The estimate keeps the day it was started as its date parts and is paid "A terme"; a
    // delivery note has neither.
    if (kind.kind == rules::DocumentKind::Estimate) {
        const QDate today = QDate::currentDate();
        QCOMPARE(headerValue(program, kind, id, QStringLiteral("A")).toString(), QString::number(today.year()));
        QCOMPARE(headerValue(program, kind, id, QStringLiteral("J")).toString(), QString::number(today.day()));
        QCOMPARE(headerValue(program, kind, id, QStringLiteral("paymentMode")).toString(), QStringLiteral("A terme"));
    }
    // The new document is listed.
    ui::DBGrid *grid = pages.list->DBGridEh1;
    // AdvSmoothButton1 is the editor's back button, the "<" of the save-or-back tests; it returns
    // to the list whose grid is searched next.
    pages.editor->AdvSmoothButton1->click();
    QVERIFY(fixture::rowOf(grid, QStringLiteral("reference"), ref) >= 0);
}

void TestEstimatesDeliveries::editorHasThePanelsOfItsKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("dateCaption");
    QTest::addColumn<QString>("secondDateCaption");
    QTest::addColumn<QString>("observation");

    // The estimate row names a second date and an observation placeholder; the delivery note's
    // empty strings mean neither widget exists.
    QTest::newRow("estimate") << QStringLiteral("estimate") << QStringLiteral("Date Devis") << QStringLiteral("Date de validité")
                              << QStringLiteral("Observation ...");
    QTest::newRow("deliveryNote") << QStringLiteral("deliveryNote") << QStringLiteral("Date Livraison") << QString() << QString();
}

void TestEstimatesDeliveries::editorHasThePanelsOfItsKind()
{
    QFETCH(QString, key);
    QFETCH(QString, dateCaption);
    QFETCH(QString, secondDateCaption);
    QFETCH(QString, observation);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const Pages pages = pagesOf(key);
    DocumentEditPage *editor = newDocumentFor(pages);
    // The kind is told apart by whether a second date caption was given, so only the estimate row
    // checks Label10 and the observation field.
    const bool estimate = !secondDateCaption.isEmpty();
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("Label9"))->text(), dateCaption);
    // These members are null pointers on the delivery-note editor, which is why each is compared
    // with nullptr rather than tested for visibility.
    QCOMPARE(editor->DBDateTimeEditEh2 != nullptr, estimate);
    if (estimate)
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("Label10"))->text(), secondDateCaption);
    QCOMPARE(editor->RzDBEdit1 != nullptr, estimate);
    if (estimate)
        QCOMPARE(editor->RzDBEdit1->placeholderText(), observation);
    // Payment mode, "Plus d'actions" and the summary rows only on the estimate.
    QCOMPARE(editor->RzDBComboBox1 != nullptr, estimate);
    QCOMPARE(editor->AdvSmoothButton6 != nullptr, estimate);
    QCOMPARE(editor->DBText8 != nullptr, estimate);
    // Both show Total HT, and Total TVA and Total TTC once the client is chosen.
    QVERIFY(editor->DBText5->isVisibleTo(editor));
    QVERIFY(editor->DBText7->isVisibleTo(editor));
    QVERIFY(editor->DBText6->isVisibleTo(editor));
}

void TestEstimatesDeliveries::saveBeforeAnyLineStoresZeros_data()
{
    kindRows();
}

void TestEstimatesDeliveries::saveBeforeAnyLineStoresZeros()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const Pages pages = pagesOf(key);
    DocumentEditPage *editor = newDocumentFor(pages);
    // A header text typed before any line exists, so the save must store a header with no lines.
    fixture::typeInto(editor->DBMemoEh1, QStringLiteral("Livrer avant midi"));
    QTest::mouseClick(editor->okay, Qt::LeftButton);

    QVERIFY(!editor->isVisible());
    // The first document of an empty table gets id 1, as the "first of all" numbering row also
    // expects.
    QCOMPARE(headerValue(program, *pages.kind, 1, QStringLiteral("headerText")).toString(), QStringLiteral("Livrer avant midi"));
    QCOMPARE(count(program, pages.kind->lineTable), 0);
    // Each total must be stored as 0, not NULL; QVERIFY2 names the column that failed.
    for (const char *column : {"amountHT", "totalTVA", "taxes", "amount", "stamp", "total_p"}) {
        const QVariant value = headerValue(program, *pages.kind, 1, QLatin1String(column));
        QVERIFY2(!value.isNull(), column);
        QCOMPARE(value.toDouble(), 0.0);
    }
    // The words of a total of 0 on the estimate; a delivery note has none.
    const QVariant words = headerValue(program, *pages.kind, 1, QStringLiteral("footerText"));
    // kind.words decides the case: the estimate stores the words of 0, the delivery note leaves
    // footerText NULL.
    if (pages.kind->words)
        QCOMPARE(words.toString(), rules::documentWords(0));
    else
        QVERIFY(words.isNull());
}

void TestEstimatesDeliveries::backKeepsTheStoredDocument_data()
{
    kindRows();
}

void TestEstimatesDeliveries::backKeepsTheStoredDocument()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const Pages pages = pagesOf(key);
    DocumentEditPage *editor = newDocumentFor(pages);
    // "add" leaves an empty pending line, which back must not store.
    QTest::mouseClick(editor->add, Qt::LeftButton);
    // A filter put on the shared Invoices dataset, which leaving the editor must take off again.
    DM->Invoices->setFilter(QStringLiteral("id=1"));
    DM->Invoices->setFiltered(true);
    QTest::mouseClick(editor->AdvSmoothButton1, Qt::LeftButton);

    QVERIFY(!editor->isVisible());
    QVERIFY(!DM->Invoices->isFiltered());
    QCOMPARE(headerValue(program, *pages.kind, 1, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    QCOMPARE(count(program, pages.kind->lineTable), 0);
    QVERIFY(pages.list->isVisible());
    // The reference is read from the editor after it closed; its field still holds the value it
    // showed.
    QVERIFY(fixture::rowOf(pages.list->DBGridEh1, QStringLiteral("reference"), editor->DBEditEh2->text()) >= 0);
}

void TestEstimatesDeliveries::editOpensOnItsLinesWithoutQuestion_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("generatedFromInvoice");

    // Two rows per kind; the third, delivery-note-only row adds an invoice pointing at the note
    // through facture_id.
    for (const char *key : kKinds) {
        QTest::addRow("%s, no line", key) << QString::fromLatin1(key) << 0 << false;
        QTest::addRow("%s, two lines", key) << QString::fromLatin1(key) << 2 << false;
    }
    // Only an invoice naming the note in id_livraison links it, not the invoice it came from.
    QTest::newRow("deliveryNote, generated from an invoice") << QStringLiteral("deliveryNote") << 1 << true;
}

void TestEstimatesDeliveries::editOpensOnItsLinesWithoutQuestion()
{
    QFETCH(QString, key);
    QFETCH(int, lines);
    QFETCH(bool, generatedFromInvoice);

    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    QList<int> lineIds;
    for (int i = 1; i <= lines; ++i)
        lineIds << i;
    // Document 2 has a line of its own (id 9) and invoice 5 exists, so the grid must show only
    // document 1's lines and no question may be asked.
    QString seed = kSeed + documentRow(kind, kind.prefix, 1, 1, 1, QStringLiteral("Normal"))
        + documentRow(kind, kind.prefix, 2, 2, 1, QStringLiteral("Normal")) + lineRows(kind, 1, lineIds) + lineRows(kind, 2, {9})
        + invoiceRow(5, 1, 1, QStringLiteral("Non payé"), 150);
    // Only the delivery-note row reaches this, since facture_id is a column of Deliveries.
    if (generatedFromInvoice)
        seed += QStringLiteral("update Deliveries set facture_id = 5 where id = 1;");
    fixture::Program program;
    program.seed(seed);
    program.start();
    const Pages pages = pagesOf(key);
    clickDocumentRow(openList(pages), reference(kind.prefix, 1), 1);

    // No question is shown here, unlike the opening of a converted document, which warns about the
    // invoice link.
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    DocumentEditPage *editor = pages.editor;
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->captionPath(), kind.editCaptionFor(reference(kind.prefix, 1)));
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("edit"));
    QCOMPARE(editor->documentId(), 1);
    // QStringList(lines, "Ciment") is `lines` copies of the label, so none of document 2's lines
    // may appear.
    QCOMPARE(fixture::gridColumn(editor->DBGridEh1, QStringLiteral("label")), QStringList(lines, QStringLiteral("Ciment")));
    // With no line the row buttons are disabled and the grid is read-only; with lines the buttons
    // work and the grid can be edited.
    QCOMPARE(editor->DBGridEh1->isRowButtonEnabled(0), lines > 0);
    QCOMPARE(editor->DBGridEh1->isRowButtonEnabled(1), lines > 0);
    QCOMPARE(editor->DBGridEh1->isReadOnly(), lines == 0);
    QCOMPARE(editor->DBLookupComboboxEh1->currentText(), QStringLiteral("Sarl Atlas"));
    // Opening a document for edit leaves its state as it was stored.
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
}

void TestEstimatesDeliveries::editOfAConvertedDocument_data()
{
    kindAndAnswerRows();
}

void TestEstimatesDeliveries::editOfAConvertedDocument()
{
    QFETCH(QString, key);
    QFETCH(bool, confirm);

    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    // The first copy link gives the column of Invoices that names the document an invoice was made
    // from.
    const QString link = rules::copyLinks(kind).first().linkColumn;
    // Document 1 (two lines) was converted into invoice 5; document 2 into invoice 6.
    fixture::Program program;
    // Invoice 5, partly paid for 300, was made from document 1; invoice 6 from document 2, which
    // must come through untouched.
    program.seed(kSeed + documentRow(kind, kind.prefix, 1, 1, 1, QStringLiteral("Converti"))
                 + documentRow(kind, kind.prefix, 2, 2, 1, QStringLiteral("Converti")) + lineRows(kind, 1, {1, 2})
                 + invoiceMadeFrom(kind, 5, 1, QStringLiteral("PART PAYÉE"), 300)
                 + invoiceMadeFrom(kind, 6, 2, QStringLiteral("Non payé"), 150));
    program.start();
    const Pages pages = pagesOf(key);
    clickRowAnswering(pages, 1, 1, confirm);

    // The warning is the only message, whether the user confirms or declines.
    QCOMPARE(ui::Dialogs::shownTexts(),
             QStringList{QStringLiteral("Ce Bon est associé à une Facture, si vous décidez de le modifier, l'association sera perdue")});
    QVERIFY(!DM->Invoices->isFiltered());
    // The other invoice and the invoice's own state and amounts never change.
    QCOMPARE(invoiceValue(program, 6, link).toInt(), 2);
    QCOMPARE(invoiceValue(program, 5, QStringLiteral("etat")).toString(), QStringLiteral("PART PAYÉE"));
    QCOMPARE(invoiceValue(program, 5, QStringLiteral("amount")).toDouble(), 300.0);
    DocumentEditPage *editor = pages.editor;
    QCOMPARE(editor->isVisible(), confirm);
    // Declining leaves the editor closed, the link on invoice 5 and the state "Converti" as
    // stored.
    if (!confirm) {
        QCOMPARE(invoiceValue(program, 5, link).toInt(), 1);
        QCOMPARE(headerValue(program, kind, 1, QStringLiteral("etat")).toString(), QStringLiteral("Converti"));
        return;
    }
    // Compared as text, "0" demands a stored zero: a NULL link would read as an empty string and
    // fail.
    QCOMPARE(invoiceValue(program, 5, link).toString(), QStringLiteral("0"));
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    QCOMPARE(headerValue(program, kind, 2, QStringLiteral("etat")).toString(), QStringLiteral("Converti"));
    QCOMPARE(editor->captionPath(), kind.editCaptionFor(reference(kind.prefix, 1)));
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("edit"));
    QCOMPARE(fixture::gridColumn(editor->DBGridEh1, QStringLiteral("label")), QStringList(2, QStringLiteral("Ciment")));
    QVERIFY(editor->DBGridEh1->isRowButtonEnabled(0));
    QVERIFY(editor->DBGridEh1->isRowButtonEnabled(1));
    // updatedAt starting with today's ISO date tells whether the header was written again on
    // opening.
    const QString updated = headerValue(program, kind, 1, QStringLiteral("updatedAt")).toString();
    // The delivery note is stored again as an existing one; the estimate is only reopened.
    QCOMPARE(updated.startsWith(QDate::currentDate().toString(Qt::ISODate)), kind.kind == rules::DocumentKind::DeliveryNote);
}

void TestEstimatesDeliveries::deleteCascadesToThatDocumentOnly_data()
{
    kindAndAnswerRows();
}

void TestEstimatesDeliveries::deleteCascadesToThatDocumentOnly()
{
    QFETCH(QString, key);
    QFETCH(bool, confirm);

    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    const QString link = rules::copyLinks(kind).first().linkColumn;
    // Documents 1, 10 and 11 with lines; invoice 5 converted from 1, invoice 6 from 10.
    fixture::Program program;
    // Documents 1, 10 and 11 carry 2, 1 and 2 lines; invoice 5 has one line of its own, which must
    // survive the deletion of document 1.
    program.seed(kSeed + documentRow(kind, kind.prefix, 1, 1, 1, QStringLiteral("Converti"))
                 + documentRow(kind, kind.prefix, 10, 2, 1, QStringLiteral("Converti"))
                 + documentRow(kind, kind.prefix, 11, 3, 1, QStringLiteral("Normal")) + lineRows(kind, 1, {1, 2})
                 + lineRows(kind, 10, {3}) + lineRows(kind, 11, {4, 5})
                 + invoiceMadeFrom(kind, 5, 1, QStringLiteral("Non payé"), 300)
                 + invoiceMadeFrom(kind, 6, 10, QStringLiteral("Non payé"), 150)
                 + QStringLiteral("insert into InvoiceProducts (id, label, invoice_id) values (1, 'x', 5);"));
    program.start();
    const Pages pages = pagesOf(key);
    clickRowAnswering(pages, 1, 2, confirm);

    // Only the confirmation question is shown, with no message after it in either branch.
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().first().text, kind.deleteQuestion);
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    QCOMPARE(count(program, QStringLiteral("%1 where id = 1").arg(kind.headerTable)), confirm ? 0 : 1);
    // Confirming removes document 1 and its two lines; declining keeps all of them.
    QCOMPARE(count(program, QStringLiteral("%1 where %2 = 1").arg(kind.lineTable, kind.lineLink)), confirm ? 0 : 2);
    // The 1 + 2 lines of documents 10 and 11 stay in both branches.
    QCOMPARE(count(program, QStringLiteral("%1 where %2 in (10, 11)").arg(kind.lineTable, kind.lineLink)), 3);
    QCOMPARE(fixture::rowOf(pages.list->DBGridEh1, QStringLiteral("reference"), reference(kind.prefix, 1)) >= 0, !confirm);
    // The invoice made from it stays, with its lines, no longer naming a document that is gone.
    QCOMPARE(count(program, QStringLiteral("Invoices where id = 5")), 1);
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 5")), 1);
    // The link of invoice 5 goes to "0" only on confirmation, while invoice 6 still names document
    // 10.
    QCOMPARE(invoiceValue(program, 5, link).toString(), confirm ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(invoiceValue(program, 6, link).toInt(), 10);
}

// --- Editors ------------------------------------------------------------------------------------

void TestEstimatesDeliveries::estimateTotalsThroughTheEditor_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("discount");
    // The order of the six values matches the columns read at the end of the test.
    QTest::addColumn<QList<double>>("totals"); // amountHT, totalTVA, taxes, amount, stamp, total_p

    // 3 x 100 = 300 before tax, VAT 57, product taxes 30, amount 300 + 57 + 30 = 387; paid "A
    // terme" it has no stamp, so total_p is 387.
    QTest::newRow("3 x 100 at 19 %, 10 % of taxes") << QStringLiteral("Brique") << QStringLiteral("3") << QStringLiteral("A terme")
                                                    << QString() << QList<double>{300, 57, 30, 387, 0, 387};
    // 1000 + 190 + 20 = 1210, paid in cash it takes a stamp of 12, so total_p is 1210 + 12 = 1222.
    QTest::newRow("1000 cash") << QStringLiteral("Bloc") << QStringLiteral("1") << QStringLiteral("Espèce") << QString()
                               << QList<double>{1000, 190, 20, 1210, 12, 1222};
    // A discount recomputes the VAT and keeps the product taxes in the total: 900 + 171 + 20, stamp 10.91.
    QTest::newRow("1000 cash, discount 100") << QStringLiteral("Bloc") << QStringLiteral("1") << QStringLiteral("Espèce")
                                             << QStringLiteral("100") << QList<double>{900, 171, 20, 1091, 11, 1102};
}

void TestEstimatesDeliveries::estimateTotalsThroughTheEditor()
{
    QFETCH(QString, product);
    QFETCH(QString, quantity);
    QFETCH(QString, mode);
    QFETCH(QString, discount);
    QFETCH(QList<double>, totals);

    fixture::Program program;
    program.seed(kSeed + kTaxedProducts);
    program.start();
    const Pages pages = pagesOf(QStringLiteral("estimate"));
    DocumentEditPage *editor = newDocumentFor(pages);
    choose(editor->RzDBComboBox1, mode);
    // A first line through "Ajouter un Article", whose "Click to Add" opens the picker.
    QTest::mouseClick(editor->add, Qt::LeftButton);
    openPicker(editor);
    // The picker's label shows the mode of the editor that opened it.
    QCOMPARE(produitF->Label3->text(), QStringLiteral("pour devis"));
    pick(product);
    typeInCell(editor->DBGridEh1, currentGridRow(editor->DBGridEh1), QStringLiteral("quantity"), quantity);
    if (!discount.isEmpty()) {
        // The responder fills the TremiseF dialog when triggering Ajouterunpaiment1 opens it; it
        // is reset right after, so later dialogs get no answer.
        TremiseF::setResponder([&](TremiseF &dialog) {
            QCOMPARE(dialog.Label3->text(), QStringLiteral("devis"));
            fixture::typeInto(dialog.RzEdit1, discount);
            QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        });
        editor->Ajouterunpaiment1->trigger();
        TremiseF::setResponder({});
    }
    // No message may come from the line, the mode or the discount.
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());

    const rules::DocumentKindInfo &kind = *pages.kind;
    const QStringList columns{QStringLiteral("amountHT"), QStringLiteral("totalTVA"), QStringLiteral("taxes"),
                              QStringLiteral("amount"), QStringLiteral("stamp"), QStringLiteral("total_p")};
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(headerValue(program, kind, 1, columns.at(i)).toDouble(), totals.at(i));
    // The footer holds the words of total_p, the last of the expected values.
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("footerText")).toString(), rules::documentWords(totals.last()));
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("discount")).toDouble(), discount.toDouble());
    QCOMPARE(editor->DBText6->text(), db::formatAmount(totals.at(3)));
    // The stamp rows show only when a stamp was computed, and DBText9 only when a discount was
    // entered.
    QCOMPARE(editor->DBText8->isVisibleTo(editor), totals.at(4) != 0);
    QCOMPARE(editor->DBText13->isVisibleTo(editor), totals.at(4) != 0);
    QCOMPARE(editor->DBText9->isVisibleTo(editor), !discount.isEmpty());
    QVERIFY(editor->DBText12->isVisibleTo(editor));
    // Once a line is posted the editor is in "edit" mode for the stored header.
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("edit"));

    // Saved: the date parts follow the date of validity.
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    // After the save the year part is still the current one, as the validity date defaults to
    // today.
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("A")).toString(), QString::number(QDate::currentDate().year()));
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("total_p")).toDouble(), totals.last());
}

void TestEstimatesDeliveries::deliveryNoteTotalsHaveNoStampNorWords()
{
    fixture::Program program;
    program.seed(kSeed + kTaxedProducts);
    program.start();
    const Pages pages = pagesOf(QStringLiteral("deliveryNote"));
    DocumentEditPage *editor = newDocumentFor(pages);
    QTest::mouseClick(editor->add, Qt::LeftButton);
    openPicker(editor);
    QCOMPARE(produitF->Label3->text(), QStringLiteral("pour livraison"));
    pick(QStringLiteral("Brique"));
    typeInCell(editor->DBGridEh1, currentGridRow(editor->DBGridEh1), QStringLiteral("quantity"), QStringLiteral("3"));

    const rules::DocumentKindInfo &kind = *pages.kind;
    // The line stores its VAT of 57, 19 % of 300, as the estimate's would; only the stamp and the
    // words differ.
    QCOMPARE(program.scalar(QStringLiteral("select Total_tva from DeliveryProducts where id = 1")).toDouble(), 57.0);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("amountHT")).toDouble(), 300.0);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("totalTVA")).toDouble(), 57.0);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("taxes")).toDouble(), 30.0);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("amount")).toDouble(), 387.0);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("total_p")).toDouble(), 387.0);
    // Same amounts as the estimate's first row, but a delivery note stores a stamp of 0 and no
    // words.
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("stamp")).toDouble(), 0.0);
    QVERIFY(headerValue(program, kind, 1, QStringLiteral("footerText")).isNull());
    QCOMPARE(editor->DBText6->text(), db::formatAmount(387));
    // Its recalculation leaves the mode alone: a new note stays "insert" while it is written.
    QCOMPARE(editor->RzLabel1->text(), QStringLiteral("insert"));

    // A client changed afterwards is stored by the save.
    choose(editor->DBLookupComboboxEh1, QStringLiteral("L'Oasis"));
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("clientId")).toInt(), 2);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("total_p")).toDouble(), 387.0);
    QVERIFY(headerValue(program, kind, 1, QStringLiteral("footerText")).isNull());
}

void TestEstimatesDeliveries::pickerFillsTheLineOfItsKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("stampFlag");
    // The stamp flag Ciment puts into the line's "price" column: kept as "1" on the estimate, "0"
    // on the delivery note.
    QTest::newRow("estimate") << QStringLiteral("estimate") << QStringLiteral("pour devis") << QStringLiteral("1");
    QTest::newRow("deliveryNote") << QStringLiteral("deliveryNote") << QStringLiteral("pour livraison") << QStringLiteral("0");
}

void TestEstimatesDeliveries::pickerFillsTheLineOfItsKind()
{
    QFETCH(QString, key);
    QFETCH(QString, mode);
    QFETCH(QString, stampFlag);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const Pages pages = pagesOf(key);
    DocumentEditPage *editor = newDocumentFor(pages);
    // A first line is stored, so the pick below makes a second line, pending in the grid.
    typeLine(editor, QStringLiteral("Premier"), QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("0"));
    openPicker(editor);
    QCOMPARE(produitF->Label3->text(), mode);
    QCOMPARE(produitF->captionPath(), QStringLiteral("Selectionner un produit "));
    // The label only shows the mode: the pick follows the editor that opened the picker.
    produitF->Label3->setText(QStringLiteral("pour facture"));
    pick(QStringLiteral("Sable"));
    QVERIFY(editor->isVisible());
    db::Query *line = editor->DBGridEh1->dataset();
    QCOMPARE(line->state(), db::Query::State::Insert);
    QCOMPARE(line->value(QStringLiteral("label")).toString(), QStringLiteral("Sable"));
    QCOMPARE(line->value(QStringLiteral("price")).toString(), QStringLiteral("0")); // Sable is not subject to the stamp
    QCOMPARE(line->value(QStringLiteral("valeur")).toDouble(), 5.0);
    QCOMPARE(line->value(pages.kind->lineLink).toInt(), 1);
    // Only "Premier" is stored; the picked Sable line is still pending.
    QCOMPARE(count(program, pages.kind->lineTable), 1);
    QTest::keyClick(editor->DBGridEh1->view(), Qt::Key_Return);
    // The expected 10 + 57 is the Premier line's 10 plus what the Sable line adds.
    QCOMPARE(headerValue(program, *pages.kind, 1, QStringLiteral("amount")).toDouble(), 10 + 57.0);

    // Ciment carries the stamp flag, which only the estimate's lines keep.
    openPicker(editor);
    pick(QStringLiteral("Ciment"));
    // The same dataset now holds the pending Ciment line picked second.
    QCOMPARE(line->value(QStringLiteral("price")).toString(), stampFlag);
    // "<" from the picker drops the pending line.
    QTest::keyClick(editor->DBGridEh1->view(), Qt::Key_Return);
    openPicker(editor);
    produitF->Label3->clear();
    // GG is the picker's back; the line it had started is dropped, leaving Premier, Sable and
    // Ciment stored.
    QTest::mouseClick(produitF->GG, Qt::LeftButton);
    QVERIFY(!line->isEditing());
    QCOMPARE(count(program, pages.kind->lineTable), 3);
}

void TestEstimatesDeliveries::editorMendsHold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("mend");
    // Four rows per kind: a pending change stored by the save, the same by back, a line swept by
    // the save, and the only line deleted.
    for (const char *key : kKinds) {
        QTest::addRow("%s, pending line stored by the save", key) << QString::fromLatin1(key) << QStringLiteral("save");
        QTest::addRow("%s, pending line stored by back", key) << QString::fromLatin1(key) << QStringLiteral("back");
        QTest::addRow("%s, the sweep recomputes", key) << QString::fromLatin1(key) << QStringLiteral("sweep");
        QTest::addRow("%s, last line deleted", key) << QString::fromLatin1(key) << QStringLiteral("delete");
    }
}

void TestEstimatesDeliveries::editorMendsHold()
{
    QFETCH(QString, key);
    QFETCH(QString, mend);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    // Answers Yes to any question, which the "delete" row needs for its confirmation.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    const Pages pages = pagesOf(key);
    const rules::DocumentKindInfo &kind = *pages.kind;
    DocumentEditPage *editor = newDocumentFor(pages);
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("100")); // 119
    double expected = 0;
    if (mend == QLatin1String("delete")) {
        // Row 0's second button deletes the line after the question.
        fixture::clickRowButton(editor->DBGridEh1, 0, 1);
        QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer ! "));
        // With the only line gone, expected stays 0: the totals must come back to nothing.
        QCOMPARE(count(program, kind.lineTable), 0);
    } else if (mend == QLatin1String("sweep")) {
        // A second line counted in the totals, then its designation erased: the save sweeps it
        // and the totals lose what it had added.
        typeLine(editor, QStringLiteral("Sable"), QStringLiteral("1"), QStringLiteral("50"), QStringLiteral("0"));
        // 169 = 119 for Ciment + 50 for Sable, which carries no VAT.
        QCOMPARE(headerValue(program, kind, 1, QStringLiteral("amount")).toDouble(), 169.0);
        const int row = fixture::rowOf(editor->DBGridEh1, QStringLiteral("label"), QStringLiteral("Sable"));
        QTableView *view = editor->DBGridEh1->view();
        const QModelIndex cell = view->model()->index(row, editor->DBGridEh1->viewColumn(editor->DBGridEh1->columnIndex(QStringLiteral("label"))));
        // The designation cell is opened for editing, emptied and left with Tab, so the line stays
        // in the file with an empty label until the save.
        view->setCurrentIndex(cell);
        view->edit(cell);
        auto *text = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(text);
        text->selectAll();
        QTest::keyClick(text, Qt::Key_Backspace);
        QTest::keyClick(text, Qt::Key_Tab);
        // The save sweeps the line without designation and recomputes the totals without its 50.
        QTest::mouseClick(editor->okay, Qt::LeftButton);
        // Only the Ciment line remains, so the totals are back to 119.
        QCOMPARE(count(program, kind.lineTable), 1);
        expected = 119;
    } else {
        // The quantity changed and left with Tab, then the editor left.
        typeInCellWithoutEnter(editor->DBGridEh1, 0, QStringLiteral("quantity"), QStringLiteral("3"));
        // Save and back both have to store the quantity left pending in the cell.
        QTest::mouseClick(mend == QLatin1String("save") ? editor->okay : editor->AdvSmoothButton1, Qt::LeftButton);
        // 3 x 100 = 300 before tax on the line, so the header amount becomes 300 + 57 = 357.
        QCOMPARE(program.scalar(QStringLiteral("select total_HT from %1 where id = 1").arg(kind.lineTable)).toDouble(), 300.0);
        expected = 357;
    }
    // Both amount and total_p are checked, as neither kind carries a stamp here.
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("amount")).toDouble(), expected);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("total_p")).toDouble(), expected);
    if (kind.words)
        QCOMPARE(headerValue(program, kind, 1, QStringLiteral("footerText")).toString(), rules::documentWords(expected));
}

void TestEstimatesDeliveries::datesTypedOnTheKeyboard_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    // The estimate stores "Date Devis" in createDate and "Date de validité" in createdAt; the
    // delivery note has only createDate.
    QTest::newRow("estimate, Date Devis") << "estimate" << "DBDateTimeEditEh1" << "createDate";
    QTest::newRow("estimate, Date de validité") << "estimate" << "DBDateTimeEditEh2" << "createdAt";
    QTest::newRow("delivery note, its date") << "deliveryNote" << "DBDateTimeEditEh1" << "createDate";
}

void TestEstimatesDeliveries::datesTypedOnTheKeyboard()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QString, column);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const Pages pages = pagesOf(key);
    DocumentEditPage *editor = newDocumentFor(pages);
    typeLine(editor, QStringLiteral("Ciment"), QStringLiteral("1"), QStringLiteral("100"));
    // Day, month and year typed in a row after a click on the day, then saved.
    const QTime time = typeDateAndSave(editor, field, QStringLiteral("31052026"));
    QVERIFY(!editor->isVisible());
    // The stored value joins the typed date with that time.
    QCOMPARE(db::storedDateTime(headerValue(program, *pages.kind, 1, column)), QDateTime(QDate(2026, 5, 31), time));
    // The estimate's date parts follow its "Date de validité".
    if (pages.kind->kind == rules::DocumentKind::Estimate && column == QLatin1String("createdAt")) {
        // The month part is stored unpadded, "5" and not "05".
        QCOMPARE(headerValue(program, *pages.kind, 1, QStringLiteral("J")).toString(), QStringLiteral("31"));
        QCOMPARE(headerValue(program, *pages.kind, 1, QStringLiteral("M")).toString(), QStringLiteral("5"));
        QCOMPARE(headerValue(program, *pages.kind, 1, QStringLiteral("A")).toString(), QStringLiteral("2026"));
    }
}

// Builds the test executable's main for this class; the moc include follows because the Q_OBJECT
// class is defined in this .cpp.
TARVENTO_TEST_MAIN(TestEstimatesDeliveries)
#include "tst_estimatesdeliveries.moc"
