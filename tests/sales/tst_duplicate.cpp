// The duplicate dialog as a user drives it: a document of each of the five kinds copied into the
// active profile or another one, the profile switch that follows, the copy opened in its editor;
// a target named with an apostrophe or sharing its name with another profile; a failure part-way.

#include <ProgramTestMain.h>
#include "SalesFixture.h"
#include "TempDatabase.h"

#include <PageDescriptors.h>
#include <rules/DocumentKinds.h>

#include <db/Statement.h>

#include <QTimer>

#include <QAbstractItemView>

using rules::DocumentKind;

Q_DECLARE_METATYPE(DocumentKind)

namespace {

constexpr qint64 kSource = 7;

// Profile 1 "Alpha" is active; 3 "L'Atelier" has no document; 2 and 4 share the name "Beta".
const QString kProfiles = QStringLiteral(
    "insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD'), (2, 'Beta', 'Non', 'DZD'),"
    " (3, 'L''Atelier', 'Non', 'DZD'), (4, 'Beta', 'Non', 'DZD');"
    "insert into clients (id, name, code, createdAt, updatedAt) values (1, 'Sarl Atlas', 'C001', '2025-01-01', '2025-01-01');"
    "insert into Suppliers (id, name, code, createdAt, updatedAt) values"
    " (1, 'Papeterie Benali', 'F001', '2025-01-01', '2025-01-01');");

const QString kEarlier = QStringLiteral("2024-11-02 09:00:00");

// The source of each kind as its editor and its later life leave it: paid or converted where the
// kind can be, linked to other documents, dated earlier.
QVariantMap sourceHeader(DocumentKind kind)
{
    QVariantMap h{{"id", kSource}, {"No", 3}, {"profileId", 1}, {"createDate", kEarlier},
                  {"createdAt", kEarlier}, {"updatedAt", kEarlier}};
    const QVariantMap sales{{"clientId", 1}, {"amountHT", 840.34}, {"totalTVA", 159.66}, {"taxes", 0},
                            {"amount", 1000}, {"stamp", 10}, {"total_p", 1010}, {"paymentMode", "Espèce"},
                            {"timbre", "1"}, {"discount", 0}, {"commission", 0}, {"taxes_G", 0},
                            {"footerText", "Mille dix dinars"}, {"J", "2"}, {"M", "11"}, {"A", "2024"}};
    const auto add = [&h](const QVariantMap &more) {
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            h.insert(it.key(), it.value());
    };
    switch (kind) {
    case DocumentKind::Invoice:
        add(sales);
        add({{"reference", "FAC0003/24"}, {"client", "Sarl Atlas"}, {"m_verse", 1010}, {"m_reste", 0},
             {"etat", "Payé"}, {"statementId", 2}, {"id_livraison", 5}});
        break;
    case DocumentKind::Estimate:
        add(sales);
        add({{"reference", "DEV0003/24"}, {"Client", "Sarl Atlas"}, {"etat", "Converti"}, {"invoiceId", 9}});
        break;
    case DocumentKind::DeliveryNote:
        add({{"reference", "BDL0003/24"}, {"clientId", 1}, {"Client", "Sarl Atlas"}, {"amountHT", 1000},
             {"totalTVA", 190}, {"taxes", 0}, {"amount", 1190}, {"stamp", 0}, {"total_p", 1190},
             {"etat", "Converti"}, {"facture_id", 3}});
        break;
    case DocumentKind::PurchaseOrder:
        add({{"reference", "BDC0003/24"}, {"supplierId", 1}, {"nom_fournisseur", "Papeterie Benali"},
             {"products", "3 articles"}, {"amountHT", 600}, {"etat", "Converti"}, {"expenseId", 9}});
        break;
    case DocumentKind::Expense:
        add({{"reference", "DEP03"}, {"expenseType", "Achat"}, {"description", "Fournitures"}, {"supplierId", 1},
             {"nom_fournisseur", "Papeterie Benali"}, {"amountHT", 1000}, {"tva", 19}, {"total_tva", 190},
             {"amount", 1190}, {"m_verse", 500}, {"m_reste", 690}, {"etat", "PART PAYÉE"}, {"id_commande", 4},
             {"dueDate", kEarlier}, {"J", "2"}, {"M", "11"}, {"A", "2024"}});
        break;
    }
    return h;
}

// Three lines written in the order 9, 3, 5.
QList<QVariantMap> sourceLines(DocumentKind kind)
{
    if (kind == DocumentKind::PurchaseOrder)
        return {{{"id", 9}, {"produit", "Papier A4"}, {"qte_com", 3}, {"prix", 100}, {"total", 300}},
                {{"id", 3}, {"produit", "Encre"}, {"qte_com", 2}, {"prix", 100}, {"total", 200}},
                {{"id", 5}, {"produit", "Agrafes"}, {"qte_com", 1}, {"prix", 100}, {"total", 100}}};
    const auto line = [](int id, const char *label, double quantity, double prix) {
        return QVariantMap{{"id", id}, {"label", label}, {"quantity", quantity}, {"prix", prix}, {"tva", 19},
                           {"total_HT", quantity * prix}, {"totalPrice", quantity * prix},
                           {"total_TTC", quantity * prix * 1.19}, {"total_tva", quantity * prix * 0.19},
                           {"unit", "kg"}, {"productId", id + 100}};
    };
    return {line(9, "Huile d'olive", 2, 400), line(3, "Sucre", 1, 24.34), line(5, "Farine", 4, 4)};
}

QString kindName(DocumentKind kind)
{
    return rules::kindInfo(kind).duplicateText;
}

// The kind's editor as it registered itself (which window that is, the kind pages' test checks).
DocumentEditor *editorOf(DocumentKind kind)
{
    return pageDescriptor(rules::kindInfo(kind)).editor();
}

EditPage *editorPage(DocumentKind kind)
{
    return dynamic_cast<EditPage *>(editorOf(kind));
}

qint64 editedId(DocumentKind kind)
{
    if (kind == DocumentKind::Expense)
        return C_depF->expenseId();
    return dynamic_cast<DocumentEditPage *>(editorOf(kind))->documentId();
}

// The entry of the profile `id` in a profile chooser.
int entryOfProfile(ui::DBLookupComboBox *chooser, qint64 id)
{
    for (int i = 0; i < chooser->entryCount(); ++i) {
        chooser->setCurrentIndex(i);
        if (chooser->keyValue().toLongLong() == id)
            return i;
    }
    return -1;
}

} // namespace

class TestDuplicate : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void duplicate_data();
    void duplicate();
    void twoProfilesOfOneName();
    void failureLeavesTheDatabaseAsItWas_data();
    void failureLeavesTheDatabaseAsItWas();
    void cancelAndNoTarget();
    void fromTheExpenseView();

private:
    void start();
    void insert(const QString &table, const QVariantMap &values);
    // The source `kSource` of `kind` with its lines and payments, a document No 5 of profile 1
    // and the largest id of the table (15, No 9) in profile 2; the largest line id is 41.
    void seedDocuments(DocumentKind kind);
    // Opens the dialog on the source and, acting for the user, picks the entry of `targetId` and
    // presses "Enregistrer"; `whileOpen` then looks at the dialog before it is left.
    int duplicateInto(DocumentKind kind, qint64 targetId, int entry = -1,
                      const std::function<void()> &whileOpen = {});
    QString selectedProfiles();
    QStringList snapshot();

    std::unique_ptr<fixture::Program> m_program;
    std::unique_ptr<db::Connection> m_file;
};

void TestDuplicate::init()
{
    ui::Dialogs::clearShown();
    Tselect_profilF::setResponder({});
    m_program = std::make_unique<fixture::Program>();
    m_program->seed(kProfiles);
    m_file = std::make_unique<db::Connection>();
    m_file->setDatabaseName(m_program->databasePath());
    m_file->open();
}

void TestDuplicate::cleanup()
{
    Tselect_profilF::setResponder({});
    m_file.reset();
    m_program.reset();
}

void TestDuplicate::start()
{
    m_program->start();
    QCOMPARE(DM->activeProfileId(), QStringLiteral("1"));
}

void TestDuplicate::insert(const QString &table, const QVariantMap &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db::Statement statement(*m_file, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, values.keys().join(", "), marks.join(", ")));
    statement.bindTyped(values.values());
    statement.run();
}

void TestDuplicate::seedDocuments(DocumentKind kind)
{
    const QString table = rules::kindInfo(kind).headerTable;
    insert(table, sourceHeader(kind));
    insert(table, {{"id", 12}, {"No", 5}, {"profileId", 1}, {"reference", "x"}});
    insert(table, {{"id", 15}, {"No", 9}, {"profileId", 2}, {"reference", "y"}});
    if (kind != DocumentKind::Expense) {
        for (QVariantMap line : sourceLines(kind)) {
            line.insert(rules::kindInfo(kind).lineLink, kSource);
            line.insert(rules::kindInfo(kind).lineDate, kEarlier);
            insert(rules::kindInfo(kind).lineTable, line);
        }
        insert(rules::kindInfo(kind).lineTable, {{"id", 41}, {rules::kindInfo(kind).lineLink, 12}});
    }
    insert("paiment_fact", {{"id", 1}, {"id_fact", kSource}, {"montant", 1010}, {"label", "Tranche 1"}});
    insert("Paiment", {{"id", 1}, {"id_dep", kSource}, {"montant", 500}, {"label", "Tranche 1"}});
}

int TestDuplicate::duplicateInto(DocumentKind kind, qint64 targetId, int entry, const std::function<void()> &whileOpen)
{
    bool answered = false;
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        answered = true;
        // Opened on the active profile.
        if (dialog.AdvDBLookupComboBox1->keyValue().toLongLong() != 1 || dialog.Label1->text() != kindName(kind))
            return;
        const int index = entry >= 0 ? entry : dialog.AdvDBLookupComboBox1->findText(
                                                   m_file->scalar(QStringLiteral("select name from profiles where id = %1")
                                                                      .arg(targetId)).toString());
        if (index != dialog.AdvDBLookupComboBox1->currentIndex())
            sales::chooseAt(dialog.AdvDBLookupComboBox1, index);
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        if (whileOpen)
            whileOpen();
    });
    const int result = select_profilF->openFor(rules::kindInfo(kind), kSource);
    Tselect_profilF::setResponder({});
    if (!answered)
        qWarning("the dialog was not shown");
    return result;
}

QString TestDuplicate::selectedProfiles()
{
    return m_file->scalar("select group_concat(id || '=' || selected, ' ') from (select * from profiles order by id)")
        .toString();
}

QStringList TestDuplicate::snapshot()
{
    QStringList rows;
    for (const char *table : {"Invoices", "InvoiceProducts", "Estimates", "EstimateProducts", "Deliveries",
                                 "DeliveryProducts", "orders", "R_orders", "Expenses", "paiment_fact", "Paiment",
                                 "profiles"})
        rows << storedRows(*m_file, QString::fromLatin1(table));
    return rows;
}

// Into the active profile the copy follows its documents; into "L'Atelier", which has none of
// the kind, it is the first, and "L'Atelier" becomes the only active profile with every list
// following it. Always the next id of the table, the kind's initial state, no link, no payment,
// the lines under new consecutive ids, and the copy in its editor.
void TestDuplicate::duplicate_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("links");

    const QString year = rules::yearSuffix(QDate::currentDate());
    const struct
    {
        DocumentKind kind;
        const char *name, *prefix, *state;
        QStringList links;
    } kinds[] = {
        {DocumentKind::Invoice, "invoice", "FAC", "Non payé", {"statementId", "id_livraison"}},
        {DocumentKind::Estimate, "estimate", "DEV", "Normal", {"invoiceId"}},
        {DocumentKind::DeliveryNote, "delivery note", "BDL", "Normal", {"facture_id"}},
        {DocumentKind::PurchaseOrder, "order", "BDC", "Normal", {"expenseId"}},
        {DocumentKind::Expense, "expense", "DEP", "Non payé", {"id_commande"}},
    };
    for (const auto &k : kinds) {
        const bool expense = k.kind == DocumentKind::Expense;
        QTest::addRow("%s into the active profile", k.name)
            << k.kind << qint64(1) << qint64(6)
            << (expense ? QStringLiteral("DEP06") : QString::fromLatin1(k.prefix) + QStringLiteral("0006/") + year)
            << QString(k.state) << k.links;
        QTest::addRow("%s into L'Atelier", k.name)
            << k.kind << qint64(3) << qint64(1)
            << (expense ? QStringLiteral("DEP01") : QString::fromLatin1(k.prefix) + QStringLiteral("0001/") + year)
            << QString(k.state) << k.links;
    }
}

void TestDuplicate::duplicate()
{
    QFETCH(DocumentKind, kind);
    QFETCH(qint64, target);
    QFETCH(QString, reference);
    QFETCH(QString, state);
    QFETCH(QStringList, links);
    seedDocuments(kind);
    start();
    const QString table = rules::kindInfo(kind).headerTable;
    const QString sourceBefore = snapshot().filter(QRegularExpression("^" + table + "\\|7\\|")).join("\n");

    QCOMPARE(duplicateInto(kind, target), int(QDialog::Accepted));

    // The copy: the next id over all profiles, numbered in the target, in its initial state.
    QVERIFY(select_profilF->copy());
    QCOMPARE(select_profilF->copy()->id, qint64(16));
    const QString copy = QStringLiteral("select %1 from ") + table + QStringLiteral(" where id = 16");
    QTEST(m_file->scalar(copy.arg("No")).toLongLong(), "no");
    QCOMPARE(m_file->scalar(copy.arg("reference")).toString(), reference);
    QCOMPARE(m_file->scalar(copy.arg("profileId")).toLongLong(), target);
    QCOMPARE(m_file->scalar(copy.arg("etat")).toString(), state);
    QCOMPARE(m_file->scalar(copy.arg("date(createDate)")).toString(), QDate::currentDate().toString(Qt::ISODate));
    for (const QString &link : links)
        QVERIFY2(m_file->scalar(copy.arg(link)).isNull(), qPrintable(link));
    if (kind == DocumentKind::Invoice) {
        // The paid invoice of 1010 gives one that owes all of it.
        QCOMPARE(m_file->scalar(copy.arg("m_reste")).toDouble(), 1010.0);
        QCOMPARE(m_file->scalar(copy.arg("m_verse")).toDouble(), 0.0);
    }
    QCOMPARE(m_file->scalar("select count(*) from paiment_fact where id_fact = 16").toInt(), 0);
    QCOMPARE(m_file->scalar("select count(*) from Paiment where id_dep = 16").toInt(), 0);
    QCOMPARE(snapshot().filter(QRegularExpression("^" + table + "\\|7\\|")).join("\n"), sourceBefore);
    if (kind != DocumentKind::Expense) {
        db::Statement read(*m_file, QStringLiteral("select id from %1 where %2 = 16 order by rowid")
                                        .arg(rules::kindInfo(kind).lineTable, rules::kindInfo(kind).lineLink));
        QList<qint64> ids;
        while (read.step())
            ids << read.column(0).toLongLong();
        QCOMPARE(ids, (QList<qint64>{42, 43, 44}));
        const QString first = QStringLiteral("select %1 from %2 where id = 42").arg(
            kind == DocumentKind::PurchaseOrder ? "produit" : "label", rules::kindInfo(kind).lineTable);
        QCOMPARE(m_file->scalar(first).toString(), sourceLines(kind).first().value(
                     kind == DocumentKind::PurchaseOrder ? "produit" : "label").toString());
    }

    // Only the target is the active profile; the main chooser and every profile-filtered
    // dataset follow it.
    QString marks;
    for (int id = 1; id <= 4; ++id)
        marks += QStringLiteral("%1%2=%3").arg(id > 1 ? " " : "").arg(id).arg(id == target ? "Oui" : "Non");
    QCOMPARE(selectedProfiles(), marks);
    QCOMPARE(DM->activeProfileId(), QString::number(target));
    QCOMPARE(MenuF->RzDBLookupComboBox1->keyValue().toLongLong(), target);
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), target == 1 ? QStringLiteral("Alpha") : QStringLiteral("L'Atelier"));
    for (db::Query *dataset : DM->profileFilteredDatasets()) {
        QVERIFY2(dataset->isActive(), qPrintable(dataset->name()));
        QCOMPARE(dataset->param(QStringLiteral("C")).toString(), QString::number(target));
    }
    db::Query *list = DM->dataset(table);
    QVERIFY(list);
    QVERIFY(list->locate(QStringLiteral("id"), 16));

    // The copy in its editor, in Edit mode, over the page the dialog was opened from.
    EditPage *editor = editorPage(kind);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->mode(), EditPage::Mode::Edit);
    QCOMPARE(editedId(kind), qint64(16));
    const QMap<DocumentKind, QString> captions{{DocumentKind::Invoice, QStringLiteral("Facture/")},
                                                {DocumentKind::Estimate, QStringLiteral("Devis/")},
                                                {DocumentKind::DeliveryNote, QStringLiteral("Livraison/")},
                                                {DocumentKind::PurchaseOrder, QStringLiteral("Commande/")},
                                                {DocumentKind::Expense, QStringLiteral("Depences/")}};
    QCOMPARE(editor->captionPath(), captions.value(kind) + reference + QStringLiteral(" /Modifier"));
    if (kind == DocumentKind::Expense)
        QVERIFY(!C_depF->RzComboBox1->isEnabled());
    else
        QCOMPARE(dynamic_cast<DocumentEditPage *>(editor)->DBLookupComboboxEh1->currentText(),
                 kind == DocumentKind::PurchaseOrder ? QStringLiteral("Papeterie Benali") : QStringLiteral("Sarl Atlas"));
    QVERIFY(!select_profilF->isVisible());
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
}

// Two profiles named "Beta": the one chosen is the one the copy goes to and the one made active.
void TestDuplicate::twoProfilesOfOneName()
{
    seedDocuments(DocumentKind::DeliveryNote);
    start();
    const int second = entryOfProfile(MenuF->RzDBLookupComboBox1, 4);
    MenuF->showActiveProfile();
    QVERIFY(second >= 0);

    QCOMPARE(duplicateInto(DocumentKind::DeliveryNote, 4, second), int(QDialog::Accepted));

    QCOMPARE(m_file->scalar("select profileId from Deliveries where id = 16").toLongLong(), qint64(4));
    QCOMPARE(selectedProfiles(), QStringLiteral("1=Non 2=Non 3=Non 4=Oui"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->keyValue().toLongLong(), qint64(4));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Beta"));
    QCOMPARE(DM->Deliveries->param(QStringLiteral("C")).toString(), QStringLiteral("4"));
}

// A failure after the header and a first line were written leaves no trace, no profile switch,
// and the dialog open with the message; the same copy goes through once the cause is gone.
// A copy refused part-way, or the switch into the target profile refused after the copy: either
// both happen or neither, and a second try copies once.
void TestDuplicate::failureLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("second line refused") << QStringLiteral(
        "CREATE TRIGGER halfway BEFORE INSERT ON InvoiceProducts WHEN "
        "(SELECT count(*) FROM InvoiceProducts WHERE invoice_id = NEW.invoice_id) >= 1 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::newRow("profile switch refused") << QStringLiteral(
        "CREATE TRIGGER halfway BEFORE UPDATE ON profiles BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

void TestDuplicate::failureLeavesTheDatabaseAsItWas()
{
    QFETCH(QString, trigger);
    seedDocuments(DocumentKind::Invoice);
    start();
    DM->FDConnection1.execute(trigger);
    const QStringList before = snapshot();

    bool stayedOpen = false;
    const int result = duplicateInto(DocumentKind::Invoice, 3, -1, [&] { stayedOpen = select_profilF->isVisible(); });

    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QVERIFY2(ui::Dialogs::shown().first().detail.contains("refused"), qPrintable(ui::Dialogs::shown().first().detail));
    QCOMPARE(snapshot(), before);
    QCOMPARE(DM->activeProfileId(), QStringLiteral("1"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Alpha"));
    QVERIFY(!c_factF->isVisible());

    DM->FDConnection1.execute(QStringLiteral("DROP TRIGGER halfway"));
    ui::Dialogs::clearShown();
    QCOMPARE(duplicateInto(DocumentKind::Invoice, 3), int(QDialog::Accepted));
    QCOMPARE(m_file->scalar("select count(*) from InvoiceProducts where invoice_id = 16").toInt(), 3);
    QCOMPARE(m_file->scalar("select group_concat(id) from Invoices where profileId = 3").toString(), QStringLiteral("16"));
    QCOMPARE(selectedProfiles(), QStringLiteral("1=Non 2=Non 3=Oui 4=Non"));
}

// "Annuler" writes nothing; a chooser left empty says "select profil" and keeps the dialog open.
void TestDuplicate::cancelAndNoTarget()
{
    seedDocuments(DocumentKind::Estimate);
    start();
    const QStringList before = snapshot();

    Tselect_profilF::setResponder([](Tselect_profilF &dialog) { QTest::mouseClick(dialog.AdvSmoothButton3, Qt::LeftButton); });
    QCOMPARE(select_profilF->openFor(rules::kindInfo(DocumentKind::Estimate), kSource), int(QDialog::Rejected));
    QCOMPARE(snapshot(), before);

    bool stayedOpen = false;
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        dialog.AdvDBLookupComboBox1->setKeyValue(QVariant());
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
        stayedOpen = dialog.isVisible();
    });
    QCOMPARE(select_profilF->openFor(rules::kindInfo(DocumentKind::Estimate), kSource), int(QDialog::Rejected));
    QVERIFY(stayedOpen);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("select profil")});
    QCOMPARE(snapshot(), before);
    Tselect_profilF::setResponder({});
}

// The expense view's "Dupliquer" copies the expense it shows, whatever row the list stands on.
void TestDuplicate::fromTheExpenseView()
{
    seedDocuments(DocumentKind::Expense);
    start();
    QTest::mouseClick(MenuF->AdvSmoothButton5, Qt::LeftButton); // "Dépenses"
    sales::clickDocumentRow(list_depenceF, QStringLiteral("DEP03"), 0);
    QVERIFY(shw_depf->isVisible());
    QCOMPARE(shw_depf->expenseId(), kSource);
    DM->Expenses->locate(QStringLiteral("id"), 12); // the list moved on

    bool answered = false;
    Tselect_profilF::setResponder([&](Tselect_profilF &dialog) {
        answered = dialog.Label1->text() == QStringLiteral("depence") && dialog.sourceId() == kSource
                   && dialog.AdvDBLookupComboBox1->text() == QStringLiteral("Alpha");
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    QVERIFY(shw_depf->Duplique1->isVisible());
    shw_depf->Duplique1->trigger();
    QVERIFY(answered);

    QCOMPARE(m_file->scalar("select description from Expenses where id = 16").toString(), QStringLiteral("Fournitures"));
    QCOMPARE(m_file->scalar("select m_reste from Expenses where id = 16").toDouble(), 1190.0);
    QVERIFY(C_depF->isVisible());
    QCOMPARE(C_depF->expenseId(), qint64(16));
    QCOMPARE(C_depF->captionPath(), QStringLiteral("Depences/DEP06 /Modifier"));
}

TARVENTO_TEST_MAIN(TestDuplicate)
#include "tst_duplicate.moc"
