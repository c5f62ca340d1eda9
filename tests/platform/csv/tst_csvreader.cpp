// The CSV reader (encodings, separators, quotes, line numbers) and the conversions of the
// imported values (numbers, dates, booleans, "Null").

#include "csv/Reader.h"
#include "csv/Values.h"

#include <QtTest>

#include <ctime>

using csv::Encoding;
using csv::Kind;

// Registering both enums with the meta-type system lets the data tables hold them as columns
// (addColumn<Encoding>, addColumn<Kind>) and lets QFETCH read them back out of each row.
Q_DECLARE_METATYPE(csv::Encoding)
Q_DECLARE_METATYPE(csv::Kind)

namespace {

using Rows = QList<QStringList>;

// Keeps only each record's fields, in record order, so a whole parse can be compared with a row's
// expected Rows in one QCOMPARE. Line numbers and problems are checked separately.
Rows fieldsOf(const QList<csv::Record> &records)
{
    Rows rows;
    for (const csv::Record &r : records)
        rows << r.fields;
    return rows;
}

// Collects each record's starting line, in record order. A miscount anywhere shows as one
// differing list, e.g. {1, 2} where {1, 3} was expected.
QList<int> linesOf(const QList<csv::Record> &records)
{
    QList<int> lines;
    for (const csv::Record &r : records)
        lines << r.line;
    return lines;
}

// Both spaces are built from their code points, so the source holds no invisible characters. Rows
// join them with digits: "1" + nbsp + "250,50" is expected to read as 1250.5.
const QString nbsp = QString(QChar(0x00A0));
const QString narrowNbsp = QString(QChar(0x202F));

} // namespace

// Each _data slot fills a table, and QtTest runs the slot of the same name once per row of it. The
// other slots run once each.
class TestCsvReader : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void unclosedQuoteIsReported();
    void guessSeparator_data();
    void guessSeparator();

    void encodings_data();
    void encodings();

    void numbers_data();
    void numbers();
    void integers_data();
    void integers();
    void dates_data();
    void dates();
    void datesAsQtReadsThem_data();
    void datesAsQtReadsThem();
    void convert_data();
    void convert();
    void kindOfColumn_data();
    void kindOfColumn();

    void reasonsCarryTheFileLine();
};

// Each row gives a text, the separator it is parsed with, the expected fields and the file line
// where each record starts. Lines count physical lines, not records.
void TestCsvReader::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("semicolon") << QStringLiteral("nom;ville\nAmine;Alger\n") << QChar(';')
                               << Rows{{"nom", "ville"}, {"Amine", "Alger"}} << QList<int>{1, 2};
    // With a comma as separator a semicolon is ordinary text, so "a;b" stays one field.
    QTest::newRow("comma keeps semicolons") << QStringLiteral("a;b,c\n") << QChar(',')
                                            << Rows{{"a;b", "c"}} << QList<int>{1};
    // A trailing tab still ends a field, so a third, empty field follows it. The inner space is
    // kept because only the separator splits.
    QTest::newRow("tab") << QStringLiteral("a\tb c\t\n") << QChar('\t') << Rows{{"a", "b c", ""}}
                         << QList<int>{1};
    QTest::newRow("separator inside quotes")
        << QStringLiteral("\"Dupont; fils\";Alger") << QChar(';') << Rows{{"Dupont; fils", "Alger"}}
        << QList<int>{1};
    QTest::newRow("doubled quotes")
        << QStringLiteral("\"Le \"\"Chêne\"\"\";\"\"\"\"") << QChar(';') << Rows{{"Le \"Chêne\"", "\""}}
        << QList<int>{1};
    QTest::newRow("line break inside quotes moves the next line on")
        << QStringLiteral("\"12 rue Didouche\nBab Ezzouar\";Alger\nB;Oran\n") << QChar(';')
        << Rows{{"12 rue Didouche\nBab Ezzouar", "Alger"}, {"B", "Oran"}} << QList<int>{1, 3};
    QTest::newRow("CRLF, also inside quotes")
        << QStringLiteral("a;b\r\n\"x\r\ny\";z\r\nc;d\r\n") << QChar(';')
        << Rows{{"a", "b"}, {"x\ny", "z"}, {"c", "d"}} << QList<int>{1, 2, 4};
    QTest::newRow("empty lines skipped, still counted")
        << QStringLiteral("a\n\n\nb\n") << QChar(';') << Rows{{"a"}, {"b"}} << QList<int>{1, 4};
    // n separators give n + 1 fields, so ";;" is three empty fields and "x;" is two.
    QTest::newRow("empty fields") << QStringLiteral(";;\nx;") << QChar(';') << Rows{{"", "", ""}, {"x", ""}}
                                  << QList<int>{1, 2};
    QTest::newRow("no final line break") << QStringLiteral("a;b") << QChar(';') << Rows{{"a", "b"}}
                                         << QList<int>{1};
    QTest::newRow("quoted empty field") << QStringLiteral("\"\";1") << QChar(';') << Rows{{"", "1"}}
                                        << QList<int>{1};
    // Parsing never converts values, so the zeros survive. Conversion is a separate step, checked
    // by convert().
    QTest::newRow("leading zeros stay text") << QStringLiteral("000123;0550123456") << QChar(';')
                                             << Rows{{"000123", "0550123456"}} << QList<int>{1};
}

void TestCsvReader::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Rows, rows);
    QFETCH(QList<int>, lines);

    // Every row here is well formed, so no record may carry a problem.
    const QList<csv::Record> records = csv::parse(text, separator);
    QCOMPARE(fieldsOf(records), rows);
    QCOMPARE(linesOf(records), lines);
    for (const csv::Record &r : records)
        QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));

    // Passing over the records finds the same ones, with the same number of fields.
    csv::RecordReader reader(text, separator);
    // skip() writes the field count of the record it passes over and stops the loop when it
    // returns false. The counts must match the expected row sizes, e.g. {3, 2} for ";;\nx;". That
    // shows the skipping pass finds the same record boundaries as the full parse.
    QList<int> widths;
    qsizetype fields = 0;
    while (reader.skip(&fields))
        widths << int(fields);
    QList<int> expected;
    for (const QStringList &row : rows)
        expected << int(row.size());
    QCOMPARE(widths, expected);
}

void TestCsvReader::unclosedQuoteIsReported()
{
    const QList<csv::Record> records = csv::parse(QStringLiteral("a;b\n\"Dupont;Alger\nB;Oran\n"), ';');
    QCOMPARE(records.size(), 2);
    QVERIFY(records.at(0).problem.isEmpty());
    QCOMPARE(records.at(1).line, 2);
    // The French message must name the cause (an unclosed quote) and the line where the record
    // starts.
    QVERIFY(records.at(1).problem.contains(QStringLiteral("guillemet")));
    QVERIFY(records.at(1).problem.contains(QStringLiteral("ligne 2")));
}

// The decimal comma in "1,5" must not outvote the semicolons, and a comma inside quotes counts for
// nothing. A text with no separator at all falls back to ';'.
void TestCsvReader::guessSeparator_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("semicolon") << QStringLiteral("nom;prix\n1,5;2") << QChar(';');
    QTest::newRow("comma") << QStringLiteral("nom,prix\nA,2") << QChar(',');
    // The header has both a tab and a comma, and the tab is expected to win.
    QTest::newRow("tab") << QStringLiteral("nom\tprix,ttc\n") << QChar('\t');
    QTest::newRow("comma only inside quotes") << QStringLiteral("\"a,b\"\nx,y") << QChar(';');
    QTest::newRow("one column") << QStringLiteral("nom\nAmine") << QChar(';');
}

void TestCsvReader::guessSeparator()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(csv::guessSeparator(text), separator);
}

// lookAlikes lists, as "as read → as UTF-8", each word of a text detected as Windows-1252 that
// would also decode as UTF-8. It is empty when none is reported.
void TestCsvReader::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lookAlikes"); // words of a Windows-1252 text that read as UTF-8

    const QString french = QStringLiteral("Société Générale;Béjaïa");
    QTest::newRow("UTF-8 without mark") << french.toUtf8() << Encoding::Utf8 << french << QStringList();
    // EF BB BF is the UTF-8 byte order mark. The expected text leaves it out, so decoding must
    // drop it.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + french.toUtf8() << Encoding::Utf8 << french
                                     << QStringList();
    // What a French spreadsheet writes when it saves "CSV (séparateur: point-virgule)".
    QTest::newRow("Windows-1252") << QByteArray("Soci\xE9t\xE9 G\xE9n\xE9rale;B\xE9ja\xEF" "a") << Encoding::Windows1252
                                  << french << QStringList();
    // 0x80–0x9F is the range where Windows-1252 puts printable signs. The expected text shows them
    // mapped to €, œ, ’ and …, not to control characters.
    QTest::newRow("Windows-1252 0x80-0x9F") << QByteArray("\x80 c\x9Cur l\x92\xE9t\xE9 \x85") << Encoding::Windows1252
                                            << QStringLiteral("€ cœur l’été …") << QStringList();
    // Arabic: its letters' first bytes read as "Ø" and "Ù", a capital French writes before a sign.
    QTest::newRow("UTF-8 Arabic") << QByteArray("\xD8\xA8\xD9\x86 \xD8\xB9\xD9\x84\xD9\x8A;Alger") << Encoding::Utf8
                                  << QStringLiteral("\u0628\u0646 \u0639\u0644\u064A;Alger") << QStringList();
    // Pure ASCII is expected to be reported as UTF-8.
    QTest::newRow("ASCII") << QByteArray("nom;prix") << Encoding::Utf8 << QStringLiteral("nom;prix") << QStringList();
    // UTF-8 but for one Windows byte: more valid sequences than bad bytes, read as UTF-8; the
    // bad byte shows as U+FFFD (the import refuses its row).
    QTest::newRow("UTF-8 with one Windows byte")
        << QByteArray("Soci\xC3\xA9t\xC3\xA9;Caf\xE9;B\xC3\xA9ja\xC3\xAF" "a") << Encoding::Utf8
        << QStringLiteral("Société;Caf\uFFFD;Béjaïa") << QStringList();
    // Windows-1252 whose "Ã©" happens to be a valid UTF-8 pair: fewer of them than bad bytes.
    // It reads as UTF-8 all the same (the import refuses its row).
    QTest::newRow("Windows-1252 with one UTF-8 look-alike")
        << QByteArray("\xC3\xA9t\xE9 \xE0 B\xE9ja\xEF" "a") << Encoding::Windows1252
        << QStringLiteral("Ã©té à Béjaïa") << QStringList{QStringLiteral("Ã©té → ét\uFFFD")};

    // A line pasted from a UTF-8 source into a Windows-1252 file: each word that reads as UTF-8.
    const QByteArray windowsLines("Nom;Ville\r\nSoci\xE9t\xE9 G\xE9n\xE9rale;B\xE9ja\xEF" "a\r\n");
    // The whole file is still detected as Windows-1252; only the pasted line's words are listed.
    // The expected text shows them decoded byte by byte, as the file's encoding reads them.
    QTest::newRow("Windows-1252 with a UTF-8 line")
        << windowsLines + "Soci\xC3\xA9t\xC3\xA9 Benali;M\xC3\xA9" "d\xC3\xA9" "a\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nSociété Générale;Béjaïa\r\nSociÃ©tÃ© Benali;MÃ©dÃ©a\r\n")
        << QStringList{QStringLiteral("SociÃ©tÃ© → Société"), QStringLiteral("MÃ©dÃ©a → Médéa")};
    QTest::newRow("Windows-1252 with UTF-8 punctuation and signs")
        << windowsLines + "L\xE2\x80\x99Oasis \xE2\x80\x94 caf\xC3\xA9;12\xC2\xA0\xE2\x82\xAC\r\n"
        << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nSociété Générale;Béjaïa\r\nLâ€™Oasis â€” cafÃ©;12Â\u00A0â‚¬\r\n")
        << QStringList{QStringLiteral("Lâ€™Oasis → L’Oasis"), QStringLiteral("â€” → —"), QStringLiteral("cafÃ© → café"),
                       QStringLiteral("12Â\u00A0â‚¬ → 12\u00A0€")};
    QTest::newRow("Windows-1252 with Arabic in UTF-8")
        << windowsLines + "\xD8\xA8\xD9\x86 \xD8\xB9\xD9\x84\xD9\x8A;Alger\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nSociété Générale;Béjaïa\r\n\u00D8\u00A8\u00D9\u2020 \u00D8\u00B9\u00D9\u201E\u00D9\u0160;Alger\r\n")
        << QStringList{QStringLiteral("\u00D8\u00A8\u00D9\u2020 → \u0628\u0646"),
                       QStringLiteral("\u00D8\u00B9\u00D9\u201E\u00D9\u0160 → \u0639\u0644\u064A")};
    // French in Windows-1252 whose letters and signs happen to make valid UTF-8 pairs: a capital
    // or a small letter before a guillemet, an ellipsis or a no-break space. None is taken for
    // UTF-8; nor is "Â" before a letter, or "é" before one.
    QTest::newRow("Windows-1252 French that is valid UTF-8 here and there")
        << QByteArray("\xAB\xA0" "CAF\xC9\xA0\xBB;\xAB caf\xE9\xA0\xBB;\xC9LECTRICIT\xC9\x85;O\xD9\xA0?;"
                      "CH\xC2TEAU;\xE9t\xE9;APR\xC8\xBB;\xC0\xA0" "C\xD4T\xC9\xA0\xBB")
        << Encoding::Windows1252
        << QStringLiteral("«\u00A0CAFÉ\u00A0»;« café\u00A0»;ÉLECTRICITÉ…;OÙ\u00A0?;CHÂTEAU;été;APRÈ»;À\u00A0CÔTÉ\u00A0»")
        << QStringList();
    // A line holding a byte that no UTF-8 text has ("«", "é", "ô") is Windows-1252: "Â" before a
    // sign there is the capital of "BÂ", not the first byte of a UTF-8 "»", "°" or no-break space.
    const QByteArray titles("Nom;Ville\r\n");
    // This row and the next two each put "Â" before a sign on a line that also holds a byte which
    // cannot be valid UTF-8. Nothing is listed for them, unlike the all-valid line below.
    QTest::newRow("Windows-1252 «BÂ» with its opening guillemet")
        << titles + "\xAB" "Amadou B\xC2\xBB Transport;Dakar\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\n«Amadou BÂ» Transport;Dakar\r\n") << QStringList();
    QTest::newRow("Windows-1252 BÂ° on a line with an é")
        << titles + "R\xE9sidence Lot B\xC2\xB0" "12;Oran\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nRésidence Lot BÂ°12;Oran\r\n") << QStringList();
    QTest::newRow("Windows-1252 BÂ and a no-break space on a line with an é")
        << titles + "D\xE9p\xF4t B\xC2\xA0" "Est;Oran\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nDépôt BÂ\u00A0Est;Oran\r\n") << QStringList();
    // On a line that is all valid UTF-8 nothing says which it is: the pair is told.
    QTest::newRow("Windows-1252 BÂ» on a line that is all valid UTF-8")
        << windowsLines + "Amadou B\xC2\xBB Transport;Dakar\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nSociété Générale;Béjaïa\r\nAmadou BÂ» Transport;Dakar\r\n")
        << QStringList{QStringLiteral("BÂ» → B»")};
    // Capitals and no-break spaces whose bytes are valid UTF-8 for two IPA letters ("CAFɠɠLITE"):
    // no French, Arabic or English text is written in those, so the file is not UTF-8.
    QTest::newRow("Windows-1252 all valid UTF-8, read as IPA letters")
        << titles + "CAF\xC9\xA0\xC9\xA0LITE;ALGER\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nCAFÉ\u00A0É\u00A0LITE;ALGER\r\n") << QStringList();
    QTest::newRow("Windows-1252 read as IPA letters, with an é elsewhere")
        << titles + "CAF\xC9\xA0\xC9\xA0LITE;B\xE9" "char\r\n" << Encoding::Windows1252
        << QStringLiteral("Nom;Ville\r\nCAFÉ\u00A0É\u00A0LITE;Béchar\r\n") << QStringList();
    // The file's bytes are built by hand: the FF FE mark, then each QChar as one UTF-16 code unit,
    // low byte first then high byte.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : french)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    QTest::newRow("UTF-16 LE with mark") << utf16 << Encoding::Utf16LE << french << QStringList();
}

void TestCsvReader::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QFETCH(QStringList, lookAlikes);

    // All three calls must agree with the row: what is detected, what decoding in that encoding
    // gives, and which words the checked decoding reports.
    QCOMPARE(csv::detectEncoding(bytes), encoding);
    QCOMPARE(csv::decode(bytes, encoding), text);
    const csv::Decoded decoded = csv::decodeChecked(bytes, encoding);
    QStringList found;
    // `at` must fall inside one occurrence of asRead in the decoded text. lastIndexOf searching
    // back from `at` finds the nearest start at or before it, and `at` must lie before that
    // occurrence ends.
    for (const csv::Utf8LookAlike &word : decoded.utf8LookAlikes) {
        found << word.asRead + QStringLiteral(" → ") + word.asUtf8;
        // Where it lies: inside the word as the text reads it (a record holding it is told).
        const qsizetype start = decoded.text.lastIndexOf(word.asRead, word.at);
        QVERIFY2(start >= 0 && word.at < start + word.asRead.size(), qPrintable(word.asRead));
    }
    QCOMPARE(found, lookAlikes);
}

// An invalid value means the text is refused. An empty error then stands for the generic "not a
// number" message built in numbers(); any other error must be matched word for word.
void TestCsvReader::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value"); // invalid: refused
    QTest::addColumn<QString>("error");  // why a refused one is: "" for not a number at all

    QTest::newRow("no-break space and comma") << QString(QStringLiteral("1") + nbsp + QStringLiteral("250,50")) << QVariant(1250.5) << QString();
    QTest::newRow("narrow no-break space") << QString(QStringLiteral("1") + narrowNbsp + QStringLiteral("250,50")) << QVariant(1250.5) << QString();
    QTest::newRow("plain space") << QStringLiteral("1 250,50") << QVariant(1250.5) << QString();
    QTest::newRow("millions") << QString(QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,89")) << QVariant(1234567.89) << QString();
    QTest::newRow("not grouped") << QStringLiteral("1250,5") << QVariant(1250.5) << QString();
    QTest::newRow("whole") << QStringLiteral("12") << QVariant(12.0) << QString();
    QTest::newRow("negative") << QStringLiteral("-3,25") << QVariant(-3.25) << QString();
    QTest::newRow("spaces around") << QStringLiteral("  7,5 ") << QVariant(7.5) << QString();
    QTest::newRow("two commas") << QStringLiteral("12,3,4") << QVariant() << QString();
    // Only a comma is a decimal mark, so "1250.50" and "1.250,50" are both refused.
    QTest::newRow("point as decimal") << QStringLiteral("1250.50") << QVariant() << QString();
    QTest::newRow("points as thousands") << QStringLiteral("1.250,50") << QVariant() << QString();
    // "1 250,50" is accepted while "12 50" is refused: the group after the space here has two
    // digits.
    QTest::newRow("bad grouping") << QStringLiteral("12 50") << QVariant() << QString();
    QTest::newRow("word") << QStringLiteral("douze") << QVariant() << QString();
    QTest::newRow("sign alone") << QStringLiteral("-") << QVariant() << QString();
    QTest::newRow("fifteen digits") << QStringLiteral("123 456 789 012,345") << QVariant(123456789012.345) << QString();
    // Leading and trailing zeros do not count as significant. This text has 20 digits but only 15
    // that count, so it is accepted.
    QTest::newRow("fifteen digits between zeros") << QStringLiteral("000123456789012,34500") << QVariant(123456789012.345) << QString();
    // Beyond 15 significant digits the refusal has its own message quoting the text. The next row
    // shows the decimal part counts too: 10 + 6 = 16 digits.
    QTest::newRow("twenty digits") << QStringLiteral("12345678901234567890") << QVariant()
                                   << QStringLiteral("« 12345678901234567890 » a plus de 15 chiffres significatifs : il ne peut pas être enregistré tel quel");
    QTest::newRow("sixteen digits with a decimal part") << QStringLiteral("-1234567890,123456") << QVariant()
                                                        << QStringLiteral("« -1234567890,123456 » a plus de 15 chiffres significatifs : il ne peut pas être enregistré tel quel");
}

void TestCsvReader::numbers()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, error);

    const csv::Value v = csv::toNumber(text);
    if (value.isValid()) {
        QVERIFY2(v.ok(), qPrintable(v.error));
        // An accepted number must come back as a double, even a whole one such as "12".
        QCOMPARE(v.value.typeId(), QMetaType::Double);
        QCOMPARE(v.value.toDouble(), value.toDouble());
    } else {
        QVERIFY(!v.ok());
        QVERIFY(!v.value.isValid());
        // The generic message quotes the trimmed text, so "  7,5 "-style padding never appears
        // inside « ».
        QCOMPARE(v.error, error.isEmpty()
                              ? QStringLiteral("« %1 » n'est pas un nombre (écrivez par exemple 1 250,50)").arg(text.trimmed())
                              : error);
    }
}

// Integers come back as qlonglong. "12,00" is accepted because its fraction is zero, while "12,5"
// and an out-of-range value each get a message of their own.
void TestCsvReader::integers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("error");

    QTest::newRow("leading zeros") << QStringLiteral("007") << QVariant(qlonglong(7)) << QString();
    QTest::newRow("grouped") << QString(QStringLiteral("10") + nbsp + QStringLiteral("000")) << QVariant(qlonglong(10000)) << QString();
    QTest::newRow("zero fraction") << QStringLiteral("12,00") << QVariant(qlonglong(12)) << QString();
    QTest::newRow("fraction") << QStringLiteral("12,5") << QVariant() << QStringLiteral("« 12,5 » n'est pas un nombre entier");
    QTest::newRow("word") << QStringLiteral("abc") << QVariant() << QStringLiteral("« abc » n'est pas un nombre (écrivez par exemple 1 250,50)");
    QTest::newRow("too large") << QStringLiteral("99999999999999999999") << QVariant() << QStringLiteral("« 99999999999999999999 » est un nombre trop grand");
}

void TestCsvReader::integers()
{
    QFETCH(QString, text);
    QFETCH(QVariant, value);
    QFETCH(QString, error);

    const csv::Value v = csv::toInteger(text);
    // Error and value are both compared every time. So an accepted row must also have an empty
    // error, and a refused row an invalid value.
    QCOMPARE(v.error, error);
    QCOMPARE(v.value, value);
}

// Accepted dates are stored as "yyyy-MM-dd HH:mm:ss", day first on input. Dashes, two-digit years
// and days that do not exist are refused.
void TestCsvReader::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: refused

    QTest::newRow("day first") << QStringLiteral("05/03/2024") << QStringLiteral("2024-03-05 00:00:00");
    QTest::newRow("no leading zeros") << QStringLiteral("5/3/2024") << QStringLiteral("2024-03-05 00:00:00");
    QTest::newRow("with time") << QStringLiteral("05/03/2024 14:30") << QStringLiteral("2024-03-05 14:30:00");
    QTest::newRow("with seconds") << QStringLiteral("05/03/2024 14:30:15") << QStringLiteral("2024-03-05 14:30:15");
    QTest::newRow("AM/PM") << QStringLiteral("05/03/2024 2:30 PM") << QStringLiteral("2024-03-05 14:30:00");
    QTest::newRow("stored format") << QStringLiteral("2024-03-05 10:00:00") << QStringLiteral("2024-03-05 10:00:00");
    QTest::newRow("no such day") << QStringLiteral("31/02/2024") << QString();
    QTest::newRow("dashes") << QStringLiteral("05-03-2024") << QString();
    QTest::newRow("two-digit year") << QStringLiteral("05/03/24") << QString();
    QTest::newRow("word") << QStringLiteral("hier") << QString();
}

void TestCsvReader::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);

    const csv::Value v = csv::toDateTime(text);
    if (!stored.isEmpty()) {
        QVERIFY2(v.ok(), qPrintable(v.error));
        QCOMPARE(v.value.toString(), stored);
    } else {
        QVERIFY(!v.value.isValid());
        // Unlike numbers, the refusal quotes the text exactly as given, untrimmed.
        QCOMPARE(v.error, QStringLiteral("« %1 » n'est pas une date (écrivez jj/mm/aaaa, par exemple 05/03/2024)").arg(text));
    }
}

// Qt reads a date-time in local time: in UTC no clock change makes a written time invalid.
const bool kInUtc = [] {
    // The lambda runs during static initialisation, before main creates the application and runs
    // any test. tzset makes the C runtime reread TZ at once.
    qputenv("TZ", "UTC");
    tzset();
    return true;
}();

void TestCsvReader::datesAsQtReadsThem_data()
{
    // Every form the reader meets, well and badly written: day, month, year, time, AM/PM, the
    // stored form, blanks.
    QTest::addColumn<QString>("text");
    // These lists cross into 6 × 5 × 4 × 15 = 1800 rows, then 13 fixed texts follow, for 1813 in
    // all. Rows are tagged by a running number from "0" to "1812", so each tag is unique.
    const QStringList days{"5", "05", "31", "0", "32", "005"};
    const QStringList months{"3", "03", "12", "13", "1"};
    const QStringList years{"2024", "24", "02024", "1999"};
    const QStringList times{"", " 9:05", " 09:05", " 14:30:15", " 2:30 PM", " 2:30 pm", " 12:00 AM", " 12:00 PM",
                            " 0:30 AM", " 13:00 PM", " 24:00", " 9:5", " 23:59:60", " 2:30:15 AM", " 2:30PM"};
    int n = 0;
    for (const QString &d : days)
        for (const QString &m : months)
            for (const QString &y : years)
                for (const QString &t : times)
                    QTest::newRow(qPrintable(QString::number(n++))) << d + "/" + m + "/" + y + t;
    for (const char *text : {"2024-03-05", "2024-3-5", "2024-03-05 10:00:00", "2024-03-05 10:00", "2024-03-05T10:00:00",
                             "2024-02-30", "  05/03/2024   14:30 ", "05 /03/2024", "05/03/2024 14 :30", "", "hier",
                             "5/3/2024 14:30:15 PM", "05/03/2024 00:00"})
        QTest::newRow(qPrintable(QString::number(n++))) << QString::fromLatin1(text);
}

// Serves as an oracle: the reader must give exactly what the first of seven Qt formats that parses
// would give. When none parses, the reader must refuse, since a refusal is compared as an empty
// string.
void TestCsvReader::datesAsQtReadsThem()
{
    QFETCH(QString, text);
    // What the reader gave when it asked Qt, format by format (in UTC: no clock change).
    QString expected;
    // simplified() collapses inner runs of blanks. So "  05/03/2024   14:30 " becomes "05/03/2024
    // 14:30", matches "d/M/yyyy H:mm" and is expected as "2024-03-05 14:30:00".
    const QString t = text.trimmed().simplified();
    for (const char *format : {"d/M/yyyy", "d/M/yyyy H:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy h:mm AP",
                               "d/M/yyyy h:mm:ss AP", "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(format));
        if (dt.isValid()) {
            expected = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The first valid format wins, so the order of the list decides between formats that
            // both parse a text.
            break;
        }
    }
    const csv::Value v = csv::toDateTime(text);
    QCOMPARE(v.ok() ? v.value.toString() : QString(), expected);
}

// Kind picks the conversion. "Null" in any case and with spaces, or a blank cell, gives a null
// value that still counts as ok for every kind. True and False become 1 and 0 for numeric kinds,
// while Text keeps the cell verbatim, spaces and zeros included.
void TestCsvReader::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");

    QTest::newRow("text keeps leading zeros") << QStringLiteral("000123456789012") << Kind::Text << QVariant(QStringLiteral("000123456789012")) << true;
    QTest::newRow("text keeps its spaces") << QStringLiteral(" Alger ") << Kind::Text << QVariant(QStringLiteral(" Alger ")) << true;
    QTest::newRow("text that looks like a number") << QStringLiteral("1 250,50") << Kind::Text << QVariant(QStringLiteral("1 250,50")) << true;
    QTest::newRow("text True stays text") << QStringLiteral("True") << Kind::Text << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("Null text") << QStringLiteral("Null") << Kind::Text << QVariant() << true;
    QTest::newRow("Null number") << QStringLiteral(" null ") << Kind::Number << QVariant() << true;
    QTest::newRow("Null date") << QStringLiteral("NULL") << Kind::DateTime << QVariant() << true;
    QTest::newRow("empty text") << QString() << Kind::Text << QVariant() << true;
    QTest::newRow("blank number") << QStringLiteral("  ") << Kind::Integer << QVariant() << true;
    QTest::newRow("True as integer") << QStringLiteral("True") << Kind::Integer << QVariant(qlonglong(1)) << true;
    QTest::newRow("False as number") << QStringLiteral("false") << Kind::Number << QVariant(qlonglong(0)) << true;
    QTest::newRow("price") << QString(QStringLiteral("1") + nbsp + QStringLiteral("250,50")) << Kind::Number << QVariant(1250.5) << true;
    QTest::newRow("id with zeros") << QStringLiteral("0042") << Kind::Integer << QVariant(qlonglong(42)) << true;
    QTest::newRow("date") << QStringLiteral("05/03/2024") << Kind::DateTime << QVariant(QStringLiteral("2024-03-05 00:00:00")) << true;
    QTest::newRow("bad number") << QStringLiteral("abc") << Kind::Number << QVariant() << false;
    QTest::newRow("bad date") << QStringLiteral("32/01/2024") << Kind::DateTime << QVariant() << false;
    // A rate comes back as text with a point as decimal mark and without "%". For example "5,50%"
    // gives "5.5", and "19" plus a no-break space and "%" gives "19".
    QTest::newRow("rate") << QStringLiteral("19") << Kind::Rate << QVariant(QStringLiteral("19")) << true;
    QTest::newRow("rate as a percentage cell") << QString(QStringLiteral("19") + nbsp + QStringLiteral("%")) << Kind::Rate
                                               << QVariant(QStringLiteral("19")) << true;
    QTest::newRow("rate with decimals") << QStringLiteral("5,50%") << Kind::Rate << QVariant(QStringLiteral("5.5")) << true;
    // A rate with no digits, whether words or a lone "%", is refused, while a blank one is
    // accepted as null.
    QTest::newRow("rate in words") << QStringLiteral("dix-neuf") << Kind::Rate << QVariant() << false;
    QTest::newRow("rate sign alone") << QStringLiteral("%") << Kind::Rate << QVariant() << false;
    QTest::newRow("rate left empty") << QStringLiteral(" ") << Kind::Rate << QVariant() << true;
}

void TestCsvReader::convert()
{
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, ok);

    // Both the flag and the value are compared, so a refused cell must also leave an invalid
    // value.
    const csv::Value v = csv::convert(text, kind);
    QCOMPARE(v.ok(), ok);
    QCOMPARE(v.value, value);
}

// The kind comes from the declared SQL type, or from the column name when the type is TEXT: the
// four named time-stamp columns become DateTime. With no declared type a column is Text, even
// "id".
void TestCsvReader::kindOfColumn_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<Kind>("kind");

    QTest::newRow("key") << QStringLiteral("id") << QStringLiteral("INTEGER") << Kind::Integer;
    QTest::newRow("price") << QStringLiteral("prix") << QStringLiteral("NUMERIC") << Kind::Number;
    QTest::newRow("real") << QStringLiteral("valeur") << QStringLiteral("REAL") << Kind::Number;
    QTest::newRow("nif") << QStringLiteral("nif") << QStringLiteral("TEXT") << Kind::Text;
    QTest::newRow("varchar") << QStringLiteral("phone") << QStringLiteral("VARCHAR(20)") << Kind::Text;
    QTest::newRow("no type") << QStringLiteral("id") << QString() << Kind::Text;
    QTest::newRow("createdAt") << QStringLiteral("createdAt") << QStringLiteral("TEXT") << Kind::DateTime;
    QTest::newRow("updatedAt") << QStringLiteral("updatedAt") << QStringLiteral("TEXT") << Kind::DateTime;
    QTest::newRow("dueDate") << QStringLiteral("dueDate") << QStringLiteral("TEXT") << Kind::DateTime;
    QTest::newRow("date") << QStringLiteral("date") << QStringLiteral("TEXT") << Kind::DateTime;
    QTest::newRow("declared DATETIME") << QStringLiteral("jour") << QStringLiteral("DATETIME") << Kind::DateTime;
    QTest::newRow("tva text") << QStringLiteral("tva") << QStringLiteral("TEXT") << Kind::Text;
    QTest::newRow("format is no time stamp") << QStringLiteral("format") << QStringLiteral("TEXT") << Kind::Text;
}

void TestCsvReader::kindOfColumn()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(Kind, kind);
    QCOMPARE(csv::kindOfColumn(name, type), kind);
}

// What an import reports for a bad row: the line where the record starts in the file (after a
// field running over two lines) and the conversion's reason.
void TestCsvReader::reasonsCarryTheFileLine()
{
    const QByteArray file("libell\xE9;adresse;prix;date\r\n"
                          "Pain;\"1 rue A\r\nOran\";12,50;05/03/2024\r\n"
                          "Lait;B;douze;05/03/2024\r\n"
                          "Sel;C;1;31/13/2024\r\n");
    const Encoding encoding = csv::detectEncoding(file);
    QCOMPARE(encoding, Encoding::Windows1252);
    const QList<csv::Record> records = csv::parse(csv::decode(file, encoding), ';');
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(0).fields.at(0), QStringLiteral("libellé"));

    QStringList reasons;
    // mid(1) skips the header row. "Pain" converts cleanly, so only the two later rows add
    // reasons.
    for (const csv::Record &r : records.mid(1)) {
        const csv::Value price = csv::convert(r.fields.at(2), Kind::Number);
        const csv::Value date = csv::convert(r.fields.at(3), Kind::DateTime);
        // The price is checked before the date, so a row bad in both would list its price reason
        // first.
        for (const csv::Value &v : {price, date}) {
            if (!v.ok())
                reasons << QStringLiteral("%1: %2").arg(r.line).arg(v.error);
        }
    }
    QCOMPARE(reasons, (QStringList{
                          QStringLiteral("4: « douze » n'est pas un nombre (écrivez par exemple 1 250,50)"),
                          QStringLiteral("5: « 31/13/2024 » n'est pas une date (écrivez jj/mm/aaaa, par exemple 05/03/2024)"),
                      }));
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, with no GUI, before running the slots.
QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
