/*
 * Tests db::FilterExpression, a parser and row evaluator for a small SQL-like filter language,
 * together with db::quoted and db::compareValues. Each `_data` slot fills a QTest table whose rows
 * the matching slot fetches and checks. Expressions are parsed once, then evaluated against a row
 * exposed through rowOf, a callback that looks up columns by name and throws for unknown ones.
 * Parse failures and lookup failures both surface as db::Error. The checks pin down NULL handling,
 * operator precedence, quoting and the mixed numeric, date and text comparison rules.
 */
#include "db/Error.h"
#include "db/Filter.h"

#include <QDate>
#include <QDateTime>
#include <QtTest>

using db::FilterExpression;

namespace {

// Looks a column up the way a dataset does: any letter case, unknown names refused.
FilterExpression::ValueOf rowOf(const QVariantMap &row)
{
    // The lambda captures the map by value, so the callback stays valid after a temporary map is
    // gone, as in rowOf({{"v", value}}). QVariantMap lookup is case-sensitive, so a linear scan is
    // used, and the first case-insensitive key match wins.
    return [row](const QString &column) -> QVariant {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                return it.value();
        // unknownColumnPropagates compares against this exact text, so changing the wording breaks
        // that test.
        throw db::Error(QStringLiteral("Champ '%1' non trouvé").arg(column));
    };
}

// An invalid QVariant; rows that hold it model a NULL column value.
const QVariant null;

} // namespace

class TestFilter : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void syntaxErrors_data();
    void syntaxErrors();
    void quotedRoundTrip_data();
    void quotedRoundTrip();
    void compareValues_data();
    void compareValues();
    void unknownColumnPropagates();
};

void TestFilter::matches_data()
{
    // Each newRow must stream its values in this column order and with these types, or QFETCH
    // fails.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariantMap>("row");
    QTest::addColumn<bool>("expected");

    const QString period = QStringLiteral(
        "createDate >= '2024-01-01 00:00:00' and createDate <= '2024-01-31 23:59:59'");
    const QString unpaid = QStringLiteral("etat IN ('Non payé','PART PAYÉE')");
    const QString invoices = QStringLiteral("table_name='invoices'and etat='1'");

    // Empty expression
    QTest::newRow("empty") << QString() << QVariantMap{{"a", 1}} << true;
    // Whitespace alone also counts as empty, because matches() checks isEmpty() against
    // expression.trimmed(). The empty filter must then accept the row.
    QTest::newRow("blank") << QStringLiteral("  \t ") << QVariantMap{{"a", 1}} << true;

    // Quoted text is compared exactly
    QTest::newRow("text equal") << QStringLiteral("selected='Oui'") << QVariantMap{{"selected", "Oui"}} << true;
    QTest::newRow("text other") << QStringLiteral("selected='Oui'") << QVariantMap{{"selected", "Non"}} << false;
    // Equality on text is case-sensitive, unlike LIKE further down.
    QTest::newRow("text case") << QStringLiteral("selected='Oui'") << QVariantMap{{"selected", "oui"}} << false;
    QTest::newRow("slash") << QStringLiteral("reference='FAC0001/25'") << QVariantMap{{"reference", "FAC0001/25"}} << true;
    QTest::newRow("slash other") << QStringLiteral("reference='FAC0001/25'") << QVariantMap{{"reference", "FAC0001/2"}} << false;
    QTest::newRow("doubled quote") << QStringLiteral("name='L''Oasis'") << QVariantMap{{"name", "L'Oasis"}} << true;
    // The row holds two apostrophes, but the parsed literal holds one, so this shows that ''
    // inside quotes is unescaped.
    QTest::newRow("doubled quote other") << QStringLiteral("name='L''Oasis'") << QVariantMap{{"name", "L''Oasis"}} << false;
    QTest::newRow("empty text") << QStringLiteral("email=''") << QVariantMap{{"email", ""}} << true;

    // Numbers against text and numeric values
    QTest::newRow("id=7 text") << QStringLiteral("id=7") << QVariantMap{{"id", "7"}} << true;
    QTest::newRow("id=7 int") << QStringLiteral("id=7") << QVariantMap{{"id", 7}} << true;
    QTest::newRow("id=7 double") << QStringLiteral("id=7") << QVariantMap{{"id", 7.0}} << true;
    // The comparison is numeric, not a text prefix test: 70 does not equal 7.
    QTest::newRow("id=7 vs 70") << QStringLiteral("id=7") << QVariantMap{{"id", 70}} << false;
    QTest::newRow("id='7' int") << QStringLiteral("id='7'") << QVariantMap{{"id", 7}} << true;
    QTest::newRow("year text") << QStringLiteral("A='2025'") << QVariantMap{{"A", "2025"}} << true;
    QTest::newRow("year int") << QStringLiteral("A='2025'") << QVariantMap{{"A", 2025}} << true;
    // Both sides parse as numbers, so 10 > 9 holds, although as text "10" sorts before "9".
    QTest::newRow("10 > 9") << QStringLiteral("n > '9'") << QVariantMap{{"n", "10"}} << true;
    QTest::newRow("9 < 10") << QStringLiteral("n<10") << QVariantMap{{"n", "9"}} << true;
    QTest::newRow("negative") << QStringLiteral("n >= -12") << QVariantMap{{"n", -3.5}} << true;
    // "3.50" and 3.5 are numerically equal, so != gives false.
    QTest::newRow("decimal") << QStringLiteral("n != 3.5") << QVariantMap{{"n", "3.50"}} << false;
    // 'abc' is not a number, so the values differ and <> is true.
    QTest::newRow("number vs word") << QStringLiteral("n <> 'abc'") << QVariantMap{{"n", 5}} << true;
    // rowOf throws for unknown names, so this row passing shows that an unquoted word on the right
    // is read as a value, not looked up as a column.
    QTest::newRow("bare word") << QStringLiteral("etat=Payé") << QVariantMap{{"etat", "Payé"}} << true;

    // Date-times, bounds inclusive, written in any of the accepted forms
    QTest::newRow("period first") << period << QVariantMap{{"createDate", "2024-01-01 00:00:00"}} << true;
    QTest::newRow("period last") << period << QVariantMap{{"createDate", "2024-01-31 23:59:59"}} << true;
    QTest::newRow("period after") << period << QVariantMap{{"createDate", "2024-02-01 00:00:00"}} << false;
    QTest::newRow("period before") << period << QVariantMap{{"createDate", "2023-12-31 23:59:59"}} << false;
    QTest::newRow("period T form") << period << QVariantMap{{"createDate", "2024-01-31T23:59:59"}} << true;
    QTest::newRow("period msecs") << period << QVariantMap{{"createDate", "2024-01-31 23:59:59.000"}} << true;
    // One millisecond past the upper bound fails, so date-time comparison keeps milliseconds.
    QTest::newRow("period msecs after") << period << QVariantMap{{"createDate", "2024-01-31 23:59:59.001"}} << false;
    QTest::newRow("period QDateTime")
        << period << QVariantMap{{"createDate", QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59))}} << true;
    // A QDate compares as midnight, which equals the lower bound.
    QTest::newRow("period QDate") << period << QVariantMap{{"createDate", QDate(2024, 1, 1)}} << true;
    QTest::newRow("date is midnight") << QStringLiteral("d='2024-01-31'") << QVariantMap{{"d", "2024-01-31 00:00:00"}} << true;

    // IN and NOT IN
    QTest::newRow("in first") << unpaid << QVariantMap{{"etat", "Non payé"}} << true;
    QTest::newRow("in second") << unpaid << QVariantMap{{"etat", "PART PAYÉE"}} << true;
    QTest::newRow("in none") << unpaid << QVariantMap{{"etat", "Payé"}} << false;
    // IN compares exactly, so a lower-case variant is not in the list.
    QTest::newRow("in case") << unpaid << QVariantMap{{"etat", "part payée"}} << false;
    QTest::newRow("not in") << QStringLiteral("etat NOT IN ('Non payé','PART PAYÉE')") << QVariantMap{{"etat", "Payé"}} << true;
    QTest::newRow("in numbers") << QStringLiteral("id in (1, 2,3)") << QVariantMap{{"id", "2"}} << true;

    // NULL equals nothing, not even through NOT; an empty text is not NULL
    QTest::newRow("null =") << QStringLiteral("etat='x'") << QVariantMap{{"etat", null}} << false;
    // With NULL, every comparison is unknown, and unknown counts as not matching, even for <>.
    QTest::newRow("null <>") << QStringLiteral("etat<>'x'") << QVariantMap{{"etat", null}} << false;
    QTest::newRow("null <") << QStringLiteral("etat<'x'") << QVariantMap{{"etat", null}} << false;
    QTest::newRow("null in") << QStringLiteral("etat IN ('x')") << QVariantMap{{"etat", null}} << false;
    QTest::newRow("null not in") << QStringLiteral("etat NOT IN ('x')") << QVariantMap{{"etat", null}} << false;
    // NOT of unknown stays unknown, so the row is still rejected.
    QTest::newRow("null not =") << QStringLiteral("NOT etat='x'") << QVariantMap{{"etat", null}} << false;
    QTest::newRow("null like") << QStringLiteral("etat LIKE '%'") << QVariantMap{{"etat", null}} << false;
    QTest::newRow("null = ''") << QStringLiteral("etat=''") << QVariantMap{{"etat", null}} << false;
    QTest::newRow("is null") << QStringLiteral("etat IS NULL") << QVariantMap{{"etat", null}} << true;
    QTest::newRow("is null empty") << QStringLiteral("etat IS NULL") << QVariantMap{{"etat", ""}} << false;
    QTest::newRow("is not null empty") << QStringLiteral("etat IS NOT NULL") << QVariantMap{{"etat", ""}} << true;
    // OR with one true side is true even when the other side is unknown.
    QTest::newRow("null or") << QStringLiteral("etat='x' or id=1") << QVariantMap{{"etat", null}, {"id", 1}} << true;

    // Keywords in any case, "and" right after a quote, precedence and parentheses
    QTest::newRow("no blank and") << invoices << QVariantMap{{"table_name", "invoices"}, {"etat", "1"}} << true;
    QTest::newRow("no blank and other") << invoices << QVariantMap{{"table_name", "invoices"}, {"etat", "2"}} << false;
    QTest::newRow("no blank or") << QStringLiteral("a='x'OR(b='y')") << QVariantMap{{"a", "z"}, {"b", "y"}} << true;
    QTest::newRow("keyword case")
        << QStringLiteral("Etat iS nOt NuLl AnD ID In (1) oR etat LiKe 'x'") << QVariantMap{{"etat", "a"}, {"id", 1}} << true;
    // AND binds tighter, so this reads a=1 or (b=1 and c=1): true or false gives true.
    QTest::newRow("and before or") << QStringLiteral("a=1 or b=1 and c=1") << QVariantMap{{"a", 1}, {"b", 0}, {"c", 0}} << true;
    // The parentheses regroup it as (true) and false, which gives false.
    QTest::newRow("parentheses") << QStringLiteral("(a=1 or b=1) and c=1") << QVariantMap{{"a", 1}, {"b", 0}, {"c", 0}} << false;
    // NOT applies to a=1 only: (not false) and false gives false. Negating the whole AND would
    // give true.
    QTest::newRow("not binds tight") << QStringLiteral("not a=1 and b=1") << QVariantMap{{"a", 2}, {"b", 2}} << false;
    QTest::newRow("not not") << QStringLiteral("NOT NOT a=1") << QVariantMap{{"a", 1}} << true;
    // Brackets let a column name contain a blank.
    QTest::newRow("bracketed name") << QStringLiteral("[table name]='x'") << QVariantMap{{"table name", "x"}} << true;
    // Double quotes let a keyword serve as a column name.
    QTest::newRow("quoted name") << QStringLiteral("\"and\"='x'") << QVariantMap{{"and", "x"}} << true;

    // LIKE: % and _, letter case folded (accented letters too), whole text otherwise
    QTest::newRow("like prefix") << QStringLiteral("name LIKE 'l''o%'") << QVariantMap{{"name", "L'Oasis"}} << true;
    QTest::newRow("like middle") << QStringLiteral("ref like 'FAC%/25'") << QVariantMap{{"ref", "FAC0001/25"}} << true;
    QTest::newRow("like middle other") << QStringLiteral("ref like 'FAC%/25'") << QVariantMap{{"ref", "FAC0001/250"}} << false;
    QTest::newRow("like one char") << QStringLiteral("name like '_oasis'") << QVariantMap{{"name", "LOASIS"}} << true;
    // _ matches exactly one character: '_asis' has five characters, 'Loasis' has six.
    QTest::newRow("like one char only") << QStringLiteral("name like '_asis'") << QVariantMap{{"name", "Loasis"}} << false;
    QTest::newRow("like accents") << QStringLiteral("nom LIKE '%ÉTÉ%'") << QVariantMap{{"nom", "un été chaud"}} << true;
    // LIKE must match the whole text: 10 reads as "10", which '1' does not cover.
    QTest::newRow("like whole text") << QStringLiteral("profileid like '1'") << QVariantMap{{"profileid", 10}} << false;
    QTest::newRow("like number") << QStringLiteral("profileid like '1'") << QVariantMap{{"profileid", 1}} << true;
    QTest::newRow("not like") << QStringLiteral("name NOT LIKE 'a%'") << QVariantMap{{"name", "b"}} << true;
}

void TestFilter::matches()
{
    QFETCH(QString, expression);
    QFETCH(QVariantMap, row);
    QFETCH(bool, expected);

    // parse() throws db::Error on malformed input (see syntaxErrors), so every row here must hold
    // a valid expression.
    const FilterExpression filter = FilterExpression::parse(expression);
    QCOMPARE(filter.isEmpty(), expression.trimmed().isEmpty());
    QCOMPARE(filter.matches(rowOf(row)), expected);
    // A copy shares the parsed tree and gives the same answer.
    const FilterExpression copy = filter;
    QCOMPARE(copy.matches(rowOf(row)), expected);
}

void TestFilter::syntaxErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<int>("position"); // 1-based; one past the end for a text cut short

    // "(a=1" has four characters, so the missing ')' is reported one past the end, at 5.
    QTest::newRow("unclosed parenthesis") << QStringLiteral("(a=1") << 5;
    QTest::newRow("extra parenthesis") << QStringLiteral("a=1)") << 4;
    QTest::newRow("missing value at end") << QStringLiteral("a=") << 3;
    QTest::newRow("missing value before and") << QStringLiteral("a= and b=1") << 4;
    QTest::newRow("trailing garbage") << QStringLiteral("a=1 b") << 5;
    // An unterminated literal is reported at its opening quote, not at the end of the text.
    QTest::newRow("unterminated quote") << QStringLiteral("a='abc") << 3;
    // The trailing '' is an escaped apostrophe, so the literal is still open.
    QTest::newRow("unterminated doubled quote") << QStringLiteral("a='L''") << 3;
    QTest::newRow("unclosed in") << QStringLiteral("a IN ('x'") << 10;
    // An empty list is rejected at the ')' that closes it.
    QTest::newRow("empty in") << QStringLiteral("a IN ()") << 7;
    QTest::newRow("is without null") << QStringLiteral("a IS 1") << 6;
    QTest::newRow("column alone") << QStringLiteral("a") << 2;
    QTest::newRow("dangling and") << QStringLiteral("a=1 and") << 8;
    QTest::newRow("lone bang") << QStringLiteral("a ! 1") << 3;
    QTest::newRow("unclosed bracket") << QStringLiteral("[a=1") << 1;
    // '-' is not accepted in a bare name, and the error points to the name's first character.
    QTest::newRow("bad column name") << QStringLiteral("a-b=1") << 1;
}

void TestFilter::syntaxErrors()
{
    QFETCH(QString, expression);
    QFETCH(int, position);

    try {
        // The result is discarded; only whether parse() throws matters.
        FilterExpression::parse(expression);
        QFAIL("parse accepted a malformed expression");
    } catch (const db::Error &e) {
        QVERIFY2(e.text().contains(expression), qPrintable(e.text()));
        // The trailing blank in "position %1 " stops position 1 from also matching "position 10".
        QVERIFY2(e.text().contains(QStringLiteral("position %1 ").arg(position)), qPrintable(e.text()));
    }
}

void TestFilter::quotedRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << QStringLiteral("L'Oasis");
    QTest::newRow("only quotes") << QStringLiteral("''");
    // Keywords, quotes and parentheses inside the value must stay literal text once quoted.
    QTest::newRow("keywords and punctuation") << QStringLiteral("x' or '1'='1) and (");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks kept") << QStringLiteral("  a  ");
}

void TestFilter::quotedRoundTrip()
{
    QFETCH(QString, value);
    const FilterExpression filter = FilterExpression::parse(QStringLiteral("v=") + db::quoted(value));
    QVERIFY(filter.matches(rowOf({{"v", value}})));
    // Appending one character must break equality, so the match is exact and not a prefix test.
    QVERIFY(!filter.matches(rowOf({{"v", value + QLatin1Char('x')}})));
    // A fixed check of the quoting format itself, the same for every data row.
    QCOMPARE(db::quoted(QStringLiteral("L'Oasis")), QStringLiteral("'L''Oasis'"));
}

void TestFilter::compareValues_data()
{
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("texts of numbers") << QVariant("9") << QVariant("10") << -1;
    QTest::newRow("trimmed number") << QVariant(" 7 ") << QVariant(7) << 0;
    // The two integers differ by one at a size where a double cannot keep them apart, so the
    // expected 1 requires an exact 64-bit comparison.
    QTest::newRow("large integers") << QVariant(Q_INT64_C(9007199254740993)) << QVariant("9007199254740992") << 1;
    // "1,000" is not read as a number, so the values compare as text: '1' sorts before '9'.
    QTest::newRow("grouped digits stay text") << QVariant("1,000") << QVariant("999") << -1;
    QTest::newRow("date vs date-time") << QVariant(QDate(2024, 1, 31)) << QVariant("2024-01-31 00:00:00") << 0;
    // February 30 is not a valid date, so this compares as text: "2024-02" sorts before "2024-03".
    QTest::newRow("invalid date is text") << QVariant("2024-02-30") << QVariant("2024-03-01") << -1;
    // A number against a date-shaped text compares as text, and "2024" is a prefix of the longer
    // value, so it sorts first.
    QTest::newRow("number vs date is text") << QVariant("2024") << QVariant("2024-01-01") << -1;
    // Text order is case-sensitive by code unit: 'B' (66) sorts before 'a' (97).
    QTest::newRow("text case") << QVariant("B") << QVariant("a") << -1;
    // NULL sorts before any value, even the empty text.
    QTest::newRow("null first") << QVariant() << QVariant("") << -1;
    QTest::newRow("nulls equal") << QVariant() << QVariant() << 0;
}

void TestFilter::compareValues()
{
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(int, sign);

    // compareValues may return any magnitude, so only the sign is compared.
    auto sgn = [](int v) { return (v > 0) - (v < 0); };
    QCOMPARE(sgn(db::compareValues(a, b)), sign);
    // Swapping the arguments must flip the sign, which checks that the ordering is antisymmetric.
    QCOMPARE(sgn(db::compareValues(b, a)), -sign);
}

void TestFilter::unknownColumnPropagates()
{
    // parse() does not look up columns, so the unknown name only fails during matches().
    const FilterExpression filter = FilterExpression::parse(QStringLiteral("etat='1' and nosuch=1"));
    try {
        // etat='1' is true, so AND must evaluate nosuch, and the throw must reach the caller
        // instead of counting as false.
        filter.matches(rowOf({{"etat", "1"}}));
        QFAIL("an unknown column was not reported");
    } catch (const db::Error &e) {
        QCOMPARE(e.text(), QStringLiteral("Champ 'nosuch' non trouvé"));
    }
}

// No application object is created; none of these checks needs one.
QTEST_APPLESS_MAIN(TestFilter)

#include "tst_filter.moc"
