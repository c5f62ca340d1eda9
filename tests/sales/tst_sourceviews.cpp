// The estimate and delivery-note views as a user drives them: shown from the list and after the
// editor's save, the printed page in the preview and in the print window (the estimate's summary
// bands only while their amount is not 0), print and e-mail refused for a document without
// lines, the actions menu by state, the conversion into an invoice and the invoice consulted.

#include <ProgramTestMain.h>
#include "SourceDocuments.h"

#include "LocalSmtpServer.h"

#include <shw_comU.h>
#include <shw_blU.h>
#include <shw_devisU.h>
#include <select_profilU.h>
#include <shw_factU.h>
#include <sendU.h>

#include <db/Values.h>
#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>

#include <QAction>
#include <QJsonArray>
#include <QLocale>
#include <QMenu>

using namespace sales;

namespace {

// Estimates map to the estimate view page and every other kind to the delivery-note view page;
// purchase orders are therefore looked up separately by the tests that use them.
InvoiceSourceView *viewOf(const rules::DocumentKindInfo &kind)
{
    if (kind.kind == rules::DocumentKind::Estimate)
        return shw_devisF;
    return shw_blF;
}

// A document of `kind` with its amounts as the editor stores them, for Sarl Atlas (client 1).
QString viewedDocument(const rules::DocumentKindInfo &kind, int id, const QString &state, double amountHT,
                       double totalTVA, double taxes, double stamp = 0, const QString &paymentMode = QStringLiteral("A terme"),
                       int client = 1, double discount = 0)
{
    // The product taxes count in the total, with or without a discount.
    const double amount = amountHT + totalTVA + taxes;
    // The header row from documentRow is filled in with one update. amount is amountHT + totalTVA
    // + taxes and total_p adds the stamp: 300, 57 and 30 give amount 387 and total_p 387, while
    // 1000, 190, 20 and a stamp of 12 give 1210 and 1222. The discount is not subtracted here, so
    // callers pass an amountHT that already has it taken off. QString::arg(double) without %L
    // writes a dot, which keeps the SQL numbers valid.
    QString sql = documentRow(kind, kind.prefix, id, id, 1, state)
        + QStringLiteral("update %1 set amountHT = %2, totalTVA = %3, taxes = %4, amount = %5, stamp = %6,"
                         " total_p = %7, clientId = %8, headerText = 'Chantier de Bir El Djir' where id = %9;")
              .arg(kind.headerTable).arg(amountHT).arg(totalTVA).arg(taxes).arg(amount).arg(stamp).arg(amount + stamp)
              .arg(client).arg(id);
    // Only kinds that have a payment mode get these columns. Commission and taxes_G are forced to
    // 0, which is why their summary bands stay hidden in the estimate tests. The two-string arg
    // fills table and mode in a single pass, so neither value is rescanned for placeholders.
    if (kind.paymentMode)
        sql += QStringLiteral("update %1 set paymentMode = '%2', discount = %3, commission = 0, taxes_G = 0,"
                              " footerText = 'mots' where id = %4;")
                   .arg(kind.headerTable, paymentMode).arg(discount).arg(id);
    // The result is several statements in one string, meant to be concatenated into the seed after
    // kSeed.
    return sql;
}

// One line of the document `document`: label, quantity x price at 19 %, its extra tax.
QString viewedLine(const rules::DocumentKindInfo &kind, int id, int document, const QString &label, double quantity,
                   double price, double valeur = 0)
{
    // total_HT is computed here as quantity x price, so 3 x 100 stores 300. The rate is always 19,
    // the unit always 'u' and the product always 4. The last column, named by the kind's lineLink,
    // ties the line to its header.
    return QStringLiteral("insert into %1 (id, label, quantity, prix, tva, total_HT, valeur, unit, productId, %2)"
                          " values (%3, '%4', %5, %6, 19, %7, %8, 'u', 4, %9);")
        .arg(kind.lineTable, kind.lineLink).arg(id).arg(label).arg(quantity).arg(price).arg(quantity * price).arg(valeur)
        .arg(document);
}

// The texts printed from the named object on the first page, in printing order.
QStringList printed(const report::PreparedReport &pages, const QString &object)
{
    // This returns an empty list when nothing of that name is printed, so comparisons against a
    // one-element list also catch a missing object.
    QStringList texts;
    // Only page 0 is searched. Each item's lines are joined with single spaces, so a text wrapped
    // over two lines compares as one string.
    for (const report::PreparedItem *item : pages.itemsNamed(0, object))
        texts << item->lines.join(QLatin1Char(' '));
    return texts;
}

// Every text of every page, one string.
QString allText(const report::PreparedReport &pages)
{
    // Pages are concatenated in order and joined with spaces. Value checks use this so that a
    // value is found whichever page holds it.
    QStringList texts;
    for (int page = 0; page < pages.pageCount(); ++page)
        texts << pages.texts(page);
    return texts.join(QLatin1Char(' '));
}

// "show" on the list row of document `no`.
InvoiceSourceView *showFromList(const Pages &pages, int no)
{
    // The last argument picks what the row click does. In this file 0 shows the document, 1
    // reopens it in the editor and 2 deletes it.
    clickDocumentRow(openList(pages), reference(pages.kind->prefix, no), 0);
    return viewOf(*pages.kind);
}

// The pointer over "Plus d'actions": the entries the document's state offers.
QStringList offeredEntries(InvoiceSourceView *view)
{
    // The first move goes to another point inside the button. This makes the move to the centre a
    // real change of position even when an earlier call left the pointer there, so the menu's
    // entries are updated before they are read.
    QTest::mouseMove(view->RzMenuButton1, QPoint(5, 5));
    QTest::mouseMove(view->RzMenuButton1, view->RzMenuButton1->rect().center());
    QStringList entries;
    // Entries are collected in menu order and tests compare them as exact lists, so both the order
    // and the hidden state count.
    for (QAction *entry : view->AdvPopupMenu1->actions()) {
        // Separators and hidden entries are skipped, so only what the user would see remains.
        if (!entry->isSeparator() && entry->isVisible())
            entries << entry->text();
    }
    return entries;
}

// The user writes a document of the kind: Brique picked, 3 x 100 at 19 % with 10 of product
// taxes, on credit; the save shows it in its view.
InvoiceSourceView *writeBriqueDocument(const Pages &pages)
{
    // The editor opens on a new document of the kind, numbered in the active profile.
    DocumentEditPage *editor = newDocumentFor(pages);
    // Only kinds with a payment mode have the combo. Picking "A terme" keeps the stamp at 0.
    if (pages.kind->paymentMode)
        choose(editor->RzDBComboBox1, QStringLiteral("A terme"));
    // A new grid row is added before the picker opens, so the picked product fills that row.
    QTest::mouseClick(editor->add, Qt::LeftButton);
    openPicker(editor);
    pick(QStringLiteral("Brique"));
    // Callers seed kTaxedProducts. With it, three "Brique" at 100 save as 300 before tax, 57 TVA
    // and 30 product taxes, an amount of 387, which convertFromTheView checks.
    typeInCell(editor->DBGridEh1, currentGridRow(editor->DBGridEh1), QStringLiteral("quantity"), QStringLiteral("3"));
    // Saving leaves the editor and shows the document in its kind's view, which the return value
    // gives.
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    return viewOf(*pages.kind);
}

} // namespace

// Qt Test runs each private slot as a test function. Each *_data slot feeds the rows of the slot
// of the same name, and init and cleanup run around every row.
class TestSourceViews : public QObject
{
    Q_OBJECT
private slots:
    // Dialog texts are recorded across calls. Clearing them lets each row's checks on shownTexts
    // see only its own dialogs.
    void init() { ui::Dialogs::clearShown(); }
    void cleanup()
    {
        // Print windows opened by one row are closed, so printWindow() in the next row starts
        // empty.
        fixture::closePrintWindows();
        // Responders capture the finished row's locals by reference. Resetting the responder stops
        // a later dialog from writing into them.
        TsendF::setResponder({});
    }

    void showFromTheList_data();
    void showFromTheList();
    void showFollowsTheStateRule_data();
    void showFollowsTheStateRule();
    void editorSaveEndsOnTheView_data();
    void editorSaveEndsOnTheView();
    void estimateBandRules_data();
    void estimateBandRules();
    void deliveryNotePrintsItsLinesTotal();
    void withoutLinesNeitherPrintedNorMailed_data();
    void withoutLinesNeitherPrintedNorMailed();
    void mailedToTheClientOfTheHeader_data();
    void mailedToTheClientOfTheHeader();
    void menuByState_data();
    void menuByState();
    void convertFromTheView_data();
    void convertFromTheView();
    void convertedThenReopenedAndDeleted_data();
    void convertedThenReopenedAndDeleted();
    void consultShowsTheInvoiceFoundById_data();
    void consultShowsTheInvoiceFoundById();
    void duplicateTheDocumentShown_data();
    void duplicateTheDocumentShown();
};

void TestSourceViews::showFromTheList_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    // The caption is the view's path for document 2: the kind's caption prefix, then its
    // reference.
    QTest::newRow("estimate") << QStringLiteral("estimate") << QStringLiteral("DEVIS/DEV0002/25");
    QTest::newRow("deliveryNote") << QStringLiteral("deliveryNote") << QStringLiteral("Livraison/BDL0002/25");
}

void TestSourceViews::showFromTheList()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    fixture::Program program;
    // Two documents are seeded so that showing document 2 proves the view loads the clicked row
    // rather than the first one. Document 2's header works out to amount 387 (300 + 57 + 30).
    program.seed(kSeed + kTaxedProducts + viewedDocument(kind, 1, QStringLiteral("Normal"), 150, 28.5, 0)
                 + viewedLine(kind, 1, 1, QStringLiteral("Sable fin"), 1, 150)
                 + viewedDocument(kind, 2, QStringLiteral("Normal"), 300, 57, 30)
                 + viewedLine(kind, 2, 2, QStringLiteral("Brique"), 3, 100, 10));
    program.start();
    const Pages pages = pagesOf(key);
    InvoiceSourceView *view = showFromList(pages, 2);

    QVERIFY(view->isVisible());
    QCOMPARE(view->captionPath(), caption);
    QCOMPARE(view->documentId(), 2);
    // The document as it prints: its own line and reference, not the other document's.
    const report::PreparedReport &preview = view->frxPreview1->report();
    // One line prints on a single page.
    QCOMPARE(preview.pageCount(), 1);
    QCOMPARE(printed(preview, QStringLiteral("NumberValue")), QStringList{reference(kind.prefix, 2)});
    QCOMPARE(printed(preview, QStringLiteral("LineLabel")), QStringList{QStringLiteral("Brique")});
    QCOMPARE(printed(preview, QStringLiteral("ClientName")), QStringList{QStringLiteral("Sarl Atlas")});
    // Nothing shared is left filtered by the view.
    for (db::Query *dataset : {DM->Estimates, DM->Deliveries, DM->imp_devis, DM->imp_livraison, DM->Devis, DM->Invoices})
        QVERIFY2(!dataset->isFiltered(), qPrintable(dataset->objectName()));

    // "<" uncovers the list.
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    // The back button hides the view and returns to the list without any dialog.
    QVERIFY(!view->isVisible());
    QVERIFY(pages.list->isVisible());
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
}

void TestSourceViews::showFollowsTheStateRule_data()
{
    QTest::addColumn<QString>("key");
    // "<null>" stands for a SQL NULL, which is distinct from the empty string of the "empty" rows.
    QTest::addColumn<QString>("state"); // "<null>": no state stored
    QTest::addColumn<bool>("shown");
    // Estimates, delivery notes and orders are shown in the states "Normal" and "Converti" only.
    for (const char *key : {"estimate", "deliveryNote", "purchaseOrder"}) {
        QTest::addRow("%s Normal", key) << QString::fromLatin1(key) << QStringLiteral("Normal") << true;
        QTest::addRow("%s Converti", key) << QString::fromLatin1(key) << QStringLiteral("Converti") << true;
        QTest::addRow("%s empty", key) << QString::fromLatin1(key) << QString() << false;
        QTest::addRow("%s without a state", key) << QString::fromLatin1(key) << QStringLiteral("<null>") << false;
        QTest::addRow("%s Payé", key) << QString::fromLatin1(key) << QStringLiteral("Payé") << false;
    }
}

void TestSourceViews::showFollowsTheStateRule()
{
    QFETCH(QString, key);
    QFETCH(QString, state);
    QFETCH(bool, shown);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    // Purchase orders have their own menu button, list and view, and their supplier and order row
    // are written out here instead of through documentRow.
    const bool order = kind.kind == rules::DocumentKind::PurchaseOrder;
    QString seed = kSeed;
    if (order)
        seed += QStringLiteral("insert into Suppliers (id, name, createdAt, updatedAt) values (1, 'Papeterie Benali', '2025-01-01', '2025-01-01');"
                               "insert into orders (id, No, profileId, reference, supplierId, nom_fournisseur, createDate, amountHT, etat)"
                               " values (1, 1, 1, 'BDC0001/25', 1, 'Papeterie Benali', '2025-03-01 10:00:00', 0, 'Normal');");
    else
        seed += documentRow(kind, kind.prefix, 1, 1, 1, QStringLiteral("Normal"));
    // The update has no where clause and sets every header row of the kind, of which the seed has
    // exactly one. "<null>" writes NULL; any other state, the empty one included, goes through
    // db::quoted.
    seed += QStringLiteral("update %1 set etat = %2;")
                .arg(kind.headerTable, state == QLatin1String("<null>") ? QStringLiteral("NULL") : db::quoted(state));
    fixture::Program program;
    program.seed(seed);
    program.start();
    // Orders open from MenuF->AdvSmoothButton6; every other kind opens from the menu entry its
    // Pages name.
    QTest::mouseClick(order ? MenuF->AdvSmoothButton6 : pagesOf(key).menuEntry, Qt::LeftButton);
    // Both branches are cast to the common page types, so the rest of the test runs the same for
    // orders.
    DocumentListPage *list = order ? static_cast<DocumentListPage *>(list_comF) : pagesOf(key).list;
    DocumentViewPage *view = order ? static_cast<DocumentViewPage *>(shw_comF) : viewOf(kind);
    QVERIFY(list->isVisible());

    clickDocumentRow(list, reference(kind.prefix, 1), 0);
    // When the state is refused, the view stays hidden and keeps document id 0.
    QCOMPARE(view->isVisible(), shown);
    QCOMPARE(view->documentId(), shown ? 1 : 0);
    // The refusal shows no message; the click simply does nothing.
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
}

void TestSourceViews::editorSaveEndsOnTheView_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    // Only the prefix is fixed. The test appends the reference that the editor assigned.
    QTest::newRow("estimate") << QStringLiteral("estimate") << QStringLiteral("Devis/");
    QTest::newRow("deliveryNote") << QStringLiteral("deliveryNote") << QStringLiteral("Livraison/");
}

void TestSourceViews::editorSaveEndsOnTheView()
{
    QFETCH(QString, key);
    QFETCH(QString, caption);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const Pages pages = pagesOf(key);
    DocumentEditPage *editor = newDocumentFor(pages);
    // One line of 2 at 100 gives a line amount of 200.
    typeLine(editor, QStringLiteral("Ciment gris"), QStringLiteral("2"), QStringLiteral("100"));
    QTest::mouseClick(editor->okay, Qt::LeftButton);

    InvoiceSourceView *view = viewOf(*pages.kind);
    QVERIFY(!editor->isVisible());
    QVERIFY(view->isVisible());
    // The reference is read back from the editor's DBEditEh2 field after the save, so the caption
    // is checked against what was actually stored.
    QCOMPARE(view->captionPath(), caption + editor->DBEditEh2->text());
    // With no document of the kind in the seed, the first one is numbered 0001.
    QVERIFY(editor->DBEditEh2->text().startsWith(pages.kind->prefix + QStringLiteral("0001/")));
    QCOMPARE(view->documentId(), 1);
    const report::PreparedReport &preview = view->frxPreview1->report();
    QCOMPARE(printed(preview, QStringLiteral("LineLabel")), QStringList{QStringLiteral("Ciment gris")});
    // left(6) keeps "200,00" with its decimal comma and ignores whatever follows the number.
    QCOMPARE(printed(preview, QStringLiteral("LineAmount")).value(0).left(6), QStringLiteral("200,00"));
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(pages.list->isVisible());
    // After going back, the list holds a row whose reference is the saved one.
    QVERIFY(fixture::rowOf(pages.list->DBGridEh1, QStringLiteral("reference"), editor->DBEditEh2->text()) >= 0);
}

void TestSourceViews::estimateBandRules_data()
{
    QTest::addColumn<double>("amountHT");
    QTest::addColumn<double>("totalTVA");
    QTest::addColumn<double>("taxes");
    QTest::addColumn<double>("stamp");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("discount");
    // Each entry is "caption=value" and is split at the first '='. Captions keep their spacing
    // exactly as printed, such as the two spaces in "Total de paiment  :".
    QTest::addColumn<QStringList>("shown");  // caption: value, as printed
    QTest::addColumn<QStringList>("hidden"); // captions not printed

    // 3 x 100 at 19 % with 10 % of product taxes (3 x 100 x 10 / 100 = 30), on credit: no stamp.
    QTest::newRow("no stamp") << 300.0 << 57.0 << 30.0 << 0.0 << QStringLiteral("A terme") << 0.0
                              << QStringList{QStringLiteral("Total HT :=300,00 DZD"), QStringLiteral("Total TVA : =57,00 DZD"),
                                             QStringLiteral("Taxes.Produit :=30,00 DZD"), QStringLiteral("Total TTC : =387,00 DZD")}
                              << QStringList{QStringLiteral("Timbre :"), QStringLiteral("Total de paiment  :"),
                                             QStringLiteral("Remise :"), QStringLiteral("Commission:"), QStringLiteral("Taxe.Globale :")};
    // 1000 at 19 % with 20 of product taxes, in cash: a stamp of 12.
    QTest::newRow("cash") << 1000.0 << 190.0 << 20.0 << 12.0 << QStringLiteral("Espèce") << 0.0
                          << QStringList{QStringLiteral("Total TTC : =1210,00 DZD"), QStringLiteral("Timbre :=12,00 DZD"),
                                         QStringLiteral("Total de paiment  :=1222,00 DZD")}
                          << QStringList{QStringLiteral("Remise :"), QStringLiteral("Commission:")};
    // The same with a discount of 100 (900 + 171 + 20 = 1091, stamp 10.91): the running
    // "Total  :" line in the print window only.
    QTest::newRow("cash, discount 100") << 900.0 << 171.0 << 20.0 << 11.0 << QStringLiteral("Espèce") << 100.0
                                        << QStringList{QStringLiteral("Remise :=100,00 DZD"), QStringLiteral("Total HT :=900,00 DZD"),
                                                       QStringLiteral("Total TVA : =171,00 DZD"), QStringLiteral("Taxes.Produit :=20,00 DZD"),
                                                       QStringLiteral("Total TTC : =1091,00 DZD"), QStringLiteral("Timbre :=11,00 DZD"),
                                                       QStringLiteral("Total de paiment  :=1102,00 DZD")}
                                        << QStringList{QStringLiteral("Commission:")};
}

// The document is shown from the list, then the print window is opened, and both printouts are
// checked against the same expectations.
void TestSourceViews::estimateBandRules()
{
    QFETCH(double, amountHT);
    QFETCH(double, totalTVA);
    QFETCH(double, taxes);
    QFETCH(double, stamp);
    QFETCH(QString, mode);
    QFETCH(double, discount);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    const rules::DocumentKindInfo &kind = rules::kindInfo(rules::DocumentKind::Estimate);
    fixture::Program program;
    // The single line is priced amountHT + discount, so in the discount row it carries 900 + 100 =
    // 1000 while the header holds 900.
    program.seed(kSeed + viewedDocument(kind, 1, QStringLiteral("Normal"), amountHT, totalTVA, taxes, stamp, mode, 1, discount)
                 + viewedLine(kind, 1, 1, QStringLiteral("Parpaing"), 1, amountHT + discount));
    program.start();
    InvoiceSourceView *view = showFromList(pagesOf(kind.key), 1);
    // AdvSmoothButton3 opens the print window. printWindow() stays null when it does not open, as
    // the empty-document test relies on.
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    QVERIFY(view->printWindow());

    // The preview and the print window show the same bands; the print window also has the
    // running "Total  :" line under a discount.
    const QList<const report::PreparedReport *> printouts{&view->frxPreview1->report(),
                                                          &view->printWindow()->preview()->report()};
    for (const report::PreparedReport *pages : printouts) {
        QCOMPARE(pages->pageCount(), 1);
        const QString text = allText(*pages);
        for (const QString &pair : shown) {
            // For "Timbre :=12,00 DZD" the caption becomes "Timbre :" and the value becomes "12,00
            // DZD".
            const QString caption = pair.section(QLatin1Char('='), 0, 0);
            const QString value = pair.section(QLatin1Char('='), 1);
            // Captions are checked on page 0 only, while values are searched across the whole
            // printout.
            QVERIFY2(pages->texts(0).contains(caption), qPrintable(caption));
            QVERIFY2(text.contains(value), qPrintable(value));
        }
        for (const QString &caption : hidden)
            QVERIFY2(!pages->texts(0).contains(caption), qPrintable(caption));
        // The print window's report is told apart by its address, since it is the last entry of
        // printouts.
        const bool printWindow = pages == printouts.last();
        // "Total  :" with two spaces differs from "Total HT :" and "Total TTC : ". It must appear
        // only in the print window and only when the discount is not 0.
        QCOMPARE(pages->texts(0).contains(QStringLiteral("Total  :")), printWindow && discount != 0);
        // The closing sentence is required in both printouts for every row.
        QVERIFY(text.contains(QStringLiteral("ARRÊTÉ LE PRESENT DEVIS A LA SOMME DE")));
    }
}

void TestSourceViews::deliveryNotePrintsItsLinesTotal()
{
    // amount = total_p = 387, no stamp: the note prints the sum of its lines before tax.
    const rules::DocumentKindInfo &kind = rules::kindInfo(rules::DocumentKind::DeliveryNote);
    fixture::Program program;
    // The header carries amount 387 from 300 + 57 + 30. The two lines, 2 x 100 and 1 x 100, are
    // what the printed 300 comes from.
    program.seed(kSeed + viewedDocument(kind, 1, QStringLiteral("Normal"), 300, 57, 30)
                 + viewedLine(kind, 1, 1, QStringLiteral("Brique"), 2, 100, 10)
                 + viewedLine(kind, 2, 1, QStringLiteral("Brique"), 1, 100, 10));
    program.start();
    InvoiceSourceView *view = showFromList(pagesOf(kind.key), 1);
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    QVERIFY(view->printWindow());

    // The preview and the print window format the same quantities differently: whole numbers in
    // the first, two decimals in the second.
    const report::PreparedReport &preview = view->frxPreview1->report();
    const report::PreparedReport &print = view->printWindow()->preview()->report();
    QCOMPARE(printed(preview, QStringLiteral("LineQuantity")), (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    QCOMPARE(printed(print, QStringLiteral("LineQuantity")), (QStringList{QStringLiteral("2,00"), QStringLiteral("1,00")}));
    // The total, the title and the absence of the listed strings are checked the same way in both
    // printouts.
    for (const report::PreparedReport *pages : {&preview, &print}) {
        QCOMPARE(printed(*pages, QStringLiteral("TotalValue")), QStringList{QStringLiteral("300,00 DZD")});
        QCOMPARE(printed(*pages, QStringLiteral("Memo1")), QStringList{QStringLiteral("Bon De Livraison")});
        const QString text = allText(*pages);
        // None of these strings may appear on any page, so neither the header's 387 nor a stamp or
        // payment band prints.
        for (const char *absent : {"Timbre", "387", "Paiment", "dinar"})
            QVERIFY2(!text.contains(QLatin1String(absent)), absent);
    }
}

void TestSourceViews::withoutLinesNeitherPrintedNorMailed_data()
{
    // The shared kindRows helper supplies the key column, one row per kind.
    kindRows();
}

void TestSourceViews::withoutLinesNeitherPrintedNorMailed()
{
    QFETCH(QString, key);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    fixture::Program program;
    // The header has zero amounts and no line. The client is given an address so the mail refusal
    // cannot come from a missing address.
    program.seed(kSeed + viewedDocument(kind, 1, QStringLiteral("Normal"), 0, 0, 0)
                 + QStringLiteral("update clients set email = 'achats@atlas.dz' where id = 1;"));
    program.start();
    InvoiceSourceView *view = showFromList(pagesOf(key), 1);
    QVERIFY(view->isVisible());
    // A document without lines prepares no page at all.
    QCOMPARE(view->frxPreview1->pageCount(), 0);

    bool mailOpened = false;
    // The flag turns true only if the send dialog is shown to the responder.
    TsendF::setResponder([&](TsendF &) { mailOpened = true; });
    // Print is clicked first and mail second. Each refusal adds its own dialog text.
    QTest::mouseClick(view->AdvSmoothButton3, Qt::LeftButton);
    QTest::mouseClick(view->AdvSmoothButton1, Qt::LeftButton);

    // Two identical messages are expected, one for print and one for mail.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList(2, QStringLiteral("Livraison Incomplète !!!")));
    QVERIFY(!view->printWindow());
    QVERIFY(!mailOpened);
    QVERIFY(!sendF->isVisible());
}

void TestSourceViews::mailedToTheClientOfTheHeader_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("mailKind");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("estimate") << QStringLiteral("estimate") << QStringLiteral("devis") << QStringLiteral("Devis.pdf")
                              << QStringLiteral("Devis");
    QTest::newRow("deliveryNote") << QStringLiteral("deliveryNote") << QStringLiteral("livraison")
                                  << QStringLiteral("bon_livraison.pdf") << QStringLiteral("Bon De Livraison");
}

void TestSourceViews::mailedToTheClientOfTheHeader()
{
    QFETCH(QString, key);
    QFETCH(QString, mailKind);
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    // Document 1 is written to L'Oasis (client 2); Sarl Atlas has an address too.
    fixture::Program program;
    // The document is written to client 2. Since client 1 has an address too, the recipient shows
    // that the header's client is used and not the first client.
    program.seed(kSeed + viewedDocument(kind, 1, QStringLiteral("Normal"), 150, 28.5, 0, 0, QStringLiteral("A terme"), 2)
                 + viewedLine(kind, 1, 1, QStringLiteral("Sable fin"), 1, 150)
                 + QStringLiteral("update clients set email = 'achats@atlas.dz' where id = 1;"
                                  "update clients set email = 'compta@oasis.dz' where id = 2;"));
    program.start();
    InvoiceSourceView *view = showFromList(pagesOf(key), 1);

    // The local SMTP server must be running before its settings are written. A start failure is
    // reported with the server's error text.
    smtptest::Server server;
    QVERIFY2(server.start(), qPrintable(server.error()));
    // TsendF reads its connection from this file, so the message goes to the local server.
    QFile settings(TsendF::settingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write(server.settingsText());
    settings.close();

    // The user finds the client's address in the dialog of the document's kind and sends.
    QString kindSeen, recipient;
    // The responder runs when the send dialog shows. It records the dialog's kind and the address
    // it prefilled, then clicks send.
    TsendF::setResponder([&](TsendF &dialog) {
        kindSeen = dialog.mailKind();
        recipient = dialog.RzEdit1->text();
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    QTest::mouseClick(view->AdvSmoothButton1, Qt::LeftButton);
    QCOMPARE(kindSeen, mailKind);
    QCOMPARE(recipient, QStringLiteral("compta@oasis.dz"));

    // The attachment is the document as it prints.
    const QList<QJsonObject> got = server.messages();
    // Exactly one message must have arrived, carrying exactly one attachment.
    QCOMPARE(got.size(), 1);
    const QJsonArray attachments = got.first().value(QStringLiteral("attachments")).toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments.first()[QStringLiteral("filename")].toString(), fileName);
    // The attachment is read through the path the server stored. A null result means the text
    // extraction failed, as the message says.
    const QString text = fixture::pdfText(attachments.first()[QStringLiteral("path")].toString());
    QVERIFY2(!text.isNull(), "pdftotext failed");
    // Whitespace is collapsed so that texts wrapped in the PDF still match as single strings.
    const QString printedText = text.simplified();
    for (const QString &expected : {title, reference(kind.prefix, 1), QStringLiteral("L'Oasis"), QStringLiteral("Sable fin")})
        QVERIFY2(printedText.contains(expected), qPrintable(expected + QStringLiteral(" in ") + printedText));
}

void TestSourceViews::menuByState_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("generatedFromInvoice");
    QTest::addColumn<QStringList>("entries");
    // Both lists are exact and ordered, and the comparison in menuByState fails on any extra
    // visible entry.
    const QStringList normal{QStringLiteral("Convertir en Facture"), QStringLiteral("Dupliquer")};
    const QStringList converted{QStringLiteral("Consulter la Facture"), QStringLiteral("Dupliquer")};
    // Every kind gets a Normal row and a Converti row with the same expectations.
    for (const char *key : kKinds) {
        QTest::addRow("%s, Normal", key) << QString::fromLatin1(key) << QStringLiteral("Normal") << false << normal;
        QTest::addRow("%s, Converti", key) << QString::fromLatin1(key) << QStringLiteral("Converti") << false << converted;
    }
    // A note generated from an invoice names it in facture_id, yet is not converted.
    QTest::newRow("deliveryNote generated from an invoice") << QStringLiteral("deliveryNote") << QStringLiteral("Normal") << true
                                                            << normal;
}

void TestSourceViews::menuByState()
{
    QFETCH(QString, key);
    QFETCH(QString, state);
    QFETCH(bool, generatedFromInvoice);
    QFETCH(QStringList, entries);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    // Invoice 5 exists in every row, but only the state and, for the extra row, facture_id tie the
    // document to it.
    QString seed = kSeed + viewedDocument(kind, 1, state, 150, 28.5, 0) + viewedLine(kind, 1, 1, QStringLiteral("Sable fin"), 1, 150)
        + invoiceRow(5, 1, 1, QStringLiteral("Non payé"), 178.5);
    if (generatedFromInvoice)
        seed += QStringLiteral("update Deliveries set facture_id = 5 where id = 1;");
    fixture::Program program;
    program.seed(seed);
    program.start();
    InvoiceSourceView *view = showFromList(pagesOf(key), 1);
    QCOMPARE(offeredEntries(view), entries);
}

void TestSourceViews::convertFromTheView_data()
{
    kindRows();
}

void TestSourceViews::convertFromTheView()
{
    QFETCH(QString, key);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    // The first copy link gives the invoice column that names the source document.
    const QString link = rules::copyLinks(kind).first().linkColumn;
    // Invoice 1 (FAC0001/25) exists already; the user writes the document.
    fixture::Program program;
    // Invoice 1 already exists, so the conversion creates invoice 2 and numbers it 0002.
    program.seed(kSeed + kTaxedProducts + invoiceRow(1, 1, 1, QStringLiteral("Payé"), 50));
    program.start();
    const Pages pages = pagesOf(key);
    InvoiceSourceView *view = writeBriqueDocument(pages);
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("amount")).toDouble(), 387.0);
    QVERIFY(view->isVisible());
    QCOMPARE(offeredEntries(view).first(), QStringLiteral("Convertir en Facture"));
    // The action is triggered directly; it is the entry offered as "Convertir en Facture".
    view->Ajouterunpaiment1->trigger();

    // The new invoice: numbered after the first, naming the document, with its amounts and line.
    const QString ref = QStringLiteral("FAC0002/%1").arg(QDate::currentDate().toString(QStringLiteral("yy")));
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("reference")).toString(), ref);
    QCOMPARE(invoiceValue(program, 2, link).toInt(), 1);
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("amountHT")).toDouble(), 300.0);
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("amount")).toDouble(), 387.0);
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("total_p")).toDouble(), 387.0);
    // Nothing is paid yet, so the whole 387 remains due.
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("m_reste")).toDouble(), 387.0);
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("A")).toString(), QString::number(QDate::currentDate().year()));
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 2 and label = 'Brique' and total_HT = 300")), 1);
    // The source becomes "Converti", yet keeps its single line.
    QCOMPARE(headerValue(program, kind, 1, QStringLiteral("etat")).toString(), QStringLiteral("Converti"));
    QCOMPARE(count(program, QStringLiteral("%1 where %2 = 1").arg(kind.lineTable, kind.lineLink)), 1);

    // The user is in the invoice editor on it; the chooser shows the active profile.
    QVERIFY(c_factF->isVisible());
    QCOMPARE(c_factF->documentId(), 2);
    QCOMPARE(c_factF->captionPath(), QStringLiteral("Facture/") + ref + QStringLiteral(" /Modifier"));
    // The editor's label reads "edit", because it opens on the saved invoice and not on a new one.
    QCOMPARE(c_factF->RzLabel1->text(), QStringLiteral("edit"));
    QCOMPARE(c_factF->DBLookupComboboxEh1->currentText(), QStringLiteral("Sarl Atlas"));
    QCOMPARE(fixture::gridColumn(c_factF->DBGridEh1, QStringLiteral("label")), QStringList{QStringLiteral("Brique")});
    // The amount shown is formatted by db::formatAmount, so it matches the program's own
    // formatting.
    QCOMPARE(c_factF->DBText6->text(), db::formatAmount(387));
    QCOMPARE(MenuF->RzDBLookupComboBox1->currentText(), QStringLiteral("Alpha"));

    // Saved, the invoice keeps its amounts and shows in its view.
    QTest::mouseClick(c_factF->okay, Qt::LeftButton);
    // Saving the invoice editor leaves total_p at 387 and opens the invoice's view.
    QCOMPARE(invoiceValue(program, 2, QStringLiteral("total_p")).toDouble(), 387.0);
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 2);
    QCOMPARE(printed(shw_factF->frxPreview1->report(), QStringLiteral("LineLabel")), QStringList{QStringLiteral("Brique")});

    // Back on the document's view: converted, it offers its invoice, which opens by its id.
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QCOMPARE(offeredEntries(view), (QStringList{QStringLiteral("Consulter la Facture"), QStringLiteral("Dupliquer")}));
    // This is the action offered as "Consulter la Facture"; it opens the invoice found by id.
    view->Consulterladpense1->trigger();
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 2);
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/") + ref);
    // "<" from the invoice uncovers the document's view.
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());

    // A stale menu cannot convert it twice.
    view->Ajouterunpaiment1->trigger();
    QCOMPARE(count(program, QStringLiteral("Invoices")), 2);
}

void TestSourceViews::convertedThenReopenedAndDeleted_data()
{
    kindRows();
}

void TestSourceViews::convertedThenReopenedAndDeleted()
{
    QFETCH(QString, key);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    const QString link = rules::copyLinks(kind).first().linkColumn;
    fixture::Program program;
    program.seed(kSeed + kTaxedProducts);
    program.start();
    // Every question is answered Yes, which confirms both the unlink and the delete.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    const Pages pages = pagesOf(key);
    InvoiceSourceView *view = writeBriqueDocument(pages);
    view->Ajouterunpaiment1->trigger();
    QTest::mouseClick(c_factF->okay, Qt::LeftButton);
    // The first invoice of an empty seed is invoice 1, and it names document 1 through the link
    // column.
    QCOMPARE(invoiceValue(program, 1, link).toInt(), 1);
    const QString ref = headerValue(program, kind, 1, QStringLiteral("reference")).toString();

    // Reopened from its list (the unlink confirmed), saved, then deleted.
    clickDocumentRow(openList(pages), ref, 1);
    QCOMPARE(ui::Dialogs::shownTexts().first(), kind.unlinkQuestion);
    QCOMPARE(invoiceValue(program, 1, link).toString(), QStringLiteral("0"));
    // Saving the reopened document ends on its view with conversion offered again, so the state is
    // back to one that can convert.
    QTest::mouseClick(pages.editor->okay, Qt::LeftButton);
    QVERIFY(view->isVisible());
    QCOMPARE(offeredEntries(view).first(), QStringLiteral("Convertir en Facture"));
    QTest::mouseClick(view->AdvSmoothButton2, Qt::LeftButton);
    // The delete removes the header and every line of the kind.
    clickDocumentRow(pages.list, ref, 2);
    QCOMPARE(count(program, kind.headerTable), 0);
    QCOMPARE(count(program, kind.lineTable), 0);

    // The invoice keeps its amounts and lines, and shows from its list.
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("total_p")).toDouble(), 387.0);
    QCOMPARE(invoiceValue(program, 1, link).toString(), QStringLiteral("0"));
    QCOMPARE(count(program, QStringLiteral("InvoiceProducts where invoice_id = 1")), 1);
    clickDocumentRow(openInvoiceList(), invoiceValue(program, 1, QStringLiteral("reference")).toString(), 0);
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 1);
    QCOMPARE(printed(shw_factF->frxPreview1->report(), QStringLiteral("LineLabel")), QStringList{QStringLiteral("Brique")});
}

void TestSourceViews::consultShowsTheInvoiceFoundById_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("invoices");
    for (const char *key : kKinds) {
        QTest::addRow("%s, two invoices name it", key) << QString::fromLatin1(key) << true;
        QTest::addRow("%s, no invoice names it", key) << QString::fromLatin1(key) << false;
    }
}

void TestSourceViews::consultShowsTheInvoiceFoundById()
{
    QFETCH(QString, key);
    QFETCH(bool, invoices);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    // Invoices 5 and 6 both name document 1 (converted, unlinked by hand, converted again);
    // 6 is the one made last. Each has its own line.
    QString seed = kSeed + viewedDocument(kind, 1, QStringLiteral("Converti"), 150, 28.5, 0)
        + viewedLine(kind, 1, 1, QStringLiteral("Sable fin"), 1, 150);
    // Both invoices name document 1, each with one line whose label shows which invoice the view
    // loaded.
    if (invoices)
        seed += invoiceMadeFrom(kind, 5, 1, QStringLiteral("Payé"), 100) + invoiceMadeFrom(kind, 6, 1, QStringLiteral("Non payé"), 178.5)
            + QStringLiteral("insert into InvoiceProducts (id, label, quantity, prix, total_HT, invoice_id) values"
                             " (1, 'Ligne de la 5', 1, 100, 100, 5), (2, 'Ligne de la 6', 1, 150, 150, 6);");
    fixture::Program program;
    program.seed(seed);
    program.start();
    InvoiceSourceView *view = showFromList(pagesOf(key), 1);
    // With two invoices the view holds 6; with none it holds 0.
    QCOMPARE(view->invoiceMadeFromIt(), invoices ? 6 : 0);
    view->Consulterladpense1->trigger();

    // With id 0 the consult action opens nothing and the document's view stays up.
    if (!invoices) {
        // Nothing to show: the document stays in view.
        QVERIFY(!shw_factF->isVisible());
        QVERIFY(view->isVisible());
        return;
    }
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 6);
    // The caption and the printed number both come from invoice 6's reference.
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/FAC0006/25"));
    const report::PreparedReport &preview = shw_factF->frxPreview1->report();
    QCOMPARE(printed(preview, QStringLiteral("LineLabel")), QStringList{QStringLiteral("Ligne de la 6")});
    QCOMPARE(printed(preview, QStringLiteral("NumberValue")), QStringList{QStringLiteral("FAC0006/25")});
}

void TestSourceViews::duplicateTheDocumentShown_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("duplicateKind");
    QTest::newRow("estimate") << QStringLiteral("estimate") << QStringLiteral("devis");
    QTest::newRow("deliveryNote") << QStringLiteral("deliveryNote") << QStringLiteral("livraison");
}

void TestSourceViews::duplicateTheDocumentShown()
{
    QFETCH(QString, key);
    QFETCH(QString, duplicateKind);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    fixture::Program program;
    // Document 1 is "Converti" with an amount of 178.5 (150 + 28.5). Document 2 is a "Normal" one
    // that the list can move to.
    program.seed(kSeed + viewedDocument(kind, 1, QStringLiteral("Converti"), 150, 28.5, 0)
                 + viewedLine(kind, 1, 1, QStringLiteral("Sable fin"), 1, 150)
                 + viewedDocument(kind, 2, QStringLiteral("Normal"), 300, 57, 0)
                 + viewedLine(kind, 2, 2, QStringLiteral("Brique"), 3, 100));
    program.start();
    const Pages pages = pagesOf(key);
    InvoiceSourceView *view = showFromList(pages, 1);
    // The list moves on; the view duplicates the document it shows.
    pages.list->DBGridEh1->dataset()->locate(QStringLiteral("id"), 2);
    QCOMPARE(pages.list->currentId(), 2);

    bool asked = false;
    // The responder sets the flag only if the dialog names the kind, duplicates document 1 and
    // preselects profile "Alpha", then confirms it.
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        asked = dialog.Label1->text() == duplicateKind && dialog.sourceId() == 1
                && dialog.AdvDBLookupComboBox1->text() == QStringLiteral("Alpha");
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    QVERIFY(offeredEntries(view).contains(QStringLiteral("Dupliquer")));
    view->Duplique1->trigger();
    // The responder is reset here because it captures the local flag by reference.
    Tselect_profilF::setResponder({});
    QVERIFY(asked);

    // The copy of document 1, numbered 3 in the active profile, "Normal", in its editor.
    QCOMPARE(headerValue(program, kind, 3, QStringLiteral("etat")).toString(), QStringLiteral("Normal"));
    // The amount is copied: 150 + 28.5 = 178.5.
    QCOMPARE(headerValue(program, kind, 3, QStringLiteral("amount")).toDouble(), 178.5);
    QCOMPARE(count(program, QStringLiteral("%1 where %2 = 3 and label = 'Sable fin'").arg(kind.lineTable, kind.lineLink)), 1);
    // The duplicate opens in the kind's editor on the new id.
    QVERIFY(pages.editor->isVisible());
    QCOMPARE(pages.editor->documentId(), 3);
}

TARVENTO_TEST_MAIN(TestSourceViews)
#include "tst_sourceviews.moc"
