// The import engine on its own, without a window: the mapping's checks, the rows refused and
// why, the rows stored in one transaction, and a failure of the database that stores nothing.

#include <csv/Importer.h>
#include <db/Connection.h>
#include <db/Error.h>
#include <db/Query.h>

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Builds the starting table with one client already in it, so every "nothing stored" check expects
// a count of "1". The trigger aborts any insert whose name is 'Test', which gives the refused-file
// cases a row the database itself refuses.
const char *const kSchema =
    "CREATE TABLE clients (id INTEGER, name TEXT, code TEXT, credit REAL, visits INTEGER, createdAt TEXT);"
    "INSERT INTO clients VALUES (1, 'L''Oasis', '007', 10.5, 2, '2024-01-01 08:00:00');"
    // What the database itself refuses, row by row.
    "CREATE TRIGGER no_test BEFORE INSERT ON clients WHEN new.name = 'Test'"
    " BEGIN SELECT RAISE(ABORT, 'nom interdit'); END;";

// Turns each bad row into "line: reason" and joins them with newlines, so a whole list is checked
// by one QCOMPARE against a written expectation. An empty list gives an empty string, which lets
// the cases with no bad rows compare equal and lets failure messages append it harmlessly.
QString joinedRows(const QList<csv::Importer::BadRow> &rows)
{
    QStringList out;
    for (const csv::Importer::BadRow &r : rows)
        out << QStringLiteral("%1: %2").arg(r.line).arg(r.reason);
    return out.join(QLatin1Char('\n'));
}

} // namespace

// Each test runs against a fresh database file, because init and cleanup build and tear down every
// member around each test function.
class TestImporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mappingRefusal_data();
    void mappingRefusal();
    void storesEveryRowInOneRun();
    void refusedFileStoresNothing_data();
    void refusedFileStoresNothing();
    void mixedEncodingsMakeABadRow_data();
    void mixedEncodingsMakeABadRow();
    void frenchWindows1252IsNotTakenForUtf8();
    void databaseFailureStopsAndStoresNothing();
    void cancelStoresNothing();
    void fileAndBytesAgree_data();
    void fileAndBytesAgree();

private:
    // Writes the text to a file and runs the importer on that file with default options, so a test
    // exercises the whole path from the file.
    csv::Importer::Result importText(const QByteArray &text, const QStringList &mapping);
    // Returns the first column of the first row as text, which is why counts are compared with
    // strings such as "1".
    QString stored(const QString &sql) { return m_connection->scalar(sql).toString(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<db::Query> m_clients;
    // Holds the importer; it is given a raw pointer to m_clients, so it must not outlive that
    // query.
    std::unique_ptr<csv::Importer> m_importer;
};

// Each run gets a new temporary folder, so one test's rows never reach the next.
void TestImporter::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QString file = m_dir->filePath(QStringLiteral("bddok.db"));
    // The script runs before the connection opens, so the trigger and the first client already
    // exist when the query first reads.
    db::Connection::createFromScript(file, QString::fromUtf8(kSchema));
    m_connection = std::make_unique<db::Connection>();
    m_connection->setDatabaseName(file);
    m_connection->open();
    m_clients = std::make_unique<db::Query>(*m_connection, QStringLiteral("clients"));
    m_clients->setSql(QStringLiteral("select * from clients"));
    // Making "name" required is what produces the "required left out" mapping refusal and the
    // "required empty" bad row.
    m_clients->setRequiredColumns({QStringLiteral("name")});
    m_clients->open();
    m_importer = std::make_unique<csv::Importer>(m_clients.get(), QStringLiteral("clients"));
    // The list title is quoted in the importer's refusal text, as in « Clients » in the "required
    // left out" case.
    m_importer->setListTitle(QStringLiteral("Clients"));
}

// Resets in dependency order: the importer first because it points at the query, then the query
// that reads through the connection, then the connection, and the folder last so its file is
// deleted only after the connection has let go of it.
void TestImporter::cleanup()
{
    m_importer.reset();
    m_clients.reset();
    m_connection.reset();
    m_dir.reset();
}

csv::Importer::Result TestImporter::importText(const QByteArray &text, const QStringList &mapping)
{
    // The same file name is reused within one test, so Truncate keeps a longer earlier text from
    // leaving bytes behind.
    const QString path = m_dir->filePath(QStringLiteral("clients.csv"));
    QFile file(path);
    // A short write would make the test check the wrong text, so it stops the whole run instead.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        qFatal("cannot write the file");
    file.close();
    return m_importer->importFile(path, csv::Importer::Options(), mapping);
}

// Entry i of a mapping names the list column for file column i. An empty entry leaves that file
// column out, and "filled" lists the columns the program fills itself.
void TestImporter::mappingRefusal_data()
{
    QTest::addColumn<QStringList>("mapping");
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("runs") << QStringList{"name", "", "code"} << QStringList() << "";
    // "NAME" and "name" count as the same list column here, so the duplicate check ignores case.
    QTest::newRow("a column twice") << QStringList{"name", "NAME"} << QStringList()
                                    << "La colonne « NAME » est choisie pour plusieurs colonnes du fichier : "
                                       "gardez-la pour une seule.";
    QTest::newRow("no column") << QStringList{"", ""} << QStringList()
                               << "Aucune colonne du fichier n'est associée à une colonne de la liste.";
    QTest::newRow("required left out") << QStringList{"code"} << QStringList()
                                       << "La liste « Clients » exige une valeur dans la colonne « name » : "
                                          "choisissez la colonne du fichier qui la remplit.";
    // With "name" filled by the program, a mapping that omits it is accepted, and the refusal is
    // empty.
    QTest::newRow("required filled by the program") << QStringList{"code"} << QStringList{"name"} << "";
}

void TestImporter::mappingRefusal()
{
    QFETCH(QStringList, mapping);
    QFETCH(QStringList, filled);
    QFETCH(QString, refusal);
    // The filled columns are set before the check, because whether a required column is missing
    // depends on them.
    m_importer->setFilledColumns(filled);
    QCOMPARE(m_importer->mappingRefusal(mapping), refusal);
    // A run given the mapping refuses it in the same words, before storing anything.
    if (!refusal.isEmpty()) {
        const QString before = stored(QStringLiteral("select count(*) from clients"));
        const csv::Importer::Result result = importText("Nom;Ville;Code\nAmel;Oran;A1\n", mapping);
        QCOMPARE(result.failure, refusal);
        QCOMPARE(result.imported, 0);
        QCOMPARE(stored(QStringLiteral("select count(*) from clients")), before);
    }
}

void TestImporter::storesEveryRowInOneRun()
{
    int runs = 0;
    // Counts calls to the hook that runs before the rows are stored. The expected 1 shows it is
    // called once per run, not once per row.
    m_importer->beforeImport = [&] { ++runs; };
    m_importer->setFilledColumns({QStringLiteral("id"), QStringLiteral("createdAt")});
    qint64 nextId = 10;
    // Called for each row to be stored. The expected ids 10 and 11 show that the two passed-over
    // rows took no id, so it is not called for them.
    m_importer->prepareRow = [&](csv::Importer::Row &row) {
        row.setValue(QStringLiteral("id"), nextId++);
        row.setValue(QStringLiteral("createdAt"), QStringLiteral("2025-02-03 10:00:00"));
    };
    const csv::Importer::Result result = importText(
        "Nom;Code;Crédit;Visites;Rien\r\n"
        "Benali;0042;1 250,50;3;x\r\n"
        ";;;;\r\n"                      // blank: passed over
        "\"Saïdi; fils\";;-0,25;;\r\n"   // the separator inside quotes
        ";;;;ignored\r\n",              // its only value lies in a column left out
        {QStringLiteral("name"), QStringLiteral("code"), QStringLiteral("credit"), QStringLiteral("visits"), QString()});
    QVERIFY2(result.ok(), qPrintable(result.failure + joinedRows(result.badRows)));
    QCOMPARE(result.imported, 2);
    QCOMPARE(runs, 1);
    // Worked values: "1 250,50" is stored as the real 1250.5, and "-0,25" as -0.25. "0042" keeps
    // its zeros as text. The empty code and visits become NULL rather than empty strings.
    QCOMPARE(stored(QStringLiteral("select group_concat(id || '|' || name || '|' || ifnull(code, 'NULL') || '|' || credit"
                                   " || '|' || ifnull(visits, 'NULL') || '|' || typeof(credit) || '|' || createdAt, ' / ')"
                                   " from clients where id >= 10")),
             QStringLiteral("10|Benali|0042|1250.5|3|real|2025-02-03 10:00:00 / "
                            "11|Saïdi; fils|NULL|-0.25|NULL|real|2025-02-03 10:00:00"));
    // Three rows means the original client plus the two imported ones, so the query was read again
    // after the run.
    QCOMPARE(m_clients->recordCount(), 3); // the dataset reads the rows again
}

void TestImporter::refusedFileStoresNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("badRows");

    QTest::newRow("not a number") << QByteArray("Nom;Crédit\nA;12\nB;douze\n")
                                  << "3: colonne « credit » : « douze » n'est pas un nombre (écrivez par exemple 1 250,50)";
    QTest::newRow("a value too many") << QByteArray("Nom;Crédit\nA;1;2\n")
                                      << "2: 3 valeurs pour 2 colonnes (un séparateur dans une valeur sans guillemets ?)";
    QTest::newRow("a value missing") << QByteArray("Nom;Crédit\nA\n")
                                     << "2: 1 valeurs pour 2 colonnes (une valeur manque ?)";
    QTest::newRow("required empty") << QByteArray("Nom;Crédit\n;5\nB;6\n")
                                    << "2: Le champ « name » doit avoir une valeur.";
    // Rows A and B are valid, yet the expected count stays at one stored client: a single bad row
    // keeps the whole file out.
    QTest::newRow("refused by the database") << QByteArray("Nom;Crédit\nA;1\nTest;2\nB;3\n")
                                             << "3: refusée par la base de données (nom interdit)";
    // The run goes on past the first bad row and lists every one in line order. A database refusal
    // and a number error appear side by side.
    QTest::newRow("every bad row") << QByteArray("Nom;Crédit\nTest;1\nB;x\n")
                                   << "2: refusée par la base de données (nom interdit)\n"
                                      "3: colonne « credit » : « x » n'est pas un nombre (écrivez par exemple 1 250,50)";
}

void TestImporter::refusedFileStoresNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, badRows);
    const csv::Importer::Result result = importText(text, {QStringLiteral("name"), QStringLiteral("credit")});
    // Bad rows are not a failure: the failure text stays empty, and the reasons sit only in
    // badRows.
    QVERIFY(result.failure.isEmpty());
    QCOMPARE(joinedRows(result.badRows), badRows);
    QCOMPARE(result.imported, 0);
    QCOMPARE(stored(QStringLiteral("select count(*) from clients")), QStringLiteral("1"));
}

void TestImporter::mixedEncodingsMakeABadRow_data()
{
    QTest::addColumn<QByteArray>("text");
    // The data rows hold -1 when the encoding is left to detection, or a csv::Encoding value cast
    // to int when it is chosen by hand.
    QTest::addColumn<int>("encoding"); // -1: detected
    QTest::addColumn<QString>("badRows");

    const QString why = QStringLiteral("l'octet 0xE9 n'est pas un caractère en UTF-8 (le fichier mêle deux codages ?)");
    QTest::newRow("UTF-8 with one Windows byte, detected")
        << QByteArray("Nom;Cr\xC3\xA9" "dit\nSoci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale;1\nCaf\xE9 d'Alger;2\nB\xC3\xA9ja\xC3\xAF" "a;3\n")
        << -1 << QStringLiteral("3: ") + why;
    QTest::newRow("in the titles")
        << QByteArray("Nom;Cr\xE9" "dit\nSoci\xC3\xA9t\xC3\xA9;1\nB\xC3\xA9ja\xC3\xAF" "a;2\n") << -1 << QStringLiteral("1: ") + why;
    QTest::newRow("UTF-8 chosen by hand")
        << QByteArray("Nom;Cr\xC3\xA9" "dit\nCaf\xE9;1\nTlemcen;2\n") << int(csv::Encoding::Utf8)
        << QStringLiteral("2: ") + why;

    // UTF-16 (its mark decides): half of a character without its other half, or an odd last
    // byte, is no character either.
    const auto utf16 = [](const QString &text, bool littleEndian) {
        QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
        }
        return bytes;
    };
    const QString lone = QStringLiteral("Nom;Crédit\nSociété;1\nCaf") + QChar(0xD83D) + QStringLiteral(";2\n");
    QTest::newRow("UTF-16 LE, half a character")
        << utf16(lone, true) << -1
        << QStringLiteral("3: les octets 0x3D 0xD8 ne sont pas un caractère en UTF-16 LE (le fichier mêle deux codages ?)");
    QTest::newRow("UTF-16 BE, half a character")
        << utf16(lone, false) << -1
        << QStringLiteral("3: les octets 0xD8 0x3D ne sont pas un caractère en UTF-16 BE (le fichier mêle deux codages ?)");
    QTest::newRow("UTF-16 LE, an odd last byte")
        << utf16(QStringLiteral("Nom;Crédit\nSociété;1\nBéjaïa;2"), true).append('\x41') << -1
        << QStringLiteral("3: l'octet 0x41 n'est pas un caractère en UTF-16 LE (le fichier mêle deux codages ?) ; "
                          "colonne « credit » : « 2\uFFFD » n'est pas un nombre (écrivez par exemple 1 250,50)");

    // Windows-1252 (most of the file says so) with a line pasted from a UTF-8 source: stored, it
    // would read "SociÃ©tÃ©".
    const QByteArray windows("Nom;Cr\xE9" "dit\r\nSoci\xE9t\xE9 G\xE9n\xE9rale;1\r\nB\xE9ja\xEF" "a Import;2\r\n");
    // Most lines are single-byte, so detection picks Windows-1252. The one line whose bytes also
    // read as UTF-8 is listed, quoting the text both ways.
    QTest::newRow("Windows-1252 with a UTF-8 line, detected")
        << windows + "Soci\xC3\xA9t\xC3\xA9 Benali;3\r\nCaf\xE9 d'Alger;4\r\n" << -1
        << QStringLiteral("4: elle semble écrite en UTF-8 alors que le fichier est en Windows-1252 "
                          "(« SociÃ©tÃ© » au lieu de « Société »)");
    QTest::newRow("Windows-1252 with a UTF-8 apostrophe and a UTF-8 title")
        << QByteArray("Nom;Cr\xC3\xA9" "dit\r\nL\xE2\x80\x99Oasis;1\r\nB\xE9ja\xEF" "a;2\r\nEl Bahdja;3\r\n"
                      "Soci\xE9t\xE9 G\xE9n\xE9rale;4\r\nCaf\xE9 d'Alger;5\r\n")
        << -1
        << QStringLiteral("1: elle semble écrite en UTF-8 alors que le fichier est en Windows-1252 (« CrÃ©dit » au lieu de « Crédit »)\n"
                          "2: elle semble écrite en UTF-8 alors que le fichier est en Windows-1252 (« Lâ€™Oasis » au lieu de « L’Oasis »)");
    // Even with Windows-1252 chosen by hand, lines whose bytes read as UTF-8 are still reported.
    QTest::newRow("Windows-1252 chosen by hand for a UTF-8 file")
        << QByteArray("Nom;Cr\xC3\xA9" "dit\nEl Bahdja;1\nB\xC3\xA9ja\xC3\xAF" "a Import;2\n") << int(csv::Encoding::Windows1252)
        << QStringLiteral("1: elle semble écrite en UTF-8 alors que le fichier est en Windows-1252 (« CrÃ©dit » au lieu de « Crédit »)\n"
                          "3: elle semble écrite en UTF-8 alors que le fichier est en Windows-1252 "
                          "(« BÃ©jaÃ¯a » au lieu de « Béjaïa »)");
}

void TestImporter::mixedEncodingsMakeABadRow()
{
    // Nothing is stored in place of a byte the encoding cannot read: its row is a bad row, and
    // the file imports nothing.
    QFETCH(QByteArray, text);
    QFETCH(int, encoding);
    QFETCH(QString, badRows);
    csv::Importer::Options options;
    // Only a non-negative value overrides detection; otherwise the default options decide.
    if (encoding >= 0)
        options.encoding = csv::Encoding(encoding);
    const csv::Importer::Result result =
        m_importer->importBytes(text, options, {QStringLiteral("name"), QStringLiteral("credit")});
    QVERIFY(result.failure.isEmpty());
    QCOMPARE(joinedRows(result.badRows), badRows);
    QCOMPARE(result.imported, 0);
    QCOMPARE(stored(QStringLiteral("select count(*) from clients")), QStringLiteral("1"));
}

// French in Windows-1252 whose letters and signs make valid UTF-8 pairs here and there (a
// capital or a small letter before a guillemet, an ellipsis or a no-break space) imports every
// row as it reads.
void TestImporter::frenchWindows1252IsNotTakenForUtf8()
{
    const csv::Importer::Result result = importText(
        QByteArray("Nom;Cr\xE9" "dit\r\n"
                   "\xAB\xA0" "CAF\xC9\xA0\xBB d'Alger;1\r\n"
                   "\xAB Caf\xE9\xA0\xBB;2\r\n"
                   "\xC9LECTRICIT\xC9\x85;3\r\n"
                   "O\xD9\xA0? CH\xC2TEAU;4\r\n"
                   "\xC0\xA0" "C\xD4T\xC9\xA0\xBB;5\r\n"),
        {QStringLiteral("name"), QStringLiteral("credit")});
    QVERIFY2(result.ok(), qPrintable(result.failure + joinedRows(result.badRows)));
    QCOMPARE(result.imported, 5);
    // rowid > 1 skips the schema's row, and ordering by rowid returns the names in file order. The
    // expected text shows each byte read as Windows-1252, with none joined into another character.
    QCOMPARE(stored(QStringLiteral("select group_concat(name, '|') from (select name from clients where rowid > 1 order by rowid)")),
             QStringLiteral("«\u00A0CAFÉ\u00A0» d'Alger|« Café\u00A0»|ÉLECTRICITÉ…|OÙ\u00A0? CHÂTEAU|À\u00A0CÔTÉ\u00A0»"));
}

void TestImporter::databaseFailureStopsAndStoresNothing()
{
    // The file may not grow: the run fills it and meets a full disk part-way.
    const int pages = m_connection->scalar(QStringLiteral("pragma page_count")).toInt();
    m_connection->scalar(QStringLiteral("pragma max_page_count = %1").arg(pages + 2));
    QByteArray text("Nom;Code\n");
    for (int i = 0; i < 5000; ++i)
        text += "Client " + QByteArray::number(i) + ";" + QByteArray(40, 'c') + "\n";
    const csv::Importer::Result result = importText(text, {QStringLiteral("name"), QStringLiteral("code")});
    QCOMPARE(result.imported, 0);
    // A full disk is reported in failure, not as bad rows, because no row was at fault.
    QVERIFY(result.badRows.isEmpty()); // not the rows' fault: no row is listed
    QVERIFY2(result.failure.startsWith(QStringLiteral("Le fichier n'a pas été importé : aucune ligne n'a été ajoutée. "
                                                      "L'import s'est arrêté à la ligne ")),
             qPrintable(result.failure));
    QVERIFY2(result.failure.contains(QStringLiteral("est plein")), qPrintable(result.failure));
    // Takes the number between "à la ligne " and the next space.
    const int line = result.failure.section(QStringLiteral("à la ligne "), 1).section(QLatin1Char(' '), 0, 0).toInt();
    QVERIFY2(line > 2 && line <= 5001, qPrintable(result.failure)); // stopped part-way, not at the start
    // The count is still one, so the rows inserted before the failure were undone.
    QCOMPARE(stored(QStringLiteral("select count(*) from clients")), QStringLiteral("1"));
    // The dataset also shows one row, so it was not left holding the undone rows.
    QCOMPARE(m_clients->recordCount(), 1);
}

void TestImporter::cancelStoresNothing()
{
    QByteArray text("Nom\n");
    for (int i = 0; i < 3000; ++i)
        text += "Client " + QByteArray::number(i) + "\n";
    const QString path = m_dir->filePath(QStringLiteral("many.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QList<int> seen;
    const csv::Importer::Result result =
        m_importer->importFile(path, csv::Importer::Options(), {QStringLiteral("name")}, [&](int done, int total) {
            seen << done;
            return total == 3000 && done < 1000;
        });
    QVERIFY(result.cancelled);
    QCOMPARE(result.imported, 0);
    // At least two calls, the last at or past 1000, show that the run stopped at the first call
    // that returned false.
    QVERIFY(seen.size() >= 2 && seen.last() >= 1000);
    QCOMPARE(stored(QStringLiteral("select count(*) from clients")), QStringLiteral("1"));
}

void TestImporter::fileAndBytesAgree_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("hasTitles");
    QTest::addColumn<int>("imported");
    QTest::addColumn<int>("badRows");

    QTest::newRow("titles") << QByteArray("Nom;Crédit\nA;1\n\nB;2,5\n") << true << 2 << 0;
    // "A;1;x" has one value too many and "B" one too few. That gives two bad rows, and nothing is
    // stored even though "C;3" is valid.
    QTest::newRow("titles, bad rows") << QByteArray("Nom;Crédit\nA;1;x\nB\nC;3\n") << true << 0 << 2;
    // Without titles the rows may differ in width. A quoted value spans a line break, so the three
    // physical lines after "A" hold two records, three in all.
    QTest::newRow("no titles, rows of all widths") << QByteArray("A\nB;2\n\"C\nD\";3;;\n") << false << 3 << 0;
    // The last record has no newline after it and is still imported.
    QTest::newRow("no titles, one row") << QByteArray("A;1") << false << 1 << 0;
    QTest::newRow("titles only") << QByteArray("Nom;Crédit\n") << true << 0 << 0;
}

void TestImporter::fileAndBytesAgree()
{
    // The file is read by the run; the wizard hands over the bytes it read for its preview:
    // both runs store and refuse the same.
    QFETCH(QByteArray, text);
    QFETCH(bool, hasTitles);
    QFETCH(int, imported);
    QFETCH(int, badRows);
    const QStringList mapping{QStringLiteral("name"), QStringLiteral("credit")};
    csv::Importer::Options options;
    options.hasTitles = hasTitles;
    const QString path = m_dir->filePath(QStringLiteral("agree.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // group_concat over no rows is NULL; ifnull turns that into an empty string, so runs that
    // store nothing still compare equal.
    const QString dump = QStringLiteral("select ifnull(group_concat(name || '|' || ifnull(credit, 'NULL'), ' / '), '')"
                                        " from clients where rowid > 1");

    QList<int> totals;
    // Records the total announced on every call and always lets the run continue.
    const auto total = [&](int, int all) {
        totals << all;
        return true;
    };
    const csv::Importer::Result fromFile = m_importer->importFile(path, options, mapping, total);
    const QString storedFromFile = stored(dump);
    // Removes the imported rows but keeps the schema's client, so the second run starts from the
    // same table.
    m_connection->execute(QStringLiteral("delete from clients where rowid > 1"));
    const csv::Importer::Result fromBytes = m_importer->importBytes(text, options, mapping, total);
    const QString storedFromBytes = stored(dump);
    m_connection->execute(QStringLiteral("delete from clients where rowid > 1"));
    // Nothing shows the progress: the file's records are not counted beforehand.
    const csv::Importer::Result uncounted = m_importer->importFile(path, options, mapping);
    QCOMPARE(uncounted.imported, fromFile.imported);
    QCOMPARE(joinedRows(uncounted.badRows), joinedRows(fromFile.badRows));
    QCOMPARE(stored(dump), storedFromFile);

    QCOMPARE(fromFile.imported, imported);
    QCOMPARE(fromFile.badRows.size(), badRows);
    QCOMPARE(fromBytes.imported, fromFile.imported);
    QCOMPARE(joinedRows(fromBytes.badRows), joinedRows(fromFile.badRows));
    QCOMPARE(fromBytes.failure, fromFile.failure);
    QCOMPARE(storedFromBytes, storedFromFile);
    // The first entry comes from the file run and the last from the bytes run, so both announced
    // the same total.
    QCOMPARE(totals.first(), totals.last()); // the same number of rows announced
}

QTEST_GUILESS_MAIN(TestImporter)
#include "tst_importer.moc"
