// Two-decimal rounding of amounts and numbers typed with either decimal separator.

#include <rules/Money.h>

#include <QtTest>

#include <cmath>
#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void roundsAsWritten_data();
    void roundsAsWritten();
    void nonFiniteStayAsTheyAre();
    void readsTypedAmounts_data();
    void readsTypedAmounts();
};

void TestMoney::roundsAsWritten_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    // Halves on the written decimal, which binary doubles lie just below or above.
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("1.015") << 1.015 << 2 << 1.02;
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    QTest::newRow("-1.005 away from zero") << -1.005 << 2 << -1.01;
    QTest::newRow("-0.125 away from zero") << -0.125 << 2 << -0.13;
    QTest::newRow("below half") << 1.00499 << 2 << 1.0;
    QTest::newRow("2 % of 150") << 150.0 * 2 / 100 << 2 << 3.0;
    QTest::newRow("7 % of 12.35") << 12.35 * 7 / 100 << 2 << 0.86;
    QTest::newRow("sum 0.1 + 0.2") << 0.1 + 0.2 << 2 << 0.3;
    QTest::newRow("19 % of 1234.56") << 1234.56 * 19 / 100 << 2 << 234.57;
    QTest::newRow("large") << 12345678.125 << 2 << 12345678.13;
    QTest::newRow("tiny rounds to 0") << 0.004 << 2 << 0.0;
    QTest::newRow("tiny half") << 0.005 << 2 << 0.01;
    QTest::newRow("negative tiny to 0") << -0.004 << 2 << 0.0;
    QTest::newRow("zero") << 0.0 << 2 << 0.0;
    QTest::newRow("whole unchanged") << 42.0 << 2 << 42.0;
    // Whole-number rounding ("0"), as the cash stamp uses it.
    QTest::newRow("stamp 1.5 % of 300.5") << 300.5 * 1.5 / 100 << 0 << 5.0;
    QTest::newRow("stamp half") << 2.5 << 0 << 3.0;
    QTest::newRow("stamp below half") << 4.49 << 0 << 4.0;
    QTest::newRow("stamp negative half") << -2.5 << 0 << -3.0;
}

void TestMoney::roundsAsWritten()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(double, expected);

    const double rounded = rules::roundDecimal(value, decimals);
    // Exactly the double that reading the rounded text back gives.
    QCOMPARE(rounded, expected);
    QVERIFY2(!std::signbit(rounded) || rounded != 0.0, "negative zero");
    if (decimals == 2)
        QCOMPARE(rules::roundMoney(value), expected);
}

void TestMoney::nonFiniteStayAsTheyAre()
{
    QVERIFY(std::isnan(rules::roundMoney(std::numeric_limits<double>::quiet_NaN())));
    QCOMPARE(rules::roundMoney(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    QCOMPARE(rules::roundMoney(1e300), 1e300);
}

void TestMoney::readsTypedAmounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");

    QTest::newRow("comma") << "12,5" << true << 12.5;
    QTest::newRow("dot") << "12.5" << true << 12.5;
    QTest::newRow("whole") << "150" << true << 150.0;
    QTest::newRow("grouped") << QStringLiteral("1\u00A0250,75") << true << 1250.75;
    QTest::newRow("blanks") << " 3 " << true << 3.0;
    QTest::newRow("negative") << "-2,25" << true << -2.25;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("two separators") << "1,2,3" << false << 0.0;
}

void TestMoney::readsTypedAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);

    bool parsed = !ok;
    QCOMPARE(rules::amountFromText(text, &parsed), expected);
    QCOMPARE(parsed, ok);
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
