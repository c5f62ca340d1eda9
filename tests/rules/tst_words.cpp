// Amounts written out in French words, with the options the documents use and the others.

#include <rules/AmountInWords.h>
#include <rules/Notice.h>

#include <QtTest>

// Qt Test class that checks rules::NombreEnLettres against expected French wordings, and that
// amounts past the limit give an empty string and raise exactly one notice through the notice
// handler.
class TestWords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void words_data();
    void words();
    void limitIsToldAndGivesNothing_data();
    void limitIsToldAndGivesNothing();

private:
    // Collects, in order, every notice text the installed handler receives while one row runs.
    QStringList m_notices;
    // Holds the handler that was installed before init, so cleanup can put it back.
    rules::NoticeHandler m_previous;
};

// Runs before every data row, so each row starts with an empty notice list and with the capturing
// handler installed.
void TestWords::init()
{
    m_notices.clear();
    m_previous = rules::setNoticeHandler([this](const QString &text) { m_notices << text; });
}

// Restores the earlier handler so later code no longer reaches this object's m_notices through the
// lambda's captured this.
void TestWords::cleanup()
{
    rules::setNoticeHandler(m_previous);
}

void TestWords::words_data()
{
    // The column order here must match the order of the << values in every row, or QFETCH reads
    // mismatched data.
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("subunit");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("frenchTens");
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<bool>("capitalized");
    QTest::addColumn<QString>("expected");

    // What the invoices and estimates pass: no unit, 2 decimals, French tens, blanks, capital.
    const struct { double number; const char *words; } documents[] = {
        {0, "Zéro "},
        {0.0001, "Zéro"},
        {0.5, "Zéro virgule cinquante"},
        {1, "Un"},
        {5.05, "Cinq virgule zéro cinq"},
        {17, "Dix-sept"},
        {21, "Vingt et un"},
        {71, "Soixante et onze"},
        {80, "Quatre-vingts"},
        {81, "Quatre-vingt-un"},
        {91, "Quatre-vingt-onze"},
        {99, "Quatre-vingt-dix-neuf"},
        {100, "Cent"},
        {180, "Cent quatre-vingts"},
        {200, "Deux cents"},
        {201, "Deux cent un"},
        {1000, "Mille"},
        {1001, "Mille un"},
        {80000, "Quatre-vingt mille"},
        {200000, "Deux cent mille"},
        {1000000, "Un million"},
        {80000000, "Quatre-vingt millions"},
        {304.99, "Trois cent quatre virgule quatre-vingt-dix-neuf"},
        {2147483647, "Deux milliards cent quarante-sept millions quatre cent quatre-vingt-trois "
                     "mille six cent quarante-sept"},
        {-1500, "moins Mille cinq cents"},
        {1234.56, "Mille deux cent trente-quatre virgule cinquante-six"},
        {1500.05, "Mille cinq cents virgule zéro cinq"},
        {21000, "Vingt et un mille"},
        {2000000, "Deux millions"},
        // A few more that catch slips in the loop: 70s, 90s, a thousand above a million.
        {70, "Soixante-dix"},
        {1222, "Mille deux cent vingt-deux"},
        {1001080, "Un million mille quatre-vingts"},
        {0.125, "Zéro virgule douze"},   // a tie goes to the even neighbour
        {0.135, "Zéro virgule quatorze"},
        {-0.001, "Zéro"},                // rounds to 0: no "moins"
    };
    // Each row is named by its number with four decimals, for example 304.99 becomes "304.9900".
    // Unit and subunit are empty, decimals is 2, and frenchTens, spaced and capitalized are all
    // true.
    for (const auto &row : documents)
        QTest::addRow("%s", QByteArray::number(row.number, 'f', 4).constData())
            << row.number << QString() << QString() << 2 << true << true << true
            << QString::fromUtf8(row.words);

    // Takes its arguments in a different order from the columns (unit before the flags, words
    // before decimals) and pushes them in column order. Decimals defaults to 2, subunit to empty
    // and capitalized to true.
    auto other = [](const char *name, double number, const char *unit, bool frenchTens,
                    bool spaced, const char *words, int decimals = 2, const char *subunit = "",
                    bool capitalized = true) {
        QTest::newRow(name) << number << QString::fromUtf8(unit) << QString::fromUtf8(subunit)
                            << decimals << frenchTens << spaced << capitalized
                            << QString::fromUtf8(words);
    };
    other("belgian 71", 71, "", false, true, "Septante et un");
    other("belgian 80", 80, "", false, true, "Octante");
    other("belgian 91", 91, "", false, true, "Nonante et un");
    other("hyphens 21", 21, "", true, false, "Vingt-et-un");
    other("hyphens 1234.56", 1234.56, "", true, false,
          "Mille-deux-cent-trente-quatre virgule cinquante-six");
    other("euros 21.5", 21.5, "euros", true, true, "Vingt et un euros et 50 centimes");
    other("euros 0.5", 0.5, "euros", true, true, "50 centimes");
    other("euros 0", 0, "euros", true, true, "Zéro euro");
    other("livres 21", 21, "livres", true, true, "Vingt et une livres");
    other("dollar 1.01", 1.01, "dollar", true, true, "Un dollar et 1 cent");
    other("dollars 2.50", 2.5, "$", true, true, "Deux $ et 50 cents");
    other("pence", 3.07, "livres", true, true, "Trois livres et 7 pence");
    other("penny", 1.01, "euro", true, true, "Un euro et 1 penny", 2, "penny");
    other("short unit takes no s", 2, "DA", true, true, "Deux DA");
    other("unit forces 2 decimals", 1.5, "euro", true, true, "Un euro et 50 centimes", 0);
    other("three decimals", 1.005, "", true, true, "Un virgule zéro zéro cinq", 3);
    other("no decimals", 1.6, "", true, true, "Deux", 0);
    other("negative decimals count as 0", 2.4, "", true, true, "Deux", -3);
    other("lower case", 0, "", true, true, "zéro ", 2, "", false);
    other("lower case 81", 81, "", true, true, "quatre-vingt-un", 2, "", false);
}

void TestWords::words()
{
    QFETCH(double, number);
    QFETCH(QString, unit);
    QFETCH(QString, subunit);
    QFETCH(int, decimals);
    QFETCH(bool, frenchTens);
    QFETCH(bool, spaced);
    QFETCH(bool, capitalized);
    QFETCH(QString, expected);

    // The arguments go in the same order as the data columns: number, unit, subunit, decimals, the
    // two tens and spacing flags, then capitalization.
    QCOMPARE(rules::NombreEnLettres(number, unit, subunit, decimals, frenchTens, spaced, capitalized),
             expected);
    // A successful conversion must not raise any notice.
    QCOMPARE(m_notices, QStringList());
}

void TestWords::limitIsToldAndGivesNothing_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("decimals");
    // 2147483647 is the largest value accepted. Each row goes past it, either directly, by a cent,
    // by rounding 2147483647.5 up to 2147483648 with 0 decimals, or below zero with -3e9.
    QTest::newRow("2147483648") << 2147483648.0 << 2;
    QTest::newRow("a cent above") << 2147483647.01 << 2;
    QTest::newRow("rounds up past it") << 2147483647.5 << 0;
    QTest::newRow("negative") << -3e9 << 2;
    QTest::newRow("huge") << 1e300 << 2;
}

void TestWords::limitIsToldAndGivesNothing()
{
    QFETCH(double, number);
    QFETCH(int, decimals);

    // Past the limit, the result is an empty QString rather than partial words.
    QCOMPARE(rules::NombreEnLettres(number, QString(), QString(), decimals, true, true, true), QString());
    // Exactly one notice is expected, and its two lines are separated by \r\n.
    QCOMPARE(m_notices, QStringList{QStringLiteral(
                            "Valeur supérieure à 2147483647\r\nConversion en lettres impossible")});
}

// Runs the tests without creating a QApplication, since only the conversion and notice functions
// are exercised.
QTEST_APPLESS_MAIN(TestWords)
#include "tst_words.moc"
