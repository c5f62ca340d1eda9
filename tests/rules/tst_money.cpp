// Two-decimal rounding of amounts and numbers typed with either decimal separator.

#include <rules/Money.h>

#include <QtTest>

#include <cmath>
#include <limits>

// Checks the rounding, parsing and cent arithmetic in rules/Money.h against worked amounts.
class TestMoney : public QObject
{
    Q_OBJECT

private slots:
    void roundsAsWritten_data();
    void roundsAsWritten();
    void nonFiniteStayAsTheyAre();
    void readsTypedAmounts_data();
    void readsTypedAmounts();
    void tiesToEven_data();
    void tiesToEven();
    void productsExactOnTheDecimals_data();
    void productsExactOnTheDecimals();
    void productsOfThreeExact_data();
    void productsOfThreeExact();
    void centsSumExactly();
    void centsFromStoredValues_data();
    void centsFromStoredValues();
    void outOfRangeIsRefused();
    void sumsPastTheLimitAreRefused();
};

void TestMoney::roundsAsWritten_data()
{
    // Value to round, number of decimals, and the double expected back.
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    // Halves on the written decimal, which binary doubles lie just below or above.
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("1.015") << 1.015 << 2 << 1.02;
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    // Negative halves go away from zero too: -1.005 gives -1.01, not -1.00.
    QTest::newRow("-1.005 away from zero") << -1.005 << 2 << -1.01;
    QTest::newRow("-0.125 away from zero") << -0.125 << 2 << -0.13;
    // 1.00499 is below the half, so it gives 1.0.
    QTest::newRow("below half") << 1.00499 << 2 << 1.0;
    // Products and percentages are computed in doubles before rounding, as callers do: 150 × 2 /
    // 100 must give exactly 3.0.
    QTest::newRow("2 % of 150") << 150.0 * 2 / 100 << 2 << 3.0;
    QTest::newRow("7 % of 12.35") << 12.35 * 7 / 100 << 2 << 0.86;
    // 0.1 + 0.2 lands a little above 0.3 as a double, and still rounds to 0.3.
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
    // Whole-number rounding also takes halves away from zero: -2.5 gives -3.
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
    // -0.0 compares equal to 0.0, so its sign bit is checked separately.
    QVERIFY2(!std::signbit(rounded) || rounded != 0.0, "negative zero");
    // roundMoney is the two-decimal rounding, so it must agree on every two-decimal row.
    if (decimals == 2)
        QCOMPARE(rules::roundMoney(value), expected);
}

void TestMoney::nonFiniteStayAsTheyAre()
{
    // NaN and infinity come back unchanged, and so does 1e300, which Cents::fromAmount refuses.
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
    // The grouping blank here is a no-break space: 1 250,75 reads as 1250.75.
    QTest::newRow("grouped") << QStringLiteral("1\u00A0250,75") << true << 1250.75;
    QTest::newRow("blanks") << " 3 " << true << 3.0;
    QTest::newRow("negative") << "-2,25" << true << -2.25;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    QTest::newRow("two separators") << "1,2,3" << false << 0.0;
    // Exponents, inf and nan are refused even though a plain double parser would take them.
    QTest::newRow("exponent") << "1e5" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("sign alone") << "-" << false << 0.0;
    QTest::newRow("sign inside") << "1-2" << false << 0.0;
    // A number may start with its separator: ",5" reads as 0.5.
    QTest::newRow("leading separator") << ",5" << true << 0.5;
}

void TestMoney::readsTypedAmounts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);

    // parsed starts as the opposite of the expected flag, so the check fails unless amountFromText
    // writes it.
    bool parsed = !ok;
    QCOMPARE(rules::amountFromText(text, &parsed), expected);
    QCOMPARE(parsed, ok);
}

void TestMoney::tiesToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    // The rounded value scaled by 10^decimals, as an integer.
    QTest::addColumn<qint64>("scaled");

    // Ties go to the even digit: 0.125 gives 12 and 0.135 gives 14.
    QTest::newRow("0.125 down to even") << 0.125 << 2 << qint64(12);
    QTest::newRow("0.135 up to even") << 0.135 << 2 << qint64(14);
    // 2.675 is taken as the decimal tie it is written as, so 267.5 goes to the even 268.
    QTest::newRow("2.675 on the decimal") << 2.675 << 2 << qint64(268);
    QTest::newRow("not a tie") << 0.1251 << 2 << qint64(13);
    QTest::newRow("2.5 whole") << 2.5 << 0 << qint64(2);
    // Whole ties go to even as well: 2.5 gives 2 and -3.5 gives -4.
    QTest::newRow("-3.5 whole") << -3.5 << 0 << qint64(-4);
    QTest::newRow("nine decimals") << 1.123456789 << 9 << qint64(1123456789);
}

void TestMoney::tiesToEven()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(qint64, scaled);

    // The tie rule is passed explicitly; the call at 576 uses the default.
    QCOMPARE(rules::scaledRound(value, decimals, rules::Tie::ToEven), std::optional<qint64>(scaled));
}

void TestMoney::productsExactOnTheDecimals_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    // The result in cents.
    QTest::addColumn<qint64>("cents");

    // 3 × 33.333 = 99.999, which rounds to 100.00, i.e. 10000 cents.
    QTest::newRow("3 x 33.333") << "x" << 3.0 << 33.333 << qint64(10000);
    QTest::newRow("1 x 25.125") << "x" << 1.0 << 25.125 << qint64(2513);
    QTest::newRow("1.1 x 3") << "x" << 1.1 << 3.0 << qint64(330);
    QTest::newRow("0.005 x 1 away from zero") << "x" << 0.005 << 1.0 << qint64(1);
    QTest::newRow("-0.005 x 1 away from zero") << "x" << -0.005 << 1.0 << qint64(-1);
    QTest::newRow("1.005 x 1") << "x" << 1.005 << 1.0 << qint64(101);
    // 33.333 × 33.333 = 1111.088889, which rounds to 1111.09.
    QTest::newRow("33.333 x 33.333") << "x" << 33.333 << 33.333 << qint64(111109);
    QTest::newRow("19 % of 300") << "%" << 300.0 << 19.0 << qint64(5700);
    QTest::newRow("19 % of 1234.56") << "%" << 1234.56 << 19.0 << qint64(23457);
    // 9 % of 333.33 is 29.9997, which rounds to 30.00.
    QTest::newRow("9 % of 333.33") << "%" << 333.33 << 9.0 << qint64(3000);
    QTest::newRow("10 % of 100") << "%" << 100.0 << 10.0 << qint64(1000);
    QTest::newRow("19 % of 850") << "%" << 850.0 << 19.0 << qint64(16150);
    // "%0" rounds the percentage to whole units before giving cents: 1 % of 1210 is 12.1, so 12,
    // i.e. 1200 cents.
    QTest::newRow("1 % of 1210 whole") << "%0" << 1210.0 << 1.0 << qint64(1200);
    QTest::newRow("1 % of 1071 whole") << "%0" << 1071.0 << 1.0 << qint64(1100);
    // 1.5 % of 99999.99 is 1499.99985, which rounds to 1500 whole units.
    QTest::newRow("1.5 % of 99999.99 whole") << "%0" << 99999.99 << 1.5 << qint64(150000);
    // 2.5 units is a half and goes away from zero, to 3, unlike scaledRound with Tie::ToEven.
    QTest::newRow("1 % of 250 half whole") << "%0" << 250.0 << 1.0 << qint64(300);
}

void TestMoney::productsExactOnTheDecimals()
{
    QFETCH(QString, operation);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(qint64, cents);

    // "x" selects the product, "%" the percentage to the cent, and anything else, "%0" here, the
    // percentage to whole units.
    const rules::Cents result = operation == "x" ? rules::productRounded(a, b)
        : operation == "%"                       ? rules::percentRounded(a, b)
                                                 : rules::percentRoundedWhole(a, b);
    QCOMPARE(result.cents(), cents);
}

void TestMoney::productsOfThreeExact_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("cents");

    QTest::newRow("3 x 100 at 10 %") << 3.0 << 100.0 << 10.0 << qint64(3000);
    // 3 × 0.35 = 1.05 and 10 % of it is 0.105, which is rounded once, to 0.11.
    QTest::newRow("3 x 0.35 at 10 %: 0.105, rounded once") << 3.0 << 0.35 << 10.0 << qint64(11);
    QTest::newRow("-3 x 0.35 at 10 % away from zero") << -3.0 << 0.35 << 10.0 << qint64(-11);
    // 4 × 99.99 = 399.96 and 2.5 % of it is 9.999, which gives 10.00.
    QTest::newRow("4 x 99.99 at 2.5 %: 9.999") << 4.0 << 99.99 << 2.5 << qint64(1000);
    // Products of up to 45 digits, beyond 128 bits, still exact (2^-20 x 5^-20 = 10^-20).
    QTest::newRow("45 digits on a half") << std::ldexp(1.0, -20) << 1.048576e-14 << 1.23456789012345e33
                                         << qint64(12345678901235);
    // The same product as the row above but with a third factor that ends in 4, so the expected
    // cents end in 4 instead of 5.
    QTest::newRow("45 digits below a half") << std::ldexp(1.0, -20) << 1.048576e-14 << 1.23456789012344e33
                                            << qint64(12345678901234);
    QTest::newRow("45 digits") << 123456.789012345 << 98765.4321098765 << 11.1111111111111 << qint64(135480701263);
    // A product of order 1e-100 is far below a cent and gives 0.
    QTest::newRow("45 digits, far below a cent") << 1.23456789012345e-100 << 9.87654321098765 << 1.11111111111111
                                                 << qint64(0);
}

void TestMoney::productsOfThreeExact()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, rate);
    QFETCH(qint64, cents);
    // The three factors are multiplied, taken as a percentage, and rounded to the cent once.
    QCOMPARE(rules::percentOfProductRounded(a, b, rate).cents(), cents);
}

void TestMoney::centsSumExactly()
{
    using rules::Cents;
    // Doubles leave 1.4e-14 here and would call the invoice unpaid.
    QVERIFY(1071.10 - 1000.05 - 71.05 != 0.0);
    // Cents() is zero, and in cents the three amounts cancel exactly.
    QCOMPARE(Cents::fromAmount(1071.10) - Cents::fromAmount(1000.05) - Cents::fromAmount(71.05), Cents());
    Cents paid;
    // Three parts of one third of 1190 add up to exactly 1190.00.
    for (double part : {396.67, 396.67, 396.66})
        paid += Cents::fromAmount(part);
    QCOMPARE(paid, Cents::fromAmount(1190));
    QCOMPARE(paid.toDouble(), 1190.0);
    // fromAmount rounds to the cent, so 0.1 + 0.2 gives 30 cents.
    QCOMPARE(Cents::fromAmount(0.1 + 0.2).toDouble(), 0.3);
    QVERIFY(Cents::fromAmount(1000.05) > Cents::fromAmount(1000.04));
    QCOMPARE(Cents::fromCents(-150).toDouble(), -1.5);
}

void TestMoney::centsFromStoredValues_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<qint64>("cents");

    // Null and empty text give 0 cents rather than an error.
    QTest::newRow("null") << QVariant() << qint64(0);
    QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
    QTest::newRow("real") << QVariant(1071.1) << qint64(107110);
    // A stored real with a binary tail is rounded to the cent: 71.04999999999995 gives 7105.
    QTest::newRow("real with a binary tail") << QVariant(71.04999999999995) << qint64(7105);
    // A stored integer is whole units, so 1210 gives 121000 cents.
    QTest::newRow("integer") << QVariant(qlonglong(1210)) << qint64(121000);
    QTest::newRow("text with a comma") << QVariant(QStringLiteral("12,5")) << qint64(1250);
    // Text that is not a number gives 0 rather than throwing.
    QTest::newRow("text not a number") << QVariant(QStringLiteral("abc")) << qint64(0);
}

void TestMoney::centsFromStoredValues()
{
    QFETCH(QVariant, stored);
    QFETCH(qint64, cents);
    QCOMPARE(rules::Cents::fromStored(stored).cents(), cents);
}

void TestMoney::outOfRangeIsRefused()
{
    // Amounts that cannot be held in cents, 1e300 or NaN, throw instead of being clamped.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::Cents::fromAmount(1e300));
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange,
                             rules::Cents::fromAmount(std::numeric_limits<double>::quiet_NaN()));
    // 1e15 × 1e15 is beyond what cents can hold, so the product throws.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::productRounded(1e15, 1e15));
    // scaledRound reports the same overflow as an empty optional instead of throwing.
    QCOMPARE(rules::scaledRound(1e300, 2), std::optional<qint64>());
}

void TestMoney::sumsPastTheLimitAreRefused()
{
    using rules::Cents;
    // The widest Cents values: the limits of qint64.
    const Cents largest = Cents::fromCents(std::numeric_limits<qint64>::max());
    const Cents smallest = Cents::fromCents(std::numeric_limits<qint64>::min());
    const Cents cent = Cents::fromCents(1);
    // What wrapped round to a negative amount before is refused, with the line's message.
    try {
        (void)(largest + cent);
        // Reached only if the sum did not throw.
        QFAIL("a sum past the limit was accepted");
    } catch (const rules::AmountOutOfRange &e) {
        // The exception carries the message text shown to the user.
        QCOMPARE(e.text(), QStringLiteral("Montant hors limites"));
    }
    Cents sum = largest;
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, sum += cent);
    QCOMPARE(sum, largest); // left as it was
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, (void)(smallest - cent));
    // qint64's minimum has no positive counterpart, so negating it throws.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, (void)(-smallest));
    // Subtracting a negative cent is adding one, past the maximum.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, (void)(largest - (-cent)));
    // Up to the limit itself, sums are exact.
    QCOMPARE((largest - cent) + cent, largest);
    // Negating the maximum stays in range and cancels exactly.
    QCOMPARE(-largest + largest, Cents());
    // About 1.52e20 × 1.23 / 100 is near 1.9e18 units, far more cents than qint64 holds, so it
    // throws.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange,
                             rules::percentOfProductRounded(1.23456789012345e10, 1.23456789012345e10, 1.23456789012345));
    // 100 % of 1e17 is 1e17 whole units, i.e. 1e19 cents, which is past the qint64 maximum of
    // about 9.2e18.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::percentRoundedWhole(1e17, 100));
}

// No application object is created, since none of these tests needs one.
QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
