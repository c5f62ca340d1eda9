/*
 * Exercises the document-numbering rules against a fresh temporary database for each test
 * function: init builds it and cleanup drops it, so no seeded row leaks from one data row into the
 * next. The data-driven tests seed header rows through seed, call NextDocumentNumber for a kind,
 * profile and date, and compare the returned id, No and reference. Other tests cover nextId on
 * arbitrary tables and key columns, its refusal of non-identifier names with db::Error, and
 * dateParts, which splits a date into unpadded day, month and year values.
 */
#include "TempDatabase.h"

#include <rules/DocumentKinds.h>
#include <rules/Numbering.h>

#include <db/Error.h>

#include <QtTest>

#include <memory>

using rules::DocumentKind;
using rules::NextDocumentNumber;


// Registers DocumentKind with the meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(DocumentKind)

namespace {

// Fixed "today", so every padded reference built from it ends in "/25" whenever the tests run.
const QDate kToday(2025, 6, 15);

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void documentNumber_data();
    void documentNumber();
    void boundaries_data();
    void boundaries();
    void deletingLargestGivesSameNumberAgain();
    void keysStoredAsTextCompareAsNumbers();
    void nextIdOfTable_data();
    void nextIdOfTable();
    void consecutiveLinesGetConsecutiveIds();
    void namesThatAreNotIdentifiersAreRefused();
    void datePartsHaveNoLeadingZeros_data();
    void datePartsHaveNoLeadingZeros();

private:
    // Seeds rows "id:No:profile" separated by blanks, created in an earlier year.
    void seed(DocumentKind kind, const QString &rows);

    // Owns the database for one test function; m_db points into it and is valid only between init
    // and cleanup.
    std::unique_ptr<TempDatabase> m_database;
    db::Connection *m_db = nullptr;
};

void TestNumbering::init()
{
    // QtTest calls init before each test function and before each of its data rows, so every row
    // starts from an empty schema.
    m_database = std::make_unique<TempDatabase>();
    m_db = &m_database->connection();
}

void TestNumbering::cleanup()
{
    // Cleared before the reset so the pointer never outlives the connection it points into.
    m_db = nullptr;
    m_database.reset();
}

void TestNumbering::seed(DocumentKind kind, const QString &rows)
{
    // The table name comes from the kind's header table and is spliced in with arg because SQL
    // cannot bind identifiers; the createDate in 2024 puts every seeded row in a year earlier than
    // any date the tests pass.
    const QString sql = QStringLiteral(
        "INSERT INTO %1 (id, No, profileId, reference, createDate) VALUES (:id, :no, :p, 'x', "
        "'2024-12-31 10:00:00')").arg(rules::kindInfo(kind).headerTable);
    // Skipping empty parts makes an empty rows string seed nothing, which the empty-table rows
    // rely on.
    for (const QString &row : rows.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList f = row.split(QLatin1Char(':'));
        QCOMPARE(f.size(), 3);
        // Each field is bound as text, e.g. "5:3:2" inserts id "5", No "3" and profileId "2".
        m_db->execute(sql, {{"id", f[0]}, {"no", f[1]}, {"p", f[2]}});
    }
}

// Ids run over all profiles, numbers within the target profile, compared by value.
void TestNumbering::documentNumber_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("no");
    QTest::addColumn<QString>("reference");

    // The first number of every kind numbered on its own (a credit note is an invoice): the
    // kind's prefix, then "0001/25" for the padded form, "1" ("DEP01") for the short one.
    for (const rules::DocumentKindInfo &k : rules::documentKinds()) {
        // Kinds with a row filter share another kind's table and numbering, so they get no rows of
        // their own.
        if (!k.rowFilter.isEmpty())
            continue;
        // The short form appends the bare number to the prefix, as the expense rows below show
        // with 2, 10 and 100.
        const QString first = k.prefix + (k.paddedReference ? QStringLiteral("0001/25") : QStringLiteral("1"));
        QTest::addRow("%s: empty table", qPrintable(k.key))
            << k.kind << QString() << "1" << kToday << qint64(1) << qint64(1) << first;
        // Rows of profiles 2 and 3 still raise the id to 12 + 1 = 13, while profile 1 starts its
        // own No at 1.
        QTest::addRow("%s: other profiles only", qPrintable(k.key))
            << k.kind << "5:3:2 12:7:3" << "1" << kToday << qint64(13) << qint64(1) << first;
    }

    // Profile ids compare by value: "1" is not "10", "01" is 1; a quote stays part of the value.
    const QString mixed = QStringLiteral("1:5:10 2:2:1 3:40:11");
    // In mixed, profile 1 holds No 2, profile 10 holds 5 and profile 11 holds 40; the largest id
    // is 3, so every one of these rows expects id 4.
    QTest::newRow("profile 1 beside 10") << DocumentKind::Invoice << mixed << "1" << kToday
                                         << qint64(4) << qint64(3) << "FAC0003/25";
    QTest::newRow("profile 10 beside 1") << DocumentKind::Invoice << mixed << "10" << kToday
                                         << qint64(4) << qint64(6) << "FAC0006/25";
    QTest::newRow("profile 01 is 1") << DocumentKind::Invoice << mixed << "01" << kToday
                                     << qint64(4) << qint64(3) << "FAC0003/25";
    // The whole string is one profile value that matches no row, so No restarts at 1 while the id
    // still counts all rows.
    QTest::newRow("quote in profile id") << DocumentKind::Invoice << mixed << "1' or '1'='1" << kToday
                                         << qint64(4) << qint64(1) << "FAC0001/25";

    // A new year changes the suffix only; the suffix is the last two characters of the year.
    QTest::newRow("new year continues") << DocumentKind::Estimate << "7:41:1" << "1"
                                        << QDate(2026, 1, 1) << qint64(8) << qint64(42) << "DEV0042/26";
    // The two-character suffix keeps its zero: 2009 gives "09", not "9". In the row above, No 41
    // from the 2024 row goes on to 42, so the count is not reset per year.
    QTest::newRow("year 2009") << DocumentKind::DeliveryNote << QString() << "1" << QDate(2009, 3, 1)
                               << qint64(1) << qint64(1) << "BDL0001/09";

    // Expenses: no zeros and no year.
    QTest::newRow("expense after 1") << DocumentKind::Expense << "4:1:1" << "1" << kToday
                                     << qint64(5) << qint64(2) << "DEP02";
    // Profile 2's No 300 does not count; profile 1's largest is 9, giving No 10, and the id 10
    // comes from id 9 + 1.
    QTest::newRow("expense after 9") << DocumentKind::Expense << "4:9:1 9:300:2" << "1" << kToday
                                     << qint64(10) << qint64(10) << "DEP010";
    // The date lies years later, yet the reference carries no year part.
    QTest::newRow("expense after 99") << DocumentKind::Expense << "4:99:1" << "1" << QDate(2031, 1, 1)
                                      << qint64(5) << qint64(100) << "DEP0100";
}

void TestNumbering::documentNumber()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, rows);
    QFETCH(QString, profile);
    QFETCH(QDate, today);
    // Rows must be in place before the query, which reads only existing rows.
    seed(kind, rows);

    const rules::DocumentNumber n = NextDocumentNumber(*m_db, kind, profile, today);
    QTEST(n.id, "id");
    QTEST(n.No, "no");
    QTEST(n.reference, "reference");
}

// Leading zeros come from F, the largest No of the profile, not from F + 1. Another profile
// holds a much larger No and a larger id, which must not leak into the number.
void TestNumbering::boundaries_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<QString>("reference");

    // Each F maps to the padded digits of F + 1: 9 gives No 10 and "0010", while 9999 gives No
    // 10000 and "10000", so four digits is a minimum width, not a cap.
    const struct { qint64 f; const char *number; } cases[] = {
        {8, "0009"}, {9, "0010"}, {98, "0099"}, {99, "0100"},
        {998, "0999"}, {999, "1000"}, {9999, "10000"},
    };
    // Counts the standalone padded kinds; the check after the loop fails if one is added or
    // removed, which keeps the case table in step with documentKinds().
    int padded = 0;
    for (const rules::DocumentKindInfo &k : rules::documentKinds()) {
        if (!k.rowFilter.isEmpty() || !k.paddedReference)
            continue;
        ++padded;
        for (const auto &c : cases)
            QTest::addRow("%s F=%lld", qPrintable(k.prefix), c.f)
                << k.kind << c.f << QStringLiteral("%1%2/25").arg(k.prefix, c.number);
    }
    // Invoices, estimates, delivery notes and purchase orders.
    QCOMPARE(padded, 4);
}

void TestNumbering::boundaries()
{
    QFETCH(DocumentKind, kind);
    QFETCH(qint64, largest);
    // For F = 99 this seeds "3:1:1 5:99:1 20:50099:2": profile 1 holds No 1 and 99, and profile 2
    // holds a far larger No under the largest id, 20.
    seed(kind, QStringLiteral("3:1:1 5:%1:1 20:%2:2").arg(largest).arg(largest + 50000));

    const rules::DocumentNumber n = NextDocumentNumber(*m_db, kind, QStringLiteral("1"), kToday);
    // The id still counts the other profile's row 20, giving 21.
    QCOMPARE(n.id, qint64(21));
    QCOMPARE(n.No, largest + 1);
    QTEST(n.reference, "reference");
}

// Nothing is reserved: asking again without posting, or after deleting the newest document,
// gives the same answer; a gap below the largest stays a gap.
void TestNumbering::deletingLargestGivesSameNumberAgain()
{
    seed(DocumentKind::Invoice, QStringLiteral("1:1:1 2:2:1 3:3:1"));
    // Leaves Nos 1 and 3 with a gap at 2, which must not be filled.
    m_db->execute(QStringLiteral("DELETE FROM Invoices WHERE id = 2"));

    const rules::DocumentNumber first = NextDocumentNumber(*m_db, DocumentKind::Invoice, "1", kToday);
    QCOMPARE(first.id, qint64(4));
    QCOMPARE(first.No, qint64(4));
    QCOMPARE(first.reference, QStringLiteral("FAC0004/25"));
    // NextDocumentNumber writes nothing, so a second call sees the same rows and repeats the
    // answer.
    const rules::DocumentNumber again = NextDocumentNumber(*m_db, DocumentKind::Invoice, "1", kToday);
    QCOMPARE(again.id, first.id);
    QCOMPARE(again.reference, first.reference);

    // Posting the proposed number makes it the largest, so the next proposal moves on to 5.
    m_db->execute(QStringLiteral("INSERT INTO Invoices (id, No, profileId, reference) "
                                 "VALUES (:id, :no, '1', :ref)"),
                  {{"id", first.id}, {"no", first.No}, {"ref", first.reference}});
    QCOMPARE(NextDocumentNumber(*m_db, DocumentKind::Invoice, "1", kToday).reference,
             QStringLiteral("FAC0005/25"));

    // Removing it again restores the earlier rows, and the same id, No and reference come back.
    m_db->execute(QStringLiteral("DELETE FROM Invoices WHERE id = :id"), {{"id", first.id}});
    const rules::DocumentNumber recreated = NextDocumentNumber(*m_db, DocumentKind::Invoice, "1", kToday);
    QCOMPARE(recreated.id, first.id);
    QCOMPARE(recreated.No, first.No);
    QCOMPARE(recreated.reference, first.reference);
}

// A file whose columns carry no numeric type keeps what it is given: text "9" sorts after
// text "10", and a profile stored as the number 1 is not equal to the text '1' in SQL.
void TestNumbering::keysStoredAsTextCompareAsNumbers()
{
    // Columns declared without a type keep quoted values as text and unquoted ones as integers.
    m_db->executeScript(QStringLiteral(
        "DROP TABLE Invoices;"
        "CREATE TABLE Invoices (id, No, profileId, reference);"
        "INSERT INTO Invoices VALUES ('9', '9', '1', 'x'), ('10', '10', '1', 'x'),"
        "                            (4, 5, 1, 'x'), ('2', '100', '10', 'x');"));
    // Confirms the mix of types really exists; otherwise the comparisons below would prove
    // nothing.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT typeof(profileId) FROM Invoices WHERE id = 4")),
             QVariant(QStringLiteral("integer")));

    // Ids '9', '10', 4 and '2' give 10 + 1 = 11 by value, where a text maximum '9' would give 10;
    // profile '1' Nos '9', '10' and 5 likewise give 11, and profile '10' with No 100 is left out.
    rules::DocumentNumber n = NextDocumentNumber(*m_db, DocumentKind::Invoice, "1", kToday);
    QCOMPARE(n.id, qint64(11));
    QCOMPARE(n.No, qint64(11));
    QCOMPARE(n.reference, QStringLiteral("FAC0011/25"));

    // The profile stored as a number is the same profile "1".
    m_db->executeScript(QStringLiteral("INSERT INTO Invoices VALUES (3, 20, 1, 'x');"));
    // The integer-profile row with No 20 now leads, so No becomes 21.
    n = NextDocumentNumber(*m_db, DocumentKind::Invoice, "1", kToday);
    QCOMPARE(n.No, qint64(21));
    QCOMPARE(n.reference, QStringLiteral("FAC0021/25"));

    // A TEXT column turns all three values into text, and nextId still takes their largest value,
    // 10.
    m_db->executeScript(QStringLiteral("CREATE TABLE textKeys (id TEXT);"
                                       "INSERT INTO textKeys VALUES ('9'), ('10'), ('2');"));
    QCOMPARE(rules::nextId(*m_db, QStringLiteral("textKeys")), qint64(11));
}

void TestNumbering::nextIdOfTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("empty table") << "clients" << "id" << QString() << qint64(1);
    // Gaps below the largest id are never reused: 3, 12 and 7 give 13.
    QTest::newRow("largest plus one, gaps kept") << "Products" << "id" << "3 12 7" << qint64(13);
    // The key column need not be named id.
    QTest::newRow("product tax lines") << "relation_pro" << "id_relation" << "4 2" << qint64(5);
    // SQLite matches column names without regard to case, so "ID" names the same key.
    QTest::newRow("key column in other case") << "profiles" << "ID" << "1 2" << qint64(3);
}

void TestNumbering::nextIdOfTable()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, ids);
    // Ids are bound as text into the chosen key column; an empty ids string inserts nothing.
    for (const QString &id : ids.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        m_db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (:id)").arg(table, key), {{"id", id}});

    QTEST(rules::nextId(*m_db, table, key), "expected");
}

// Lines written one after another: the rule is asked again after each post.
void TestNumbering::consecutiveLinesGetConsecutiveIds()
{
    // An existing line with id 5 on another delivery makes the first id 6.
    m_db->execute(QStringLiteral("INSERT INTO DeliveryProducts (id, deliveryId) VALUES (5, 1)"));
    const QString table = rules::kindInfo(DocumentKind::DeliveryNote).lineTable;
    const QString link = rules::kindInfo(DocumentKind::DeliveryNote).lineLink;
    QList<qint64> given;
    for (int i = 0; i < 3; ++i) {
        // Each id is asked for after the previous line was inserted; since nothing is reserved,
        // skipping the insert would hand out 6 three times.
        const qint64 id = rules::nextId(*m_db, table);
        given << id;
        m_db->execute(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (:id, 2)").arg(table, link),
                      {{"id", id}});
    }
    QCOMPARE(given, (QList<qint64>{6, 7, 8}));
    // All three lines landed under delivery 2.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM DeliveryProducts WHERE deliveryId = 2")),
             QVariant(qint64(3)));
}

void TestNumbering::namesThatAreNotIdentifiersAreRefused()
{
    // A table name carrying a second statement is rejected with db::Error instead of being run.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::nextId(*m_db, QStringLiteral("clients; DELETE FROM profiles")));
    // The key column name is checked in the same way.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::nextId(*m_db, QStringLiteral("clients"), QStringLiteral("id)--")));
}

void TestNumbering::datePartsHaveNoLeadingZeros_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("7 March 2025") << QDate(2025, 3, 7) << QStringList{"7", "3", "2025"};
    QTest::newRow("31 December 2024") << QDate(2024, 12, 31) << QStringList{"31", "12", "2024"};
    // An invalid date yields no parts at all.
    QTest::newRow("no date") << QDate() << QStringList{};
}

void TestNumbering::datePartsHaveNoLeadingZeros()
{
    QFETCH(QDate, date);
    QFETCH(QStringList, parts);
    QStringList texts;
    QStringList columns;
    // dateParts gives column and value pairs; the values are turned into text to check that they
    // carry no leading zeros.
    for (const auto &[column, value] : rules::dateParts(date)) {
        columns << column;
        texts << value.toString();
    }
    QCOMPARE(texts, parts);
    // Column names are checked only when parts exist; they come in day, month, year order.
    if (!parts.isEmpty())
        QCOMPARE(columns, (QStringList{"J", "M", "A"}));
}

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
