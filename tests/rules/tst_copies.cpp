// New documents written from others: conversions into invoices, the delivery note of an invoice,
// the expense of a purchase order and the duplicate of every kind.

#include "TempDatabase.h"

#include <rules/AmountInWords.h>
#include <rules/DocumentCopies.h>
#include <rules/DocumentKinds.h>

#include <db/Error.h>
#include <db/Statement.h>

#include <QtTest>

#include <memory>
#include <stdexcept>

using rules::DocumentCopy;
using rules::DocumentKind;

namespace {

// Selects which rules entry point run() calls. Duplicate keeps the source's kind; each of the
// others always writes one fixed kind, as targetOf() maps it.
enum class Op { Duplicate, ToInvoice, ToDeliveryNote, ToExpense };

} // namespace

// These let QTest::addColumn and QFETCH carry DocumentKind and Op values in data rows, which store
// them as QVariant.
Q_DECLARE_METATYPE(DocumentKind)
Q_DECLARE_METATYPE(Op)

namespace {

// The fixed clock passed to every rules call. Tests expect its text form kStamp in the created,
// updated and line date columns, and "7", "3", "2025" in J, M and A. References end in /25 after
// its year.
const QDateTime kNow(QDate(2025, 3, 7), QTime(10, 15, 0));
const QString kStamp = QStringLiteral("2025-03-07 10:15:00");
// Every seeded source is dated with this, so a copy that kept the source's dates would differ from
// kStamp.
const QString kEarlier = QStringLiteral("2024-11-02 09:00:00");
// Id of the one source document each test seeds. The payment rows in duplicate() also point at it.
constexpr qint64 kSource = 7;

// The five kinds with the names used in row tags. snapshot() walks it to reach every header and
// line table. duplicate_data() indexes it side by side with its own expected[], so both orders
// must match.
const struct
{
    DocumentKind kind;
    const char *name;
} kKinds[] = {{DocumentKind::Invoice, "invoice"},
              {DocumentKind::Estimate, "estimate"},
              {DocumentKind::DeliveryNote, "delivery note"},
              {DocumentKind::PurchaseOrder, "order"},
              {DocumentKind::Expense, "expense"}};

// Returns base with every key of changes overlaid, the changes winning. base is taken by value, so
// the caller's map is left alone. Example: with({a:1, b:2}, {b:3}) gives {a:1, b:3}. Keys are
// case-sensitive, so "Client" and "client" stay separate.
QVariantMap with(QVariantMap base, const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// An invalid QVariant. As an expected value in mismatches() it demands a stored NULL.
const QVariant null;

// A source of each kind as the editors leave it, paid or converted where the kind can be, with
// every link set, so that a copy shows what it takes and what it leaves.
QVariantMap sourceHeader(DocumentKind kind)
{
    // Columns every kind has. The source is No 3 of profile 1, dated kEarlier.
    const QVariantMap dated{{"id", kSource}, {"No", 3}, {"profileId", 1}, {"createDate", kEarlier},
                            {"createdAt", kEarlier}, {"updatedAt", kEarlier}};
    // Columns the invoice and the estimate share: 840.34 HT + 159.66 TVA = amount 1000, and 1000 +
    // stamp 10 = total_p 1010.
    const QVariantMap sales{{"clientId", 4}, {"headerText", "Livraison sous huit jours"},
                            {"updatedByUser", "Client fidèle"}, {"amountHT", 840.34}, {"totalTVA", 159.66},
                            {"taxes", 0}, {"amount", 1000}, {"stamp", 10}, {"discount", 0},
                            {"commission", 0}, {"taxes_G", 0}, {"total_p", 1010},
                            {"footerText", "Mille dix virgule zéro zéro"}, {"paymentMode", "Espèce"},
                            {"timbre", "1"}, {"J", "2"}, {"M", "11"}, {"A", "2024"}};
    switch (kind) {
    // Paid in full: m_verse 1010 equals total_p and m_reste is 0. Both links and both dates are
    // set so tests can see which ones a copy clears.
    case DocumentKind::Invoice:
        return with(with(dated, sales),
                    {{"reference", "FAC0003/24"}, {"client", "L'Oasis"}, {"m_reste", 0}, {"m_verse", 1010},
                     {"etat", "Payé"}, {"statementId", 2}, {"id_livraison", 5},
                     {"dueDate", "2024-11-20 12:00:00"}, {"paidAt", "2024-11-20 12:00:00"}});
    // Already converted, so a conversion test must first reset etat to "Normal".
    case DocumentKind::Estimate:
        return with(with(dated, sales), {{"reference", "DEV0003/24"}, {"Client", "L'Oasis"}, {"etat", "Converti"}});
    // 1000 HT + 190 TVA + taxes 10 = amount 1200 = total_p, with no stamp. It is linked to invoice
    // 3.
    case DocumentKind::DeliveryNote:
        return with(dated, {{"reference", "BDL0003/24"}, {"clientId", 4}, {"Client", "L'Oasis"},
                            {"headerText", "Livraison sous huit jours"}, {"amountHT", 1000},
                            {"totalTVA", 190}, {"taxes", 10}, {"amount", 1200}, {"stamp", 0},
                            {"total_p", 1200}, {"etat", "Converti"}, {"facture_id", 3}});
    // An order carries only amountHT (600) as its amount and no TVA.
    case DocumentKind::PurchaseOrder:
        return with(dated, {{"reference", "BDC0003/24"}, {"supplierId", 6}, {"nom_fournisseur", "Sarl Atlas"},
                            {"products", "3 articles"}, {"amountHT", 600}, {"headerText", "Urgent"},
                            {"etat", "Converti"}});
    // Part paid: 1000 HT + 19% TVA 190 = 1190 = m_verse 500 + m_reste 690. It is linked to order
    // 4.
    case DocumentKind::Expense:
        return with(dated, {{"reference", "DEP03"}, {"description", "Fournitures"}, {"supplierId", 6},
                            {"nom_fournisseur", "Sarl Atlas"}, {"expenseType", "Achat"}, {"amountHT", 1000},
                            {"tva", 19}, {"total_tva", 190}, {"amount", 1190}, {"m_verse", 500},
                            {"m_reste", 690}, {"etat", "PART PAYÉE"}, {"id_commande", 4},
                            {"dueDate", "2024-12-02 00:00:00"}, {"paidAt", "2024-11-30 08:00:00"},
                            {"J", "2"}, {"M", "11"}, {"A", "2024"}});
    }
    // Reached only for a value outside the enum; it gives an empty header.
    return {};
}

// Three lines written in the order 9, 3, 5: the copies follow that order, not the ids.
QList<QVariantMap> sourceLines(DocumentKind kind)
{
    // Order lines use their own columns. 3 × 33.333 rounds to the stored total of 100.
    if (kind == DocumentKind::PurchaseOrder)
        return {{{"id", 9}, {"produit", "Papier A4"}, {"qte_com", 3}, {"prix", 33.333}, {"total", 100}},
                {{"id", 3}, {"produit", "Encre"}, {"qte_com", 2}, {"prix", 100}, {"total", 200}},
                {{"id", 5}, {"produit", "Agrafes"}, {"qte_com", 1}, {"prix", 300}, {"total", 300}}};
    const auto line = [](int id, const char *label, double quantity, double prix, double tva) {
        const double ht = quantity * prix;
        // description holds a text the tests expect to come out NULL in a copy. productId is id +
        // 100, so it differs from line to line.
        return QVariantMap{{"id", id}, {"label", label}, {"description", "non copiée"}, {"price", "1"},
                           {"tva", tva}, {"quantity", quantity}, {"total_HT", ht}, {"totalPrice", ht},
                           {"total_TTC", ht * (1 + tva / 100) + 1.5}, {"total_tva", ht * tva / 100},
                           {"unit", "kg"}, {"taxes", 1.5}, {"productId", id + 100}, {"prix", prix},
                           {"valeur", 2.5}};
    };
    // Ids 9, 3, 5 are inserted in that order, so rowid order, which lines() follows, differs from
    // id order.
    return {line(9, "Huile d'olive", 2, 400, 19), line(3, "Sucre", 1, 24.34, 19), line(5, "Farine", 4, 4, 9)};
}

// Line columns whose value a copy must carry over unchanged. Id, document link, date and
// description are left out because tests expect those to change.
QStringList lineColumnsCopied(DocumentKind kind)
{
    if (kind == DocumentKind::PurchaseOrder)
        return {"produit", "qte_com", "prix", "total"};
    return {"label", "price", "tva", "quantity", "total_HT", "totalPrice", "total_TTC", "total_tva",
            "unit", "taxes", "productId", "prix", "valeur"};
}

// Sends each Op to its rules call. ToDeliveryNote and ToExpense take no source kind. An empty
// optional means the call refused without throwing.
std::optional<DocumentCopy> run(db::Connection &db, Op op, DocumentKind source, qint64 id,
                                const QString &profile)
{
    switch (op) {
    case Op::Duplicate: return rules::DuplicateDocument(db, source, id, profile, kNow);
    case Op::ToInvoice: return rules::ConvertToInvoice(db, source, id, profile, kNow);
    case Op::ToDeliveryNote: return rules::GenerateDeliveryNote(db, id, profile, kNow);
    case Op::ToExpense: return rules::ConvertOrderToExpense(db, id, profile, kNow);
    }
    // Only reached for a value outside the enum.
    return std::nullopt;
}

// The kind whose tables receive the copy, used to read back its header and lines.
DocumentKind targetOf(Op op, DocumentKind source)
{
    switch (op) {
    case Op::Duplicate: return source;
    case Op::ToInvoice: return DocumentKind::Invoice;
    case Op::ToDeliveryNote: return DocumentKind::DeliveryNote;
    case Op::ToExpense: return DocumentKind::Expense;
    }
    return source;
}

// Only Int, LongLong and Double count. Texts that read as numbers, like timbre "1" or J "7", are
// compared as texts.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Stored values against expected ones: numbers stored as numbers (to the cent), texts as texts,
// empty as NULL.
QString mismatches(const QVariantMap &stored, const QVariantMap &expected)
{
    // Only the keys of expected are checked, and extra stored columns are ignored. Keys are
    // lowercased because row() and lines() store lowercase column names.
    QStringList out;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = stored.value(it.key().toLower());
        const QVariant &wanted = it.value();
        bool same = false;
        // NULL on either side matches only when both sides are NULL. So a null expected value
        // demands NULL, and a stored NULL where a value is wanted is reported.
        if (wanted.isNull() || actual.isNull())
            same = wanted.isNull() && actual.isNull();
        else if (isNumber(wanted))
            same = isNumber(actual) && qRound64(actual.toDouble() * 100) == qRound64(wanted.toDouble() * 100);
        else
            same = actual.typeId() == QMetaType::QString && actual.toString() == wanted.toString();
        // One entry per mismatch, e.g. "etat = Payé instead of Non payé".
        if (!same)
            out << QStringLiteral("%1 = %2 instead of %3")
                       .arg(it.key(), actual.isNull() ? "NULL" : actual.toString(),
                            wanted.isNull() ? "NULL" : wanted.toString());
    }
    // Empty when everything matches; callers test isEmpty() and print the text otherwise.
    return out.join(QStringLiteral("; "));
}

} // namespace

// Each test works on its own fresh database created by init() and dropped by cleanup().
class TestCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void duplicate_data();
    void duplicate();
    void duplicateHeader_data();
    void duplicateHeader();
    void conversion_data();
    void conversion();
    void numberingInTheProfile_data();
    void numberingInTheProfile();
    void lineIdsContinue_data();
    void lineIdsContinue();
    void refused_data();
    void refused();
    void failureLeavesTheDatabaseAsItWas_data();
    void failureLeavesTheDatabaseAsItWas();
    void misuse();

private:
    db::Connection &db() { return m_database->connection(); }
    void insert(const QString &table, const QVariantMap &values);
    QVariantMap row(const QString &table, qint64 id);
    QList<QVariantMap> lines(DocumentKind kind, qint64 documentId);
    int count(const QString &table);
    // The source document `kSource` of `kind`, with its first `lineCount` lines.
    void seedSource(DocumentKind kind, const QVariantMap &header, int lineCount);
    // Every row of every document, line and payment table.
    QStringList snapshot();

    // Replaced before each test function (and each data row) by init() and destroyed by cleanup(),
    // so no test sees another's rows.
    std::unique_ptr<TempDatabase> m_database;
};

void TestCopies::init()
{
    // TempDatabase copies the schema template into a new temporary folder and opens it.
    m_database = std::make_unique<TempDatabase>();
}

void TestCopies::cleanup()
{
    // Destroying it closes the connection and removes the temporary folder.
    m_database.reset();
}

// Builds an INSERT with one placeholder per key. QVariantMap keys() and values() come in the same
// sorted key order, so the placeholders line up with the columns.
void TestCopies::insert(const QString &table, const QVariantMap &values)
{
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << "?";
    db::Statement statement(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(table, values.keys().join(", "), marks.join(", ")));
    statement.bindTyped(values.values());
    statement.run();
}

// Reads the first row with that id. The map is empty when no row exists, and column names are
// lowercased so lookups work whatever case the schema uses.
QVariantMap TestCopies::row(const QString &table, qint64 id)
{
    db::Statement read(db(), QStringLiteral("SELECT * FROM %1 WHERE id = ? ORDER BY rowid").arg(table));
    read.bindTyped({id});
    QVariantMap values;
    if (read.step())
        for (int i = 0; i < read.columnCount(); ++i)
            values.insert(read.columnName(i).toLower(), read.column(i));
    return values;
}

// All lines linked to the document, in rowid order, which is insertion order. This is how tests
// compare copy and source line by line.
QList<QVariantMap> TestCopies::lines(DocumentKind kind, qint64 documentId)
{
    db::Statement read(db(), QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid")
                                 .arg(rules::kindInfo(kind).lineTable, rules::kindInfo(kind).lineLink));
    read.bindTyped({documentId});
    QList<QVariantMap> rows;
    while (read.step()) {
        QVariantMap values;
        for (int i = 0; i < read.columnCount(); ++i)
            values.insert(read.columnName(i).toLower(), read.column(i));
        rows << values;
    }
    return rows;
}

int TestCopies::count(const QString &table)
{
    return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Expenses have no line table, so only their header is written. Lines are the first lineCount of
// sourceLines (at most 3), each linked to kSource and dated kEarlier.
void TestCopies::seedSource(DocumentKind kind, const QVariantMap &header, int lineCount)
{
    insert(rules::kindInfo(kind).headerTable, header);
    if (kind == DocumentKind::Expense)
        return;
    const QList<QVariantMap> all = sourceLines(kind);
    for (int i = 0; i < lineCount; ++i)
        insert(rules::kindInfo(kind).lineTable, with(all.at(i), {{rules::kindInfo(kind).lineLink, kSource},
                                                        {rules::kindInfo(kind).lineDate, kEarlier}}));
}

// Each row is prefixed with its table name by storedRows. Equal snapshots before and after a call
// show that it wrote nothing to any header, line or payment table.
QStringList TestCopies::snapshot()
{
    QStringList rows;
    for (const auto &k : kKinds) {
        QStringList tables{rules::kindInfo(k.kind).headerTable};
        if (k.kind != DocumentKind::Expense)
            tables << rules::kindInfo(k.kind).lineTable;
        for (const QString &table : tables + QStringList{"paiment_fact", "Paiment"})
            rows << storedRows(db(), table);
    }
    return rows;
}

// Into the active profile the copy follows its documents; into a profile without any it is the
// first. Always a new id over all profiles, the kind's initial state, today's dates, no link to
// another document, no payment, and the lines under new consecutive ids in the source's order.
void TestCopies::duplicate_data()
{
    // Each row seeds a source of kind in profile 1, duplicates it into target and checks No,
    // reference, state, cleared links and copied lines.
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("links");

    // For each kind, in kKinds order: the reference in profile 1, the reference in an empty
    // profile, the initial state, and the link columns that must come out NULL.
    const struct
    {
        const char *active, *first, *state;
        QStringList links;
    } expected[] = {
        {"FAC0006/25", "FAC0001/25", "Non payé", {"statementId", "id_livraison"}},
        {"DEV0006/25", "DEV0001/25", "Normal", {"invoiceId"}},
        {"BDL0006/25", "BDL0001/25", "Normal", {"facture_id"}},
        {"BDC0006/25", "BDC0001/25", "Normal", {"expenseId"}},
        {"DEP06", "DEP01", "Non payé", {"id_commande"}},
    };
    // i indexes both kKinds and expected, so the two tables must list the kinds in the same order.
    for (int i = 0; i < 5; ++i) {
        const auto &k = kKinds[i];
        const auto &e = expected[i];
        const int lines = k.kind == DocumentKind::Expense ? 0 : 3;
        // Profile 1 already holds No 3 (the source) and No 5, so the copy is No 6. Profile 3 holds
        // nothing, so it gets No 1.
        QTest::addRow("%s into the active profile", k.name)
            << k.kind << "1" << lines << qint64(6) << QString(e.active) << QString(e.state) << e.links;
        QTest::addRow("%s into a profile without any", k.name)
            << k.kind << "3" << lines << qint64(1) << QString(e.first) << QString(e.state) << e.links;
        // The same copy with no source lines: lineCount 0 and the same header.
        if (k.kind != DocumentKind::Expense)
            QTest::addRow("%s without lines", k.name)
                << k.kind << "1" << 0 << qint64(6) << QString(e.active) << QString(e.state) << e.links;
    }
}

void TestCopies::duplicate()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, target);
    QFETCH(int, lineCount);
    QFETCH(QString, state);
    QFETCH(QStringList, links);

    const QString table = rules::kindInfo(kind).headerTable;
    QVariantMap source = sourceHeader(kind);
    // Estimates and orders get a link set to 9 so the test can check that the copy clears it.
    if (kind == DocumentKind::Estimate)
        source.insert("invoiceId", 9);
    if (kind == DocumentKind::PurchaseOrder)
        source.insert("expenseId", 9);
    seedSource(kind, source, lineCount);
    // Another document of the profile (No 5) and one of profile 2 with the largest id.
    insert(table, {{"id", 12}, {"No", 5}, {"profileId", 1}, {"reference", "x"}});
    // Id 15 is the largest of all profiles, so the copy's id is 16 even though it goes to profile
    // 1 or 3.
    insert(table, {{"id", 15}, {"No", 9}, {"profileId", 2}, {"reference", "y"}});
    if (kind != DocumentKind::Expense)
        insert(rules::kindInfo(kind).lineTable, {{"id", 41}, {rules::kindInfo(kind).lineLink, 12}});
    // The source was paid in part; a copy never carries a payment.
    insert("paiment_fact", {{"id", 1}, {"id_fact", kSource}, {"montant", 500}, {"label", "Tranche 1"}});
    // Both payment tables hold a row pointing at kSource, whatever the kind.
    insert("Paiment", {{"id", 1}, {"id_dep", kSource}, {"montant", 500}, {"label", "Tranche 1"}});
    // Taken before the call, to show afterwards that duplicating leaves the source untouched.
    const QVariantMap sourceBefore = row(table, kSource);
    const int linesBefore = kind == DocumentKind::Expense ? 0 : count(rules::kindInfo(kind).lineTable);

    const DocumentCopy copy = rules::DuplicateDocument(db(), kind, kSource, target, kNow);

    QCOMPARE(copy.kind, kind);
    // 16 = largest id 15 + 1.
    QCOMPARE(copy.id, qint64(16));
    QTEST(copy.No, "no");
    QTEST(copy.reference, "reference");
    QCOMPARE(copy.profileId, target);
    QCOMPARE(copy.lineCount, lineCount);

    const QVariantMap stored = row(table, copy.id);
    // profileId is expected as a number although the profile is passed as text; mismatches()
    // rejects it if stored as text.
    QVariantMap expected{{"No", copy.No}, {"reference", copy.reference}, {"profileId", target.toInt()},
                         {"etat", state}, {"createDate", kStamp}, {"createdAt", kStamp}, {"updatedAt", kStamp}};
    for (const QString &link : links)
        expected.insert(link, null);
    QVERIFY2(mismatches(stored, expected).isEmpty(), qPrintable(mismatches(stored, expected)));
    QCOMPARE(row(table, kSource), sourceBefore);

    // No payment points at the copy, and the two source payments are still the only ones.
    QCOMPARE(db().scalar("SELECT count(*) FROM paiment_fact WHERE id_fact = 16").toInt(), 0);
    QCOMPARE(db().scalar("SELECT count(*) FROM Paiment WHERE id_dep = 16").toInt(), 0);
    QCOMPARE(count("paiment_fact") + count("Paiment"), 2);

    if (kind == DocumentKind::Expense)
        return;
    const QList<QVariantMap> copied = lines(kind, copy.id);
    const QList<QVariantMap> original = lines(kind, kSource);
    QCOMPARE(copied.size(), lineCount);
    QCOMPARE(original.size(), lineCount);
    QCOMPARE(count(rules::kindInfo(kind).lineTable), linesBefore + lineCount);
    for (int i = 0; i < lineCount; ++i) {
        QVariantMap wanted{{"id", 42 + i}, {rules::kindInfo(kind).lineDate, kStamp}};
        for (const QString &column : lineColumnsCopied(kind))
            wanted.insert(column, original.at(i).value(column.toLower()));
        // Line descriptions are expected NULL in a copy. Order lines have no such column.
        if (kind != DocumentKind::PurchaseOrder)
            wanted.insert("description", null);
        QVERIFY2(mismatches(copied.at(i), wanted).isEmpty(), qPrintable(mismatches(copied.at(i), wanted)));
    }
}

// What each kind's copy takes from its source and what it starts with.
void TestCopies::duplicateHeader_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QVariantMap>("source");
    QTest::addColumn<QVariantMap>("expected");

    // kNow's day, month and year as texts without leading zeros.
    const QVariantMap today{{"J", "7"}, {"M", "3"}, {"A", "2025"}};
    // Values a sales copy takes from its source; updatedByUser, set on the source, must come out
    // NULL.
    const QVariantMap sales{{"clientId", 4}, {"headerText", "Livraison sous huit jours"},
                            {"amountHT", 840.34}, {"totalTVA", 159.66}, {"taxes", 0}, {"amount", 1000},
                            {"updatedByUser", null}};
    // Invoice and estimate columns kept unchanged, including stamp and the footer text.
    const QVariantMap adjusted{{"stamp", 10}, {"paymentMode", "Espèce"}, {"timbre", "1"}, {"taxes_G", 0},
                               {"discount", 0}, {"commission", 0}, {"footerText", "Mille dix virgule zéro zéro"}};

    const QVariantMap invoice = sourceHeader(DocumentKind::Invoice);
    // A paid invoice's copy owes its total again: m_reste = total_p 1010, m_verse 0, no due or
    // paid date.
    QTest::newRow("paid invoice owes its whole total again")
        << DocumentKind::Invoice << invoice
        << with(with(with(sales, adjusted), today),
                {{"client", "L'Oasis"}, {"total_p", 1010}, {"m_reste", 1010}, {"m_verse", 0},
                 {"etat", "Non payé"}, {"dueDate", null}, {"paidAt", null}});
    // With total_p and footerText missing, the copy must recompute 1000 + stamp 10 = 1010 and
    // write the words rules::documentWords gives for it. Only these keys are checked.
    QTest::newRow("invoice without a total to pay")
        << DocumentKind::Invoice << with(invoice, {{"total_p", null}, {"footerText", null}, {"etat", "PART PAYÉE"}})
        << QVariantMap{{"total_p", 1010}, {"m_reste", 1010}, {"m_verse", 0},
                       {"footerText", rules::documentWords(1010)}, {"etat", "Non payé"}};
    // The estimate's copy keeps its total_p of 1010 and starts "Normal".
    QTest::newRow("converted estimate keeps its total to pay")
        << DocumentKind::Estimate << sourceHeader(DocumentKind::Estimate)
        << with(with(with(sales, adjusted), today), {{"Client", "L'Oasis"}, {"total_p", 1010}, {"etat", "Normal"}});
    // With total_p and stamp missing, the copy takes total_p from amount 1200 and writes stamp 0.
    // The footer "Mot" is kept as it was.
    QTest::newRow("delivery note: total is its amount, no stamp")
        << DocumentKind::DeliveryNote
        << with(sourceHeader(DocumentKind::DeliveryNote), {{"total_p", null}, {"stamp", null}, {"footerText", "Mot"}})
        << QVariantMap{{"clientId", 4}, {"Client", "L'Oasis"}, {"headerText", "Livraison sous huit jours"},
                       {"amountHT", 1000}, {"totalTVA", 190}, {"taxes", 10}, {"amount", 1200},
                       {"total_p", 1200}, {"stamp", 0}, {"footerText", "Mot"}, {"etat", "Normal"}};
    // headerText "Urgent" is not carried over and must be NULL.
    QTest::newRow("converted order keeps its amount")
        << DocumentKind::PurchaseOrder << sourceHeader(DocumentKind::PurchaseOrder)
        << QVariantMap{{"supplierId", 6}, {"nom_fournisseur", "Sarl Atlas"}, {"products", "3 articles"},
                       {"amountHT", 600}, {"etat", "Normal"}, {"headerText", null}};
    // Unlike an invoice, the expense copy gets today as its due date. m_reste is reset to the
    // whole amount of 1190.
    QTest::newRow("part-paid expense owes its whole amount again")
        << DocumentKind::Expense << sourceHeader(DocumentKind::Expense)
        << with(today, {{"description", "Fournitures"}, {"supplierId", 6}, {"nom_fournisseur", "Sarl Atlas"},
                        {"expenseType", "Achat"}, {"amountHT", 1000}, {"tva", 19}, {"total_tva", 190},
                        {"amount", 1190}, {"m_reste", 1190}, {"m_verse", 0}, {"etat", "Non payé"},
                        {"dueDate", kStamp}, {"paidAt", null}});
    // A missing supplier stays missing; the copy still owes 1190.
    QTest::newRow("expense without supplier")
        << DocumentKind::Expense
        << with(sourceHeader(DocumentKind::Expense), {{"supplierId", null}, {"nom_fournisseur", null}})
        << QVariantMap{{"supplierId", null}, {"nom_fournisseur", null}, {"m_reste", 1190}};
}

void TestCopies::duplicateHeader()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QVariantMap, source);
    QFETCH(QVariantMap, expected);
    seedSource(kind, source, 0);

    const DocumentCopy copy = rules::DuplicateDocument(db(), kind, kSource, "1", kNow);

    const QVariantMap stored = row(rules::kindInfo(kind).headerTable, copy.id);
    QVERIFY2(mismatches(stored, expected).isEmpty(), qPrintable(mismatches(stored, expected)));
}

// The four conversions: the new document's header, the source's state after, and a second try.
void TestCopies::conversion_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<DocumentKind>("sourceKind");
    QTest::addColumn<QVariantMap>("source");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QVariantMap>("expected");
    QTest::addColumn<QString>("sourceState");

    // Creation stamps every conversion writes from kNow.
    const QVariantMap created{{"createDate", kStamp}, {"createdAt", kStamp}, {"updatedAt", kStamp}};
    // Shared by both routes to an invoice: due today, nothing paid, in profile 1, with headerText
    // and updatedByUser dropped.
    const QVariantMap invoiceStart = with(created, {{"dueDate", kStamp}, {"m_verse", 0}, {"etat", "Non payé"},
                                                    {"J", "7"}, {"M", "3"}, {"A", "2025"},
                                                    {"profileId", 1}, {"headerText", null},
                                                    {"updatedByUser", null}, {"paidAt", null}});

    // A conversion needs etat "Normal", so the converted source from sourceHeader is reset.
    const QVariantMap estimate = with(sourceHeader(DocumentKind::Estimate), {{"etat", "Normal"}});
    // 1000 + stamp 10 = total_p 1010, all still owed. statementId points back at the estimate,
    // which must end "Converti".
    QTest::newRow("cash estimate 1000 + stamp 10")
        << Op::ToInvoice << DocumentKind::Estimate << estimate << "FAC0001/25"
        << with(invoiceStart, {{"clientId", 4}, {"client", "L'Oasis"}, {"amountHT", 840.34},
                               {"totalTVA", 159.66}, {"amount", 1000}, {"taxes", 0}, {"stamp", 10},
                               {"total_p", 1010}, {"m_reste", 1010}, {"paymentMode", "Espèce"},
                               {"timbre", "1"}, {"taxes_G", 0}, {"discount", 0}, {"commission", 0},
                               {"footerText", "Mille dix virgule zéro zéro"}, {"statementId", kSource},
                               {"id_livraison", null}})
        << "Converti";
    // A missing total_p is recomputed as 1010, with the footer written by
    // rules::documentWords(1010).
    QTest::newRow("estimate whose total was never computed")
        << Op::ToInvoice << DocumentKind::Estimate
        << with(estimate, {{"total_p", null}, {"footerText", null}}) << "FAC0001/25"
        << QVariantMap{{"total_p", 1010}, {"m_reste", 1010}, {"footerText", rules::documentWords(1010)}}
        << "Converti";

    // Reset to 1000 HT + 190 TVA = 1190, with no taxes.
    const QVariantMap delivery = with(sourceHeader(DocumentKind::DeliveryNote),
                                      {{"etat", "Normal"}, {"taxes", 0}, {"amount", 1190}, {"total_p", 1190}});
    // From a delivery note the invoice is "A terme", with no stamp and no timbre. Its footer is
    // the words for 1190, and id_livraison points back.
    QTest::newRow("delivery note of 1190")
        << Op::ToInvoice << DocumentKind::DeliveryNote << delivery << "FAC0001/25"
        << with(invoiceStart, {{"clientId", 4}, {"client", "L'Oasis"}, {"amountHT", 1000}, {"totalTVA", 190},
                               {"amount", 1190}, {"taxes", 0}, {"stamp", 0}, {"total_p", 1190},
                               {"m_reste", 1190}, {"paymentMode", "A terme"}, {"taxes_G", 0},
                               {"discount", 0}, {"commission", 0}, {"footerText", rules::documentWords(1190)},
                               {"id_livraison", kSource}, {"statementId", null}, {"timbre", null}})
        << "Converti";

    // The invoice is not marked; generating twice makes two delivery notes.
    QTest::newRow("delivery note of a paid cash invoice")
        << Op::ToDeliveryNote << DocumentKind::Invoice
        << with(sourceHeader(DocumentKind::Invoice), {{"taxes", 12}}) << "BDL0001/25"
        << with(created, {{"clientId", 4}, {"Client", "L'Oasis"}, {"amountHT", 840.34}, {"totalTVA", 159.66},
                          {"amount", 1000}, {"taxes", 12}, {"total_p", 1000}, {"stamp", 0}, {"etat", "Normal"},
                          {"facture_id", kSource}, {"profileId", 1}, {"footerText", null},
                          {"headerText", null}, {"discount", null}})
        << "Payé";

    // An open order of 1500 HT.
    const QVariantMap order = with(sourceHeader(DocumentKind::PurchaseOrder), {{"etat", "Normal"}, {"amountHT", 1500}});
    // Shared by both order rows: due today, empty description, no TVA, nothing paid, linked back
    // by id_commande.
    const QVariantMap expenseStart = with(created, {{"dueDate", kStamp}, {"description", ""}, {"supplierId", 6},
                                                    {"nom_fournisseur", "Sarl Atlas"}, {"tva", 0},
                                                    {"total_tva", 0}, {"expenseType", "Achat"}, {"m_verse", 0},
                                                    {"etat", "Non payé"}, {"id_commande", kSource},
                                                    {"J", "7"}, {"M", "3"}, {"A", "2025"}, {"profileId", 1},
                                                    {"paidAt", null}});
    // amount, m_reste and amountHT all take the order's 1500.
    QTest::newRow("order of 1500")
        << Op::ToExpense << DocumentKind::PurchaseOrder << order << "DEP01"
        << with(expenseStart, {{"amount", 1500}, {"m_reste", 1500}, {"amountHT", 1500}}) << "Converti";
    // A missing amountHT becomes 0 in every amount column.
    QTest::newRow("order without lines")
        << Op::ToExpense << DocumentKind::PurchaseOrder << with(order, {{"amountHT", null}}) << "DEP01"
        << with(expenseStart, {{"amount", 0}, {"m_reste", 0}, {"amountHT", 0}}) << "Converti";
}

void TestCopies::conversion()
{
    QFETCH(Op, op);
    QFETCH(DocumentKind, sourceKind);
    QFETCH(QVariantMap, source);
    QFETCH(QString, reference);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, sourceState);
    // Orders are seeded without lines because the expense they become has no line table. Every
    // other source gets 3 lines.
    const int lineCount = sourceKind == DocumentKind::PurchaseOrder ? 0 : 3;
    seedSource(sourceKind, source, lineCount);
    const DocumentKind target = targetOf(op, sourceKind);

    const std::optional<DocumentCopy> copy = run(db(), op, sourceKind, kSource, "1");

    QVERIFY(copy);
    QCOMPARE(copy->kind, target);
    // The target table starts empty, so id and No are both 1.
    QCOMPARE(copy->id, qint64(1));
    QCOMPARE(copy->No, qint64(1));
    QCOMPARE(copy->reference, reference);
    QCOMPARE(copy->lineCount, lineCount);
    const QVariantMap stored = row(rules::kindInfo(target).headerTable, copy->id);
    QVERIFY2(mismatches(stored, expected).isEmpty(), qPrintable(mismatches(stored, expected)));
    // The source's etat after the call: "Converti", or still "Payé" for an invoice given a
    // delivery note.
    QCOMPARE(row(rules::kindInfo(sourceKind).headerTable, kSource).value("etat").toString(), sourceState);
    if (lineCount > 0)
        QCOMPARE(lines(target, copy->id).size(), lineCount);

    // A second press of a stale menu converts nothing; a delivery note can be generated again.
    const QStringList before = snapshot();
    const std::optional<DocumentCopy> again = run(db(), op, sourceKind, kSource, "1");
    // A "Converti" source must refuse the second call and write nothing. The invoice is not
    // marked, so a second delivery note is written with id 2, linked to the same invoice.
    if (sourceState == "Converti") {
        QVERIFY(!again);
        QCOMPARE(snapshot(), before);
    } else {
        QVERIFY(again);
        QCOMPARE(again->id, qint64(2));
        QCOMPARE(row(rules::kindInfo(target).headerTable, again->id).value("facture_id").toLongLong(), kSource);
    }
}

// Conversions number in the profile they write to: the first of the profile even when others
// have documents, else after the profile's largest number (F = 9 gives 0010, DEP010).
void TestCopies::numberingInTheProfile_data()
{
    // Each row puts one document of the target kind, id 20 and No 9, into otherProfile, then
    // converts into profile 1.
    QTest::addColumn<Op>("op");
    QTest::addColumn<DocumentKind>("sourceKind");
    QTest::addColumn<int>("otherProfile");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QString>("reference");

    // Each conversion route with its expected references for No 1 and No 10.
    const struct
    {
        Op op;
        DocumentKind kind;
        const char *name, *first, *tenth;
    } routes[] = {
        {Op::ToInvoice, DocumentKind::Estimate, "estimate", "FAC0001/25", "FAC0010/25"},
        {Op::ToInvoice, DocumentKind::DeliveryNote, "delivery note", "FAC0001/25", "FAC0010/25"},
        {Op::ToDeliveryNote, DocumentKind::Invoice, "invoice", "BDL0001/25", "BDL0010/25"},
        {Op::ToExpense, DocumentKind::PurchaseOrder, "order", "DEP01", "DEP010"},
    };
    for (const auto &r : routes) {
        // The document in profile 2 does not count, so profile 1 starts at No 1.
        QTest::addRow("%s: first of the profile", r.name) << r.op << r.kind << 2 << qint64(1) << QString(r.first);
        // The document is in profile 1 itself, so the new one is No 10.
        QTest::addRow("%s: after 9", r.name) << r.op << r.kind << 1 << qint64(10) << QString(r.tenth);
    }
}

void TestCopies::numberingInTheProfile()
{
    QFETCH(Op, op);
    QFETCH(DocumentKind, sourceKind);
    QFETCH(int, otherProfile);
    seedSource(sourceKind, with(sourceHeader(sourceKind), {{"etat", "Normal"}}), 1);
    const DocumentKind target = targetOf(op, sourceKind);
    // Documents of the target kind: the largest id of all (20, in profile otherProfile) has No 9.
    insert(rules::kindInfo(target).headerTable, {{"id", 20}, {"No", 9}, {"profileId", otherProfile}, {"reference", "x"}});

    // The target profile is always "1".
    const std::optional<DocumentCopy> copy = run(db(), op, sourceKind, kSource, "1");

    QVERIFY(copy);
    // The id continues over all profiles: 20 + 1 = 21, wherever document 20 is.
    QCOMPARE(copy->id, qint64(21));
    QTEST(copy->No, "no");
    QTEST(copy->reference, "reference");
    // The stored header must agree with the No and reference returned.
    const QVariantMap stored = row(rules::kindInfo(target).headerTable, 21);
    QCOMPARE(stored.value("no").toLongLong(), copy->No);
    QCOMPARE(stored.value("reference").toString(), copy->reference);
}

// Line ids continue from the largest line id of the whole line table, one per line, in the
// source's order; an empty line table starts at 1.
void TestCopies::lineIdsContinue_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<DocumentKind>("sourceKind");
    QTest::addColumn<int>("largest");

    // Rows with 41 seed existing target lines. Rows with 0 leave the target line table empty, so
    // copied lines must be 1, 2, 3.
    QTest::newRow("estimate, largest line 41") << Op::ToInvoice << DocumentKind::Estimate << 41;
    QTest::newRow("delivery note, largest line 41") << Op::ToInvoice << DocumentKind::DeliveryNote << 41;
    QTest::newRow("invoice, largest line 41") << Op::ToDeliveryNote << DocumentKind::Invoice << 41;
    QTest::newRow("estimate, no invoice line yet") << Op::ToInvoice << DocumentKind::Estimate << 0;
    QTest::newRow("invoice, no delivery line yet") << Op::ToDeliveryNote << DocumentKind::Invoice << 0;
}

void TestCopies::lineIdsContinue()
{
    QFETCH(Op, op);
    QFETCH(DocumentKind, sourceKind);
    QFETCH(int, largest);
    seedSource(sourceKind, with(sourceHeader(sourceKind), {{"etat", "Normal"}}), 3);
    const DocumentKind target = targetOf(op, sourceKind);
    if (largest > 0) {
        // An invoice line of another document, and one of a lower id written after it.
        insert(rules::kindInfo(target).lineTable, {{"id", largest}, {rules::kindInfo(target).lineLink, 30}});
        // Written after 41, so a next id taken from the last row written would give 3. The test
        // expects the largest id + 1 (42).
        insert(rules::kindInfo(target).lineTable, {{"id", 2}, {rules::kindInfo(target).lineLink, 30}});
    }

    const std::optional<DocumentCopy> copy = run(db(), op, sourceKind, kSource, "1");

    QVERIFY(copy);
    const QList<QVariantMap> copied = lines(target, copy->id);
    const QList<QVariantMap> original = lines(sourceKind, kSource);
    QCOMPARE(copied.size(), 3);
    QCOMPARE(original.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Expected ids largest + 1 to largest + 3 in source order, e.g. 42, 43, 44, or 1, 2, 3 for
        // an empty table.
        QVariantMap wanted{{"id", largest + 1 + i}, {rules::kindInfo(target).lineDate, kStamp}};
        for (const QString &column : lineColumnsCopied(target))
            wanted.insert(column, original.at(i).value(column.toLower()));
        QVERIFY2(mismatches(copied.at(i), wanted).isEmpty(), qPrintable(mismatches(copied.at(i), wanted)));
    }
}

// A conversion needs a "Normal" source; a source that does not exist is an error. Neither writes.
void TestCopies::refused_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<DocumentKind>("sourceKind");
    QTest::addColumn<QVariant>("state"); // the source's etat; "missing": no source at all

    // Each row either seeds a source whose etat bars conversion, or seeds nothing ("missing").
    QTest::newRow("converted estimate") << Op::ToInvoice << DocumentKind::Estimate << QVariant("Converti");
    QTest::newRow("converted delivery note") << Op::ToInvoice << DocumentKind::DeliveryNote << QVariant("Converti");
    QTest::newRow("converted order") << Op::ToExpense << DocumentKind::PurchaseOrder << QVariant("Converti");
    // An empty etat is refused like any other state that is not "Normal".
    QTest::newRow("order without state") << Op::ToExpense << DocumentKind::PurchaseOrder << QVariant();
    // The state check is case-sensitive: "normal" is refused.
    QTest::newRow("estimate state in other case") << Op::ToInvoice << DocumentKind::Estimate << QVariant("normal");
    // A source that does not exist must throw, not return an empty optional.
    QTest::newRow("missing estimate") << Op::ToInvoice << DocumentKind::Estimate << QVariant("missing");
    QTest::newRow("missing order") << Op::ToExpense << DocumentKind::PurchaseOrder << QVariant("missing");
    QTest::newRow("missing invoice") << Op::ToDeliveryNote << DocumentKind::Invoice << QVariant("missing");
    // Duplicating a source that does not exist throws for every kind.
    for (const auto &k : kKinds)
        QTest::addRow("missing %s to duplicate", k.name) << Op::Duplicate << k.kind << QVariant("missing");
}

void TestCopies::refused()
{
    QFETCH(Op, op);
    QFETCH(DocumentKind, sourceKind);
    QFETCH(QVariant, state);
    // "missing" is a sentinel of this table, never stored as an etat.
    const bool missing = state == QVariant("missing");
    if (!missing)
        seedSource(sourceKind, with(sourceHeader(sourceKind), {{"etat", state}}), 2);
    const QStringList before = snapshot();

    // A missing source must throw db::Error. An existing but barred one must return an empty
    // optional.
    if (missing)
        QVERIFY_THROWS_EXCEPTION(db::Error, run(db(), op, sourceKind, kSource, "1"));
    else
        QVERIFY(!run(db(), op, sourceKind, kSource, "1"));
    // Neither path may leave a transaction open.
    QVERIFY(!db().inTransaction());
    QCOMPARE(snapshot(), before);
}

// A failure after part of the copy was written (the second line, or the source's mark) leaves
// no trace: no header, no line, the source unchanged.
void TestCopies::failureLeavesTheDatabaseAsItWas_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<DocumentKind>("sourceKind");
    QTest::addColumn<QString>("trigger");

    // Aborts an insert into the line table when the same document already has a line there, so the
    // first copied line passes and the second fails. %1 is the line table, %2 its link column.
    const QString secondLine = QStringLiteral(
        "CREATE TRIGGER halfway BEFORE INSERT ON %1 WHEN "
        "(SELECT count(*) FROM %1 WHERE %2 = NEW.%2) >= 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Aborts any update of the table, i.e. the step that marks the source converted.
    const QString mark = QStringLiteral(
        "CREATE TRIGGER halfway BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto lineTrigger = [&](DocumentKind kind) {
        return secondLine.arg(rules::kindInfo(kind).lineTable, rules::kindInfo(kind).lineLink);
    };

    // Every kind with lines is duplicated until its second line fails.
    for (const auto &k : kKinds) {
        if (k.kind == DocumentKind::Expense)
            continue;
        QTest::addRow("duplicate %s: second line", k.name) << Op::Duplicate << k.kind << lineTrigger(k.kind);
    }
    // An expense has no line: its copy fails at its one row.
    QTest::newRow("duplicate expense: header")
        << Op::Duplicate << DocumentKind::Expense
        << "CREATE TRIGGER halfway AFTER INSERT ON Expenses BEGIN SELECT RAISE(ABORT, 'refused'); END";
    // Estimate to invoice fails on the invoice line table.
    QTest::newRow("estimate: second line") << Op::ToInvoice << DocumentKind::Estimate << lineTrigger(DocumentKind::Invoice);
    QTest::newRow("estimate: its mark") << Op::ToInvoice << DocumentKind::Estimate << mark.arg("Estimates");
    QTest::newRow("delivery note: second line")
        << Op::ToInvoice << DocumentKind::DeliveryNote << lineTrigger(DocumentKind::Invoice);
    QTest::newRow("delivery note: its mark") << Op::ToInvoice << DocumentKind::DeliveryNote << mark.arg("Deliveries");
    QTest::newRow("invoice: second line")
        << Op::ToDeliveryNote << DocumentKind::Invoice << lineTrigger(DocumentKind::DeliveryNote);
    // An order becomes an expense without lines, so only its mark can fail.
    QTest::newRow("order: its mark") << Op::ToExpense << DocumentKind::PurchaseOrder << mark.arg("orders");
}

void TestCopies::failureLeavesTheDatabaseAsItWas()
{
    QFETCH(Op, op);
    QFETCH(DocumentKind, sourceKind);
    QFETCH(QString, trigger);
    // Sources are "Normal" so conversions get past the state check, with 3 lines so the line
    // trigger fires.
    seedSource(sourceKind, with(sourceHeader(sourceKind), {{"etat", "Normal"}}), 3);
    // Created after seeding: with the line trigger on the source's own table, inserting three
    // source lines for kSource would otherwise fail.
    db().execute(trigger);
    // Taken with the trigger in place, so the comparison covers only the rules call.
    const QStringList before = snapshot();

    QVERIFY_THROWS_EXCEPTION(db::Error, run(db(), op, sourceKind, kSource, "1"));

    QVERIFY(!db().inTransaction());
    QCOMPARE(snapshot(), before);
    // The same copy goes through once the failure is gone.
    db().execute("DROP TRIGGER halfway");
    // The copy must succeed now; the failed attempt left nothing behind that would block it.
    QVERIFY(run(db(), op, sourceKind, kSource, "1"));
}

void TestCopies::misuse()
{
    // A paid invoice with one line, the source for both calls.
    seedSource(DocumentKind::Invoice, sourceHeader(DocumentKind::Invoice), 1);
    const QStringList before = snapshot();
    // An invoice is not a valid source for ConvertToInvoice.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             rules::ConvertToInvoice(db(), DocumentKind::Invoice, kSource, "1", kNow));
    // A profile of only a blank must be refused before anything is written.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             rules::DuplicateDocument(db(), DocumentKind::Invoice, kSource, " ", kNow));
    // Neither refusal may change any table.
    QCOMPARE(snapshot(), before);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(TestCopies)
#include "tst_copies.moc"
