// Stored values as the user reads them: stored date-times and amounts.

#include "db/Values.h"

#include <QtTest>

// Table-driven tests: each *_data slot adds named columns and rows, and the slot of the same name
// without _data runs once per row, fetching those columns by name.
class TestValues : public QObject
{
    Q_OBJECT

private slots:
    void storedDateTimes_data();
    void storedDateTimes();
    void amounts_data();
    void amounts();
};

void TestValues::storedDateTimes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown"); // as formatStoredDateTime gives it; the text itself when no date
    QTest::addColumn<QDateTime>("read");

    // The seconds are kept in the read value but dropped from the shown text, which stops at
    // minutes.
    QTest::newRow("date and time") << "2025-01-31 23:59:59" << "31/01/2025 23:59" << QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59));
    // A fraction of a second is read into the milliseconds (250) yet shown no differently from the
    // row above.
    QTest::newRow("fraction") << "2025-01-31 23:59:59.250" << "31/01/2025 23:59" << QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59, 250));
    QTest::newRow("minutes only") << "2025-02-01 08:05" << "01/02/2025 08:05" << QDateTime(QDate(2025, 2, 1), QTime(8, 5));
    QTest::newRow("T separator") << "2025-02-01T08:05:00" << "01/02/2025 08:05" << QDateTime(QDate(2025, 2, 1), QTime(8, 5));
    // A bare date reads as midnight and is shown without a time.
    QTest::newRow("bare date") << "2024-12-01" << "01/12/2024" << QDateTime(QDate(2024, 12, 1), QTime(0, 0));
    // From here on nothing reads: the stored text is shown unchanged and the read value is an
    // invalid QDateTime.
    QTest::newRow("day that does not exist") << "2024-02-30" << "2024-02-30" << QDateTime();
    QTest::newRow("hour that does not exist") << "2024-02-03 24:00:00" << "2024-02-03 24:00:00" << QDateTime();
    QTest::newRow("trailing text") << "2024-01-15 ref" << "2024-01-15 ref" << QDateTime();
    // Day-first text is not a stored form, even though it looks exactly like the shown one.
    QTest::newRow("french date") << "15/01/2024" << "15/01/2024" << QDateTime();
    QTest::newRow("empty") << "" << "" << QDateTime();
}

void TestValues::storedDateTimes()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QDateTime, read);

    QCOMPARE(db::formatStoredDateTime(stored), shown);
    QCOMPARE(db::storedDateTime(stored), read);
    QDate date;
    QTime time;
    // Only the return value is checked: it must be true just for rows that read to a valid
    // date-time; the date and time outputs are not compared.
    QCOMPARE(db::readStoredDateTime(stored, &date, &time), read.isValid());
}

void TestValues::amounts_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("asTyped");

    // Thousands are grouped by a no-break space, written here as a blank.
    const auto grouped = [](const char *text) { return QString::fromUtf8(text).replace(QLatin1Char(' '), QChar(0x00A0)); };
    // Two decimals after a comma: grouped puts a no-break space every three digits, asTyped has
    // none.
    QTest::newRow("thousands") << 1250.5 << grouped("1 250,50") << "1250,50";
    QTest::newRow("millions") << 1234567.891 << grouped("1 234 567,89") << "1234567,89";
    QTest::newRow("negative") << -1400.0 << grouped("-1 400,00") << "-1400,00";
    QTest::newRow("zero") << 0.0 << "0,00" << "0,00";
    // -0.001 rounds to zero and loses its minus sign.
    QTest::newRow("negative rounding to zero") << -0.001 << "0,00" << "0,00";
    // Half a cent below zero rounds away from zero, to -0,01.
    QTest::newRow("negative rounding to a cent") << -0.005 << "-0,01" << "-0,01";
    // -999.999 rounds to -1000,00, which gains a group separator, so grouping is done on the
    // rounded digits.
    QTest::newRow("negative rounding to a new thousand") << -999.999 << grouped("-1 000,00") << "-1000,00";
}

void TestValues::amounts()
{
    QFETCH(double, value);
    QFETCH(QString, grouped);
    QFETCH(QString, asTyped);

    QCOMPARE(db::formatAmount(value), grouped);
    QCOMPARE(db::formatAmount(value, db::AmountStyle::AsTyped), asTyped);
}

// No application object is created, as none of these checks needs one.
QTEST_APPLESS_MAIN(TestValues)
#include "tst_values.moc"
