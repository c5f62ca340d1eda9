// import, export: a CSV file of clients imported through the client list's wizard, and the
// invoice list exported to a workbook, each beside a baseline doing the same work.

#include "Bench.h"

#include <AllWindows.h>
#include <UnitXlsxExportOptions.h>
#include <dmU.h>

#include <base/Error.h>
#include <ui/DBGrid.h>
#include <ui/Desktop.h>
#include <ui/ImportWizard.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <random>

namespace bench {

namespace {

// Clients as a spreadsheet saves them: the list's titles, a semicolon between fields, accents,
// quoted fields holding the separator, dates written day first.
void writeClients(const QString &path, int rows)
{
    // The whole file is built in memory as one byte array and handed to a single write at the end,
    // so a very large ROWS costs memory about the size of the file.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw platform::Error(QStringLiteral("cannot write %1").arg(path));
    // The moduli below (random() % 8 for names, % 6 for cities) match these array sizes; changing
    // either list means changing its modulus, or the index runs past the array.
    const char *const names[] = {"Benali", "Bouzid", "Lefèvre", "Saïdi", "Aït Ahmed", "Hamidi", "Chérif", "Brahimi"};
    const char *const cities[] = {"Alger", "Oran", "Béjaïa", "Sétif", "Tlemcen", "Annaba"};
    // A fixed seed makes every run with the same ROWS write the same file, so timings stay
    // comparable.
    std::mt19937 random(7);
    // A UTF-8 byte order mark, as a spreadsheet writes it, then the titles that suggestMapping
    // later reads back; the wizard's header line is taken from this row.
    QByteArray out = "\xEF\xBB\xBFNom;Code;Téléphone;Email;Adresse;Contact;Registre de commerce;NIF;Créé le\r\n";
    for (int i = 1; i <= rows; ++i) {
        const QByteArray name = QByteArray("SARL ") + names[random() % 8] + ' ' + QByteArray::number(i);
        // The address is quoted because it holds "; ", the same character as the field separator,
        // so a reader must honour quotes to keep nine fields.
        out += name + ";K" + QByteArray::number(i).rightJustified(6, '0') + ";0550" + QByteArray::number(100000 + i)
            + ";client" + QByteArray::number(i) + "@exemple.dz;\"" + QByteArray::number(random() % 200) + " rue des Oliviers; "
            + cities[random() % 6] + "\";" + names[random() % 8] + ";16/00-" + QByteArray::number(1000000 + i)
            + "B22;0001" + QByteArray::number(100000000 + i) + ';'
            + QByteArray::number(1 + random() % 28).rightJustified(2, '0') + '/'
            + QByteArray::number(1 + random() % 12).rightJustified(2, '0') + "/20" + QByteArray::number(10 + random() % 15)
            + "\r\n";
    }
    // The file is closed when the QFile goes out of scope at the end of the function.
    file.write(out);
}

int import(const QStringList &arguments)
{
    // One or two arguments are accepted; anything else prints the usage and returns exit code 2.
    if (arguments.isEmpty() || arguments.size() > 2) {
        report(QStringLiteral("usage: tarvento-bench import DB [ROWS]"));
        return 2;
    }
    // ROWS defaults to 100000; text that is not a number gives 0, and the file then holds only the
    // title row.
    const int rows = arguments.value(1, QStringLiteral("100000")).toInt();
    QTemporaryDir work;
    QDir(work.path()).mkdir(QStringLiteral("program"));
    QDir(work.path()).mkdir(QStringLiteral("baseline"));
    const QString csv = work.filePath(QStringLiteral("clients.csv"));
    writeClients(csv, rows);
    // Two copies in separate folders, so the program's import and the sqlite3 baseline each write
    // into a database of their own.
    const QString database = copyOfDatabase(arguments.first(), work.filePath(QStringLiteral("program")));
    const QString baselineDatabase = copyOfDatabase(arguments.first(), work.filePath(QStringLiteral("baseline")));

    const auto app = makeApplication();
    startProgram(database);
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    settle();
    // Taken before the import, for the report's "before" count.
    const int before = DM->clients->recordCount();

    ui::ImportWizard::Result result;
    qint64 elapsed = 0;
    // The lambda captures result and elapsed by reference, and the timer covers only importFile,
    // not reading the titles or suggesting the mapping.
    ui::ImportWizard::setDriver([&](ui::ImportWizard *wizard) {
        QFile file(csv);
        file.open(QIODevice::ReadOnly);
        // The byte order mark is removed and the line trimmed of its CR LF before splitting, so
        // the first and last titles match the list's.
        const QStringList titles = QString::fromUtf8(file.readLine()).remove(QChar(0xFEFF)).trimmed().split(QLatin1Char(';'));
        const ui::ImportWizard::Mapping mapping = wizard->suggestMapping(titles);
        QElapsedTimer timer;
        timer.start();
        result = wizard->importFile(csv, ui::ImportWizard::Options(), mapping);
        elapsed = timer.nsecsElapsed();
    });
    // The click must come between the two setDriver calls: the driver refers to this function's
    // locals.
    QTest::mouseClick(list_clientF->RzShapeButton2, Qt::LeftButton);
    ui::ImportWizard::setDriver({});
    settle();
    // The error names the failure and, when rows were rejected, the reason of the first one.
    if (!result.ok())
        throw platform::Error(QStringLiteral("the import failed: %1 %2")
                                  .arg(result.failure, result.badRows.isEmpty() ? QString() : result.badRows.first().reason));
    report(QStringLiteral("imported %1 clients (the list shows %2, %3 before) in %4 s")
               .arg(result.imported)
               .arg(DM->clients->recordCount())
               .arg(before)
               .arg(seconds(elapsed), 0, 'f', 2));

    // sqlite3 imports the same file into a table "imported" of the baseline copy, with ";" as
    // separator.
    const double sqlite = processSeconds(QStringLiteral("sqlite3"),
                                         {QStringLiteral("-batch"), baselineDatabase, QStringLiteral(".separator ;"),
                                          QStringLiteral(".import %1 imported").arg(csv)});
    // A non-positive time means sqlite3 did not run; otherwise the ratio, e.g. 6.0 s against 1.5
    // s, reports 4.0 times.
    if (sqlite > 0)
        report(QStringLiteral("sqlite3 baseline (.import of the same file) %1 s: %2 times as long")
                   .arg(sqlite, 0, 'f', 2)
                   .arg(seconds(elapsed) / sqlite, 0, 'f', 1));
    else
        report(QStringLiteral("sqlite3 baseline: no sqlite3"));
    report(QStringLiteral("import %1 s").arg(seconds(elapsed), 0, 'f', 2));
    stopProgram();
    return 0;
}

// The same cells written by Python's xlsxwriter, from the same rows.
const char *const kPythonExport = R"(
import sqlite3, sys, xlsxwriter
db, out, profile = sys.argv[1], sys.argv[2], sys.argv[3]
columns = ["etat", "reference", "client", "createDate", "amountHT", "totalTVA", "amount", "total_p", "m_verse", "m_reste", "paymentMode"]
rows = sqlite3.connect(db).execute("SELECT " + ", ".join(columns) + " FROM Invoices WHERE profileid LIKE ? ORDER BY id", (profile,))
book = xlsxwriter.Workbook(out, {"constant_memory": True})
sheet = book.add_worksheet()
for c, name in enumerate(columns):
    sheet.write(0, c, name)
for r, row in enumerate(rows, 1):
    for c, value in enumerate(row):
        sheet.write(r, c, value)
book.close()
)";

int exportList(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        report(QStringLiteral("usage: tarvento-bench export DB"));
        return 2;
    }
    QTemporaryDir work;
    // The workbook goes into the program's folder: a folder of its own, the database linked in.
    const QString database = QFileInfo(arguments.first()).absoluteFilePath();
    const QString link = QDir(work.path()).filePath(QStringLiteral("bddok.db"));
    QFile::link(database, link);
    const auto app = makeApplication();
    startProgram(link);
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    settle();

    // Both responders stand in for the user: the options dialog is accepted with Button1 and the
    // request to open the result is answered as opened.
    TFormXlsxExportOptions::setResponder([](TFormXlsxExportOptions &dialog) { QTest::mouseClick(dialog.Button1, Qt::LeftButton); });
    ui::Desktop::setResponder([](const ui::Desktop::Request &) { return ui::Desktop::Opened::Yes; });
    // The longest the event loop went without a turn while the rows were written (the window
    // cannot be drawn meanwhile), and the last stretch: packing the workbook, which libxlsxwriter
    // does in one call.
    QElapsedTimer sinceTurn;
    qint64 longestPause = 0;
    qint64 lastPause = 0;
    QTimer turns;
    // A zero interval fires on every turn of the event loop, so each timeout marks the end of a
    // stretch without one.
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        // The maximum lags one turn behind, leaving the latest gap in lastPause; with gaps of 3,
        // 40 and 5 ms, longestPause is 40 and lastPause 5.
        longestPause = std::max(longestPause, lastPause);
        lastPause = sinceTurn.nsecsElapsed();
        sinceTurn.start();
    });
    QElapsedTimer timer;
    timer.start();
    sinceTurn.start();
    turns.start();
    QTest::mouseClick(list_factF->RzShapeButton3, Qt::LeftButton);
    // mouseClick returns once the export has run, so this is the whole export time.
    const qint64 elapsed = timer.nsecsElapsed();
    longestPause = std::max(longestPause, lastPause);
    // From the last turn to the end: the stretch spent packing the workbook.
    const qint64 packing = sinceTurn.nsecsElapsed();
    turns.stop();
    TFormXlsxExportOptions::setResponder({});
    ui::Desktop::setResponder({});
    // The export writes this fixed file name; its absence means no export happened.
    const QFileInfo book(QDir(work.path()).filePath(QStringLiteral("DBGridEhAsXlsx.Xlsx")));
    if (!book.exists())
        throw platform::Error(QStringLiteral("no workbook written"));
    const double peak = peakResidentMiB();
    report(QStringLiteral("exported %1 invoices to a workbook of %2 MiB in %3 s, peak resident %4 MiB; the window "
                          "went at most %5 ms without being drawn while the rows were written, then %6 ms packing "
                          "the workbook")
               .arg(list_factF->DBGridEh1->visibleRowNumbers().size())
               .arg(double(book.size()) / 1048576.0, 0, 'f', 1)
               .arg(seconds(elapsed), 0, 'f', 2)
               .arg(qRound(peak))
               .arg(qRound(milliseconds(longestPause)))
               .arg(qRound(milliseconds(packing))));

    const QString script = work.filePath(QStringLiteral("export.py"));
    QFile file(script);
    file.open(QIODevice::WriteOnly);
    file.write(kPythonExport);
    file.close();
    // The script reads the database by its absolute path, not through the link, and writes
    // python.xlsx beside the program's workbook.
    const double python = processSeconds(QStringLiteral("/usr/bin/python3"),
                                         {script, database, work.filePath(QStringLiteral("python.xlsx")),
                                          DM->activeProfileId()});
    if (python > 0)
        report(QStringLiteral("baseline: Python's xlsxwriter writing the same cells %1 s: the export takes %2 times as long")
                   .arg(python, 0, 'f', 2)
                   .arg(seconds(elapsed) / python, 0, 'f', 2));
    else
        report(QStringLiteral("baseline: Python's xlsxwriter did not run (python3-xlsxwriter)"));
    report(QStringLiteral("export %1 s, peak %2 MiB").arg(seconds(elapsed), 0, 'f', 2).arg(qRound(peak)));
    stopProgram();
    return 0;
}

// Each Subcommand is a namespace-scope object, built when the program starts, registering a name,
// its usage and the function to run.
const Subcommand importCommand("import", "DB [ROWS]",
                               "imports a CSV file of clients (100000 rows) through the client list's wizard: seconds",
                               import);
const Subcommand exportCommand("export", "DB", "exports the invoice list to a workbook: seconds", exportList);

} // namespace

} // namespace bench
