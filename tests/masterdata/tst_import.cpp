// The CSV import of the client, supplier and product lists, driven like a user: the list's
// import button, the wizard's pages (file, splitting, columns), then what the table and the
// list's grid hold.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <ui/DBGrid.h>
#include <ui/ImportWizard.h>

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace {

using fixture::gridColumn;

// Every test seeds this one row of the profiles table first, either alone or followed by its own
// inserts.
const QString kProfiles = QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');");
// A single no-break space. The price cells in the product files put it between the thousands and
// the rest of the number, as in "1 250,50".
const QString kNbsp = QString(QChar(0x00A0));

// Writes the bytes exactly as given, with no encoding step, into the program's folder, and returns
// the full path that the file dialog will answer. A file that cannot be opened stops the whole
// test run through qFatal, not just the current test.
QString writeFile(fixture::Program &program, const QString &name, const QByteArray &bytes)
{
    const QString path = program.folder() + QLatin1Char('/') + name;
    QFile file(path);
    // WriteOnly on a QFile truncates, so writing the same name again replaces the content;
    // runStoresWhatThePreviewRead relies on this. The QFile closes when it goes out of scope, so
    // the bytes are on disk before the wizard reads them.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

// Every stored row of a table, in storage order, each as one text (what "exactly as before"
// compares).
QStringList dump(fixture::Program &program, const QString &table)
{
    db::Connection c;
    c.setDatabaseName(program.databasePath());
    c.open();
    db::Query q(c, QStringLiteral("dump"));
    // The rowid order is the order in which SQLite stored the rows, so two dumps compare equal
    // only if no row was added, removed or changed.
    q.setSql(QStringLiteral("select * from %1 order by rowid").arg(table));
    q.open();
    QStringList rows;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (const QString &field : q.fieldNames())
            values << (q.isNull(field) ? QStringLiteral("<null>") : q.text(field));
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

// True only when the text parses with exactly this format and lies within 120 seconds of the
// current time, in either direction. Any other layout gives an invalid QDateTime and so false, for
// example a 'T' separator or milliseconds.
bool isNow(const QString &stored)
{
    const QDateTime t = QDateTime::fromString(stored, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() && qAbs(t.secsTo(QDateTime::currentDateTime())) < 120;
}

// What the user does in the wizard after choosing the file, page by page.
struct Steps
{
    std::function<void(ui::ImportWizard *)> onFormat;  // on the splitting page
    std::function<void(ui::ImportWizard *)> onMapping; // on the columns page, before "Importer"
    std::function<void(ui::ImportWizard *)> afterRun;  // still in the wizard, after "Importer"
};

// Filled in by the wizard driver while the list's import button is being clicked. It still holds
// what was seen after the wizard is gone.
struct Outcome
{
    // Stays false if the list's button never opened a wizard; in that case every other field keeps
    // its default.
    bool opened = false;
    // Read from the wizard last, after afterRun, so it reflects any retry that afterRun made.
    int dialogResult = -1;
    // Null when the wizard was no longer visible after the first "Importer", i.e. it closed
    // itself. Otherwise it is the page the wizard stayed on.
    QWidget *pageAfterRun = nullptr;
    // The page pointers are stored only so tests can compare pageAfterRun with them; they are
    // never dereferenced after the wizard is gone.
    QWidget *mappingPage = nullptr;
    QWidget *reportPage = nullptr;
    QStringList reported; // the wizard's list of bad rows, "line: reason"
    // The result of the first "Importer" click. A retry made in afterRun does not change it, nor
    // does it change reported.
    ui::ImportWizard::Result result;
};

// Clicks the list's import button and works the wizard: "Parcourir…" (the file dialog answers
// `path`), "Suivant >", "Suivant >", "Importer".
Outcome importThroughList(ListPage *list, const QString &path, const Steps &steps = {})
{
    Outcome outcome;
    // Whatever the file dialog asks, it gets this path. The path is captured by value.
    ui::Dialogs::setFileResponder([path](const QString &) { return path; });
    ui::ImportWizard::setDriver([&](ui::ImportWizard *w) {
        outcome.opened = true;
        outcome.mappingPage = w->mappingPage;
        outcome.reportPage = w->reportPage;
        QCOMPARE(w->objectName(), QStringLiteral("QImportWizard1"));
        QCOMPARE(w->pages->currentWidget(), w->filePage);
        // The browse button asks the file dialog, and the responder's answer must land in the file
        // field.
        QTest::mouseClick(w->browseButton, Qt::LeftButton);
        QCOMPARE(w->fileEdit->text(), path);
        QTest::mouseClick(w->nextButton, Qt::LeftButton);
        QCOMPARE(w->pages->currentWidget(), w->formatPage);
        if (steps.onFormat)
            steps.onFormat(w);
        QTest::mouseClick(w->nextButton, Qt::LeftButton);
        QCOMPARE(w->pages->currentWidget(), w->mappingPage);
        if (steps.onMapping)
            steps.onMapping(w);
        // After a run with no problem the wizard may close itself. A run that was refused, failed
        // or was cancelled leaves the wizard open, on the report page or the columns page.
        QTest::mouseClick(w->importButton, Qt::LeftButton);
        outcome.pageAfterRun = w->isVisible() ? w->pages->currentWidget() : nullptr;
        // Taken before afterRun runs, so a later "Importer" click cannot overwrite the first run's
        // figures.
        outcome.result = w->lastResult();
        // Column 0 of the bad-rows grid holds the file's line number and column 1 the reason. They
        // are joined as "line: reason", for example "3: Le champ « name » doit avoir une valeur.",
        // which is the form the tests' expected lists use.
        for (int i = 0; i < w->badRowsGrid->rowCount(); ++i)
            outcome.reported << w->badRowsGrid->item(i, 0)->text() + QStringLiteral(": ") + w->badRowsGrid->item(i, 1)->text();
        if (steps.afterRun)
            steps.afterRun(w);
        outcome.dialogResult = w->result();
    });
    QTest::mouseClick(list->RzShapeButton2, Qt::LeftButton);
    // Clearing both hooks stops a later click from running a driver whose captured locals no
    // longer exist.
    ui::ImportWizard::setDriver({});
    ui::Dialogs::setFileResponder({});
    return outcome;
}

// Points one file column at one table column by looking up the table column's name among the combo
// box's item data. QVERIFY inside this void helper returns only from the helper. When the name is
// missing, findData gives -1 and the failure message names the column.
void chooseColumn(ui::ImportWizard *w, int fileColumn, const QString &tableColumn)
{
    QComboBox *box = w->mappingBox(fileColumn);
    QVERIFY(box);
    const int index = box->findData(tableColumn);
    QVERIFY2(index >= 0, qPrintable(tableColumn));
    box->setCurrentIndex(index);
}

// "Click to Edit" on the product list's row of this label.
void clickRowButtonOn(ListPage *list, const QString &label)
{
    fixture::clickRowButton(list->DBGridEh1, fixture::rowOf(list->DBGridEh1, QStringLiteral("label"), label), 0);
}

// Gives one entry per file column, in file order: the table column it is mapped to, or an empty
// string when the column is left out.
QStringList chosenColumns(ui::ImportWizard *w)
{
    return w->mapping();
}

} // namespace

// Each test builds, seeds and starts its own fixture::Program, opens a list from the menu, writes
// a file and imports it with importThroughList. Afterwards it checks the run's result, the
// messages shown, the stored rows and the list's grid.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so the messages recorded by ui::Dialogs come only from the current
    // test.
    void init() { ui::Dialogs::clearShown(); }

    void twoSuppliersShownInTheList();
    void clientWithoutNameImportsNothing();
    void windows1252ClientsKeepLeadingZeros();
    void fileEncodings_data();
    void fileEncodings();
    void productPricesAndDates();
    void badRowsLeaveTheTableAsBefore();
    void refusedFiles_data();
    void refusedFiles();
    void productVatIsARate();
    void cancelledRunStoresNothing();
    void fullDiskStoresNothingAndSaysSo();
    void tenThousandProducts();
    void runStoresWhatThePreviewRead();
};

// Keys for new rows continue after the table's highest one, and only the Suppliers table changes.
void TestImport::twoSuppliersShownInTheList()
{
    fixture::Program program;
    program.seed(kProfiles
                 + QStringLiteral("insert into Suppliers (id, name, createdAt, updatedAt) values (3, 'Ancien', "
                                  "'2024-01-01 08:00:00', '2024-01-01 08:00:00');"
                                  "insert into clients (id, name, createdAt, updatedAt) values (1, 'Client', "
                                  "'2024-01-01 08:00:00', '2024-01-01 08:00:00');"));
    program.start();
    // The clients table is snapshotted before the import, so the end of the test can show that
    // importing suppliers left it untouched.
    const QStringList clientsBefore = dump(program, QStringLiteral("clients"));
    QTest::mouseClick(MenuF->AdvSmoothButton8, Qt::LeftButton); // "Fournisseurs"
    QVERIFY(list_fourniseurF->isVisible());

    // Saved from the list itself: its column titles, UTF-8 with a byte-order mark.
    const QString path = writeFile(program, QStringLiteral("fournisseurs.csv"),
                                   QByteArray("\xEF\xBB\xBF") + QStringLiteral(
                                       "Nom;Téléphone;Adresse;Remarque\r\n"
                                       "Sarl Atlas;0550112233;\"Zone industrielle; lot 12\";à rappeler\r\n"
                                       "Eurl Djurdjura;0661445566;Tizi Ouzou;\r\n"
                                       ";;;rien que dans une colonne laissée de côté\r\n").toUtf8());
    // The last line has a value only in the column that stays unmapped. It counts neither as
    // imported nor as a bad row, so the run is still ok with two rows.
    const Outcome outcome = importThroughList(list_fourniseurF, path, {
        nullptr,
        [](ui::ImportWizard *w) {
            // Titles pre-mapped on the list's own titles; a title the list does not know is left out.
            QCOMPARE(chosenColumns(w), (QStringList{QStringLiteral("name"), QStringLiteral("phone"),
                                                    QStringLiteral("address"), QString()}));
        },
        nullptr,
    });

    QVERIFY(outcome.opened);
    QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.failure));
    QCOMPARE(outcome.result.imported, 2);
    // The wizard closes as accepted after a run that stored every row.
    QCOMPARE(outcome.dialogResult, int(QDialog::Accepted));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("2 lignes importées.")});

    // One seeded supplier plus two imported rows gives 3.
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from Suppliers")).toInt(), 3);
    // The new rows get keys 4 and 5, which follow the seeded key 3.
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(id, ',') from (select id from Suppliers order by rowid)")).toString(),
             QStringLiteral("3,4,5"));
    // The quoted field keeps its semicolon, and the quotes themselves are not stored.
    QCOMPARE(program.scalar(QStringLiteral("select address from Suppliers where id = 4")).toString(),
             QStringLiteral("Zone industrielle; lot 12"));
    // The phone value is stored as text, with its leading zero.
    QCOMPARE(program.scalar(QStringLiteral("select phone from Suppliers where id = 5")).toString(),
             QStringLiteral("0661445566"));
    // The file has no createdAt or updatedAt column, so both are filled with the time of the
    // import.
    for (const int id : {4, 5}) {
        QVERIFY(isNow(program.scalar(QStringLiteral("select createdAt from Suppliers where id = %1").arg(id)).toString()));
        QVERIFY(isNow(program.scalar(QStringLiteral("select updatedAt from Suppliers where id = %1").arg(id)).toString()));
    }
    // The grid is refreshed without reopening the list: the seeded row first, then the two new
    // ones in file order.
    QCOMPARE(gridColumn(list_fourniseurF->DBGridEh1, QStringLiteral("name")),
             (QStringList{QStringLiteral("Ancien"), QStringLiteral("Sarl Atlas"), QStringLiteral("Eurl Djurdjura")}));
    QCOMPARE(dump(program, QStringLiteral("clients")), clientsBefore);
}

void TestImport::clientWithoutNameImportsNothing()
{
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    QVERIFY(list_clientF->isVisible());

    const QString path = writeFile(program, QStringLiteral("clients.csv"),
                                   QStringLiteral("name;nif;phone\n"
                                                  "Amine;0012345;0550112233\n"
                                                  ";0099;0661000000\n"
                                                  "Bouzid;0077;0770000000\n").toUtf8());
    const Outcome outcome = importThroughList(list_clientF, path);

    QVERIFY(outcome.opened);
    QCOMPARE(outcome.result.imported, 0);
    QCOMPARE(outcome.result.badRows.size(), 1);
    QCOMPARE(outcome.result.badRows.first().line, 3);
    // The wizard does not close on a refused file; it stays on the page that lists the bad rows.
    QCOMPARE(outcome.pageAfterRun, outcome.reportPage); // every bad row listed in the wizard
    // The wizard has not been accepted when its result is read.
    QCOMPARE(outcome.dialogResult, int(QDialog::Rejected));
    // Only one message is shown for the refusal, and it names only the bad line.
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1);
    const QString message = ui::Dialogs::shownTexts().first();
    QVERIFY2(message.contains(QStringLiteral("Ligne 3 : Le champ « name » doit avoir une valeur.")), qPrintable(message));
    QVERIFY(!message.contains(QStringLiteral("Ligne 2")));
    QVERIFY(!message.contains(QStringLiteral("Ligne 4")));
    QCOMPARE(outcome.reported, QStringList{QStringLiteral("3: Le champ « name » doit avoir une valeur.")});
    // The table, the dataset and the grid are all still empty.
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from clients")).toInt(), 0);
    QCOMPARE(DM->clients->recordCount(), 0);
    QVERIFY(list_clientF->DBGridEh1->visibleRowNumbers().isEmpty());
}

// A file in the shape French spreadsheets save is detected as Windows-1252. Values that look like
// numbers keep their leading zeros, the text "Null" becomes NULL, and True and False become 1 and
// 0.
void TestImport::windows1252ClientsKeepLeadingZeros()
{
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton);

    // As a French spreadsheet saves "CSV (séparateur: point-virgule)": Windows-1252 bytes.
    const QString path = writeFile(program, QStringLiteral("clients.csv"),
                                   QByteArray("Raison sociale;NIF;T\xE9l\xE9phone;Wilaya;Assujetti\r\n"
                                              "Soci\xE9t\xE9 G\xE9n\xE9rale;000216001234567;0550112233;B\xE9ja\xEF" "a;True\r\n"
                                              "Caf\xE9 \x80uro;099016000000012;034000000;Null;False\r\n"));
    const Outcome outcome = importThroughList(list_clientF, path, {
        [](ui::ImportWizard *w) {
            // The splitting page says which encoding it read and that it was detected, not chosen.
            QVERIFY2(w->formatInfo->text().contains(QStringLiteral("Windows-1252 (détecté)")), qPrintable(w->formatInfo->text()));
            QCOMPARE(w->previewGrid->horizontalHeaderItem(2)->text(), QStringLiteral("Téléphone"));
            QCOMPARE(w->previewGrid->item(0, 0)->text(), QStringLiteral("Société Générale"));
            QCOMPARE(w->previewGrid->item(1, 0)->text(), QStringLiteral("Café €uro"));
            QCOMPARE(w->previewGrid->verticalHeaderItem(1)->text(), QStringLiteral("3")); // the file's line
        },
        [](ui::ImportWizard *w) {
            // Only the NIF and phone titles are recognised. "Raison sociale", "Wilaya" and
            // "Assujetti" start out unmapped and are pointed at table columns just below.
            QCOMPARE(chosenColumns(w), (QStringList{QString(), QStringLiteral("nif"), QStringLiteral("phone"), QString(), QString()}));
            chooseColumn(w, 0, QStringLiteral("name"));
            chooseColumn(w, 3, QStringLiteral("address"));
            // The "Assujetti" column, holding True and False, goes into tva.
            chooseColumn(w, 4, QStringLiteral("tva"));
        },
        nullptr,
    });

    QVERIFY2(outcome.result.ok(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('\n'))));
    QCOMPARE(outcome.result.imported, 2);
    QCOMPARE(dump(program, QStringLiteral("clients")).size(), 2);
    QCOMPARE(program.scalar(QStringLiteral("select name from clients where id = 1")).toString(), QStringLiteral("Société Générale"));
    QCOMPARE(program.scalar(QStringLiteral("select address from clients where id = 1")).toString(), QStringLiteral("Béjaïa"));
    QCOMPARE(program.scalar(QStringLiteral("select nif from clients where id = 1")).toString(), QStringLiteral("000216001234567"));
    // The NIF is stored as text, so its leading zeros survive rather than the value being turned
    // into a number.
    QCOMPARE(program.scalar(QStringLiteral("select typeof(nif) from clients where id = 1")).toString(), QStringLiteral("text"));
    QCOMPARE(program.scalar(QStringLiteral("select phone from clients where id = 2")).toString(), QStringLiteral("034000000"));
    QCOMPARE(program.scalar(QStringLiteral("select name from clients where id = 2")).toString(), QStringLiteral("Café €uro"));
    QVERIFY(program.scalar(QStringLiteral("select address from clients where id = 2")).isNull()); // "Null"
    // tva is a whole number: "True" and "False" are 1 and 0.
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(tva, ',') from (select tva from clients order by id)")).toString(),
             QStringLiteral("1,0"));
    // The grid shows the NIFs exactly as they were stored.
    QCOMPARE(gridColumn(list_clientF->DBGridEh1, QStringLiteral("nif")),
             (QStringList{QStringLiteral("000216001234567"), QStringLiteral("099016000000012")}));
}

// Each row gives the file's bytes, an optional encoding chosen by hand, the text the splitting
// page must show, the first column as previewed, and either the single refused line or an empty
// string when every row must go in.
void TestImport::fileEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("chosen");        // the encoding picked on the splitting page; -1: detected
    QTest::addColumn<QString>("shown");     // the encoding the page says it reads
    QTest::addColumn<QStringList>("names"); // the first column as the preview shows it
    QTest::addColumn<QString>("reported");  // the one bad row, "line: reason"; empty: all imported

    // The enum value is passed as an int because the encoding box's item data is looked up with
    // findData on that int.
    const int windows = int(csv::Encoding::Windows1252);
    // A UTF-8 file but for one Windows-1252 byte ("Café" typed in another program, line 3).
    QTest::newRow("UTF-8 with a Windows-1252 line")
        << QByteArray("Raison sociale;NIF;T\xC3\xA9l\xC3\xA9phone\r\n"
                      "Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale;000216001234567;0550112233\r\n"
                      "Caf\xE9 d'Alger;099016000000012;034000000\r\n"
                      "B\xC3\xA9ja\xC3\xAF" "a Import;001216000000077;034111111\r\n")
        << -1 << QStringLiteral("UTF-8 (détecté)")
        << QStringList{QStringLiteral("Société Générale"), QStringLiteral("Caf\uFFFD d'Alger"), QStringLiteral("Béjaïa Import")}
        << QStringLiteral("3: l'octet 0xE9 n'est pas un caractère en UTF-8 (le fichier mêle deux codages ?)");
    // A Windows-1252 file with one line pasted from a UTF-8 source ("Société Benali", line 4):
    // refused whether the encoding is detected or chosen.
    const QByteArray pasted("Raison sociale;NIF;T\xE9l\xE9phone\r\n"
                            "Soci\xE9t\xE9 G\xE9n\xE9rale;000216001234567;0550112233\r\n"
                            "Caf\xE9 d'Alger;099016000000012;034000000\r\n"
                            "Soci\xC3\xA9t\xC3\xA9 Benali;000916002345678;021000000\r\n"
                            "B\xE9ja\xEF" "a Import;001216000000077;034111111\r\n");
    const QStringList pastedNames{QStringLiteral("Société Générale"), QStringLiteral("Café d'Alger"),
                                  QStringLiteral("SociÃ©tÃ© Benali"), QStringLiteral("Béjaïa Import")};
    const QString pastedWhy = QStringLiteral("4: elle semble écrite en UTF-8 alors que le fichier est en Windows-1252 "
                                             "(« SociÃ©tÃ© » au lieu de « Société »)");
    // The same bytes are used twice. Only the page's wording differs between a detected encoding
    // and one picked in the box.
    QTest::newRow("Windows-1252 with a UTF-8 line") << pasted << -1 << QStringLiteral("Windows-1252 (détecté)")
                                                    << pastedNames << pastedWhy;
    QTest::newRow("Windows-1252 with a UTF-8 line, Windows-1252 chosen")
        << pasted << windows << QStringLiteral("Encodage : Windows-1252 ") << pastedNames << pastedWhy;

    // French whose "Â" before "»", "°" or a no-break space is valid UTF-8, on lines that each
    // hold a byte no UTF-8 text has ("«", "é", "ô"): read as written, detected or chosen.
    const QByteArray capitals("Raison sociale;NIF;T\xE9l\xE9phone\r\n"
                              "\xAB" "Amadou B\xC2\xBB Transport;000216001234567;0550112233\r\n"
                              "R\xE9sidence Lot B\xC2\xB0" "12;099016000000012;034000000\r\n"
                              "D\xE9p\xF4t B\xC2\xA0" "Est;001216000000077;034111111\r\n");
    // Read as Windows-1252, each of these byte pairs becomes two characters, so the stored names
    // keep the "Â".
    const QStringList capitalNames{QStringLiteral("«Amadou BÂ» Transport"), QStringLiteral("Résidence Lot BÂ°12"),
                                   QStringLiteral("Dépôt BÂ\u00A0Est")};
    // An empty reason means every row of the file must be stored, with the names exactly as
    // previewed.
    QTest::newRow("Windows-1252 BÂ» BÂ° BÂ") << capitals << -1 << QStringLiteral("Windows-1252 (détecté)") << capitalNames
                                            << QString();
    QTest::newRow("Windows-1252 BÂ» BÂ° BÂ, Windows-1252 chosen")
        << capitals << windows << QStringLiteral("Encodage : Windows-1252 ") << capitalNames << QString();
    // A file whose every byte is also valid UTF-8, for "CAFɠɠLITE": Windows-1252, detected or
    // chosen.
    const QByteArray ipa("Raison sociale;NIF;Telephone\r\n"
                         "CAF\xC9\xA0\xC9\xA0LITE;000216001234567;0550112233\r\n"
                         "EL BAHDJA;099016000000012;034000000\r\n");
    // Read as Windows-1252, the two bytes of each pair become the two characters shown here, one
    // of them a no-break space.
    const QStringList ipaNames{QStringLiteral("CAFÉ\u00A0É\u00A0LITE"), QStringLiteral("EL BAHDJA")};
    QTest::newRow("Windows-1252 that is valid UTF-8") << ipa << -1 << QStringLiteral("Windows-1252 (détecté)") << ipaNames
                                                      << QString();
    QTest::newRow("Windows-1252 that is valid UTF-8, Windows-1252 chosen")
        << ipa << windows << QStringLiteral("Encodage : Windows-1252 ") << ipaNames << QString();
}

// The file's encoding as the splitting page detects it or the user picks it: what the preview
// shows, then the rows stored, or the line that cannot be read and nothing stored.
void TestImport::fileEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, chosen);
    QFETCH(QString, shown);
    QFETCH(QStringList, names);
    QFETCH(QString, reported);
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton);

    const QString path = writeFile(program, QStringLiteral("clients.csv"), bytes);
    const Outcome outcome = importThroughList(list_clientF, path, {
        [&](ui::ImportWizard *w) {
            // Only rows with chosen >= 0 change the box. The others keep whatever the page
            // detected.
            if (chosen >= 0)
                w->encodingBox->setCurrentIndex(w->encodingBox->findData(chosen));
            QVERIFY2(w->formatInfo->text().contains(shown), qPrintable(w->formatInfo->text()));
            QStringList previewed;
            // Takes the first cell of every preview row, in order, to compare with the expected
            // names.
            for (int r = 0; r < w->previewGrid->rowCount(); ++r)
                previewed << w->previewGrid->item(r, 0)->text();
            QCOMPARE(previewed, names);
        },
        [](ui::ImportWizard *w) {
            // The NIF and phone titles are pre-mapped in every row of the data. That includes the
            // file whose title "Telephone" has no accents. The name column has to be chosen by
            // hand.
            QCOMPARE(chosenColumns(w), (QStringList{QString(), QStringLiteral("nif"), QStringLiteral("phone")}));
            chooseColumn(w, 0, QStringLiteral("name"));
        },
        nullptr,
    });

    // Success branch: the count and the stored names in key order must equal the preview's names,
    // so the run stored what the preview showed.
    if (reported.isEmpty()) {
        QVERIFY2(outcome.result.ok(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('\n'))));
        QCOMPARE(outcome.result.imported, int(names.size()));
        QCOMPARE(program.scalar(QStringLiteral("select group_concat(name, '|') from (select name from clients order by id)"))
                     .toString(),
                 names.join(QLatin1Char('|')));
        return;
    }
    QCOMPARE(outcome.result.imported, 0);
    QCOMPARE(outcome.reported, QStringList{reported});
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1);
    // Rebuilds the dialog's form "Ligne N : reason" from "N: reason". section with only a start
    // index runs to the last field, so a reason that itself contains ": " is kept whole. For
    // example, "3: l'octet …" becomes "Ligne 3 : l'octet …".
    const QString line = QStringLiteral("Ligne ") + reported.section(QStringLiteral(": "), 0, 0) + QStringLiteral(" : ")
        + reported.section(QStringLiteral(": "), 1);
    QVERIFY2(ui::Dialogs::shownTexts().first().contains(line), qPrintable(ui::Dialogs::shownTexts().first()));
    // A refused line means nothing at all is stored, including the lines that could be read.
    QVERIFY(dump(program, QStringLiteral("clients")).isEmpty());
}

// The seeded product has key 9, so the imported rows get 10 and 11.
void TestImport::productPricesAndDates()
{
    fixture::Program program;
    program.seed(kProfiles
                 + QStringLiteral("insert into Products (id, label, prix) values (9, 'Existant', 10);"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton); // "Produits"
    QVERIFY(produitF->isVisible());

    // Tab-separated, prices with a no-break space between the thousands and a decimal comma.
    const QString path = writeFile(program, QStringLiteral("produits.csv"),
                                   (QStringLiteral("Désignation\tRéférence\tPrix HT\tcreatedAt\tdescription\n"
                                                   "Ciment 50 kg\t00450\t1") + kNbsp + QStringLiteral("250,50\t05/03/2024\tNull\n"
                                                   "Sable\t00451\t800\t\t\"fin,\nlavé\"\n")).toUtf8());
    const Outcome outcome = importThroughList(produitF, path, {
        [](ui::ImportWizard *w) {
            QCOMPARE(w->separatorBox->currentData().toChar(), QChar('\t')); // seen in the file
            // The tab split gives five columns; the spaces inside the values split nothing.
            QCOMPARE(w->previewGrid->columnCount(), 5);
        },
        [](ui::ImportWizard *w) {
            // The spreadsheet titles (Désignation, Référence, Prix HT) are recognised as label,
            // reference and prix.
            QCOMPARE(chosenColumns(w), (QStringList{QStringLiteral("label"), QStringLiteral("reference"), QStringLiteral("prix"),
                                                    QStringLiteral("createdAt"), QStringLiteral("description")}));
        },
        nullptr,
    });

    QVERIFY2(outcome.result.ok(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('\n'))));
    // "1 250,50" is read as 1250.5: the no-break space is dropped and the comma is taken as the
    // decimal point.
    QCOMPARE(program.scalar(QStringLiteral("select prix from Products where id = 10")).toDouble(), 1250.5);
    QCOMPARE(program.scalar(QStringLiteral("select reference from Products where id = 10")).toString(), QStringLiteral("00450"));
    // A day-first date is stored in the yyyy-MM-dd HH:mm:ss form, at midnight.
    QCOMPARE(program.scalar(QStringLiteral("select createdAt from Products where id = 10")).toString(),
             QStringLiteral("2024-03-05 00:00:00"));
    QVERIFY(isNow(program.scalar(QStringLiteral("select updatedAt from Products where id = 10")).toString()));
    QVERIFY(program.scalar(QStringLiteral("select description from Products where id = 10")).isNull());
    QCOMPARE(program.scalar(QStringLiteral("select prix from Products where id = 11")).toDouble(), 800.0);
    // An empty date cell counts as not given: the time of the import.
    QVERIFY(isNow(program.scalar(QStringLiteral("select createdAt from Products where id = 11")).toString()));
    // The quoted field keeps its comma and its line break, and the quotes are not stored.
    QCOMPARE(program.scalar(QStringLiteral("select description from Products where id = 11")).toString(), QStringLiteral("fin,\nlavé"));
    QCOMPARE(gridColumn(produitF->DBGridEh1, QStringLiteral("label")),
             (QStringList{QStringLiteral("Existant"), QStringLiteral("Ciment 50 kg"), QStringLiteral("Sable")}));
}

void TestImport::badRowsLeaveTheTableAsBefore()
{
    fixture::Program program;
    program.seed(kProfiles
                 + QStringLiteral("insert into Products (id, label, prix, createdAt, updatedAt) values (1, 'Pain', 20, "
                                  "'2024-01-01 08:00:00', '2024-01-01 08:00:00');"
                                  "insert into Products (id, label, prix, createdAt, updatedAt) values (2, 'Lait', 60, "
                                  "'2024-01-01 08:00:00', '2024-01-01 08:00:00');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    const QStringList before = dump(program, QStringLiteral("Products"));
    const QVector<int> gridBefore = produitF->DBGridEh1->visibleRowNumbers();

    // Good rows before and between the bad ones: they are posted, then rolled back.
    const QString path = writeFile(program, QStringLiteral("produits.csv"),
                                   QStringLiteral("label;prix;createdAt\n"
                                                  "Sucre;95,00;01/02/2024\n"
                                                  "Sel;\"30,5\";01/02/2024\n"
                                                  "Huile;douze;01/02/2024\n"
                                                  "Farine;70;31/02/2024\n"
                                                  "Riz;1 200;01/02/2024\n").toUtf8());
    QStringList messages;
    ui::ImportWizard::Result retry;
    const Outcome outcome = importThroughList(produitF, path, {
        nullptr,
        nullptr,
        [&](ui::ImportWizard *w) {
            // The table is as before while the wizard waits on the columns page.
            QCOMPARE(dump(program, QStringLiteral("Products")), before);
            QCOMPARE(DM->Products->recordCount(), 2);
            QCOMPARE(produitF->DBGridEh1->visibleRowNumbers(), gridBefore);
            // The messages are copied before clearShown empties the record, so the first run's
            // message can still be checked after the retry.
            messages = ui::Dialogs::shownTexts();
            // Back to the columns, leaving out the two bad ones, the same wizard imports the
            // file: keys follow the table's, not the rolled-back rows'.
            ui::Dialogs::clearShown();
            QCOMPARE(w->pages->currentWidget(), w->reportPage);
            QTest::mouseClick(w->backButton, Qt::LeftButton);
            QCOMPARE(w->pages->currentWidget(), w->mappingPage);
            // Index 0 of boxes 1 and 2 (prix and createdAt) leaves those columns out: the retry
            // stores all five rows, including the two that were refused.
            w->mappingBox(1)->setCurrentIndex(0);
            w->mappingBox(2)->setCurrentIndex(0);
            QTest::mouseClick(w->importButton, Qt::LeftButton);
            retry = w->lastResult();
        },
    });

    QCOMPARE(outcome.result.imported, 0);
    QCOMPARE(outcome.result.badRows.size(), 2);
    // Both bad lines are listed in one message.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(QStringLiteral(
                 "Ligne 4 : colonne « prix » : « douze » n'est pas un nombre (écrivez par exemple 1 250,50)")),
             qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(QStringLiteral(
                 "Ligne 5 : colonne « createdAt » : « 31/02/2024 » n'est pas une date (écrivez jj/mm/aaaa, par exemple 05/03/2024)")),
             qPrintable(messages.first()));
    QVERIFY(messages.first().contains(QStringLiteral("2 lignes ne peuvent pas être lues")));
    QCOMPARE(outcome.reported.size(), 2);
    QVERIFY(outcome.reported.at(0).startsWith(QStringLiteral("4: colonne « prix »")));
    QVERIFY(outcome.reported.at(1).startsWith(QStringLiteral("5: colonne « createdAt »")));

    // The retry's result is kept apart from outcome.result, which is still the first run's.
    QCOMPARE(retry.imported, 5);
    QCOMPARE(outcome.dialogResult, int(QDialog::Accepted));
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("5 lignes importées.")});
    // The new keys run from 3 to 7, straight after the seeded 1 and 2. The rows of the refused run
    // left no gap.
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(id, ',') from (select id from Products order by rowid)")).toString(),
             QStringLiteral("1,2,3,4,5,6,7"));
    // The seeded rows are unchanged after both runs.
    QCOMPARE(dump(program, QStringLiteral("Products")).mid(0, 2), before);
    QCOMPARE(DM->Products->recordCount(), 7);
}

// The table holds products 1 and 2. A key is refused wherever it is already taken: by the table,
// by an earlier line of the file, or by the key an earlier line without an id was given. Short
// rows and tva values that are not a rate are refused as well.
void TestImport::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("reported"); // "line: reason", in order

    // The table holds products 1 and 2.
    QTest::newRow("a key the table holds")
        << "id;label\n5;Sucre\n1;Sel\n"
        << QStringList{QStringLiteral("3: colonne « id » : la clé « 1 » est déjà prise")};
    QTest::newRow("a key given twice in the file")
        << "id;label\n7;Sucre\n;Sel\n7;Farine\n"
        << QStringList{QStringLiteral("4: colonne « id » : la clé « 7 » est déjà prise")};
    QTest::newRow("a key given after a row that took it")
        << "id;label\n;Sucre\n3;Sel\n"
        << QStringList{QStringLiteral("3: colonne « id » : la clé « 3 » est déjà prise")};
    // Every short line is reported with its own count, in file order.
    QTest::newRow("fewer values than titles")
        << "label;prix;reference\nSucre;95;S1\nSel;30\nRiz\n"
        << QStringList{QStringLiteral("3: 2 valeurs pour 3 colonnes (une valeur manque ?)"),
                       QStringLiteral("4: 1 valeurs pour 3 colonnes (une valeur manque ?)")};
    // "19 %" is a rate. "dix-neuf" and a doubled percent sign are not.
    QTest::newRow("a VAT that is no rate")
        << "label;tva\nSucre;19 %\nSel;dix-neuf\nRiz;9 %%\n"
        << QStringList{QStringLiteral("3: colonne « tva » : « dix-neuf » n'est pas un taux (écrivez par exemple 19 ou 19 %)"),
                       QStringLiteral("4: colonne « tva » : « 9 %% » n'est pas un taux (écrivez par exemple 19 ou 19 %)")};
}

// Imports one of the files above into a product table holding two rows. Every file must be refused
// as a whole, listing its lines in order, and the table and dataset must stay exactly as before.
void TestImport::refusedFiles()
{
    // A file with such rows imports nothing, and says which lines and why.
    QFETCH(QString, file);
    QFETCH(QStringList, reported);

    fixture::Program program;
    program.seed(kProfiles
                 + QStringLiteral("insert into Products (id, label, prix, createdAt, updatedAt) values "
                                  "(1, 'Pain', 20, '2024-01-01 08:00:00', '2024-01-01 08:00:00'),"
                                  "(2, 'Lait', 60, '2024-01-01 08:00:00', '2024-01-01 08:00:00');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton); // "Produits"
    const QStringList before = dump(program, QStringLiteral("Products"));
    const QString path = writeFile(program, QStringLiteral("produits.csv"), file.toUtf8());
    const Outcome outcome = importThroughList(produitF, path, {
        nullptr,
        [](ui::ImportWizard *w) {
            // Titles left unmapped are pointed at id when they are the first column and at label
            // otherwise. Titles already mapped are left alone.
            const QStringList titles = w->mapping();
            for (int i = 0; i < titles.size(); ++i) {
                if (titles.at(i).isEmpty())
                    chooseColumn(w, i, i == 0 ? QStringLiteral("id") : QStringLiteral("label"));
            }
        },
        nullptr,
    });

    QCOMPARE(outcome.result.imported, 0);
    QCOMPARE(outcome.reported, reported);
    // A refused file keeps the wizard open on its report page.
    QCOMPARE(outcome.pageAfterRun, outcome.reportPage);
    QCOMPARE(dump(program, QStringLiteral("Products")), before);
    QCOMPARE(DM->Products->recordCount(), 2);
}

// A tva cell is stored as the rate's number, as text, with any percent sign and space removed. An
// empty cell becomes NULL.
void TestImport::productVatIsARate()
{
    // A spreadsheet's percentage cell arrives as "19 %": stored as the rate the product page
    // ticks.
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);
    const QString path = writeFile(program, QStringLiteral("produits.csv"),
                                   QStringLiteral("label;tva\nSucre;19 %\nSel;9%\nEau;0\nThé;\n").toUtf8());
    const Outcome outcome = importThroughList(produitF, path);

    QCOMPARE(outcome.result.imported, 4);
    // "19 %" becomes 19, "9%" becomes 9, "0" stays 0, and the empty cell is NULL.
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(ifnull(tva, '<null>'), ' ') from "
                                           "(select tva from Products order by id)")).toString(),
             QStringLiteral("19 9 0 <null>"));
    QCOMPARE(program.scalar(QStringLiteral("select typeof(tva) from Products where id = 1")).toString(),
             QStringLiteral("text"));
    // Opens the edit page of the first imported product, so it can be checked that the page ticks
    // the box for the stored rate.
    clickRowButtonOn(produitF, QStringLiteral("Sucre"));
    QVERIFY(C_produitF->RzDBCheckBox3->isChecked()); // "19%"
}

// "Annuler" while the rows are going in: the rows posted so far are taken back.
void TestImport::cancelledRunStoresNothing()
{
    fixture::Program program;
    // The table holds one supplier beforehand, and it must be the only row left once the run is
    // cancelled.
    program.seed(kProfiles + QStringLiteral("insert into Suppliers (id, name) values (1, 'Ancien');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton8, Qt::LeftButton);
    const QStringList before = dump(program, QStringLiteral("Suppliers"));

    QByteArray file("name;phone\n");
    for (int i = 0; i < 2000; ++i)
        file += QStringLiteral("Fournisseur %1;0550%2\n").arg(i).arg(i, 6, 10, QLatin1Char('0')).toUtf8();
    const QString path = writeFile(program, QStringLiteral("fournisseurs.csv"), file);

    int cancelledAt = -1;
    const Outcome outcome = importThroughList(list_fourniseurF, path, {
        nullptr,
        [&](ui::ImportWizard *w) {
            // Connected on the columns page, before the run starts, so the slot sees every
            // progress value.
            QObject::connect(w->progressBar, &QProgressBar::valueChanged, w, [w, &cancelledAt](int done) {
                // cancelledAt guards the slot, so only the first value of at least 500 queues a
                // click.
                if (done >= 500 && cancelledAt < 0) {
                    cancelledAt = done;
                    // The click is posted to the event loop with QueuedConnection, not made inside
                    // the progress signal. It takes effect only when the run next lets events
                    // through.
                    QMetaObject::invokeMethod(w->cancelButton, [w] { QTest::mouseClick(w->cancelButton, Qt::LeftButton); },
                                              Qt::QueuedConnection);
                }
            });
        },
        nullptr,
    });

    // The run had passed 500 rows before it was cancelled, yet imported is 0.
    QVERIFY(cancelledAt >= 500);
    QVERIFY(outcome.result.cancelled);
    QCOMPARE(outcome.result.imported, 0);
    // After a cancel the wizard goes back to its columns page.
    QCOMPARE(outcome.pageAfterRun, outcome.mappingPage);
    QCOMPARE(outcome.dialogResult, int(QDialog::Rejected)); // the click stopped the run, not the wizard
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Import annulé : aucune ligne n'a été ajoutée.")});
    // The table, the dataset and the grid all hold only the seeded supplier again.
    QCOMPARE(dump(program, QStringLiteral("Suppliers")), before);
    QCOMPARE(DM->Suppliers->recordCount(), 1);
    QCOMPARE(gridColumn(list_fourniseurF->DBGridEh1, QStringLiteral("name")), QStringList{QStringLiteral("Ancien")});
}

// The disk fills up part-way (the file's page limit set just above its size): sqlite gives up the
// whole transaction. The run stops there and says what is true, nothing was stored; once there
// is room, the same file goes in once.
void TestImport::fullDiskStoresNothingAndSaysSo()
{
    fixture::Program program;
    program.seed(kProfiles + QStringLiteral("insert into clients (id, name, createdAt, updatedAt) values "
                                            "(1, 'L''Oasis', '2024-01-01 08:00:00', '2024-01-01 08:00:00');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    const QStringList before = dump(program, QStringLiteral("clients"));

    QByteArray file("name;address;phone\n");
    for (int i = 0; i < 5000; ++i)
        file += QStringLiteral("Client %1;%2 rue de la Liberté, Oran;0550%3\n")
                    .arg(i).arg(i).arg(i, 6, 10, QLatin1Char('0')).toUtf8();
    const QString path = writeFile(program, QStringLiteral("clients.csv"), file);
    // The database is allowed to grow only four pages past its current size, far less than the
    // 5000 rows need, so the inserts fail part-way with SQLite's full-database error.
    const int pages = DM->FDConnection1.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    DM->FDConnection1.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));

    QList<ui::Dialogs::Message> shown;
    ui::ImportWizard::Result retry;
    const Outcome outcome = importThroughList(list_clientF, path, {
        nullptr,
        nullptr,
        [&](ui::ImportWizard *w) {
            // Copies the messages, kind and detail included, before clearShown empties them for
            // the retry.
            shown = ui::Dialogs::shown();
            QCOMPARE(dump(program, QStringLiteral("clients")), before);
            // Room again: "Importer" once more, from the columns page it came back to.
            ui::Dialogs::clearShown();
            // Lifting the page limit lets the same wizard, still on its columns page, store the
            // file with no other change.
            DM->FDConnection1.execute(QStringLiteral("PRAGMA max_page_count = 1073741823"));
            QTest::mouseClick(w->importButton, Qt::LeftButton);
            retry = w->lastResult();
        },
    });

    QCOMPARE(outcome.result.imported, 0);
    QVERIFY(outcome.result.badRows.isEmpty());
    QCOMPARE(outcome.pageAfterRun, outcome.mappingPage);
    QCOMPARE(shown.size(), 1);
    // The failure is shown as a warning, not as a list of bad rows: badRows is empty.
    QCOMPARE(shown.first().kind, ui::Dialogs::Kind::Warning);
    QVERIFY2(shown.first().text.startsWith(QStringLiteral("Le fichier n'a pas été importé : aucune ligne n'a été ajoutée.")),
             qPrintable(shown.first().text));
    // The user-facing text names the database file and says it is full. SQLite's own message is
    // kept in detail, and no SQL statement text appears in the user-facing text.
    QVERIFY2(shown.first().text.contains(QStringLiteral("est plein")) && shown.first().text.contains(program.databasePath()),
             qPrintable(shown.first().text));
    QVERIFY2(shown.first().detail.startsWith(QStringLiteral("database or disk is full")), qPrintable(shown.first().detail));
    QVERIFY2(!shown.first().text.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive), qPrintable(shown.first().text));

    QVERIFY2(retry.ok(), qPrintable(retry.failure));
    QCOMPARE(retry.imported, 5000);
    QCOMPARE(outcome.dialogResult, int(QDialog::Accepted));
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from clients")).toInt(), 5001);
    // 5001 distinct names for 5001 rows means the failed run left nothing behind and the retry
    // stored each row once.
    QCOMPARE(program.scalar(QStringLiteral("select count(distinct name) from clients")).toInt(), 5001);
    QCOMPARE(dump(program, QStringLiteral("clients")).mid(0, 1), before);
    QCOMPARE(DM->clients->recordCount(), 5001);
}

void TestImport::tenThousandProducts()
{
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton);

    // Five columns with French titles, CRLF line ends, and a quoted description that holds a
    // semicolon.
    QByteArray file("Désignation;Référence;Unité;Prix HT;Description\r\n");
    for (int i = 1; i <= 10000; ++i) {
        // The price is written in two pieces: i % 1000, then a no-break space and "250,75". For
        // row 9999 that gives 999, the space, then 250,75, which is stored as 999250.75.
        file += QStringLiteral("Article %1;%2;u;%3").arg(i).arg(i, 6, 10, QLatin1Char('0')).arg(i % 1000).toUtf8();
        file += (kNbsp + QStringLiteral("250,75;\"Lot %1; carton\"\r\n").arg(i)).toUtf8();
    }
    const QString path = writeFile(program, QStringLiteral("catalogue.csv"), file);

    // The time covers the whole import through the wizard, from the list's click to its close, not
    // only the inserts.
    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = importThroughList(produitF, path);
    const qint64 elapsed = timer.elapsed();
    qInfo("10 000 rows imported through the wizard in %lld ms", elapsed);

    QVERIFY2(outcome.result.ok(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('\n'))));
    QCOMPARE(outcome.result.imported, 10000);
    // The whole import must take less than ten seconds.
    QVERIFY2(elapsed < 10000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    // The count in the message uses U+202F, a narrow no-break space, as its thousands separator.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("10\u202F000 lignes importées.")});
    QCOMPARE(program.scalar(QStringLiteral("select count(distinct id) from Products")).toInt(), 10000);
    // Keys run from 1 to 10000 with no gap.
    QCOMPARE(program.scalar(QStringLiteral("select min(id) || '-' || max(id) from Products")).toString(), QStringLiteral("1-10000"));
    QCOMPARE(program.scalar(QStringLiteral("select prix from Products where id = 9999")).toDouble(), 999250.75);
    // The six-digit reference keeps its leading zeros: row 42 gives "000042".
    QCOMPARE(program.scalar(QStringLiteral("select reference from Products where id = 42")).toString(), QStringLiteral("000042"));
    // The grid shows all 10000 new rows after the refresh.
    QCOMPARE(produitF->DBGridEh1->visibleRowNumbers().size(), 10000);
}

// The file is read and split once, for the preview; the run stores those rows, even when the
// file has changed on the disk since.
void TestImport::runStoresWhatThePreviewRead()
{
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton8, Qt::LeftButton); // "Fournisseurs"
    const QString path = writeFile(program, QStringLiteral("fournisseurs.csv"),
                                   QByteArray("Nom;Adresse\r\nSarl Atlas;Oran\r\nEurl Djurdjura;Tizi Ouzou\r\n"));
    const Outcome outcome = importThroughList(list_fourniseurF, path, {
        nullptr,
        [&](ui::ImportWizard *) { writeFile(program, QStringLiteral("fournisseurs.csv"), QByteArray("Nom;Adresse\r\nAutre;Alger\r\n")); },
        nullptr,
    });
    QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.failure));
    QCOMPARE(outcome.result.imported, 2);
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(name, ',') from (select name from Suppliers order by rowid)")).toString(),
             QStringLiteral("Sarl Atlas,Eurl Djurdjura"));
}

TARVENTO_TEST_MAIN(TestImport)
#include "tst_import.moc"
