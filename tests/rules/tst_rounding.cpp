// Every place that rounds an amount for the user gives the same two decimals for the same
// number: the money type, the lists' amounts, the printed numbers, typed texts included.

#include <rules/Money.h>

#include <base/Decimal.h>
#include <db/Values.h>
#include <report/Format.h>

#include <QLocale>
#include <QtTest>

class TestRounding : public QObject
{
    Q_OBJECT
private slots:
    void everyRounderAgrees_data();
    void everyRounderAgrees();
};

void TestRounding::everyRounderAgrees_data()
{
    QTest::addColumn<QString>("input");   // a number as C++ writes it, or a typed text
    QTest::addColumn<bool>("typed");      // input is what a user typed ("1,005")
    QTest::addColumn<QString>("rounded"); // two decimals after a "."

    // Each of these lies just below the half as a double (1.005 is 1.00499999...).
    QTest::newRow("1.005") << "1.005" << false << "1.01";
    QTest::newRow("2.675") << "2.675" << false << "2.68";
    QTest::newRow("0.125") << "0.125" << false << "0.13";
    QTest::newRow("-1.005 away from zero") << "-1.005" << false << "-1.01";
    QTest::newRow("1.015") << "1.015" << false << "1.02";
    QTest::newRow("0.005") << "0.005" << false << "0.01";
    QTest::newRow("below the half") << "1.00499" << false << "1.00";
    QTest::newRow("-0.004 has no sign") << "-0.004" << false << "0.00";
    QTest::newRow("carry into the units") << "9.995" << false << "10.00";
    QTest::newRow("grouped thousands") << "1234567.895" << false << "1234567.90";
    QTest::newRow("15 digits") << "100000000000.005" << false << "100000000000.01";
    // Past 15 significant digits the number is read as its 15 digits show it (1.00000000000001e12).
    QTest::newRow("1e12 + 0.005") << "1000000000000.005" << false << "1000000000000.01";
    QTest::newRow("1e13 + 0.004") << "10000000000000.004" << false << "10000000000000.00";
    QTest::newRow("text 1,005") << "1,005" << true << "1.01";
    QTest::newRow("text -1,005") << "-1,005" << true << "-1.01";
    QTest::newRow("text 2.675") << "2.675" << true << "2.68";
    QTest::newRow("text 1234,565") << "1234,565" << true << "1234.57";
}

void TestRounding::everyRounderAgrees()
{
    QFETCH(QString, input);
    QFETCH(bool, typed);
    QFETCH(QString, rounded);

    bool ok = false;
    const double value = typed ? db::numberFromText(input, &ok) : input.toDouble(&ok);
    QVERIFY(ok);
    QString comma = rounded;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    const qint64 cents = QString(rounded).remove(QLatin1Char('.')).toLongLong();

    QCOMPARE(platform::fixedText(value, 2), rounded);
    QCOMPARE(rules::roundMoney(value), rounded.toDouble());
    QCOMPARE(rules::Cents::fromAmount(value).cents(), cents);
    QCOMPARE(db::formatAmount(value, db::AmountStyle::AsTyped), comma);
    const QLocale french(QLocale::French);
    QCOMPARE(report::formatNumber(value, QStringLiteral("%.2f"), french), comma);

    // What a dataset hands over: the number, or the text as it was typed.
    const QVariant stored = typed ? QVariant(input) : QVariant(value);
    QCOMPARE(rules::Cents::fromStored(stored).cents(), cents);
    QCOMPARE(report::formatValue(stored, QStringLiteral("%.2f"), french), comma);
}

QTEST_GUILESS_MAIN(TestRounding)
#include "tst_rounding.moc"
