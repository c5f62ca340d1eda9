// The workbook writer, checked through what openpyxl reads back: cell types, formats, styles,
// sheet names, the table's frame (text around it, auto filter, frozen pane, widths) and failures.

#include "ReadWorkbook.h"

#include <xlsx/XlsxWriter.h>

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QScopeGuard>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include <sys/resource.h>

// Lets QTest data rows hold an xlsx::Cell, which addColumn<xlsx::Cell> and QFETCH in
// cellKeepsItsType need.
Q_DECLARE_METATYPE(xlsx::Cell)

namespace {

// A default style with only the number format set, so a data row can ask for a format without
// spelling out the rest.
xlsx::Style withFormat(const QString &format)
{
    xlsx::Style s;
    s.numberFormat = format;
    return s;
}

// The cell under test, then a text so that the row exists even when the cell is empty.
xlsx::Table oneCell(const xlsx::Cell &cell)
{
    xlsx::Table t;
    t.sheetName = QStringLiteral("Data");
    // Two columns of 100 pixels with no style: read back, row 0 holds the titles "Value" and
    // "Next", and the cell under test is row 1, column 0.
    t.columns = {{QStringLiteral("Value"), 100, {}}, {QStringLiteral("Next"), 100, {}}};
    t.rows = {{cell, xlsx::textCell(QStringLiteral("x"))}};
    return t;
}

// Three columns, two rows: a table to frame.
xlsx::Table smallTable()
{
    xlsx::Table t;
    t.sheetName = QStringLiteral("Data");
    t.columns = {{QStringLiteral("Etat"), 90, {}}, {QStringLiteral("Client"), 200, {}}, {QStringLiteral("Montant"), 120, {}}};
    // Read back through readback::values, row 1 is "Payé", "Alpha", "10": the number 10 is shown
    // by QString::number, so no ".0" is added.
    t.rows = {{xlsx::textCell(QStringLiteral("Payé")), xlsx::textCell(QStringLiteral("Alpha")), xlsx::numberCell(10)},
              {xlsx::textCell(QStringLiteral("Non payé")), xlsx::textCell(QStringLiteral("Beta")), xlsx::numberCell(20)}};
    return t;
}

} // namespace

// Each test writes into m_dir, one temporary folder for the life of the object; init checks before
// every test that it was created.
class TestXlsxWriter : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    void cellKeepsItsType_data();
    void cellKeepsItsType();
    void sheetNameMadeAcceptable_data();
    void sheetNameMadeAcceptable();
    void frameAroundTheTable_data();
    void frameAroundTheTable();
    void columnWidthsFollowPixels();
    void stylesReachTheCells();
    void failureOrCancelKeepsThePreviousWorkbook_data();
    void failureOrCancelKeepsThePreviousWorkbook();
    void replacedOnlyOnceComplete();
    void killedWhileWritingLeavesPreviousOrWhole();

private:
    // A file in m_dir; the data rows of one test reuse the same name, so each row's workbook
    // overwrites the one before.
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

// Per row: the cell written, the kind openpyxl gives it ("number", "date", "text", "empty"), its
// value as the test prints it, and the number format read back.
void TestXlsxWriter::cellKeepsItsType_data()
{
    QTest::addColumn<xlsx::Cell>("cell");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");

    // QString::number(1250.5) gives "1250.5", so the value is compared as a string whatever the
    // format shows.
    QTest::newRow("amount") << xlsx::numberCell(1250.5, withFormat(QStringLiteral("#,##0.00")))
                            << "number" << "1250.5" << "#,##0.00";
    QTest::newRow("number, general") << xlsx::numberCell(-3) << "number" << "-3" << "General";
    QTest::newRow("date-time, default format")
        << xlsx::dateTimeCell(QDate(2025, 1, 31), QTime(23, 59, 59)) << "date" << "2025-01-31 23:59:59"
        << "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("date-time, shown format")
        << xlsx::dateTimeCell(QDate(2025, 2, 1), QTime(8, 5), withFormat(QStringLiteral("dd/mm/yyyy hh:mm")))
        << "date" << "2025-02-01 08:05:00" << "dd/mm/yyyy hh:mm";
    // A date with no time is read back as a datetime at midnight, with a date-only format.
    QTest::newRow("day only") << xlsx::dateTimeCell(QDate(2024, 2, 29)) << "date" << "2024-02-29 00:00:00"
                              << "yyyy-mm-dd";
    // Written as text, the leading zeros stay; as a number they would be lost.
    QTest::newRow("text with leading zeros") << xlsx::textCell(QStringLiteral("000123456789012")) << "text"
                                             << "000123456789012" << "General";
    QTest::newRow("text, accents") << xlsx::textCell(QStringLiteral("Société Générale – Oran")) << "text"
                                   << "Société Générale – Oran" << "General";
    // openpyxl gives None for an empty cell; the JSON null becomes "" through toString.
    QTest::newRow("empty") << xlsx::emptyCell() << "empty" << "" << "General";
    // The format has no infinity: written as a number the whole file would be refused.
    QTest::newRow("infinity kept as text") << xlsx::numberCell(std::numeric_limits<double>::infinity()) << "text"
                                           << "inf" << "General";
    // A date the format cannot hold is written as its ISO text instead.
    QTest::newRow("date before 1900 kept as text") << xlsx::dateTimeCell(QDate(1899, 12, 1)) << "text"
                                                   << "1899-12-01" << "General";
}

// Writes one cell, reads it back with openpyxl and compares kind, value and format.
void TestXlsxWriter::cellKeepsItsType()
{
    QFETCH(xlsx::Cell, cell);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, format);

    xlsx::write(path("cell.xlsx"), oneCell(cell));
    const QJsonObject book = readback::read(path("cell.xlsx"));
    // Row 0 must be the titles, so the cell under test is at row 1.
    QCOMPARE(readback::values(book, 0), (QStringList{QStringLiteral("Value"), QStringLiteral("Next")}));
    const QJsonObject read = readback::cell(book, 1, 0);
    QCOMPARE(read.value(QStringLiteral("kind")).toString(), kind);
    const QJsonValue v = read.value(QStringLiteral("value"));
    // Numbers come back as JSON doubles and are printed with QString::number, so -3 compares as
    // "-3".
    QCOMPARE(v.isDouble() ? QString::number(v.toDouble()) : v.toString(), value);
    QCOMPARE(read.value(QStringLiteral("format")).toString(), format);
}

// Per row: the name given to the table, and the one sheet name expected in the workbook.
void TestXlsxWriter::sheetNameMadeAcceptable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("as it is") << "Tabular data" << "Tabular data";
    QTest::newRow("refused characters") << "Ventes [2025]: 1/2 *?\\" << "Ventes _2025__ 1_2 ___";
    // Cut to 31 characters: "Factures du premier trimestre 2" is 31 long.
    QTest::newRow("longer than 31") << "Factures du premier trimestre 2025 - Oran"
                                    << "Factures du premier trimestre 2";
    // The limit counts characters, not UTF-8 bytes: 31 "é" are kept, although they take 62 bytes,
    // and only "xyz" is dropped.
    QTest::newRow("31 accented letters") << QString(31, QChar(0xE9)) + QStringLiteral("xyz") << QString(31, QChar(0xE9));
    QTest::newRow("apostrophes at the ends") << "'Clients'" << "Clients";
    // An empty name, or one with nothing left once the end apostrophes go, falls back to "Sheet1".
    QTest::newRow("empty") << "" << "Sheet1";
    QTest::newRow("only refused") << "''" << "Sheet1";
    QTest::newRow("reserved by Excel") << "history" << "history_";
}

// Besides the sheet name, checks that the first data row still comes through unchanged.
void TestXlsxWriter::sheetNameMadeAcceptable()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);

    xlsx::Table t = smallTable();
    t.sheetName = name;
    xlsx::write(path("sheet.xlsx"), t);
    const QJsonObject book = readback::read(path("sheet.xlsx"));
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{sheet});
    QCOMPARE(readback::values(book, 1), (QStringList{QStringLiteral("Payé"), QStringLiteral("Alpha"), QStringLiteral("10")}));
}

// filterRef and freezeCell are in A1 notation; firstDataRow is the 0-based index, in readback's
// rows, of the first data row.
void TestXlsxWriter::frameAroundTheTable_data()
{
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<bool>("titleRow");
    QTest::addColumn<bool>("autoFilter");
    QTest::addColumn<bool>("freezeTitleRow");
    QTest::addColumn<int>("frozenColumns");
    QTest::addColumn<QString>("filterRef");   // "" none
    QTest::addColumn<QString>("freezeCell");  // "" none
    QTest::addColumn<int>("firstDataRow");

    // Caption in row 1, titles in row 2, data in rows 3 and 4: the filter A2:C4 covers titles and
    // data, and freezing the title row and one column puts the pane at B3, the first cell that
    // scrolls.
    QTest::newRow("caption, titles, filter, frozen column") << "Grid caption" << true << true << true << 1 << "A2:C4" << "B3" << 2;
    // No caption: the titles move up to row 1, so the filter is A1:C3 and the pane is at A2.
    QTest::newRow("titles, filter, frozen title row") << "" << true << true << true << 0 << "A1:C3" << "A2" << 1;
    QTest::newRow("frozen column only") << "" << true << false << false << 1 << "" << "B1" << 1;
    // Without a title row, the filter and the frozen row asked for are not written; the caption is
    // row 0 and the data starts at row 1.
    QTest::newRow("no title row: nothing to filter or freeze") << "Grid caption" << false << true << true << 0 << "" << "" << 1;
    QTest::newRow("plain") << "" << true << false << false << 0 << "" << "" << 1;
}

void TestXlsxWriter::frameAroundTheTable()
{
    QFETCH(QString, textBefore);
    QFETCH(bool, titleRow);
    QFETCH(bool, autoFilter);
    QFETCH(bool, freezeTitleRow);
    QFETCH(int, frozenColumns);
    QFETCH(QString, filterRef);
    QFETCH(QString, freezeCell);
    QFETCH(int, firstDataRow);

    xlsx::Table t = smallTable();
    t.textBefore = textBefore;
    // Only the font name is set on the caption's style; the 24-point size checked below still
    // comes from the writer.
    t.textBeforeStyle.fontName = QStringLiteral("DejaVu Sans");
    t.textAfter = QStringLiteral("Text after grid");
    t.titleRow = titleRow;
    t.autoFilter = autoFilter;
    t.freezeTitleRow = freezeTitleRow;
    t.frozenColumns = frozenColumns;
    xlsx::write(path("frame.xlsx"), t);
    const QJsonObject book = readback::read(path("frame.xlsx"));

    if (!textBefore.isEmpty()) {
        const QJsonObject caption = readback::cell(book, 0, 0);
        QCOMPARE(caption.value(QStringLiteral("value")).toString(), textBefore);
        QCOMPARE(caption.value(QStringLiteral("size")).toDouble(), 24.0);
        QCOMPARE(caption.value(QStringLiteral("font")).toString(), QStringLiteral("DejaVu Sans"));
    }
    // The titles sit just above the first data row.
    if (titleRow)
        QCOMPARE(readback::values(book, firstDataRow - 1),
                 (QStringList{QStringLiteral("Etat"), QStringLiteral("Client"), QStringLiteral("Montant")}));
    QCOMPARE(readback::values(book, firstDataRow),
             (QStringList{QStringLiteral("Payé"), QStringLiteral("Alpha"), QStringLiteral("10")}));
    QCOMPARE(readback::values(book, firstDataRow + 1),
             (QStringList{QStringLiteral("Non payé"), QStringLiteral("Beta"), QStringLiteral("20")}));
    // One empty row, then the text after the table, and nothing else.
    QCOMPARE(readback::cell(book, firstDataRow + 2, 0).value(QStringLiteral("kind")).toString(), QStringLiteral("empty"));
    QCOMPARE(readback::cell(book, firstDataRow + 3, 0).value(QStringLiteral("value")).toString(), QStringLiteral("Text after grid"));
    // Two data rows, the empty row and the text after: with firstDataRow 2 that makes 6 rows.
    QCOMPARE(readback::rowCount(book), firstDataRow + 4);

    // openpyxl gives None when there is no filter or frozen pane; the JSON null becomes "" and
    // matches the empty expectations.
    QCOMPARE(book.value(QStringLiteral("autoFilter")).toString(), filterRef);
    QCOMPARE(book.value(QStringLiteral("freeze")).toString(), freezeCell);
}

// Reads the widths back in Excel's unit and turns them into pixels again.
void TestXlsxWriter::columnWidthsFollowPixels()
{
    xlsx::Table t = smallTable();
    t.columns[0].widthPixels = 90;
    t.columns[1].widthPixels = 200;
    t.columns[2].widthPixels = 33;
    xlsx::write(path("widths.xlsx"), t);
    const QJsonObject widths = readback::read(path("widths.xlsx")).value(QStringLiteral("widths")).toObject();
    // Excel's unit is the width of a digit of Calibri 11: 7 pixels.
    QCOMPARE(qRound(widths.value(QStringLiteral("A")).toDouble() * 7), 90);
    // 200 pixels is about 28.57 units, and 28.57 × 7 rounds back to 200.
    QCOMPARE(qRound(widths.value(QStringLiteral("B")).toDouble() * 7), 200);
    QCOMPARE(qRound(widths.value(QStringLiteral("C")).toDouble() * 7), 33);
}

void TestXlsxWriter::stylesReachTheCells()
{
    xlsx::Style title;
    title.bold = true;
    title.fillColour = QColor(0xec, 0xef, 0xf3);
    xlsx::Style paid;
    paid.fillColour = QColor(120, 240, 0);
    paid.fontColour = QColor(0, 0, 0); // black: the library reads 0 as "no colour"
    paid.italic = true;
    xlsx::Style red;
    red.fontColour = QColor(255, 0, 0);
    red.fontName = QStringLiteral("DejaVu Sans");
    red.fontSize = 9;

    xlsx::Table t;
    // Column styles apply to the title cells; column 1's title is checked below.
    t.columns = {{QStringLiteral("Etat"), 90, title}, {QStringLiteral("Reste"), 90, title}, {QStringLiteral("Note"), 90, title}};
    t.rows = {{xlsx::textCell(QStringLiteral("Payé"), paid), xlsx::numberCell(12.5, red), xlsx::emptyCell(paid)}};
    xlsx::write(path("styles.xlsx"), t);
    const QJsonObject book = readback::read(path("styles.xlsx"));

    const QJsonObject head = readback::cell(book, 0, 1);
    QVERIFY(head.value(QStringLiteral("bold")).toBool());
    QCOMPARE(head.value(QStringLiteral("fill")).toString(), QStringLiteral("#eceff3"));

    const QJsonObject state = readback::cell(book, 1, 0);
    QCOMPARE(state.value(QStringLiteral("fill")).toString(), QStringLiteral("#78f000"));
    QCOMPARE(state.value(QStringLiteral("colour")).toString(), QStringLiteral("#000000"));
    QVERIFY(state.value(QStringLiteral("italic")).toBool());
    QVERIFY(!state.value(QStringLiteral("bold")).toBool());

    const QJsonObject rest = readback::cell(book, 1, 1);
    QCOMPARE(rest.value(QStringLiteral("kind")).toString(), QStringLiteral("number"));
    QCOMPARE(rest.value(QStringLiteral("colour")).toString(), QStringLiteral("#ff0000"));
    QCOMPARE(rest.value(QStringLiteral("font")).toString(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(rest.value(QStringLiteral("size")).toDouble(), 9.0);
    // The fill is null when the reader finds no solid fill, so an unset fill colour must write
    // none.
    QCOMPARE(rest.value(QStringLiteral("fill")), QJsonValue(QJsonValue::Null));

    // An empty cell keeps its fill: a coloured row has no holes.
    QCOMPARE(readback::cell(book, 1, 2).value(QStringLiteral("fill")).toString(), QStringLiteral("#78f000"));
}

// The whole file, or an empty array when it cannot be opened; because the previous workbook is
// checked to be non-empty, a missing file never matches it.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Three ways for the writer to fail and one to give up without finishing; each must leave
// book.xlsx exactly as it was.
void TestXlsxWriter::failureOrCancelKeepsThePreviousWorkbook_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("too wide for a sheet: fails before any row") << QStringLiteral("wide");
    QTest::newRow("past the last row of a sheet: fails part-way") << QStringLiteral("long");
    QTest::newRow("abandoned part-way: a cancel") << QStringLiteral("cancel");
    QTest::newRow("the disk fills up") << QStringLiteral("full");
}

void TestXlsxWriter::failureOrCancelKeepsThePreviousWorkbook()
{
    QFETCH(QString, how);
    // A folder of its own, so the listing at the end sees only what this row left.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    xlsx::write(file, smallTable());
    const QByteArray previous = contentOf(file);
    QVERIFY(!previous.isEmpty());

    // A full disk: no file of this process may grow past a few hundred kilobytes.
    struct rlimit unlimited;
    // The current limits are saved, and the guard restores them when the test returns, even early
    // through a failed QCOMPARE.
    getrlimit(RLIMIT_FSIZE, &unlimited);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &unlimited); });
    if (how == QLatin1String("full")) {
        std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
        struct rlimit full = unlimited;
        // A soft limit of 300 KiB on file size; the 100000 rows of "full" are meant to go past it.
        full.rlim_cur = 300 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    }

    bool failed = false;
    try {
        xlsx::TableLayout layout = smallTable();
        if (how == QLatin1String("wide")) {
            // 3 columns plus 16385 make 16388, more than the 16384 columns of a sheet.
            for (int i = 0; i < 16385; ++i)
                layout.columns << xlsx::Column{QStringLiteral("c"), 10, {}};
        }
        xlsx::TableWriter writer(file, layout);
        // For "long", 1048576 data rows plus the title row make 1048577, one past the last row of
        // a sheet; "full" writes until the size limit stops it.
        const int rows = how == QLatin1String("long") ? 1048576 : how == QLatin1String("full") ? 100000 : 5000; // the title row takes one
        const QList<xlsx::Cell> cells{xlsx::textCell(QStringLiteral("Payé")), xlsx::numberCell(1250.5)};
        for (int r = 0; r < rows; ++r)
            writer.addRow(cells);
        // Reached only if no row threw; for "cancel", leaving the try block destroys the writer
        // without finish().
        QCOMPARE(contentOf(file), previous); // nothing replaced while writing
        if (how != QLatin1String("cancel"))
            writer.finish();
    } catch (const xlsx::Error &) {
        failed = true;
    }
    // A cancel throws nothing; each other case must throw xlsx::Error, from the constructor,
    // addRow or finish.
    QCOMPARE(failed, how != QLatin1String("cancel"));
    QCOMPARE(contentOf(file), previous);
    // Nothing else is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("book.xlsx")});
}

void TestXlsxWriter::replacedOnlyOnceComplete()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    // No such folder: refused at once.
    QVERIFY_THROWS_EXCEPTION(xlsx::Error, xlsx::TableWriter(dir.filePath(QStringLiteral("missing/book.xlsx")), smallTable()));
    // A folder where the workbook goes cannot be replaced by it.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.xlsx/kept")));
    // Writing over a folder must throw and leave the folder and what it holds in place.
    QVERIFY_THROWS_EXCEPTION(xlsx::Error, xlsx::write(dir.filePath(QStringLiteral("folder.xlsx")), smallTable()));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("folder.xlsx/kept"))));

    xlsx::write(file, oneCell(xlsx::textCell(QStringLiteral("old"))));
    const QByteArray previous = contentOf(file);
    // What a killed writer may leave beside it goes with the next workbook; nothing else does.
    for (const char *name : {"book.xlsx.k7x2q9.part", "book.xlsx.keep", "other.xlsx.k7x2q9.part"}) {
        QFile left(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(left.open(QIODevice::WriteOnly));
    }
    {
        xlsx::TableWriter writer(file, smallTable());
        writer.addRow({xlsx::textCell(QStringLiteral("new"))});
        // Until finish(), the old workbook stays in place.
        QCOMPARE(contentOf(file), previous);
        writer.finish();
        // rowCount counts data rows only: one here, while the read-back count below is 2 with the
        // title row.
        QCOMPARE(writer.rowCount(), 1);
    }
    const QJsonObject book = readback::read(file);
    QCOMPARE(readback::rowCount(book), 2);
    QCOMPARE(readback::values(book, 1).first(), QStringLiteral("new"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("book.xlsx"), QStringLiteral("book.xlsx.keep"), QStringLiteral("other.xlsx.k7x2q9.part")}));
}

namespace {

// Enough rows that a round takes long enough to be killed partway through.
constexpr int kKilledRows = 20000;

// The workbook each round of the child writes: the round's mark, then numbered rows.
void writeRound(const QString &path, const QString &mark)
{
    xlsx::TableLayout layout = smallTable();
    layout.autoFilter = true;
    xlsx::TableWriter writer(path, layout);
    // Row 1 carries the round's mark, holding the process id and round number, so every round's
    // workbook differs in bytes from the ones before and the parent can tell kept from replaced by
    // comparing content.
    for (int r = 1; r <= kKilledRows; ++r)
        writer.addRow({xlsx::textCell(r == 1 ? mark : QStringLiteral("Non payé")),
                       xlsx::textCell(QStringLiteral("Client %1").arg(r)), xlsx::numberCell(r * 1.5)});
    writer.finish();
}

// The child of killedWhileWritingLeavesPreviousOrWhole: writes the workbook again and again,
// telling each finished round on a line, until it is killed.
int writeUntilKilled(const QString &path)
{
    // Never returns; the process ends only when the parent kills it.
    for (int round = 1;; ++round) {
        writeRound(path, QStringLiteral("process %1 round %2").arg(QCoreApplication::applicationPid()).arg(round));
        // The line after each finished round is what the parent's waitForReadyRead waits for.
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

// The number of rows of a whole workbook (its archive checked entry by entry), or -1.
int rowsOfWholeWorkbook(const QString &path)
{
    // testzip gives None only when every entry passes its CRC check, so a broken archive fails the
    // assert and the function returns -1.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "assert z.testzip() is None\n"
                                 "print(z.read('xl/worksheets/sheet1.xml').decode().count('<row '))\n"),
                  path});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return -1;
    // Counts the "<row " tags of the first sheet: title row plus 20000 data rows gives 20001 for a
    // whole workbook.
    return python.readAllStandardOutput().trimmed().toInt();
}

} // namespace

// Killed at any moment while writing, the program leaves the previous workbook or the whole new
// one, and no file of its own beside it.
void TestXlsxWriter::killedWhileWritingLeavesPreviousOrWhole()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    // The first workbook is written in this process, so the first kill already has a previous
    // version to keep.
    writeRound(file, QStringLiteral("first"));
    QCOMPARE(rowsOfWholeWorkbook(file), kKilledRows + 1);

    auto startChild = [&](QProcess &child) {
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-until-killed"), file});
        QVERIFY(child.waitForStarted());
    };
    // How long a round takes, start of the process included.
    QElapsedTimer timer;
    timer.start();
    {
        QProcess child;
        startChild(child);
        QVERIFY(child.waitForReadyRead(60000));
        child.kill();
        child.waitForFinished();
    }
    // Milliseconds from starting a child to its first finished round, process start included.
    const int round = int(timer.elapsed());

    // The name the new version has just before the rename: the workbook's name, six lowercase
    // letters or digits, then ".part".
    static const QRegularExpression leftover(QStringLiteral("^book\\.xlsx\\.[a-z0-9]{6}\\.part$"));
    std::mt19937 random(std::random_device{}());
    int kept = 0, replaced = 0;
    for (int kill = 0; kill < 30; ++kill) {
        const QByteArray before = contentOf(file);
        QProcess child;
        startChild(child);
        // A wait from 0 to three rounds: with rounds of 800 ms, up to 2400 ms, so kills land
        // before any writing, partway through a round, or after one or more rounds.
        QThread::msleep(std::uniform_int_distribution<int>(0, round * 3)(random));
        child.kill();
        QVERIFY(child.waitForFinished());
        // The mark of a new round never matches an earlier one, so unchanged bytes mean no round
        // completed its replacement.
        if (contentOf(file) == before) {
            ++kept;
        } else {
            ++replaced;
            QCOMPARE(rowsOfWholeWorkbook(file), kKilledRows + 1);
        }
        // Nothing else beside it, but for the instant where the new version has a name of its
        // own before the rename: a kill right then leaves that one file, which the next
        // replacement of the workbook removes.
        const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        // The listing is sorted by name, so "book.xlsx" comes first and a leftover ".part" second.
        QVERIFY2(files.size() == 1 || (files.size() == 2 && leftover.match(files.at(1)).hasMatch()),
                 qPrintable(files.join(QLatin1Char(' '))));
        QCOMPARE(files.first(), QStringLiteral("book.xlsx"));
    }
    qInfo("30 kills: the previous workbook kept %d times, replaced by a whole one %d times", kept, replaced);
    // Both outcomes must have happened, otherwise the kill times did not cover the writing.
    QVERIFY(kept > 0);
    QVERIFY(replaced > 0);
    // One more complete write removes any ".part" a kill left behind.
    writeRound(file, QStringLiteral("after the kills"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("book.xlsx")});
}

int main(int argc, char *argv[])
{
    // The child mode is chosen from the arguments before any application object exists, so QTest
    // never sees them.
    if (argc == 3 && std::strcmp(argv[1], "--write-until-killed") == 0)
        return writeUntilKilled(QString::fromLocal8Bit(argv[2]));
    // A QCoreApplication is enough: these tests open no windows.
    QCoreApplication app(argc, argv);
    TestXlsxWriter test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_xlsxwriter.moc"
