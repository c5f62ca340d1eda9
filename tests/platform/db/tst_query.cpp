/*
 * Tests db::Connection and db::Query against a per-test copy of a seeded SQLite file, covering
 * connection hooks, SQL text and parameters, column names in joins, cursor moves, writes through
 * post and remove, in-memory filters, date storage, reading rows on demand and change reports on
 * refresh. initTestCase builds one seeded file from the schema script and kSeed. init copies that
 * file into a fresh temporary directory and opens m_db on the copy, and cleanup closes it before
 * the directory goes. The helpers query, write, stored, column and errorOf are shared by every
 * test: query builds datasets on m_db, write changes the file, and stored and column read back
 * what the file or the dataset holds.
 */
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Filter.h"
#include "db/Query.h"
#include "db/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using db::Query;

namespace {

// Reads the schema SQL from the source tree as UTF-8. The path joins the compile-time source
// directory macro to a relative path by literal concatenation, so the macro must expand to a
// string literal.
QString schemaScript()
{
    QFile schema(QStringLiteral(TARVENTO_SOURCE_DIR "/shell/schema.sql"));
    // No test can run without the schema, so qFatal ends the whole run instead of failing a single
    // test.
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("the repository's shell/schema.sql is missing");
    return QString::fromUtf8(schema.readAll());
}

// Rows every test starts from. Invoice 1 and 4 have no lines; profile 10 is there so that a
// LIKE on "1" can wrongly find it; `mixed` has no declared type so ids keep the type they were
// written with (7 as a number, '7' as a text).
const char *const kSeed = R"(
INSERT INTO profiles (id, name, rc, selected) VALUES (1, 'Société Un', 'RC-P1', 'Oui');
INSERT INTO profiles (id, name, rc, selected) VALUES (2, 'Société Deux', 'RC-P2', 'Non');
INSERT INTO profiles (id, name, rc, selected) VALUES (10, 'Société Dix', 'RC-P10', 'Non');
INSERT INTO clients (id, name, code, address, rc, createdAt, updatedAt)
    VALUES (1, 'Amine', 'A', 'Alger', 'RC-A', '2024-01-01 08:00:00', '2024-01-01 08:00:00');
INSERT INTO clients (id, name, code, address, rc, createdAt, updatedAt)
    VALUES (2, 'Bouzid', 'A', 'Oran', 'RC-B', '2024-01-02 08:00:00', '2024-01-02 08:00:00');
INSERT INTO clients (id, name, code, address, rc, createdAt, updatedAt)
    VALUES (3, 'L''Oasis', 'B', 'Blida', 'RC-C', '2024-01-03 08:00:00', '2024-01-03 08:00:00');
INSERT INTO Invoices (id, No, profileId, reference, amount, etat, createDate, clientId)
    VALUES (1, 1, 1, 'FAC0001', 100, 'Non payé', '2023-12-31 23:59:59', 1);
INSERT INTO Invoices (id, No, profileId, reference, amount, etat, createDate, clientId)
    VALUES (2, 2, 1, 'FAC0002', 200, 'PART PAYÉE', '2024-01-01 00:00:00', 2);
INSERT INTO Invoices (id, No, profileId, reference, amount, etat, createDate, clientId)
    VALUES (3, 3, 1, 'FAC0003', 300, 'Payé', '2024-01-15 10:00:00', 1);
INSERT INTO Invoices (id, No, profileId, reference, amount, etat, createDate, clientId)
    VALUES (4, 1, 10, 'FAC0001', 400, 'non payé', '2024-01-31 23:59:59', 1);
INSERT INTO Invoices (id, No, profileId, reference, amount, etat, createDate, clientId)
    VALUES (5, 1, 2, 'FAC0001', 500, 'Annulée', '2024-02-01 00:00:00', 3);
INSERT INTO InvoiceProducts (id, label, invoice_id) VALUES (11, 'Produit A', 3);
INSERT INTO InvoiceProducts (id, label, invoice_id) VALUES (12, 'Produit B', 3);
INSERT INTO InvoiceProducts (id, label, invoice_id) VALUES (13, 'Produit C', 2);
INSERT INTO relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) VALUES (1, 1, 1, 'TVA', 19, 5);
INSERT INTO relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) VALUES (2, 1, 2, 'TAP', 2, 0.5);
INSERT INTO relation_pro (id_relation, id_produit, id_taxes, label, valeur, total_taxes) VALUES (3, 2, 1, 'TVA', 19, 10);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('essai', 'name', 'Nom', 100, '1', 1);
INSERT INTO tables_ (table_name, colums, label, size, etat, n_) VALUES ('essai', 'name', 'Nom', 100, '1', 1);
CREATE TABLE mixed (id, label TEXT);
INSERT INTO mixed VALUES (7, 'number');
INSERT INTO mixed VALUES ('7', 'text');
INSERT INTO mixed VALUES (70, 'seventy');
INSERT INTO mixed VALUES (8, 'eight');
CREATE TABLE coded (id TEXT, label TEXT);
INSERT INTO coded VALUES ('7', 'seven');
INSERT INTO coded VALUES ('007', 'zeros');
INSERT INTO coded VALUES ('7.0', 'decimal');
)";

// SELECT * over four joined tables repeats the columns id, name and rc, which makes this statement
// the case for the renaming rules. Because the joins are inner, only invoices with lines give
// rows.
const QString kReportJoin = QStringLiteral(
    "SELECT * FROM invoices INNER JOIN invoiceProducts ON invoices.id = invoiceProducts.invoice_id "
    "INNER JOIN clients ON invoices.clientId = clients.id "
    "INNER JOIN profiles ON invoices.profileId = profiles.id");

// A column of the visible rows, as text, without moving the cursor.
QStringList column(const Query &q, const QString &field)
{
    QStringList out;
    // fieldIndex throws db::Error for an unknown name, so a misspelt field fails the calling test.
    // An empty dataset gives an empty list because the loop never runs.
    const int index = q.fieldIndex(field);
    // Goes by row index up to recordCount, which counts only the rows a filter leaves visible.
    for (int row = 0; row < q.recordCount(); ++row)
        out << q.valueAt(row, index).toString();
    return out;
}

// Runs work and turns a db::Error into its text. When nothing is thrown it returns an empty
// string, and any other exception type passes through and fails the test.
QString errorOf(const std::function<void()> &work)
{
    try {
        work();
    } catch (const db::Error &e) {
        return e.text();
    }
    return QString();
}

} // namespace

// Private slots run in declaration order. QtTest calls init before each test and cleanup after it,
// and a slot with a matching _data slot runs once per data row.
class TestQuery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void openingMissingFileFails();
    void substring_data();
    void substring();
    void connectHandlersRun();

    void severalLinesOfSql();
    void profileParameter_data();
    void profileParameter();
    void parametersBoundAsTextAndKept();

    void reportJoinRenamesRepeatedColumns();

    void cursorWalk();
    void fieldsByNameInAnyCase();

    void insertPostReadsStoredTypes();
    void editPostKeepsOtherColumns();
    void cancelDiscards();
    void removeDeletesCurrentRow();
    void tableWithoutKey();
    void tableKeyedByOtherColumn();
    void updateTableSetByHand();
    void requiredColumns_data();
    void requiredColumns();
    void readOnlyResults_data();
    void readOnlyResults();

    void filters_data();
    void filters();
    void quoteInStatement();
    void filterOverUnknownColumn();
    void filterSurvivesReopen();
    void pendingRowOnSwitchRefreshMove_data();
    void pendingRowOnSwitchRefreshMove();
    void refreshKeepsCursorOnSameRow();
    void editOnEmptyDatasetStartsNewRow_data();
    void editOnEmptyDatasetStartsNewRow();
    void postedRowLeavingFilterLeavesView();

    void dateTimesStoredAsText_data();
    void dateTimesStoredAsText();

    void rowsReadWhenRead();
    void blobsReadWhenRead_data();
    void blobsReadWhenRead();
    void reopenReadsAgainOnlyAfterAChange_data();
    void reopenReadsAgainOnlyAfterAChange();
    void readRowsGivesWhatValueAtGives_data();
    void readRowsGivesWhatValueAtGives();
    void refreshTellsTheRowsThatChanged_data();
    void refreshTellsTheRowsThatChanged();
    void refreshAfterSqliteRolledBackByItself();
    void refreshAfterARefusedWrite();
    void inserterAddsRowsWithoutReadingThem();
    void rowTestsWhileAScanReads();

private:
    // Returns the first column of the first row through the test's own connection, to check what
    // really reached the file.
    QVariant stored(const QString &sql) { return m_db->scalar(sql); }
    // Runs statements separated by ';' on the file: through the test's connection, through
    // another one ("other: ..."), or in a transaction then rolled back ("rollback: ...").
    void write(const QString &change)
    {
        // "other: " is 7 characters long. The second connection opens the same file path and
        // closes when it leaves scope, so m_db sees the write as made elsewhere. Its text goes in
        // whole and is not split on ';'.
        if (change.startsWith("other: ")) {
            db::Connection other;
            other.setDatabaseName(m_db->databaseName());
            other.open();
            other.execute(change.mid(7));
            return;
        }
        // "rollback: " is 10 characters long. The optional holds a Transaction only for that
        // prefix, and the Transaction lives until the function returns, after every statement has
        // run.
        const bool rolledBack = change.startsWith("rollback: ");
        std::optional<db::Transaction> transaction;
        if (rolledBack)
            transaction.emplace(*m_db);
        // SkipEmptyParts drops the piece after a trailing ';' and makes an empty change run
        // nothing. A ';' inside a quoted literal would split too, so the changes given here
        // contain none.
        for (const QString &statement : change.mid(rolledBack ? 10 : 0).split(';', Qt::SkipEmptyParts))
            m_db->execute(statement);
    }
    // Every dataset is named "q" and bound to the per-test connection. Its SQL is set here, before
    // the caller opens it.
    std::unique_ptr<Query> query(const QStringList &sql)
    {
        auto q = std::make_unique<Query>(*m_db, QStringLiteral("q"));
        q->setSql(sql);
        return q;
    }

    // Holds the seeded file for the whole run, while m_dir and m_db are replaced for each test.
    QTemporaryDir m_template;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Members are destroyed in reverse order, so declaring m_db after m_dir closes the connection
    // before the directory holding its file is removed, the same order cleanup uses.
    std::unique_ptr<db::Connection> m_db;
};

void TestQuery::initTestCase()
{
    QVERIFY(m_template.isValid());
    // Built once: the schema script followed by kSeed, written to seeded.db, which every init then
    // copies.
    db::Connection::createFromScript(m_template.filePath(QStringLiteral("seeded.db")),
                                     schemaScript() + QString::fromUtf8(kSeed));
}

// Every test writes: each starts from its own copy of the seeded file.
void TestQuery::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString path = m_dir->filePath(QStringLiteral("bddok.db"));
    // QFile::copy refuses to overwrite an existing file, so the fresh temporary directory is what
    // lets the copy succeed for every test.
    QVERIFY(QFile::copy(m_template.filePath(QStringLiteral("seeded.db")), path));
    m_db = std::make_unique<db::Connection>();
    m_db->setDatabaseName(path);
    m_db->open();
}

void TestQuery::cleanup()
{
    // The connection goes first so the file is closed before its directory is deleted.
    m_db.reset();
    m_dir.reset();
}

// --- Connection ----------------------------------------------------------------------------------

void TestQuery::openingMissingFileFails()
{
    // A name in the per-test directory that was never created.
    const QString missing = m_dir->filePath(QStringLiteral("absent.db"));
    db::Connection c;
    c.setDatabaseName(missing);
    // Opening must fail with a message naming the file, leave the connection closed, and not
    // create the file as a side effect.
    const QString message = errorOf([&] { c.open(); });
    QVERIFY(!message.isEmpty());
    QVERIFY2(message.contains(QStringLiteral("absent.db")), qPrintable(message));
    QVERIFY(!c.isOpen());
    QVERIFY(!QFileInfo::exists(missing));
}

void TestQuery::substring_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("expected");
    // SUBSTRING counts from 1. The accent rows show it counts characters rather than UTF-8 bytes:
    // 'Hélène' from 2 for 3 gives 'élè', although 'é' takes two bytes.
    QTest::newRow("first two") << "SELECT SUBSTRING('Amine', 1, 2)" << QVariant("Am");
    QTest::newRow("accents are one character") << "SELECT SUBSTRING('Hélène', 2, 3)" << QVariant("élè");
    QTest::newRow("leading accent") << "SELECT SUBSTRING('Élan', 1, 2)" << QVariant("Él");
    // A length that runs past the end is cut short, so 'ab' from 2 for 5 leaves 'b'. A start past
    // the end gives an empty text, and NULL in gives NULL out.
    QTest::newRow("past the end") << "SELECT SUBSTRING('ab', 2, 5)" << QVariant("b");
    QTest::newRow("start beyond text") << "SELECT SUBSTRING('ab', 4, 1)" << QVariant("");
    QTest::newRow("null text") << "SELECT SUBSTRING(NULL, 1, 2)" << QVariant();
    // Profile 2's name starts with 'So', which upper-cases to 'SO'. The trailing ';' must be
    // accepted by scalar.
    QTest::newRow("start-up query")
        << "SELECT UPPER(SUBSTRING(name, 1, 2)) AS FirstTwoCharacters FROM profiles WHERE id = 2;"
        << QVariant("SO");
}

void TestQuery::substring()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, expected);
    const QVariant got = stored(sql);
    // Null-ness is compared on its own because toString gives an empty text for both a null
    // QVariant and an empty string. Without it the 'null text' and 'start beyond text' rows could
    // not be told apart.
    QCOMPARE(got.isNull(), expected.isNull());
    QCOMPARE(got.toString(), expected.toString());
}

void TestQuery::connectHandlersRun()
{
    db::Connection c;
    QStringList calls;
    // The connection is given no file name. beforeConnect must run before the open so that the
    // name it sets is the one opened, here the per-test copy that m_db also holds open.
    c.beforeConnect = [&](db::Connection &self) {
        calls << QStringLiteral("before");
        self.setDatabaseName(m_dir->filePath(QStringLiteral("bddok.db")));
    };
    // afterConnect runs on the open connection, so it can already execute SQL.
    c.afterConnect = [&](db::Connection &self) {
        calls << QStringLiteral("after");
        self.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Item (ShopItem  TEXT NOT NULL)"));
    };
    c.open();
    QCOMPARE(calls, QStringList({"before", "after"}));
    QCOMPARE(c.scalar("select count(*) from sqlite_master where name = 'Item'").toInt(), 1);
    c.close();
    c.open(); // the table already there: nothing fails
    // Both handlers run again on each open: two calls per open, four in all.
    QCOMPARE(calls.size(), 4);
}

// --- SQL and parameters --------------------------------------------------------------------------

void TestQuery::severalLinesOfSql()
{
    // setSql joins the lines with '\n' and drops those that are empty or only spaces.
    auto q = query({"select * from clients", "", "   ", "order by id desc"});
    QCOMPARE(q->sql(), QStringLiteral("select * from clients\norder by id desc"));
    q->open();
    QCOMPARE(column(*q, "id"), QStringList({"3", "2", "1"}));
    // A plain single-table select lets the dataset name the table it writes to.
    QCOMPARE(q->updateTable(), QStringLiteral("clients"));

    // One text with line breaks reads the same.
    q->setSql(QStringLiteral("SELECT *\n\nFROM taxes"));
    // Blank lines inside a single text are dropped the same way.
    QCOMPARE(q->sql(), QStringLiteral("SELECT *\nFROM taxes"));
    q->open();
    QCOMPARE(q->updateTable(), QStringLiteral("taxes"));
}

void TestQuery::profileParameter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("ids");
    // Invoices 1 to 3 have profile 1, invoice 4 has profile 10 and invoice 5 has profile 2. LIKE
    // with no wildcard must match '1' exactly, so invoice 4 stays out.
    QTest::newRow("1 is not 10") << "C" << QVariant("1") << QStringList{"1", "2", "3"};
    QTest::newRow("10") << "C" << QVariant("10") << QStringList{"4"};
    // Parameter names match in any letter case, with or without the leading colon.
    QTest::newRow("lower-case name") << "c" << QVariant("2") << QStringList{"5"};
    QTest::newRow("name with colon") << ":C" << QVariant("2") << QStringList{"5"};
    // A number is bound as its text, so 10 selects the same rows as '10'.
    QTest::newRow("number given") << "C" << QVariant(10) << QStringList{"4"};
    // An empty value matches no profileId. Setting a parameter the SQL does not use leaves :c
    // without a value, which also selects nothing.
    QTest::newRow("empty selects nothing") << "C" << QVariant("") << QStringList{};
    QTest::newRow("unset selects nothing") << "other" << QVariant("1") << QStringList{};
}

void TestQuery::profileParameter()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QStringList, ids);
    // The SQL spells the parameter :c in lower case, while the data rows set it as C, c, :C or
    // other.
    auto q = query({"select * from Invoices", "where profileid like :c", "order by id"});
    q->setParam(name, value);
    q->open();
    QCOMPARE(column(*q, "id"), ids);
}

void TestQuery::parametersBoundAsTextAndKept()
{
    // :v and :V are two parameters to sqlite; both take the one value.
    auto q = query({"select typeof(:v) as t, :V as v, typeof(:V) as t2"});
    // Setting V fills both spellings, and the value is bound as text. typeof gives 'text' for
    // both, and the value comes back as the QString "12", not as an integer.
    q->setParam("V", 12);
    q->open();
    QCOMPARE(q->value("t").toString(), QStringLiteral("text"));
    QCOMPARE(q->value("t2").toString(), QStringLiteral("text"));
    QCOMPARE(q->value("v"), QVariant(QStringLiteral("12")));

    auto invoices = query({"select * from Invoices", "where profileid like :c", "order by id"});
    invoices->setParam("C", "10");
    invoices->open();
    // Parameters survive close and open: the second open binds the same '10' again, and param
    // finds the value whatever the case of the name.
    invoices->close();
    invoices->open();
    QCOMPARE(invoices->param("c"), QVariant("10"));
    QCOMPARE(column(*invoices, "id"), QStringList{"4"});
}

// --- Joins -------------------------------------------------------------------------------------

void TestQuery::reportJoinRenamesRepeatedColumns()
{
    auto q = query({kReportJoin});
    q->open();
    // One row per line; invoices 1 and 4 have none.
    QCOMPARE(q->recordCount(), 3);
    QVERIFY(!column(*q, "id").contains("1"));
    QVERIFY(!column(*q, "id").contains("4"));

    QVERIFY(q->locate("id_1", 12));
    QCOMPARE(q->value("id").toInt(), 3);        // invoice
    QCOMPARE(q->value("id_1").toInt(), 12);     // line
    QCOMPARE(q->value("id_2").toInt(), 1);      // client
    QCOMPARE(q->value("id_3").toInt(), 1);      // profile
    QCOMPARE(q->text("name"), QStringLiteral("Amine"));
    QCOMPARE(q->text("name_1"), QStringLiteral("Société Un"));
    QCOMPARE(q->text("rc"), QStringLiteral("RC-A"));
    QCOMPARE(q->text("rc_1"), QStringLiteral("RC-P1"));
    QCOMPARE(q->text("label"), QStringLiteral("Produit B"));
    // Four tables have an id column, so the names run from id to id_3 and stop there.
    QVERIFY(!q->hasField("id_4"));

    QVERIFY(q->locate("id_1", 13));
    QCOMPARE(q->value("id_2").toInt(), 2);
    QCOMPARE(q->text("name"), QStringLiteral("Bouzid"));

    // Every name is unique whatever the letter case.
    QSet<QString> seen;
    // Lower-casing before counting catches a renamed column that would clash with another only by
    // letter case.
    for (const QString &f : q->fieldNames())
        seen.insert(f.toLower());
    QCOMPARE(seen.size(), q->fieldNames().size());
}

// --- Cursor and fields -------------------------------------------------------------------------

void TestQuery::cursorWalk()
{
    auto q = query({"select * from clients", "order by id"});
    q->open();
    QCOMPARE(q->recordCount(), 3);
    // After open the cursor is on the first row, so bof is already true.
    QVERIFY(q->bof());
    QVERIFY(!q->eof());

    QStringList walked;
    // next on the last row sets eof without moving, so the loop reads each row once.
    for (q->first(); !q->eof(); q->next())
        walked << q->text("id");
    QCOMPARE(walked, QStringList({"1", "2", "3"}));
    QCOMPARE(q->text("id"), QStringLiteral("3")); // next past the end stays on the last row

    // prior clears eof and moves back one row. A prior from the first row sets bof and stays where
    // it is.
    q->prior();
    QVERIFY(!q->eof());
    QCOMPARE(q->text("id"), QStringLiteral("2"));
    q->prior();
    q->prior();
    QVERIFY(q->bof());
    QCOMPARE(q->text("id"), QStringLiteral("1"));

    // last sets eof at once. recNo counts from 0, so the third row is 2.
    q->last();
    QVERIFY(q->eof());
    QCOMPARE(q->text("id"), QStringLiteral("3"));
    QCOMPARE(q->recNo(), 2);

    // Users has no seeded rows. An empty dataset is at both ends at once, and reading a field
    // gives null instead of an error.
    auto empty = query({"select * from Users"});
    empty->open();
    QCOMPARE(empty->recordCount(), 0);
    QVERIFY(empty->eof());
    QVERIFY(empty->bof());
    QVERIFY(empty->isNull("username"));
    empty->next();
    QVERIFY(empty->eof());
}

void TestQuery::fieldsByNameInAnyCase()
{
    // Field names match without regard to case. Ordered by id, invoice 1 comes first.
    auto q = query({"select * from Invoices", "order by id"});
    q->open();
    QCOMPARE(q->value("ETAT"), QVariant("Non payé"));
    QCOMPARE(q->value("Etat"), q->value("etat"));
    QCOMPARE(q->fieldIndex("ProfileID"), q->fieldIndex("profileId"));
    QVERIFY(q->hasField("CLIENTID"));

    // An unknown field throws db::Error, and its text names the field. The same holds for value,
    // for fieldIndex, and for setValue during an edit.
    const QString message = errorOf([&] { q->value("nosuchfield"); });
    QVERIFY2(message.contains("nosuchfield"), qPrintable(message));
    QVERIFY_THROWS_EXCEPTION(db::Error, q->fieldIndex("nosuchfield"));
    q->edit();
    QVERIFY_THROWS_EXCEPTION(db::Error, q->setValue("nosuchfield", 1));
}

// --- Writing -----------------------------------------------------------------------------------

void TestQuery::insertPostReadsStoredTypes()
{
    auto q = query({"select * from Invoices", "order by id"});
    q->open();
    // insert starts a pending row in the Insert state. The values are given as text and written on
    // post.
    q->insert();
    QCOMPARE(q->state(), Query::State::Insert);
    q->setValue("id", "6");
    q->setValue("profileId", "1");
    // Stored as the real 12.5, as the typeof check below shows. The row is read back from the
    // file, so value gives a double for amount and a 64-bit integer for id.
    q->setValue("amount", "12.50");
    q->setValue("reference", "FAC0004");
    q->post();
    QCOMPARE(q->state(), Query::State::Browse);
    QCOMPARE(q->recordCount(), 6);
    QCOMPARE(q->text("reference"), QStringLiteral("FAC0004")); // cursor on the new row

    // Read back with the column's type: numbers, not the texts that were set.
    QCOMPARE(q->value("amount").typeId(), int(QMetaType::Double));
    QCOMPARE(q->value("amount").toDouble(), 12.5);
    QCOMPARE(q->value("id").typeId(), int(QMetaType::LongLong));
    QCOMPARE(q->value("id").toLongLong(), 6);
    // etat was never set, so it stays null.
    QVERIFY(q->isNull("etat"));

    QCOMPARE(stored("select typeof(amount) || ' ' || amount from Invoices where id = 6").toString(),
             QStringLiteral("real 12.5"));
    // Five seeded invoices plus the new one make six.
    QCOMPARE(stored("select count(*) from Invoices").toInt(), 6);
}

void TestQuery::editPostKeepsOtherColumns()
{
    auto q = query({"select * from clients", "order by id"});
    q->open();
    // Moves to the second row, client 2.
    q->next();
    q->edit();
    // setValue takes the name in any case, and the new value shows before post.
    q->setValue("NAME", "Bouzid & fils");
    QCOMPARE(q->value("name"), QVariant("Bouzid & fils"));
    q->post();
    // The file row keeps every column that was not set, with email still null, and no other client
    // changes.
    QCOMPARE(stored("select name || '|' || code || '|' || address || '|' || rc || '|' || createdAt "
                    "|| '|' || ifnull(email, 'null') from clients where id = 2").toString(),
             QStringLiteral("Bouzid & fils|A|Oran|RC-B|2024-01-02 08:00:00|null"));
    QCOMPARE(stored("select group_concat(name, ',') from clients where id <> 2").toString(),
             QStringLiteral("Amine,L'Oasis"));
    QCOMPARE(q->text("name"), QStringLiteral("Bouzid & fils"));
}

void TestQuery::cancelDiscards()
{
    auto q = query({"select * from clients", "order by id"});
    q->open();
    // cancel restores the values read before the edit and returns to Browse.
    q->edit();
    q->setValue("name", "Changé");
    q->cancel();
    QCOMPARE(q->state(), Query::State::Browse);
    QCOMPARE(q->text("name"), QStringLiteral("Amine"));

    // Cancelling an insert drops the pending row. The count stays at 3 and the cursor is back on
    // the row it was on.
    q->insert();
    q->setValue("name", "Nouveau");
    q->cancel();
    QCOMPARE(q->recordCount(), 3);
    QCOMPARE(q->text("name"), QStringLiteral("Amine"));

    // Reopening reads from the file, which shows nothing was written.
    q->close();
    q->open();
    QCOMPARE(column(*q, "name"), QStringList({"Amine", "Bouzid", "L'Oasis"}));
    QCOMPARE(stored("select count(*) from clients").toInt(), 3);
}

void TestQuery::removeDeletesCurrentRow()
{
    auto q = query({"select * from clients", "order by id"});
    q->open();
    // Removes client 2, and the cursor moves to the row that followed it, id 3.
    q->next();
    q->remove();
    QCOMPARE(stored("select group_concat(id, ',') from clients").toString(), QStringLiteral("1,3"));
    QCOMPARE(q->recordCount(), 2);
    QCOMPARE(q->text("id"), QStringLiteral("3"));

    // A delete during an insert only drops the pending row.
    q->insert();
    // Nothing is deleted from the file, so the count stays at 2.
    q->remove();
    QCOMPARE(stored("select count(*) from clients").toInt(), 2);
}

void TestQuery::tableWithoutKey()
{
    // tables_ holds two identical rows with no key column. Each write must reach exactly one of
    // them.
    auto q = query({"select * from tables_", "where table_name = 'essai'", "ORDER BY n_"});
    q->open();
    QCOMPARE(q->recordCount(), 2);
    q->next();
    q->edit();
    q->setValue("label", "Raison sociale");
    q->post();
    // One row has the new label and the other keeps the old one.
    QCOMPARE(stored("select count(*) from tables_ where table_name = 'essai' and label = 'Raison sociale'").toInt(), 1);
    QCOMPARE(stored("select count(*) from tables_ where table_name = 'essai' and label = 'Nom'").toInt(), 1);
    QCOMPARE(column(*q, "label"), QStringList({"Nom", "Raison sociale"}));

    // Removing the first visible row deletes one of the two, leaving only the edited one.
    q->first();
    q->remove();
    QCOMPARE(stored("select group_concat(label) from tables_ where table_name = 'essai'").toString(),
             QStringLiteral("Raison sociale"));
}

void TestQuery::tableKeyedByOtherColumn()
{
    // relation_pro is keyed by id_relation, not id, and edit and remove find their row through
    // that column.
    auto q = query({"select * from relation_pro"});
    q->open();
    QVERIFY(q->locate("id_relation", 2));
    q->edit();
    q->setValue("total_taxes", "0.75");
    q->post();
    QVERIFY(q->locate("id_relation", 3));
    q->remove();
    // Row 1's total_taxes reads as 5.0, a stored real. Row 2 now holds 0.75 and row 3 is gone.
    QCOMPARE(stored("select group_concat(id_relation || ':' || total_taxes, ' ') from relation_pro").toString(),
             QStringLiteral("1:5.0 2:0.75"));
}

void TestQuery::updateTableSetByHand()
{
    auto q = query({"select id, name from clients", "order by id"});
    // Nothing names a table to write to before open. setUpdateTable sets one by hand, so this
    // column-list query can write.
    QVERIFY(q->updateTable().isEmpty());
    q->setUpdateTable("clients");
    q->open();
    // Only the chosen columns are fields.
    QCOMPARE(q->fieldNames(), QStringList({"id", "name"}));
    q->next();
    q->edit();
    q->setValue("name", "Bouzid & fils");
    q->post();
    // Client 2 gets the new name while its code, not a field here, stays 'A'. The last row, client
    // 3, is removed.
    q->last();
    q->remove();
    QCOMPARE(stored("select group_concat(name || '/' || code, ', ') from clients").toString(),
             QStringLiteral("Amine/A, Bouzid & fils/A"));
}

void TestQuery::requiredColumns_data()
{
    // Each row leaves one required column null or empty, either on a new row or on an edit of the
    // first client.
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QString>("emptyColumn");
    QTest::addColumn<QVariant>("emptyValue");
    QTest::newRow("insert without name") << true << "name" << QVariant();
    QTest::newRow("insert with empty name") << true << "name" << QVariant("");
    QTest::newRow("insert without createdAt") << true << "createdAt" << QVariant();
    QTest::newRow("insert without updatedAt") << true << "updatedAt" << QVariant();
    QTest::newRow("edit clearing name") << false << "name" << QVariant("");
    QTest::newRow("edit clearing updatedAt") << false << "updatedAt" << QVariant();
}

void TestQuery::requiredColumns()
{
    QFETCH(bool, inserting);
    QFETCH(QString, emptyColumn);
    QFETCH(QVariant, emptyValue);
    auto q = query({"select * from clients", "order by id"});
    // name, createdAt and updatedAt must hold a value on post.
    q->setRequiredColumns({"name", "createdAt", "updatedAt"});
    q->open();
    // Takes a snapshot of the required columns of every client, to compare after the refused post.
    const QString before = stored("select group_concat(name || updatedAt || createdAt) from clients").toString();
    if (inserting) {
        // A complete row is built first and then one column is emptied, so the refusal can only
        // come from that column.
        q->insert();
        q->setValue("id", 4);
        q->setValue("name", "Nouveau");
        q->setValue("createdAt", QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        q->setValue("updatedAt", QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    } else {
        q->edit();
    }
    q->setValue(emptyColumn, emptyValue);
    // post refuses with a message naming the column, leaves the row pending and writes nothing.
    // cancel then leaves the three seeded clients.
    const QString message = errorOf([&] { q->post(); });
    QVERIFY2(message.contains(emptyColumn), qPrintable(message));
    QCOMPARE(q->state(), inserting ? Query::State::Insert : Query::State::Edit); // still pending
    QCOMPARE(stored("select group_concat(name || updatedAt || createdAt) from clients").toString(), before);
    q->cancel();
    QCOMPARE(stored("select count(*) from clients").toInt(), 3);
}

void TestQuery::readOnlyResults_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("report join") << kReportJoin;
    // A join, aggregates, a max and a count: no result row here maps onto a single table row.
    QTest::newRow("aggregate") << "select sum(total_taxes) as TT ,id_produit from relation_pro\ngroup by id_produit";
    QTest::newRow("max") << "SELECT max(ID) AS cl from clients";
    // A trailing ';' is accepted.
    QTest::newRow("count") << "select count(id) as NB from invoices\nWHERE etat IN ('PART PAYÉE', 'Non payé');";
}

void TestQuery::readOnlyResults()
{
    QFETCH(QString, sql);
    auto q = query({sql});
    q->open();
    QVERIFY(q->recordCount() > 0);
    // There is no table to write to, so every change throws and the state stays Browse.
    QVERIFY(q->updateTable().isEmpty());
    QVERIFY_THROWS_EXCEPTION(db::Error, q->edit());
    QVERIFY_THROWS_EXCEPTION(db::Error, q->insert());
    QVERIFY_THROWS_EXCEPTION(db::Error, q->remove());
    QVERIFY_THROWS_EXCEPTION(db::Error, q->setValue(q->fieldNames().first(), 1));
    QCOMPARE(q->state(), Query::State::Browse);
    // The counts are concatenated as text: 5 invoices, 3 lines, 3 clients and 3 relation_pro rows
    // give '5333', which shows nothing was written.
    QCOMPARE(stored("select (select count(*) from Invoices) || (select count(*) from InvoiceProducts) "
                    "|| (select count(*) from clients) || (select count(*) from relation_pro)").toString(),
             QStringLiteral("5333"));
}

// --- Filters -----------------------------------------------------------------------------------

void TestQuery::filters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("quoted text") << "select * from profiles" << "selected='Oui'" << "id" << QStringList{"1"};
    // In the untyped mixed table, id=7 finds both the number 7 and the text '7', but not 70.
    QTest::newRow("id=7 text and number") << "select * from mixed" << "id=7" << "label" << QStringList{"number", "text"};
    // A text column compares texts: '007' and '7.0' are other codes than '7'.
    QTest::newRow("id='7' on a text column") << "select * from coded" << "id='7'" << "label" << QStringList{"seven"};
    // On the text column, id=7 written without quotes gives the same single row as id='7'.
    QTest::newRow("id=7 on a text column") << "select * from coded" << "id=7" << "label" << QStringList{"seven"};
    // On a number column, the quoted '3' still matches invoice 3.
    QTest::newRow("id='7' on a number column") << "select * from Invoices\norder by id" << "id='3'" << "reference"
                                               << QStringList{"FAC0003"};
    // The comparison keeps case: invoice 4's 'non payé' does not match 'Non payé', so only
    // invoices 1 and 2 remain.
    QTest::newRow("IN with accents") << "select * from Invoices\norder by id"
                                     << "etat IN ('Non payé','PART PAYÉE')" << "id" << QStringList{"1", "2"};
    // A filter with no space between the closing quote and 'and' must still parse, and both
    // duplicate rows pass.
    QTest::newRow("and after a quote") << "select * from tables_\nORDER BY n_"
                                       << "table_name='essai'and etat='1'" << "label" << QStringList{"Nom", "Nom"};
    // Both bounds are included. Invoice 1 (2023-12-31) and invoice 5 (2024-02-01) fall out, while
    // invoices 2, 3 and 4 stay, with 4 right on the upper bound.
    QTest::newRow("date range, bounds included")
        << "select * from Invoices\norder by id"
        << "createDate >= '2024-01-01 00:00:00' and createDate <= '2024-01-31 23:59:59'" << "id"
        << QStringList{"2", "3", "4"};
    // An empty filter keeps every row.
    QTest::newRow("empty text") << "select * from clients\norder by id" << "" << "id" << QStringList{"1", "2", "3"};
    // db::quoted doubles the apostrophe, so the value stays one literal.
    QTest::newRow("quote inside value") << "select * from clients\norder by id"
                                        << "name=" + db::quoted("L'Oasis") << "id" << QStringList{"3"};
    QTest::newRow("join field") << kReportJoin << "id=3" << "id_1" << QStringList{"11", "12"};
}

void TestQuery::filters()
{
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    auto q = query({sql});
    // The filter applies when the dataset opens with filtering on.
    q->setFilter(filter);
    q->setFiltered(true);
    q->open();
    QCOMPARE(column(*q, key), expected);
    // Restricts without running again: switched off, every fetched row is back.
    const int all = stored("select count(*) from (" + sql.section(QLatin1Char('\n'), 0, 0) + ")").toInt();
    q->setFiltered(false);
    QCOMPARE(q->recordCount(), all);
}

void TestQuery::quoteInStatement()
{
    // execute returns the number of rows changed, here 1.
    QCOMPARE(m_db->execute("update clients set code = 'Q' where name = " + db::quoted("L'Oasis")), 1);
    // execSql runs a non-select statement through the dataset and returns its changed-row count.
    // The quoted name with an apostrophe matches through LIKE as well.
    auto sup = query({"delete from clients", "where name like " + db::quoted("L'Oasis")});
    QCOMPARE(sup->execSql(), 1);
    QCOMPARE(stored("select count(*) from clients where code = 'Q'").toInt(), 0);
    QCOMPARE(stored("select count(*) from clients").toInt(), 2);
}

void TestQuery::filterOverUnknownColumn()
{
    auto q = query({"select * from clients", "order by id"});
    // A filter that names a missing column fails at open, with a message naming that column.
    q->setFilter("nosuchfield='x'");
    q->setFiltered(true);
    const QString message = errorOf([&] { q->open(); });
    QVERIFY2(message.contains("nosuchfield"), qPrintable(message));
    QVERIFY(!q->isActive()); // not left half open with no rows

    // With filtering off, the same query opens normally.
    q->setFiltered(false);
    q->open();
    QCOMPARE(q->recordCount(), 3);
    // Switching the bad filter on throws, and leaves filtering off with the three rows still
    // shown.
    QVERIFY_THROWS_EXCEPTION(db::Error, q->setFiltered(true));
    QVERIFY(!q->isFiltered());
    QCOMPARE(q->recordCount(), 3);
    // A good filter applies at once on an open dataset: clients 1 and 2 have code 'A'.
    q->setFilter("code='A'");
    q->setFiltered(true);
    // While filtering is on, a bad new text throws, and the previous text and its rows stay.
    QVERIFY_THROWS_EXCEPTION(db::Error, q->setFilter("nosuchfield='x'"));
    QCOMPARE(q->filter(), QStringLiteral("code='A'"));
    QCOMPARE(column(*q, "id"), QStringList({"1", "2"}));
}

void TestQuery::filterSurvivesReopen()
{
    auto q = query({"select * from Invoices", "where profileid like :c", "order by id"});
    // Profile '1' gives invoices 1, 2 and 3, and only invoice 3 is 'Payé'.
    q->setParam("C", "1");
    q->setFilter("etat='Payé'");
    q->setFiltered(true);
    q->open();
    QCOMPARE(column(*q, "id"), QStringList{"3"});
    // close keeps the filter text and its on-state. The next open reruns the SQL with the new
    // parameter and applies the same filter.
    q->close();
    QCOMPARE(q->filter(), QStringLiteral("etat='Payé'"));
    QVERIFY(q->isFiltered());
    q->setParam("C", "10");
    q->open();
    QCOMPARE(q->recordCount(), 0); // invoice 4 is "non payé"
    q->close();
    q->setParam("C", "1");
    q->open();
    QCOMPARE(column(*q, "id"), QStringList{"3"});
}

void TestQuery::pendingRowOnSwitchRefreshMove_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<bool>("changed");
    // Ten actions, each run with a pending edit or insert that is changed or not, give forty data
    // rows.
    const QStringList actions{"filter on", "filter off", "filter text", "refresh", "first",
                              "next", "prior", "last", "moveTo", "locate"};
    for (const QString &a : actions) {
        const QByteArray n = a.toUtf8();
        QTest::newRow(n + ", edit changed") << a << false << true;
        QTest::newRow(n + ", edit unchanged") << a << false << false;
        QTest::newRow(n + ", insert changed") << a << true << true;
        QTest::newRow(n + ", insert unchanged") << a << true << false;
    }
}

void TestQuery::pendingRowOnSwitchRefreshMove()
{
    QFETCH(QString, action);
    QFETCH(bool, inserting);
    QFETCH(bool, changed);
    auto q = query({"select * from clients", "order by id"});
    q->open();
    // These two actions only do something while the filter is on, so it is switched on first.
    if (action == "filter off" || action == "filter text")
        q->setFiltered(true); // empty text: every row passes
    // The pending row is client 2 for an edit, and an insert starts from there.
    q->next();
    if (inserting)
        q->insert();
    else
        q->edit();
    if (changed) {
        // A new row gets id 9, so its key differs from every seeded one.
        if (inserting)
            q->setValue("id", 9);
        q->setValue("name", "Posté");
    }

    // Each action must post a changed pending row, or drop an unchanged one, before it does its
    // own work.
    const QHash<QString, std::function<void()>> run{
        {"filter on", [&] { q->setFiltered(true); }},
        {"filter off", [&] { q->setFiltered(false); }},
        {"filter text", [&] { q->setFilter("id > 0 or id is null"); }},
        {"refresh", [&] { q->refresh(); }},
        {"first", [&] { q->first(); }},
        {"next", [&] { q->next(); }},
        {"prior", [&] { q->prior(); }},
        {"last", [&] { q->last(); }},
        {"moveTo", [&] { q->moveTo(0); }},
        {"locate", [&] { q->locate("id", 1); }},
    };
    // Every action in the data has an entry here. A missing one would give an empty std::function,
    // and calling it would throw std::bad_function_call.
    run.value(action)();

    // Afterwards the dataset is browsing. The file gains a row only for a changed insert, and an
    // unchanged pending row is never written.
    QCOMPARE(q->state(), Query::State::Browse);
    QCOMPARE(stored("select count(*) from clients").toInt(), inserting && changed ? 4 : 3);
    QCOMPARE(stored("select count(*) from clients where name = 'Posté'").toInt(), changed ? 1 : 0);
    if (changed && !inserting)
        QCOMPARE(stored("select name from clients where id = 2").toString(), QStringLiteral("Posté"));
    // The posted name shows exactly when it was written.
    QCOMPARE(column(*q, "name").contains("Posté"), changed);
    QCOMPARE(q->recordCount(), inserting && changed ? 4 : 3);
}

void TestQuery::refreshKeepsCursorOnSameRow()
{
    auto q = query({"select * from clients", "order by id"});
    q->open();
    // The cursor is on client 2, the second row.
    QVERIFY(q->locate("id", 2));
    // A row with id 0 sorts before every other, so client 2 moves from index 1 to index 2.
    m_db->execute("insert into clients (id, name) values (0, 'Avant')");
    m_db->execute("update clients set address = 'Tlemcen' where id = 2");
    // refresh rereads the rows and keeps the cursor on the same row by identity, not by position,
    // so it shows that row's new address.
    q->refresh();
    QCOMPARE(q->recordCount(), 4);
    QCOMPARE(q->text("id"), QStringLiteral("2"));
    QCOMPARE(q->recNo(), 2);
    QCOMPARE(q->text("address"), QStringLiteral("Tlemcen"));
}

void TestQuery::editOnEmptyDatasetStartsNewRow_data()
{
    QTest::addColumn<QString>("filter");
    // There are two ways to have no visible row: the SQL returns none, or the filter hides the one
    // user row.
    QTest::newRow("no rows") << "";
    QTest::newRow("every row filtered out") << "username='personne'";
}

void TestQuery::editOnEmptyDatasetStartsNewRow()
{
    QFETCH(QString, filter);
    // Adds the only user, id 1, which both cases leave unseen.
    m_db->execute("insert into Users (id, username) values (1, 'admin')");
    auto q = query({filter.isEmpty() ? "select * from Users where id > 1" : "select * from Users"});
    q->setFilter(filter);
    q->setFiltered(!filter.isEmpty());
    q->open();
    QCOMPARE(q->recordCount(), 0);
    // edit with no current row starts an insert instead of failing.
    q->edit();
    QCOMPARE(q->state(), Query::State::Insert);
    q->setValue("id", 2);
    q->setValue("username", "personne");
    q->setValue("permissions", "keyuser");
    // The new row is written, and user 1 is left untouched.
    q->post();
    QCOMPARE(stored("select username || ' ' || permissions from Users where id = 2").toString(),
             QStringLiteral("personne keyuser"));
    QCOMPARE(stored("select username from Users where id = 1").toString(), QStringLiteral("admin"));
}

void TestQuery::postedRowLeavingFilterLeavesView()
{
    auto q = query({"select * from clients", "order by id"});
    // Clients 1 and 2 have code 'A'.
    q->setFilter("code='A'");
    q->setFiltered(true);
    q->open();
    QCOMPARE(column(*q, "id"), QStringList({"1", "2"}));
    // Setting client 1's code to 'B' takes it out of the filter. After post it leaves the view,
    // the cursor goes to client 2, and the file holds 'B'.
    q->edit();
    q->setValue("code", "B");
    q->post();
    QCOMPARE(column(*q, "id"), QStringList{"2"});
    QCOMPARE(q->text("id"), QStringLiteral("2"));
    QCOMPARE(stored("select code from clients where id = 1").toString(), QStringLiteral("B"));

    // Doing the same to the last visible row leaves an empty view, at both ends at once, with null
    // fields.
    q->edit();
    q->setValue("code", "C");
    q->post();
    QCOMPARE(q->recordCount(), 0);
    QVERIFY(q->eof() && q->bof());
    QVERIFY(q->isNull("id"));
}

// --- Date-times ----------------------------------------------------------------------------------

void TestQuery::dateTimesStoredAsText_data()
{
    QTest::addColumn<bool>("inserting");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // The 450 milliseconds are dropped, because date-times are stored as 'yyyy-MM-dd HH:mm:ss'
    // text, to the second.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9, 450));
    QTest::newRow("insert date-time") << true << QVariant(moment) << "2024-03-05 14:07:09";
    // A date alone is stored as midnight of that day.
    QTest::newRow("insert date") << true << QVariant(QDate(2024, 3, 31)) << "2024-03-31 00:00:00";
    QTest::newRow("edit date-time") << false << QVariant(moment) << "2024-03-05 14:07:09";
    QTest::newRow("edit date") << false << QVariant(QDate(2024, 12, 1)) << "2024-12-01 00:00:00";
}

void TestQuery::dateTimesStoredAsText()
{
    QFETCH(bool, inserting);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    auto q = query({"select * from Invoices", "order by id"});
    q->open();
    // Either a new invoice 9 or an edit of invoice 1.
    if (inserting) {
        q->insert();
        q->setValue("id", 9);
    } else {
        q->edit();
    }
    // Both date columns take the same value, and both are checked.
    q->setValue("createDate", value);
    q->setValue("dueDate", value);
    q->post();
    const QString id = q->text("id");
    // The value reads back as the same text, not as a QDateTime, and typeof in the file is text.
    QCOMPARE(q->value("createDate"), QVariant(expected));
    QCOMPARE(stored("select typeof(createDate) || '|' || createDate || '|' || dueDate from Invoices where id = " + id).toString(),
             "text|" + expected + "|" + expected);

    // The period filter finds the stored text.
    q->setFilter("createDate >= " + db::quoted(expected) + " and createDate <= " + db::quoted(expected));
    q->setFiltered(true);
    QCOMPARE(column(*q, "id"), QStringList{id});
}

// --- Reading on demand ---------------------------------------------------------------------------

void TestQuery::rowsReadWhenRead()
{
    // The recursive select adds ids 4 to 20000, which is 19997 rows, for 20000 clients in all.
    m_db->execute("insert into clients (id, name) with recursive n(i) as (select 4 union all select i + 1 from n "
                  "where i < 20000) select i, 'Client ' || i from n");
    auto q = query({"select * from clients", "order by id"});
    q->open();
    QCOMPARE(q->rowsInMemory(), 0); // opening prepares, reads no row
    QCOMPARE(q->recordCount(), 20000);
    QCOMPARE(q->rowsInMemory(), 0); // counting reads row numbers, not rows
    // Row index 15000 is the 15001st row by id, so id 15001. Reading it loads a window of rows, at
    // most 200.
    QCOMPARE(q->valueAt(15000, q->fieldIndex("name")).toString(), QStringLiteral("Client 15001"));
    QVERIFY2(q->rowsInMemory() > 0 && q->rowsInMemory() <= 200, qPrintable(QString::number(q->rowsInMemory())));

    // Walking every row keeps a bounded number of them.
    int walked = 0;
    // Each next reads the id one above the last. The rows held in memory must stay at or under
    // 4096, however far the walk goes.
    for (q->first(); !q->eof(); q->next()) {
        QCOMPARE(q->value("id").toInt(), walked + 1);
        ++walked;
    }
    QCOMPARE(walked, 20000);
    QVERIFY2(q->rowsInMemory() <= 4096, qPrintable(QString::number(q->rowsInMemory())));

    // A read-only result that nobody reads costs nothing either.
    auto join = query({kReportJoin});
    // The join's three rows are counted without reading any of them.
    join->open();
    QCOMPARE(join->rowsInMemory(), 0);
    QCOMPARE(join->recordCount(), 3);
}

void TestQuery::blobsReadWhenRead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("key");
    QTest::newRow("table query") << "select * from profiles\norder by id" << "id";
    QTest::newRow("report join") << kReportJoin << "id_3";
}

void TestQuery::blobsReadWhenRead()
{
    QFETCH(QString, sql);
    QFETCH(QString, key);
    // Each picture is 70000 bytes, of 'a' and then of 'b', so the two can be told apart.
    const QByteArray before(70000, 'a');
    const QByteArray after(70000, 'b');
    // A second connection writes the pictures, so the dataset's connection sees them as changes
    // made elsewhere.
    db::Connection other;
    other.setDatabaseName(m_db->databaseName());
    other.open();
    auto setLogo = [&](const QByteArray &logo) {
        // bindTyped binds the QByteArray with its own type, unlike the dataset's parameters, which
        // are bound as text.
        db::Statement s(other, QStringLiteral("update profiles set logo = ? where id = 1"));
        s.bindTyped({logo});
        s.run();
    };
    setLogo(before);

    auto q = query({sql});
    q->open();
    // In the join the profile id is id_3 and its name is name_1. In the table query they are id
    // and name.
    QVERIFY(q->locate(key, 1));
    QCOMPARE(q->text(q->hasField("name_1") ? "name_1" : "name"), QStringLiteral("Société Un"));
    // The row's other values are read; its picture is read only now, so it is the new one.
    setLogo(after);
    QCOMPARE(q->value("logo").toByteArray(), after);
    QCOMPARE(q->value("logo").toByteArray(), after); // and kept once read
    // Another row's picture is its own (profile 2 has none; the join holds profile 1 only).
    QCOMPARE(q->locate(key, 2), key == "id");
    if (key == "id")
        QVERIFY(q->isNull("logo"));
}

void TestQuery::reopenReadsAgainOnlyAfterAChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("count");
    // kept means rows from the first open are still in memory after reopening. count is how many
    // invoices profile '1', or the new parameter, selects.
    QTest::newRow("nothing changed") << "" << true << 3;
    QTest::newRow("another table changed") << "update taxes set label = 'x'" << true << 3;
    // Rows written through this connection are known one by one: the others stay in memory.
    QTest::newRow("the table changed here") << "insert into Invoices (id, profileId) values (6, 1)" << true << 4;
    // A delete by another connection removes invoice 3 and drops every kept row, leaving 2.
    QTest::newRow("the table changed elsewhere") << "other: delete from Invoices where id = 3" << false << 2;
    // The rolled-back insert leaves 3 rows, but those rows are read again.
    QTest::newRow("a change rolled back") << "rollback: insert into Invoices (id, profileId) values (6, 1)" << false << 3;
    // Parameter '10' selects invoice 4 alone and needs a fresh read.
    QTest::newRow("another parameter") << "param: 10" << false << 1;
}

void TestQuery::reopenReadsAgainOnlyAfterAChange()
{
    QFETCH(QString, change);
    QFETCH(bool, kept);
    QFETCH(int, count);
    auto q = query({"select * from Invoices", "where profileid like :c", "order by id"});
    q->setParam("C", "1");
    q->open();
    // Reading a value loads the first row, so something is in memory before close.
    QCOMPARE(q->text("reference"), QStringLiteral("FAC0001"));
    QVERIFY(q->rowsInMemory() > 0);
    q->close();

    // "param: " is 7 characters long, and the rest of the text becomes the new value of :c.
    if (change.startsWith("param: "))
        q->setParam("C", change.mid(7));
    else
        write(change);

    q->open();
    QCOMPARE(q->rowsInMemory() > 0, kept);
    QCOMPARE(q->recordCount(), count);
    // Cross-checks the count against the file, using the parameter's current value.
    QCOMPARE(q->recordCount(), stored("select count(*) from Invoices where profileid like '" + q->param("c").toString() + "'").toInt());
}

void TestQuery::readRowsGivesWhatValueAtGives_data()
{
    QTest::addColumn<QStringList>("sql");
    QTest::addColumn<QString>("filter");
    // Three invoices share 'FAC0001', and id breaks the tie between them.
    QTest::newRow("a table") << QStringList{"select * from Invoices", "order by reference desc, id"} << QString();
    // profileId=1 leaves invoices 1 to 3.
    QTest::newRow("a table, filtered") << QStringList{"select * from Invoices", "order by id"} << QStringLiteral("profileId=1");
    // The computed column, twice, is the last field.
    QTest::newRow("chosen columns") << QStringList{"select id, reference, amount * 2 as twice from Invoices", "order by id"} << QString();
    QTest::newRow("a join") << QStringList{"select * from Invoices inner join clients on clients.id = Invoices.clientId"} << QString();
}

// An export walks the rows through readRows: the same values, in the order asked for, the row
// being edited included as it is shown.
void TestQuery::readRowsGivesWhatValueAtGives()
{
    QFETCH(QStringList, sql);
    QFETCH(QString, filter);
    auto q = query(sql);
    q->setFilter(filter);
    q->setFiltered(!filter.isEmpty());
    q->open();
    // At least three visible rows are needed, so that row 1 exists for the edit.
    QVERIFY(q->recordCount() >= 3);
    // Only a writable dataset gets a pending edit on row 1 with a new reference, which readRows
    // must show just as valueAt does.
    if (!q->updateTable().isEmpty()) {
        q->moveTo(1);
        q->edit();
        q->setValue("reference", "EN COURS");
    }
    // The rows are listed in reverse, then row 0 again, so readRows must follow the order given
    // and repeat a row asked for twice.
    QVector<int> rows;
    for (int row = q->recordCount() - 1; row >= 0; --row)
        rows << row;
    rows << 0;
    // Three fields in a chosen order, with the last field of the result among them.
    const QVector<int> fields{q->fieldIndex("reference"), q->fieldIndex("id"), int(q->fieldNames().size()) - 1};
    QVector<int> seen;
    // The callback gets the row index, one value per field asked for, and their count. Each value
    // is checked against valueAt.
    q->readRows(rows, fields, [&](int row, const QVariant *values, int count) {
        QCOMPARE(count, 3);
        for (int k = 0; k < count; ++k)
            QCOMPARE(values[k], q->valueAt(row, fields.at(k)));
        seen << row;
    });
    QCOMPARE(seen, rows);
}

void TestQuery::refreshTellsTheRowsThatChanged_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("told"); // the changes, "R" removed, "I" inserted, "U" updated; "anew": all rows
    QTest::addColumn<bool>("reopen");  // closed and opened again instead of refreshed
    const QString insert = QStringLiteral(
        "insert into clients (id, name, code, createdAt, updatedAt) values (4, 'Chérif', 'C', '2024-02-01', '2024-02-01')");
    for (const bool reopen : {false, true}) {
        const char *way = reopen ? "reopened: " : "refreshed: ";
        // Prefixes each name with the way it is reloaded, so the two loops give distinct data
        // rows.
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow((QByteArray(way) + name).constData()); };
        row("nothing changed") << QString() << QString() << reopen;
        // Ordered by name, the seeded clients are ids 1, 2 and 3 at rows 0, 1 and 2, so client 2
        // is row 1.
        row("a row updated") << QStringLiteral("update clients set code = 'Z' where id = 2") << QStringLiteral("U1") << reopen;
        row("a row deleted") << QStringLiteral("delete from clients where id = 1") << QStringLiteral("R0") << reopen;
        row("a row inserted in the middle") << insert << QStringLiteral("I2") << reopen;
        // Indexes are those at the time of each change. Removing row 0 shifts the rest up, the
        // insert lands at 1, and client 3 is then at 2.
        row("deleted, inserted and updated")
            << QStringLiteral("delete from clients where id = 1;") + insert + QStringLiteral(";update clients set code = 'Z' where id = 3")
            << QStringLiteral("R0 I1 U2") << reopen;
        // Removals are told from the last row back, so each index is still valid when it is
        // applied.
        row("the table emptied at once") << QStringLiteral("delete from clients") << QStringLiteral("R2 R1 R0") << reopen;
        // Renaming client 1 moves it in the name order, and that is reported as a full reread
        // instead of a list.
        row("a row moved to another place") << QStringLiteral("update clients set name = 'Zora' where id = 1") << QStringLiteral("anew") << reopen;
        // Writes by another connection, and rolled-back writes, also give a full reread.
        row("another program wrote") << QStringLiteral("other: update clients set code = 'Z' where id = 2") << QStringLiteral("anew") << reopen;
        row("a change rolled back") << QStringLiteral("rollback: update clients set code = 'Z' where id = 2") << QStringLiteral("anew") << reopen;
    }
}

// Rows written by other statements of the same connection are told one by one, so that what a
// view built over the others stays good; anything else reads every row anew. Either way the
// rows are those of the file.
void TestQuery::refreshTellsTheRowsThatChanged()
{
    QFETCH(QString, change);
    QFETCH(QString, told);
    QFETCH(bool, reopen);
    auto q = query({"select * from clients", "order by name"});
    q->open();
    // Every row is loaded, so the refresh has rows it could keep.
    for (int row = 0; row < q->recordCount(); ++row)
        q->valueAt(row, q->fieldIndex("code")); // every row in memory
    // generation marks the state the changes are measured from.
    const quint64 generation = q->generation();

    write(change);
    if (reopen) {
        q->close();
        q->open();
    } else {
        q->refresh();
    }

    // changesSince gives no list when every row was read anew, and otherwise the changes in order.
    const std::optional<QVector<Query::RowChange>> changes = q->changesSince(generation);
    if (told == QLatin1String("anew")) {
        QVERIFY(!changes);
    } else {
        QVERIFY(changes);
        QStringList seen;
        for (const Query::RowChange &c : *changes)
            seen << QStringLiteral("%1%2").arg(c.kind == Query::RowChange::Removed ? 'R' : c.kind == Query::RowChange::Inserted ? 'I' : 'U').arg(c.row);
        QCOMPARE(seen.join(' '), told);
        // The generation moves exactly when something changed.
        QCOMPARE(q->generation() == generation, told.isEmpty());
    }
    // What the dataset shows is what the file holds.
    QStringList shown, stored;
    for (int row = 0; row < q->recordCount(); ++row)
        shown << q->valueAt(row, q->fieldIndex("name")).toString() + '/' + q->valueAt(row, q->fieldIndex("code")).toString();
    // A statement on the same connection reads the file in the same order, for the comparison.
    db::Statement statement(*m_db, "select name || '/' || code from clients order by name");
    while (statement.step())
        stored << statement.column(0).toString();
    QCOMPARE(shown, stored);
}

// A transaction SQLite rolls back by itself (here a trigger's RAISE(ROLLBACK); a full disk may
// do the same): rows read inside it are read anew, not kept.
void TestQuery::refreshAfterSqliteRolledBackByItself()
{
    // The trigger's RAISE(ROLLBACK) ends the whole open transaction, not just the refused
    // statement.
    m_db->execute("create trigger refuse before update of code on clients when new.code = 'Q'"
                  " begin select raise(rollback, 'refusé'); end");
    auto q = query({"select * from clients", "order by name"});
    q->open();
    QCOMPARE(q->recordCount(), 3);
    // Inside a transaction, refresh sees an insert and an update: 4 rows, with client 2 at row 1
    // and code 'Z'.
    m_db->begin();
    m_db->execute("insert into clients (id, name, code, createdAt, updatedAt) values (4, 'Chérif', 'C', '2024-02-01', '2024-02-01')");
    m_db->execute("update clients set code = 'Z' where id = 2");
    q->refresh();
    QCOMPARE(q->recordCount(), 4);
    QCOMPARE(q->valueAt(1, q->fieldIndex("code")).toString(), QStringLiteral("Z"));
    // The refused update rolls back the transaction, the insert and the earlier update included.
    QVERIFY_THROWS_EXCEPTION(db::Error, m_db->execute("update clients set code = 'Q' where id = 1"));
    QVERIFY(!m_db->inTransaction());

    // This refresh must drop what was read inside the transaction: three rows, with client 2 back
    // to code 'A'.
    q->refresh();
    QCOMPARE(q->recordCount(), 3);
    QCOMPARE(q->valueAt(1, q->fieldIndex("name")).toString(), QStringLiteral("Bouzid"));
    QCOMPARE(q->valueAt(1, q->fieldIndex("code")).toString(), QStringLiteral("A"));
}

// A write refused outside any transaction undoes only its own rows: the rows read before stay,
// only those it touched are told.
void TestQuery::refreshAfterARefusedWrite()
{
    // RAISE(ABORT) undoes only the statement that fired it, and it fires only on client 3.
    m_db->execute("create trigger refuse before update of code on clients when new.code = 'Q' and old.id = 3"
                  " begin select raise(abort, 'refusé'); end");
    auto q = query({"select * from clients", "order by name"});
    q->open();
    for (int row = 0; row < q->recordCount(); ++row)
        q->valueAt(row, q->fieldIndex("code"));
    const quint64 generation = q->generation();

    // The update of every row fails on client 3, and all of that statement's changes are undone.
    // The second update fails outright.
    QVERIFY_THROWS_EXCEPTION(db::Error, m_db->execute("update clients set code = 'Q'"));
    QVERIFY_THROWS_EXCEPTION(db::Error, m_db->execute("update clients set code = 'Q' where id = 3"));
    q->refresh();

    // Outside a transaction the rows read before stay, so a list of changes comes back instead of
    // a full reread.
    QVERIFY(q->changesSince(generation));
    QStringList shown, stored;
    for (int row = 0; row < q->recordCount(); ++row)
        shown << q->valueAt(row, q->fieldIndex("code")).toString();
    db::Statement statement(*m_db, "select code from clients order by name");
    while (statement.step())
        stored << statement.column(0).toString();
    QCOMPARE(shown, stored);
    // No 'Q' reached the file.
    QVERIFY(!stored.contains(QStringLiteral("Q")));
}

void TestQuery::inserterAddsRowsWithoutReadingThem()
{
    auto q = query({"select * from clients", "order by id"});
    // name is required for post, yet the inserter below accepts a row without one.
    q->setRequiredColumns({"name"});
    q->open();
    // The cursor is on client 2, to check that it stays there after the refresh.
    QVERIFY(q->locate("id", 2));
    {
        // The inserter writes rows for the named columns, in that order, without reading them into
        // the dataset.
        Query::Inserter inserter(*q, {"id", "name", "createdAt"});
        // The date-time is stored as text, to the second.
        inserter.insert({4, "Dahmani", QDateTime(QDate(2024, 5, 1), QTime(9, 0))});
        inserter.insert({5, QVariant(), QVariant()});
        // A refused row leaves the inserter ready for the next one.
        m_db->execute("create unique index one_id on clients (id)");
        QVERIFY_THROWS_EXCEPTION(db::Error, inserter.insert({4, "Encore", QVariant()}));
        inserter.insert({6, "Fares", QVariant()});
    }
    QCOMPARE(stored("select group_concat(id || ':' || ifnull(name, '-') || ':' || ifnull(createdAt, '-'), ' ') "
                    "from clients where id > 3").toString(),
             QStringLiteral("4:Dahmani:2024-05-01 09:00:00 5:-:- 6:Fares:-"));
    QCOMPARE(q->recordCount(), 3); // shown after a refresh
    q->refresh();
    QCOMPARE(q->recordCount(), 6);
    // refresh keeps the cursor on client 2.
    QCOMPARE(q->text("id"), QStringLiteral("2"));

    // The refusal a post gives, for rows that do not go through a post.
    QHash<QString, QVariant> row{{"id", 7}, {"name", ""}};
    // checkRequired applies the dataset's required columns to a hash of values. An empty name is
    // refused with the column named in the message, and a filled one passes without throwing.
    const QString message = errorOf([&] { q->checkRequired(row); });
    QVERIFY2(message.contains("name"), qPrintable(message));
    row.insert("name", "Ghali");
    q->checkRequired(row);
}


// A grid's search asks the dataset while the grid's index is still being read by a scan: each
// search runs its own test, however many ran before, and the scan goes on to the last row.
void TestQuery::rowTestsWhileAScanReads()
{
    auto q = query({"select * from clients", "order by id"});
    q->open();
    // The scan reads the name column of the dataset's rows, a batch per read, and read returns
    // true while rows remain.
    Query::Scan scan(*q, {QStringLiteral("name")});
    QStringList scanned;
    // Each value arrives as raw bytes with a size and is turned from UTF-8 into a QString.
    const auto take = [&](int, const db::RawValue *values, int) { scanned << QString::fromUtf8(values[0].data, values[0].size); };
    QVERIFY(scan.read(1, take)); // the scan's statement is running

    // Lower-cased, the second and third names contain 'o', only the second contains 'z', and none
    // contains 'x'. Each search must give its own rows, although earlier searches ran first.
    for (const auto &[letter, expected] : {std::pair{'o', QVector<int>{1, 2}}, std::pair{'z', QVector<int>{1}},
                                           std::pair{'x', QVector<int>{}}}) {
        // rowsWhere runs the test over the named columns and returns the indexes of the rows it
        // accepts.
        const QVector<int> rows = q->rowsWhere({QStringLiteral("name")}, [letter](const db::RawValue *values, int) {
            return QByteArray(values[0].data, values[0].size).toLower().contains(letter);
        });
        QCOMPARE(rows, expected);
    }
    // Reads on until the scan reports no row left; the searches in between must not have cut it
    // short.
    while (scan.read(10, take)) {
    }
    // Sorted, because the scan's order is not what this test checks.
    scanned.sort();
    QCOMPARE(scanned, QStringList({QStringLiteral("Amine"), QStringLiteral("Bouzid"), QStringLiteral("L'Oasis")}));
    // No test left behind: the function answers only inside a search.
    QVERIFY(!errorOf([&] { m_db->scalar(QStringLiteral("select tarvento_row_test(name) from clients")); }).isEmpty());
}

// Runs the test class with a QCoreApplication and no GUI. The moc include compiles the Q_OBJECT
// class declared in this file.
QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
