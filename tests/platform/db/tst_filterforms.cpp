// Every filter form the program writes, run both ways on the same rows: in SQL with bound
// values, and row by row (the reference). Both must give the rows expected.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Filter.h"
#include "db/Query.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One table with a column of each kind the program's tables have, and rows that put each
// comparison to the test: numbers stored as text, text in a number column, NULLs, empty texts,
// accents, quotes, leading zeros, date-times in several forms.
const char *const kRows = R"(
CREATE TABLE docs (id INTEGER, profileId INTEGER, amount REAL, rate NUMERIC, reference TEXT, etat TEXT,
                   code TEXT, createDate TEXT, A TEXT, selected TEXT, misc, picture BLOB);
INSERT INTO docs VALUES (1, 1, 100.0,  19,   'FAC0001/25', 'Non payé',   '7',   '2024-01-01 00:00:00', '2024', 'Oui', 7,    NULL);
INSERT INTO docs VALUES (2, 1, 12.5,   9,    'FAC0002/25', 'PART PAYÉE', '007', '2024-01-15 10:00:00', '2024', 'Non', '7',  x'00');
INSERT INTO docs VALUES (3, 2, -4.25,  0,    'L''Oasis',   'Payé',       '7.0', '2024-01-31 23:59:59', '2024', 'Non', 'abc', NULL);
INSERT INTO docs VALUES (4, 10, NULL,  '19', 'FAC0001/25', 'non payé',   ' 7',  '2024-02-01 00:00:00', '2025', 'oui', NULL, NULL);
INSERT INTO docs VALUES (5, 1, 0,      NULL, '',           'Annulée',    NULL,  '2024-01-31T23:59:59', '2025', NULL,  '2024-01-31', NULL);
INSERT INTO docs VALUES (6, 3, 'n/a',  1.5,  'été',        'Payé',       '70',  '2023-12-31 23:59:59', NULL,   'Non', 70,   NULL);
CREATE TABLE lines (id INTEGER, doc_id INTEGER, label TEXT, qty NUMERIC);
INSERT INTO lines VALUES (11, 1, 'Produit A', 2);
INSERT INTO lines VALUES (12, 1, 'Produit B', 1);
INSERT INTO lines VALUES (13, 2, 'Produit C', 5);
INSERT INTO lines VALUES (14, 3, 'Produit D', 1);
)";

// ORDER BY id DESC is why the expected id lists run from highest to lowest.
const QString kTable = QStringLiteral("select * from docs\norder by id desc");
// Both tables have an id column; in the result, the second one is reached as id_1.
const QString kJoin = QStringLiteral(
    "SELECT * FROM docs INNER JOIN lines ON docs.id = lines.doc_id");
// F and n are aggregate results, and profileId is the grouping key.
const QString kGrouped = QStringLiteral(
    "SELECT max(id) AS F, profileId, count(*) AS n FROM docs GROUP BY profileId");

// The values of a column of the rows shown, joined.
QString shown(db::Query &q, const QString &field)
{
    QStringList out;
    // The index is resolved once, then valueAt reads each shown row by position.
    const int index = q.fieldIndex(field);
    for (int row = 0; row < q.recordCount(); ++row)
        out << q.valueAt(row, index).toString();
    return out.join(QLatin1Char(','));
}

} // namespace

class TestFilterForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bothWays_data();
    void bothWays();
    void locateBothWays_data();
    void locateBothWays();

private:
    // The query opened with the filter on, run in SQL or row by row.
    std::unique_ptr<db::Query> opened(const QString &sql, const QString &filter, bool inSql)
    {
        // A fresh query is opened for every call, so the SQL run and the row-by-row run share no
        // state.
        auto q = std::make_unique<db::Query>(m_db, QStringLiteral("q"));
        q->setSql(sql);
        q->setFilterInSql(inSql);
        q->setFilter(filter);
        q->setFiltered(true);
        // All settings are made before open(), which runs the query with them.
        q->open();
        return q;
    }

    // The directory is declared before the connection, so the connection is destroyed first and
    // closes before the database file is removed.
    QTemporaryDir m_dir;
    db::Connection m_db;
};

void TestFilterForms::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(QStringLiteral("forms.db"));
    // The database file is built from kRows, then the shared connection opens it for every test.
    db::Connection::createFromScript(path, QString::fromUtf8(kRows));
    m_db.setDatabaseName(path);
    m_db.open();
}

void TestFilterForms::bothWays_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("inSql"); // whether SQL can run it

    const QString period = QStringLiteral("createDate >= '2024-01-01 00:00:00' and createDate <= '2024-01-31 23:59:59'");

    // The forms the pages write.
    QTest::newRow("selected='Oui'") << kTable << "selected=" + db::quoted("Oui") << "id" << "1" << true;
    QTest::newRow("id='2' number column") << kTable << "id='2'" << "id" << "2" << true;
    QTest::newRow("id=2 bare") << kTable << "id=2" << "id" << "2" << true;
    QTest::newRow("id='2.0' reads as 2") << kTable << "id='2.0'" << "id" << "2" << true;
    // Row 4 has profileId 10, which numeric equality keeps out; rows 5, 2 and 1 have 1.
    QTest::newRow("profileId='1' not 10") << kTable << "profileId='1'" << "id" << "5,2,1" << true;
    // In a text column, '007', ' 7' and '7.0' all differ from '7', so only row 1 matches.
    QTest::newRow("text column '7' is not '007'") << kTable << "code='7'" << "id" << "1" << true;
    QTest::newRow("text column bare 7") << kTable << "code=7" << "id" << "1" << true;
    QTest::newRow("amount='12.50'") << kTable << "amount='12.50'" << "id" << "2" << true;
    QTest::newRow("amount text in number column") << kTable << "amount='n/a'" << "id" << "6" << true;
    // Row 1 stores 19 and row 4 stores '19'. NUMERIC affinity in SQLite turns '19' into a number,
    // so both match.
    QTest::newRow("rate='19' stored 19 and '19'") << kTable << "rate='19'" << "id" << "4,1" << true;
    QTest::newRow("column set and-after-quote") << kTable << "A='2024'and selected='Non'" << "id" << "3,2" << true;
    QTest::newRow("period, bounds included") << kTable << period << "id" << "3,2,1" << true;
    QTest::newRow("reference with slash") << kTable << "reference=" + db::quoted("FAC0001/25") << "id" << "4,1" << true;
    QTest::newRow("quote in value") << kTable << "reference=" + db::quoted("L'Oasis") << "id" << "3" << true;
    QTest::newRow("year") << kTable << "A=" + db::quoted("2025") << "id" << "5,4" << true;
    QTest::newRow("state IN, accents and case exact") << kTable << "etat IN ('Non payé','PART PAYÉE')" << "id" << "2,1" << true;
    // Row 6 has A NULL, so NOT IN leaves it out; rows 5 and 4 hold '2025'.
    QTest::newRow("NOT IN leaves NULL out") << kTable << "A NOT IN ('2024')" << "id" << "5,4" << true;
    // This matches 0 (row 5), 12.5 (row 2) and 'n/a' (row 6).
    QTest::newRow("IN numbers and a word") << kTable << "amount IN (0, '12.5', 'n/a')" << "id" << "6,5,2" << true;
    QTest::newRow("empty text is not NULL") << kTable << "reference=''" << "id" << "5" << true;
    QTest::newRow("IS NULL") << kTable << "selected IS NULL" << "id" << "5" << true;
    QTest::newRow("IS NOT NULL") << kTable << "amount IS NOT NULL and rate is not null" << "id" << "6,3,2,1" << true;
    // Row 5 is NULL and drops out. Row 4 has 'oui', which differs in case from 'Non', so it stays.
    QTest::newRow("<> leaves NULL out") << kTable << "selected<>'Non'" << "id" << "4,1" << true;
    QTest::newRow("!=") << kTable << "profileId != 1" << "id" << "6,4,3" << true;
    // The numeric amounts of rows 5, 3, 2 and 1 sort below any text. 'n/a' sorts after 'a', and
    // NULL never matches.
    QTest::newRow("numbers below text") << kTable << "amount < 'a'" << "id" << "5,3,2,1" << true;
    // Row 6's 'n/a' is text, which sorts above every number, so only 0 and -4.25 are below 12.5.
    QTest::newRow("< leaves the bound out") << kTable << "amount < 12.5" << "id" << "5,3" << true;
    QTest::newRow("> leaves the bound out") << kTable << "profileId > 2" << "id" << "6,4" << true;
    QTest::newRow("<= and >=") << kTable << "amount >= 0 and amount <= 100" << "id" << "5,2,1" << true;
    // As text, '70' and '7.0' sort after '7', while '007' and ' 7' sort before it.
    QTest::newRow("> on text") << kTable << "code > '7'" << "id" << "6,3" << true;
    QTest::newRow("NOT binds tight") << kTable << "not profileId=1 and etat='Payé'" << "id" << "6,3" << true;
    // Row 5's NULL stays unknown under NOT and drops out; row 4's 'oui' is not 'Oui', so it stays.
    QTest::newRow("NOT of NULL stays unknown") << kTable << "NOT selected='Oui'" << "id" << "6,4,3,2" << true;
    QTest::newRow("OR and parentheses") << kTable << "(profileId=2 or profileId=3) and etat='Payé'" << "id" << "6,3" << true;
    QTest::newRow("LIKE folds case and accents") << kTable << "reference LIKE '%ÉTÉ%'" << "id" << "6" << true;
    QTest::newRow("LIKE prefix") << kTable << "etat like 'non%'" << "id" << "4,1" << true;
    // 'Annulée' is the only state without "pay" once case is folded.
    QTest::newRow("NOT LIKE") << kTable << "etat NOT LIKE '%pay%'" << "id" << "5" << true;
    QTest::newRow("LIKE on a number") << kTable << "profileId like '1'" << "id" << "5,2,1" << true;
    QTest::newRow("empty filter") << kTable << "" << "id" << "6,5,4,3,2,1" << true;

    // A column without a type compares value by value: 7 and '7' are one number.
    QTest::newRow("untyped = number") << kTable << "misc=7" << "id" << "2,1" << true;
    // Row 5's '2024-01-31' reads as that date at midnight.
    QTest::newRow("untyped = date") << kTable << "misc='2024-01-31 00:00:00'" << "id" << "5" << true;
    QTest::newRow("untyped IN") << kTable << "misc IN ('70', 'abc')" << "id" << "6,3" << true;
    // Row 3's 'abc' and row 5's date text sort above numbers, and 70 is not below 10, so only rows
    // 1 and 2 remain.
    QTest::newRow("untyped <") << kTable << "misc < 10" << "id" << "2,1" << true;

    // A join: each name is the first column of that name; id_1 the line's.
    QTest::newRow("join, document id") << kJoin << "id=1" << "id_1" << "11,12" << true;
    QTest::newRow("join, line id") << kJoin << "id_1='13'" << "id" << "2" << true;
    QTest::newRow("join, text of the line") << kJoin << "label='Produit D'" << "id" << "3" << true;

    // Grouped: a filter on the GROUP BY key runs before grouping, any other after.
    QTest::newRow("grouped, on the key") << kGrouped << "profileId='1'" << "F" << "5" << true;
    // An aggregate cannot be filtered before grouping, so inSql is false and the filter always
    // runs row by row. Profiles 2, 3 and 10 each have one document.
    QTest::newRow("grouped, on an aggregate") << kGrouped << "n=1" << "profileId" << "2,3,10" << false;
    // Profile 1 has F=5; profile 2 has F=3, which fails F > 3.
    QTest::newRow("grouped, key and aggregate") << kGrouped << "profileId in (1, 2) and F > 3" << "profileId" << "1" << false;
}

void TestFilterForms::bothWays()
{
    QFETCH(QString, sql);
    QFETCH(QString, filter);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QFETCH(bool, inSql);

    // Every data row runs both ways and must give the same rows.
    for (const bool sqlWay : {true, false}) {
        const auto q = opened(sql, filter, sqlWay);
        // The filter goes into SQL only when that way is asked for, the form allows it and there
        // is a filter.
        QCOMPARE(q->filterRunsInSql(), sqlWay && inSql && !filter.isEmpty());
        QVERIFY2(shown(*q, key) == expected,
                 qPrintable(QStringLiteral("%1: %2 instead of %3").arg(sqlWay ? "SQL" : "rows", shown(*q, key), expected)));
        // An empty expected string would split into one element, hence the isEmpty guard.
        QCOMPARE(q->recordCount(), expected.isEmpty() ? 0 : int(expected.split(QLatin1Char(',')).size()));
    }
}

void TestFilterForms::locateBothWays_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("id"); // -1: not found

    QTest::newRow("id as number") << "id" << QVariant(4) << 4;
    QTest::newRow("id as text") << "id" << QVariant("4") << 4;
    QTest::newRow("text column, leading zeros kept") << "code" << QVariant("007") << 2;
    // The number 70 finds the text '70' in row 6's code column.
    QTest::newRow("text column, number given") << "code" << QVariant(70) << 6;
    QTest::newRow("amount as double") << "amount" << QVariant(12.5) << 2;
    QTest::newRow("reference with quote") << "reference" << QVariant("L'Oasis") << 3;
    QTest::newRow("untyped number as text") << "misc" << QVariant("70") << 6;
    QTest::newRow("absent") << "reference" << QVariant("FAC9999/25") << -1;
}

void TestFilterForms::locateBothWays()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, id);
    for (const bool sqlWay : {true, false}) {
        // Row 5 is filtered out, so locate() searches only the rows shown.
        const auto q = opened(kTable, QStringLiteral("id <> 5"), sqlWay); // the row is one of those shown
        QCOMPARE(q->locate(column, value), id >= 0);
        if (id >= 0)
            QCOMPARE(q->value(QStringLiteral("id")).toInt(), id);
    }
}

// Unlike the first file, a QCoreApplication is created before the tests run.
QTEST_GUILESS_MAIN(TestFilterForms)
#include "tst_filterforms.moc"
