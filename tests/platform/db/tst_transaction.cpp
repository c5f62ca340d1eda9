// Explicit transactions, the declared columns of a table, and batches of posts on a dataset.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/JoiningTransaction.h"
#include "db/Query.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Two seeded rows: ids 1 and 2, prix 20 and 60. The filter test relies on prix 60 matching only
// the second row. storedRows never reads createdAt.
const char *const kSchema = R"(
CREATE TABLE Products (id INTEGER, label TEXT, prix NUMERIC, createdAt TEXT);
INSERT INTO Products VALUES (1, 'Pain', 20, '2024-01-01 08:00:00');
INSERT INTO Products VALUES (2, 'Lait', 60, '2024-01-01 08:00:00');
)";

// Every stored row, in order, as one text per row.
QStringList storedRows(db::Connection &c)
{
    // A query of its own reads the table itself, so the result shows what is stored rather than
    // what another dataset holds. Ordering by rowid keeps insertion order, so a test can compare
    // against before plus the rows it appended.
    db::Query q(c, QStringLiteral("dump"));
    q.setSql(QStringLiteral("select id, label, prix from Products order by rowid"));
    q.open();
    QStringList rows;
    // Each row becomes id|label|prix; the commit case expects a row posted with only a label to
    // read as "|Sel|".
    for (q.first(); !q.eof(); q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.text(QStringLiteral("id")), q.text(QStringLiteral("label")),
                                               q.text(QStringLiteral("prix")));
    return rows;
}

// Reads a dataset's own loaded records by row index, not the table. The result therefore follows
// the dataset's filter and can include rows posted but since rolled back.
QStringList visibleLabels(const db::Query &q)
{
    QStringList labels;
    const int field = q.fieldIndex(QStringLiteral("label"));
    for (int row = 0; row < q.recordCount(); ++row)
        labels << q.valueAt(row, field).toString();
    return labels;
}

} // namespace

class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commitKeepsRollbackUndoes();
    void leavingByExceptionRollsBack();
    void transactionsDoNotNest();
    void transactionSqliteGaveUpStoresNothing_data();
    void transactionSqliteGaveUpStoresNothing();
    void failedSchemaScriptLeavesNoTable();
    void tableColumnsAsDeclared();
    void batchHoldsSignalsUntilTheEnd();
    void batchInsertsUnderFilterGiveTheViewOfARefresh();

private:
    // Held by unique_ptr so that init builds a fresh directory and file for every test function
    // and cleanup can drop them in a chosen order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_connection;
};

// QtTest calls this before each test function, so every test starts from the two seeded rows.
void TestTransaction::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString path = m_dir->filePath(QStringLiteral("t.db"));
    // The file is built from the schema first, then opened by a separate connection that the tests
    // use.
    db::Connection::createFromScript(path, QString::fromUtf8(kSchema));
    m_connection = std::make_unique<db::Connection>();
    m_connection->setDatabaseName(path);
    m_connection->open();
}

void TestTransaction::cleanup()
{
    // The connection goes first, so the file is closed before the temporary directory deletes it.
    m_connection.reset();
    m_dir.reset();
}

void TestTransaction::commitKeepsRollbackUndoes()
{
    db::Connection &c = *m_connection;
    const QStringList before = storedRows(c);

    db::Query products(c, QStringLiteral("Products"));
    products.setSql(QStringLiteral("select * from Products"));
    products.open();
    {
        // The rollback below must undo both kinds of write made here: the dataset's post and the
        // direct statement on row 1.
        db::Transaction t(c);
        QVERIFY(c.inTransaction());
        products.insert();
        products.setValue(QStringLiteral("label"), QStringLiteral("Sel"));
        products.post();
        c.execute(QStringLiteral("update Products set prix = 99 where id = 1"));
        t.rollback();
        // After rollback the transaction is inactive, so leaving the block has nothing left to
        // undo.
        QVERIFY(!t.isActive());
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(storedRows(c), before);
    // The dataset still holds the row it posted until it reads the table again.
    QCOMPARE(products.recordCount(), 3);
    // Re-reading the table drops the rolled-back row from the dataset.
    products.refresh();
    QCOMPARE(visibleLabels(products), (QStringList{QStringLiteral("Pain"), QStringLiteral("Lait")}));

    {
        db::Transaction t(c);
        products.insert();
        products.setValue(QStringLiteral("label"), QStringLiteral("Sel"));
        products.post();
        t.commit();
    }
    QCOMPARE(storedRows(c), before + QStringList{QStringLiteral("|Sel|")});
}

void TestTransaction::leavingByExceptionRollsBack()
{
    db::Connection &c = *m_connection;
    const QStringList before = storedRows(c);
    try {
        db::Transaction t(c);
        c.execute(QStringLiteral("insert into Products (id, label) values (3, 'Sel')"));
        // The throw unwinds out of the block, and the Transaction destructor rolls back the id 3
        // insert; commit and QFAIL are never reached.
        c.execute(QStringLiteral("insert into NoSuchTable values (1)")); // throws
        t.commit();
        QFAIL("the statement on a missing table should have thrown");
    } catch (const db::Error &) {
    }
    QVERIFY(!c.inTransaction());
    QCOMPARE(storedRows(c), before);

    // A block left without commit() rolls back as well.
    {
        // No commit is made, so the destructor rolls back the id 4 row.
        db::Transaction t(c);
        c.execute(QStringLiteral("insert into Products (id, label) values (4, 'Sucre')"));
    }
    QCOMPARE(storedRows(c), before);
}

void TestTransaction::transactionsDoNotNest()
{
    db::Connection &c = *m_connection;
    db::Transaction outer(c);
    // A second Transaction on a connection already inside one throws db::Error instead of nesting.
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Transaction inner(c));
    QVERIFY(c.inTransaction()); // the refused one did not end the outer one
    outer.commit();
    QVERIFY(!c.inTransaction());
    // Committing again after the transaction has ended throws.
    QVERIFY_THROWS_EXCEPTION(db::Error, outer.commit());
}

void TestTransaction::transactionSqliteGaveUpStoresNothing_data()
{
    // Each data row names the write path that the loop below takes.
    QTest::addColumn<QString>("writer");
    QTest::newRow("statements") << "execute";
    QTest::newRow("dataset posts") << "post";
    QTest::newRow("prepared inserts") << "inserter";
    QTest::newRow("blocks joining the transaction") << "joining";
}

// A multi-row write on a full disk (the file's page limit set just above its size): sqlite
// rolls the whole transaction back by itself. A caller that goes on after a failed row (as an
// import does with a bad row) must not store the next rows one commit each: every later write
// and the commit fail with the same failure, and nothing of the block is stored.
void TestTransaction::transactionSqliteGaveUpStoresNothing()
{
    QFETCH(QString, writer);
    db::Connection &c = *m_connection;
    const QStringList before = storedRows(c);
    // page_count is the file's current size in pages. Capping it 3 pages higher leaves room for
    // only a few 300-character rows, so writes fail long before 400. For example, 2 pages gives a
    // limit of 5.
    const int pages = c.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    c.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 3));

    db::Query products(c, QStringLiteral("Products"));
    products.setSql(QStringLiteral("select * from Products"));
    products.open();
    const QString label(300, QLatin1Char('x')); // a few rows fill a page

    QList<db::Error> failures;
    {
        db::Transaction transaction(c);
        // Built before the loop for the id and label columns; only the "inserter" row uses it.
        db::Query::Inserter inserter(products, {QStringLiteral("id"), QStringLiteral("label")});
        for (int i = 0; i < 400; ++i) {
            try {
                if (writer == QLatin1String("execute")) {
                    c.execute(QStringLiteral("insert into Products (id, label) values (:i, :l)"),
                              {{QStringLiteral("i"), 10 + i}, {QStringLiteral("l"), label}});
                } else if (writer == QLatin1String("post")) {
                    products.insert();
                    products.setValue(QStringLiteral("id"), 10 + i);
                    products.setValue(QStringLiteral("label"), label);
                    products.post();
                } else if (writer == QLatin1String("joining")) {
                    // Each row opens a JoiningTransaction inside the outer one. The test expects
                    // its commit to fail with the same lost-transaction error, not to store the
                    // row separately.
                    db::JoiningTransaction block(c);
                    c.execute(QStringLiteral("insert into Products (id, label) values (:i, :l)"),
                              {{QStringLiteral("i"), 10 + i}, {QStringLiteral("l"), label}});
                    block.commit();
                } else {
                    inserter.insert({10 + i, label});
                }
            } catch (const db::Error &e) {
                failures << e;
                // A failed post can leave the dataset editing the pending row; cancelling it lets
                // the next insert start clean.
                if (products.isEditing())
                    products.cancel();
            }
        }
        QVERIFY(!failures.isEmpty());
        // The first failure must report a full disk and flag that sqlite already dropped the whole
        // transaction.
        QCOMPARE(failures.first().kind(), db::Error::Kind::Full);
        QVERIFY(failures.first().transactionLost());
        // text() is checked for the user-facing message; detail() is expected to carry sqlite's
        // own wording, which contains "full".
        QVERIFY2(failures.first().text().contains(QStringLiteral("est plein")), qPrintable(failures.first().text()));
        QVERIFY2(failures.first().detail().contains(QStringLiteral("full")), qPrintable(failures.first().detail()));
        // Every row after the first failure was refused, none stored by itself.
        QVERIFY(failures.size() > 1);
        for (const db::Error &e : std::as_const(failures))
            QVERIFY(e.transactionLost() && e.kind() == db::Error::Kind::Full);
        // Still inside the block, the table holds only the seeded rows.
        QCOMPARE(storedRows(c), before);
        try {
            // The commit of a transaction sqlite gave up must throw as well.
            transaction.commit();
            QFAIL("the commit of a transaction sqlite gave up should fail");
        } catch (const db::Error &e) {
            QVERIFY(e.transactionLost());
            QCOMPARE(e.kind(), db::Error::Kind::Full);
        }
    }
    // Once the block ends, the connection no longer reports a lost transaction, so later
    // transactions can start.
    QVERIFY(!c.lostTransaction());
    QCOMPARE(storedRows(c), before);
    // Refreshing discards rows that earlier posts had added to the dataset; the count returns to
    // 2.
    products.refresh();
    QCOMPARE(products.recordCount(), before.size());

    // Room again: the same rows go in, in one commit.
    c.execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    {
        db::Transaction transaction(c);
        for (int i = 0; i < 400; ++i)
            c.execute(QStringLiteral("insert into Products (id, label) values (:i, :l)"),
                      {{QStringLiteral("i"), 10 + i}, {QStringLiteral("l"), label}});
        transaction.commit();
    }
    // 2 seeded rows plus 400 stored in one commit give 402.
    QCOMPARE(storedRows(c).size(), before.size() + 400);
}

void TestTransaction::failedSchemaScriptLeavesNoTable()
{
    // The layout of a fresh file is one transaction: a script failing half-way keeps nothing.
    const QString path = m_dir->filePath(QStringLiteral("broken.db"));
    // The third statement is malformed, so creation throws after the first two have already run.
    QVERIFY_THROWS_EXCEPTION(db::Error, db::Connection::createFromScript(
        path, QStringLiteral("CREATE TABLE a (x TEXT);\nINSERT INTO a VALUES ('kept?');\nCREATE TABLE b (;")));
    // Not even an empty file, which a later open would refuse as no database.
    QVERIFY(!QFile::exists(path));
}

void TestTransaction::tableColumnsAsDeclared()
{
    // Columns come back with their declared type, in declaration order.
    const QList<db::Connection::ColumnInfo> columns = m_connection->tableColumns(QStringLiteral("Products"));
    QStringList described;
    for (const auto &c : columns)
        described << c.name + QLatin1Char(' ') + c.type;
    QCOMPARE(described, (QStringList{QStringLiteral("id INTEGER"), QStringLiteral("label TEXT"),
                                     QStringLiteral("prix NUMERIC"), QStringLiteral("createdAt TEXT")}));
    // An unknown table throws rather than returning an empty list.
    QVERIFY_THROWS_EXCEPTION(db::Error, m_connection->tableColumns(QStringLiteral("Nothing")));
}

void TestTransaction::batchHoldsSignalsUntilTheEnd()
{
    db::Query products(*m_connection, QStringLiteral("Products"));
    products.setSql(QStringLiteral("select * from Products"));
    products.open();
    // Each spy counts emissions of one signal so the batch can be shown to hold them back.
    QSignalSpy rows(&products, &db::Query::rowsChanged);
    QSignalSpy current(&products, &db::Query::currentChanged);
    QSignalSpy state(&products, &db::Query::stateChanged);
    QSignalSpy beforePost(&products, &db::Query::beforePost);

    {
        db::Query::Batch batch(products);
        {
            // Leaving this nested batch must not end batching; the outer one still holds the
            // signals.
            db::Query::Batch nested(products);
            for (int i = 0; i < 50; ++i) {
                products.insert();
                products.setValue(QStringLiteral("label"), QStringLiteral("P%1").arg(i));
                products.post();
            }
        }
        QVERIFY(products.inBatch());
        // Not one signal, beforePost included, is emitted while a batch is open.
        QCOMPARE(rows.count() + current.count() + state.count() + beforePost.count(), 0);
    }
    QVERIFY(!products.inBatch());
    // Ending the outer batch emits each held signal once, not once per post.
    QCOMPARE(rows.count(), 1);
    QCOMPARE(current.count(), 1);
    QCOMPARE(state.count(), 1);
    // 52 is the 2 seeded rows plus 50 posted; recNo 51 puts the current record on the last row,
    // P49.
    QCOMPARE(products.recordCount(), 52);
    QCOMPARE(products.recNo(), 51);
    QCOMPARE(products.text(QStringLiteral("label")), QStringLiteral("P49"));

    // Outside a batch every post is announced as before.
    rows.clear();
    beforePost.clear();
    products.insert();
    products.setValue(QStringLiteral("label"), QStringLiteral("Sel"));
    products.post();
    // Outside a batch a post emits rowsChanged at least once and beforePost exactly once.
    QVERIFY(rows.count() >= 1);
    QCOMPARE(beforePost.count(), 1);
}

void TestTransaction::batchInsertsUnderFilterGiveTheViewOfARefresh()
{
    db::Query products(*m_connection, QStringLiteral("Products"));
    products.setSql(QStringLiteral("select * from Products"));
    // The filter compares the NUMERIC prix with the text '60'; at open it matches only Lait.
    products.setFilter(QStringLiteral("prix=") + QStringLiteral("'60'"));
    products.setFiltered(true);
    products.open();
    QCOMPARE(visibleLabels(products), QStringList{QStringLiteral("Lait")});

    {
        db::Query::Batch batch(products);
        // Sel's prix of 15 fails the filter, while Beurre and Miel pass it.
        for (const auto &[label, prix] : {std::pair{"Beurre", 60}, std::pair{"Sel", 15}, std::pair{"Miel", 60}}) {
            products.insert();
            products.setValue(QStringLiteral("label"), QString::fromLatin1(label));
            products.setValue(QStringLiteral("prix"), prix);
            products.post();
        }
    }
    const QStringList incremental = visibleLabels(products);
    // Rows posted in the batch are kept or hidden by the filter in post order: Sel is stored but
    // not shown.
    QCOMPARE(incremental, (QStringList{QStringLiteral("Lait"), QStringLiteral("Beurre"), QStringLiteral("Miel")}));
    // The current record is the last row posted, even though it comes after a hidden one.
    QCOMPARE(products.text(QStringLiteral("label")), QStringLiteral("Miel"));
    products.refresh();
    // A full re-read gives the same list, so the batch's incremental result matches a refresh.
    QCOMPARE(visibleLabels(products), incremental);
    // The table holds all 5 rows, hidden Sel included.
    QCOMPARE(m_connection->scalar(QStringLiteral("select count(*) from Products")).toInt(), 5);
}

// Runs the tests without a GUI application; the moc include supplies the meta-object code for a
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
