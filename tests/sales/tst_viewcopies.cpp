// New documents made from the view a user looks at: each view's "Dupliquer" into the active
// profile and into another one, "Convertir en Facture" of an estimate and of a delivery note,
// "Génerer le bon de livraison" of an invoice; the rows stored and the page the user is left on.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <PageDescriptors.h>
#include <rules/DocumentKinds.h>

#include <db/Statement.h>

#include <QAction>
#include <QTimer>

using rules::DocumentKind;

// Registers DocumentKind with the meta-type system so it can be stored in a QVariant;
// QTest::addColumn<DocumentKind> and QFETCH of it need this to compile.
Q_DECLARE_METATYPE(DocumentKind)

namespace {

// Profile 1 "Alpha" is active; 3 "L'Atelier" has no document.
const QString kSeed = QStringLiteral(
    "insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD'), (2, 'Beta', 'Non', 'DZD'),"
    " (3, 'L''Atelier', 'Non', 'DZD');"
    "insert into clients (id, name, code, createdAt, updatedAt) values (1, 'Sarl Atlas', 'C001', '2025-01-01', '2025-01-01');"
    "insert into Suppliers (id, name, code, createdAt, updatedAt) values"
    " (1, 'Papeterie Benali', 'F001', '2025-01-01', '2025-01-01');"
    // An invoice of 1000 + stamp 10, paid; an estimate in cash of 1000 + stamp 10; a delivery
    // note of 1190; an order and an expense, each of profile 1 and each with id 7.
    "insert into Invoices (id, No, profileId, reference, clientId, client, createDate, createdAt, updatedAt,"
    " amountHT, totalTVA, taxes, amount, stamp, total_p, m_verse, m_reste, paymentMode, timbre, etat, discount,"
    " commission, taxes_G, footerText, J, M, A) values (7, 3, 1, 'FAC0003/25', 1, 'Sarl Atlas', '2025-03-01 10:00:00',"
    " '2025-03-01 10:00:00', '2025-03-01 10:00:00', 840.34, 159.66, 0, 1000, 10, 1010, 400, 610, 'Espèce', '1',"
    " 'PART PAYÉE', 0, 0, 0, 'Mille dix dinars', '1', '3', '2025');"
    "insert into paiment_fact (id, id_fact, montant, label) values (1, 7, 400, 'Tranche 1');"
    "insert into Estimates (id, No, profileId, reference, clientId, Client, createDate, createdAt, updatedAt,"
    " amountHT, totalTVA, taxes, amount, stamp, total_p, paymentMode, timbre, etat, discount, commission, taxes_G,"
    " footerText, J, M, A) values (7, 3, 1, 'DEV0003/25', 1, 'Sarl Atlas', '2025-03-01 10:00:00',"
    " '2025-03-01 10:00:00', '2025-03-01 10:00:00', 840.34, 159.66, 0, 1000, 10, 1010, 'Espèce', '1', 'Normal',"
    " 0, 0, 0, 'Mille dix dinars', '1', '3', '2025');"
    "insert into Deliveries (id, No, profileId, reference, clientId, Client, createDate, createdAt, updatedAt,"
    " amountHT, totalTVA, taxes, amount, stamp, total_p, etat) values (7, 3, 1, 'BDL0003/25', 1, 'Sarl Atlas',"
    " '2025-03-01 10:00:00', '2025-03-01 10:00:00', '2025-03-01 10:00:00', 1000, 190, 0, 1190, 0, 1190, 'Normal');"
    "insert into orders (id, No, profileId, reference, supplierId, nom_fournisseur, createDate, createdAt, updatedAt,"
    " amountHT, products, etat) values (7, 3, 1, 'BDC0003/25', 1, 'Papeterie Benali', '2025-03-01 10:00:00',"
    " '2025-03-01 10:00:00', '2025-03-01 10:00:00', 600, '3 articles', 'Normal');"
    "insert into Expenses (id, No, profileId, reference, expenseType, description, supplierId, nom_fournisseur,"
    " amountHT, tva, total_tva, amount, m_verse, m_reste, etat, createDate, dueDate, createdAt, updatedAt, J, M, A)"
    " values (7, 3, 1, 'DEP03', 'Achat', 'Fournitures', 1, 'Papeterie Benali', 1000, 19, 190, 1190, 0, 1190,"
    " 'Non payé', '2025-03-01 10:00:00', '2025-03-01 10:00:00', '2025-03-01 10:00:00', '2025-03-01 10:00:00',"
    " '1', '3', '2025');");

// Three lines under document 7 of each kind, and a line 41 of another document: the copies'
// lines are 42, 43 and 44 in every line table.
QString linesOf(DocumentKind kind)
{
    // Order lines live in R_orders with their own column names (id_commande, qte_com), so they get
    // a separate insert; the three lines of order 7 add up to 300 + 200 + 100 = 600, the header's
    // amountHT.
    if (kind == DocumentKind::PurchaseOrder)
        return QStringLiteral(
            "insert into R_orders (id, id_commande, date_commande, produit, qte_com, prix, total) values"
            " (9, 7, '2025-03-01 10:00:00', 'Papier A4', 3, 100, 300), (3, 7, '2025-03-01 10:00:00', 'Encre', 2, 100, 200),"
            " (5, 7, '2025-03-01 10:00:00', 'Agrafes', 1, 100, 100), (41, 99, '2025-03-01 10:00:00', 'x', 1, 1, 1);");
    // The table, link column and date column come from the kind's info into %1, %2 and %3. The
    // lines add up to the seeded header: HT 800 + 24.34 + 16 = 840.34, TVA 152 + 4.62 + 3.04 =
    // 159.66, TTC 952 + 28.96 + 19.04 = 1000. The ids of document 7 are 9, 3 and 5, out of order,
    // and 41 belongs to document 99, so 42 comes after the highest id in the table, not after
    // document 7's.
    return QStringLiteral(
               "insert into %1 (id, %2, %3, label, quantity, prix, tva, total_HT, totalPrice, total_TTC, total_tva, unit)"
               " values (9, 7, '2025-03-01 10:00:00', 'Huile d''olive', 2, 400, 19, 800, 800, 952, 152, 'l'),"
               " (3, 7, '2025-03-01 10:00:00', 'Sucre', 1, 24.34, 19, 24.34, 24.34, 28.96, 4.62, 'kg'),"
               " (5, 7, '2025-03-01 10:00:00', 'Farine', 4, 4, 19, 16, 16, 19.04, 3.04, 'kg'),"
               " (41, 99, '2025-03-01 10:00:00', 'x', 1, 1, 0, 1, 1, 1, 0, '');")
        .arg(rules::kindInfo(kind).lineTable, rules::kindInfo(kind).lineLink, rules::kindInfo(kind).lineDate);
}

// The list of a kind, opened from the navigation bar as a user does.
DocumentListPage *openList(DocumentKind kind)
{
    // The button is clicked before the list global is returned, so the caller gets the list the
    // user would now see; Expense is included although it has no lines.
    switch (kind) {
    case DocumentKind::Invoice: QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); return list_factF;
    case DocumentKind::Estimate: QTest::mouseClick(MenuF->AdvSmoothButton10, Qt::LeftButton); return List_devisF;
    case DocumentKind::DeliveryNote: QTest::mouseClick(MenuF->AdvSmoothButton12, Qt::LeftButton); return list_bon_livraisonF;
    case DocumentKind::PurchaseOrder: QTest::mouseClick(MenuF->AdvSmoothButton6, Qt::LeftButton); return list_comF;
    case DocumentKind::Expense: QTest::mouseClick(MenuF->AdvSmoothButton5, Qt::LeftButton); return list_depenceF;
    }
    // Reached only for a value outside the five enumerators handled above.
    return nullptr;
}

// A plain lookup of each kind's view global, with no click; the view is shown only once a list row
// has been clicked.
QWidget *viewOf(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Invoice: return shw_factF;
    case DocumentKind::Estimate: return shw_devisF;
    case DocumentKind::DeliveryNote: return shw_blF;
    case DocumentKind::PurchaseOrder: return shw_comF;
    case DocumentKind::Expense: return shw_depf;
    }
    return nullptr;
}

// The kind's editor as it registered itself (which window that is, the kind pages' test checks).
EditPage *editorOf(DocumentKind kind)
{
    // Looked up through the page registered for the kind rather than a fixed global; qobject_cast
    // gives null if that page is not an EditPage.
    return qobject_cast<EditPage *>(pageDescriptor(rules::kindInfo(kind)).editorPage());
}

qint64 editedId(DocumentKind kind)
{
    // The expense editor exposes expenseId() instead of documentId(), so it is read apart from the
    // other kinds.
    if (kind == DocumentKind::Expense)
        return C_depF->expenseId();
    // For the four other kinds the registered editor is taken to be a DocumentEditPage;
    // static_cast does no runtime check.
    return static_cast<DocumentEditPage *>(editorOf(kind))->documentId();
}

QString referenceOf(DocumentKind kind)
{
    // These are the references seeded in kSeed for document 7 of each kind; only the expense has
    // no year part.
    switch (kind) {
    case DocumentKind::Invoice: return QStringLiteral("FAC0003/25");
    case DocumentKind::Estimate: return QStringLiteral("DEV0003/25");
    case DocumentKind::DeliveryNote: return QStringLiteral("BDL0003/25");
    case DocumentKind::PurchaseOrder: return QStringLiteral("BDC0003/25");
    case DocumentKind::Expense: return QStringLiteral("DEP03");
    }
    return {};
}

// The view of document 7, reached by the list's "Click to Show".
QWidget *showSource(DocumentKind kind)
{
    // The list must be open first, since clickDocumentRow acts on its grid.
    DocumentListPage *list = openList(kind);
    // Column 0 is the row's "Click to Show" button, which opens the view rather than the editor.
    sales::clickDocumentRow(list, referenceOf(kind), 0);
    QWidget *view = viewOf(kind);
    // Only a warning, so the test goes on; duplicateFromEachView turns a hidden view into a
    // failure with its own QVERIFY.
    if (!view->isVisible())
        qWarning("the view is not shown");
    return view;
}

// The view's menu entry `name`, chosen as a user does.
bool chooseEntry(QWidget *view, const char *name)
{
    // Entries are found by object name, not caption, which is why callers give the caption in a
    // comment beside the name.
    auto *entry = view->findChild<QAction *>(QString::fromLatin1(name));
    // A missing entry returns false so that the caller's QVERIFY fails rather than dereferencing
    // null.
    if (!entry)
        return false;
    // trigger() emits triggered synchronously, so the database checks that follow see whatever the
    // connected slots did before returning.
    entry->trigger();
    return true;
}

} // namespace

class TestViewCopies : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void duplicateFromEachView_data();
    void duplicateFromEachView();
    void convertIntoInvoice_data();
    void convertIntoInvoice();
    void deliveryNoteFromInvoice();
    void conversionAfterASwitch();

private:
    // Valid only between init and cleanup, while m_program exists.
    QVariant value(const QString &sql) { return m_program->scalar(sql); }
    // Recreated in each init and reset in each cleanup, so every test function and data row starts
    // from a freshly seeded program.
    std::unique_ptr<fixture::Program> m_program;
};

void TestViewCopies::init()
{
    // Clears the dialogs recorded by an earlier test.
    ui::Dialogs::clearShown();
    // Clears any responder an earlier test left, so that no profile dialog is answered before the
    // test installs its own.
    Tselect_profilF::setResponder({});
    m_program = std::make_unique<fixture::Program>();
    m_program->seed(kSeed);
    // Expenses get no lines, which is why duplicateFromEachView skips the line check for them.
    for (DocumentKind kind : {DocumentKind::Invoice, DocumentKind::Estimate, DocumentKind::DeliveryNote,
                              DocumentKind::PurchaseOrder})
        m_program->seed(linesOf(kind));
    // Started only after all seeding, so the program starts on the full data set.
    m_program->start();
}

void TestViewCopies::cleanup()
{
    // The responder in duplicateFromEachView captures that test's locals by reference; clearing it
    // here stops it from outliving them.
    Tselect_profilF::setResponder({});
    m_program.reset();
}

// "Dupliquer" of every view: the dialog on the document shown, the copy stored under the next id
// and number of the target, the target the active profile, the copy in its editor.
void TestViewCopies::duplicateFromEachView_data()
{
    // Each kind is run twice: into Alpha, already active and holding number 3, and into L'Atelier,
    // inactive and empty. That makes 10 rows.
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("target");

    const struct
    {
        DocumentKind kind;
        const char *name;
    } kinds[] = {{DocumentKind::Invoice, "invoice"},
                 {DocumentKind::Estimate, "estimate"},
                 {DocumentKind::DeliveryNote, "delivery note"},
                 {DocumentKind::PurchaseOrder, "order"},
                 {DocumentKind::Expense, "expense"}};
    for (const auto &k : kinds) {
        QTest::addRow("%s into Alpha", k.name) << k.kind << QStringLiteral("Alpha");
        QTest::addRow("%s into L'Atelier", k.name) << k.kind << QStringLiteral("L'Atelier");
    }
}

void TestViewCopies::duplicateFromEachView()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, target);
    const QString table = rules::kindInfo(kind).headerTable;
    // Maps the target's name to its seeded profile id.
    const qint64 targetId = target == QStringLiteral("Alpha") ? 1 : 3;
    QWidget *view = showSource(kind);
    QVERIFY(view->isVisible());

    bool onTheShownDocument = false;
    // The dialog is answered by the responder. It records whether the dialog opened on document 7
    // with the active profile preselected, and changes the choice only when the target differs.
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        onTheShownDocument = dialog.sourceId() == 7 && dialog.AdvDBLookupComboBox1->text() == QStringLiteral("Alpha");
        if (target != dialog.AdvDBLookupComboBox1->text())
            sales::choose(dialog.AdvDBLookupComboBox1, target);
        // AdvSmoothButton1 confirms the dialog; the duplicate is written only after this.
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    QVERIFY(chooseEntry(view, "Duplique1"));
    QVERIFY(onTheShownDocument);

    // The first arg replaces %1 with "%1" again and %2 with the table, leaving a template still
    // open for a column name; id 8 is the next id after the seeded 7.
    const QString copy = QStringLiteral("select %1 from %2 where id = 8").arg("%1", table);
    QCOMPARE(value(copy.arg("profileId")).toLongLong(), targetId);
    const QString year = rules::yearSuffix(QDate::currentDate());
    const QString prefix = rules::kindInfo(kind).prefix;
    // The number continues in the target: Alpha's 3 becomes 0004, and L'Atelier, having none,
    // starts at 0001. The year is today's yearSuffix, not the source's; expenses use two digits
    // and no year.
    const QString reference = kind == DocumentKind::Expense
                                  ? (targetId == 1 ? QStringLiteral("DEP04") : QStringLiteral("DEP01"))
                                  : prefix + (targetId == 1 ? QStringLiteral("0004/") : QStringLiteral("0001/")) + year;
    QCOMPARE(value(copy.arg("reference")).toString(), reference);
    if (kind != DocumentKind::Expense) {
        // group_concat over rowid order checks both the new ids and that the three lines were
        // inserted as 42, 43, 44.
        QCOMPARE(value(QStringLiteral("select group_concat(id) from (select id from %1 where %2 = 8 order by rowid)")
                           .arg(rules::kindInfo(kind).lineTable, rules::kindInfo(kind).lineLink)).toString(),
                 QStringLiteral("42,43,44"));
    }
    if (kind == DocumentKind::Invoice) {
        // The source invoice is "PART PAYÉE" with 400 paid; the copy starts unpaid and owes the
        // full 1010, the source's total_p.
        QCOMPARE(value(copy.arg("etat")).toString(), QStringLiteral("Non payé"));
        QCOMPARE(value(copy.arg("m_reste")).toDouble(), 1010.0);
    }
    // The flags are read in id order; "Non Non Oui" means L'Atelier became the only selected
    // profile and Alpha was cleared.
    QCOMPARE(value("select group_concat(selected, ' ') from (select selected from profiles order by id)").toString(),
             targetId == 1 ? QStringLiteral("Oui Non Non") : QStringLiteral("Non Non Oui"));
    // The menu's profile chooser must follow the newly active profile.
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), target);

    // The copy in its editor, laid over the view.
    QVERIFY(editorOf(kind)->isVisible());
    QCOMPARE(editorOf(kind)->mode(), EditPage::Mode::Edit);
    QCOMPARE(editedId(kind), qint64(8));
    // The caption is built from the copy's reference, not the source's.
    QCOMPARE(editorOf(kind)->captionPath(), rules::kindInfo(kind).copyCaptionFor(reference));
}

// "Convertir en Facture": the invoice owes the source's whole total; the source is "Converti";
// the invoice lines continue from 41; the invoice editor is on the new invoice.
void TestViewCopies::convertIntoInvoice_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("paymentMode");
    // The column of Invoices that names the source differs by kind.
    QTest::addColumn<QString>("link");

    // 1000 plus the stamp of 10 gives 1010; the estimate's cash payment mode is carried over.
    QTest::newRow("cash estimate of 1000 + stamp 10") << DocumentKind::Estimate << 1010.0 << "Espèce" << "statementId";
    // The delivery note has no stamp and no payment mode, so the invoice takes its 1190 and "A
    // terme".
    QTest::newRow("delivery note of 1190") << DocumentKind::DeliveryNote << 1190.0 << "A terme" << "id_livraison";
}

void TestViewCopies::convertIntoInvoice()
{
    QFETCH(DocumentKind, kind);
    QFETCH(double, total);
    QFETCH(QString, paymentMode);
    QFETCH(QString, link);
    QWidget *view = showSource(kind);

    QVERIFY(chooseEntry(view, "Ajouterunpaiment1")); // "Convertir en Facture"

    const QString invoice = QStringLiteral("select %1 from Invoices where id = 8");
    // The whole total is owed: m_reste equals total_p and nothing is recorded as paid.
    QCOMPARE(value(invoice.arg("total_p")).toDouble(), total);
    QCOMPARE(value(invoice.arg("m_reste")).toDouble(), total);
    QCOMPARE(value(invoice.arg("m_verse")).toDouble(), 0.0);
    QCOMPARE(value(invoice.arg("etat")).toString(), QStringLiteral("Non payé"));
    QCOMPARE(value(invoice.arg("paymentMode")).toString(), paymentMode);
    QCOMPARE(value(invoice.arg(link)).toLongLong(), qint64(7));
    // The year column is today's year, not the source's "2025".
    QCOMPARE(value(invoice.arg("A")).toString(), QString::number(QDate::currentDate().year()));
    // Alpha already has invoice No 3, so the new one is 0004.
    QCOMPARE(value(invoice.arg("reference")).toString(),
             QStringLiteral("FAC0004/") + rules::yearSuffix(QDate::currentDate()));
    QCOMPARE(value(QStringLiteral("select etat from %1 where id = 7").arg(rules::kindInfo(kind).headerTable)).toString(),
             QStringLiteral("Converti"));
    // The lines move from the source's line table into InvoiceProducts and continue after id 41.
    QCOMPARE(value("select group_concat(id) from (select id from InvoiceProducts where invoice_id = 8 order by rowid)")
                 .toString(),
             QStringLiteral("42,43,44"));

    QVERIFY(c_factF->isVisible());
    QCOMPARE(c_factF->mode(), EditPage::Mode::Edit);
    QCOMPARE(c_factF->documentId(), qint64(8));
    // Converting stays in the active profile, so both the chooser and the flags stay on Alpha.
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Alpha"));
    QCOMPARE(value("select group_concat(selected, ' ') from (select selected from profiles order by id)").toString(),
             QStringLiteral("Oui Non Non"));
}

// "Génerer le bon de livraison": a delivery note whose total is its amount, without stamp, naming
// the invoice, which is not changed; the delivery-note editor on it.
void TestViewCopies::deliveryNoteFromInvoice()
{
    QWidget *view = showSource(DocumentKind::Invoice);
    // etat, m_reste and m_verse are joined into one string, so one comparison at the end catches a
    // change to any of them.
    const QString invoiceBefore = value("select etat || m_reste || m_verse from Invoices where id = 7").toString();

    QVERIFY(chooseEntry(view, "Consulterladpense1")); // "Génerer le bon de livraison"

    const QString note = QStringLiteral("select %1 from Deliveries where id = 8");
    // The note takes the invoice's amount of 1000, not its total_p of 1010; the stamp of 10 is
    // dropped.
    QCOMPARE(value(note.arg("amount")).toDouble(), 1000.0);
    QCOMPARE(value(note.arg("total_p")).toDouble(), 1000.0);
    QCOMPARE(value(note.arg("stamp")).toDouble(), 0.0);
    // facture_id links the note back to invoice 7.
    QCOMPARE(value(note.arg("facture_id")).toLongLong(), qint64(7));
    QCOMPARE(value(note.arg("etat")).toString(), QStringLiteral("Normal"));
    // Alpha already holds delivery note No 3, so this one is 0004.
    QCOMPARE(value(note.arg("reference")).toString(), QStringLiteral("BDL0004/") + rules::yearSuffix(QDate::currentDate()));
    QCOMPARE(value("select group_concat(id) from (select id from DeliveryProducts where deliveryId = 8 order by rowid)")
                 .toString(),
             QStringLiteral("42,43,44"));
    QCOMPARE(value("select etat || m_reste || m_verse from Invoices where id = 7").toString(), invoiceBefore);

    QVERIFY(C_livraisonF->isVisible());
    QCOMPARE(C_livraisonF->mode(), EditPage::Mode::Edit);
    QCOMPARE(C_livraisonF->documentId(), qint64(8));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Alpha"));
}

// After a duplicate made "L'Atelier" active, a conversion there numbers in "L'Atelier" and the
// chooser keeps showing it.
void TestViewCopies::conversionAfterASwitch()
{
    // The estimate is first duplicated into L'Atelier, which switches the active profile.
    QWidget *view = showSource(DocumentKind::Estimate);
    Tselect_profilF::setResponder([](Tselect_profilF &dialog) {
        sales::choose(dialog.AdvDBLookupComboBox1, QStringLiteral("L'Atelier"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    // Its copy is numbered 0001, because L'Atelier had no estimates.
    QVERIFY(chooseEntry(view, "Duplique1"));
    QCOMPARE(value("select reference from Estimates where id = 8").toString(),
             QStringLiteral("DEV0001/") + rules::yearSuffix(QDate::currentDate()));

    // The copy saved, then shown from the list, which now holds L'Atelier's estimates only, and
    // converted.
    QTest::mouseClick(C_devisF->okay, Qt::LeftButton);
    // Reopened after the copy is saved; the grid now lists only L'Atelier's one estimate, which
    // shows the list follows the active profile.
    DocumentListPage *list = openList(DocumentKind::Estimate);
    QCOMPARE(fixture::gridColumn(list->DBGridEh1, QStringLiteral("reference")),
             QStringList{QStringLiteral("DEV0001/") + rules::yearSuffix(QDate::currentDate())});
    // Column 0 opens the view of the copy, estimate 8, so that copy is the one converted.
    sales::clickDocumentRow(list, QStringLiteral("DEV0001/") + rules::yearSuffix(QDate::currentDate()), 0);
    QVERIFY(shw_devisF->isVisible());
    QVERIFY(chooseEntry(shw_devisF, "Ajouterunpaiment1"));

    // The invoice goes to the active profile (3), and its number starts from L'Atelier's own
    // count.
    QCOMPARE(value("select profileId from Invoices where id = 8").toLongLong(), qint64(3));
    QCOMPARE(value("select reference from Invoices where id = 8").toString(),
             QStringLiteral("FAC0001/") + rules::yearSuffix(QDate::currentDate()));
    QCOMPARE(value("select etat from Estimates where id = 8").toString(), QStringLiteral("Converti"));
    QVERIFY(c_factF->isVisible());
    // Converting must not move the chooser back to the profile of the first estimate.
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("L'Atelier"));
}

TARVENTO_TEST_MAIN(TestViewCopies)
#include "tst_viewcopies.moc"
