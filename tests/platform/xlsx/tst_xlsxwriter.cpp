// The workbook writer, checked through what openpyxl reads back: cell types, formats, styles,
// sheet names, the table's frame (text around it, auto filter, frozen pane, widths) and failures.

#include "ReadWorkbook.h"

#include <xlsx/XlsxWriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

Q_DECLARE_METATYPE(xlsx::Cell)

namespace {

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
    t.rows = {{xlsx::textCell(QStringLiteral("Payé")), xlsx::textCell(QStringLiteral("Alpha")), xlsx::numberCell(10)},
              {xlsx::textCell(QStringLiteral("Non payé")), xlsx::textCell(QStringLiteral("Beta")), xlsx::numberCell(20)}};
    return t;
}

} // namespace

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
    void failedWriteLeavesNoFile();

private:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void TestXlsxWriter::cellKeepsItsType_data()
{
    QTest::addColumn<xlsx::Cell>("cell");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");

    QTest::newRow("amount") << xlsx::numberCell(1250.5, withFormat(QStringLiteral("#,##0.00")))
                            << "number" << "1250.5" << "#,##0.00";
    QTest::newRow("number, general") << xlsx::numberCell(-3) << "number" << "-3" << "General";
    QTest::newRow("date-time, default format")
        << xlsx::dateTimeCell(QDate(2025, 1, 31), QTime(23, 59, 59)) << "date" << "2025-01-31 23:59:59"
        << "yyyy-mm-dd hh:mm:ss";
    QTest::newRow("date-time, shown format")
        << xlsx::dateTimeCell(QDate(2025, 2, 1), QTime(8, 5), withFormat(QStringLiteral("dd/mm/yyyy hh:mm")))
        << "date" << "2025-02-01 08:05:00" << "dd/mm/yyyy hh:mm";
    QTest::newRow("day only") << xlsx::dateTimeCell(QDate(2024, 2, 29)) << "date" << "2024-02-29 00:00:00"
                              << "yyyy-mm-dd";
    QTest::newRow("text with leading zeros") << xlsx::textCell(QStringLiteral("000123456789012")) << "text"
                                             << "000123456789012" << "General";
    QTest::newRow("text, accents") << xlsx::textCell(QStringLiteral("Société Générale – Oran")) << "text"
                                   << "Société Générale – Oran" << "General";
    QTest::newRow("empty") << xlsx::emptyCell() << "empty" << "" << "General";
    // The format has no infinity: written as a number the whole file would be refused.
    QTest::newRow("infinity kept as text") << xlsx::numberCell(std::numeric_limits<double>::infinity()) << "text"
                                           << "inf" << "General";
    QTest::newRow("date before 1900 kept as text") << xlsx::dateTimeCell(QDate(1899, 12, 1)) << "text"
                                                   << "1899-12-01" << "General";
}

void TestXlsxWriter::cellKeepsItsType()
{
    QFETCH(xlsx::Cell, cell);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, format);

    xlsx::write(path("cell.xlsx"), oneCell(cell));
    const QJsonObject book = readback::read(path("cell.xlsx"));
    QCOMPARE(readback::values(book, 0), (QStringList{QStringLiteral("Value"), QStringLiteral("Next")}));
    const QJsonObject read = readback::cell(book, 1, 0);
    QCOMPARE(read.value(QStringLiteral("kind")).toString(), kind);
    const QJsonValue v = read.value(QStringLiteral("value"));
    QCOMPARE(v.isDouble() ? QString::number(v.toDouble()) : v.toString(), value);
    QCOMPARE(read.value(QStringLiteral("format")).toString(), format);
}

void TestXlsxWriter::sheetNameMadeAcceptable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");

    QTest::newRow("as it is") << "Tabular data" << "Tabular data";
    QTest::newRow("refused characters") << "Ventes [2025]: 1/2 *?\\" << "Ventes _2025__ 1_2 ___";
    QTest::newRow("longer than 31") << "Factures du premier trimestre 2025 - Oran"
                                    << "Factures du premier trimestre 2";
    QTest::newRow("31 accented letters") << QString(31, QChar(0xE9)) + QStringLiteral("xyz") << QString(31, QChar(0xE9));
    QTest::newRow("apostrophes at the ends") << "'Clients'" << "Clients";
    QTest::newRow("empty") << "" << "Sheet1";
    QTest::newRow("only refused") << "''" << "Sheet1";
    QTest::newRow("reserved by Excel") << "history" << "history_";
}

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

    QTest::newRow("caption, titles, filter, frozen column") << "Grid caption" << true << true << true << 1 << "A2:C4" << "B3" << 2;
    QTest::newRow("titles, filter, frozen title row") << "" << true << true << true << 0 << "A1:C3" << "A2" << 1;
    QTest::newRow("frozen column only") << "" << true << false << false << 1 << "" << "B1" << 1;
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
    QCOMPARE(readback::rowCount(book), firstDataRow + 4);

    QCOMPARE(book.value(QStringLiteral("autoFilter")).toString(), filterRef);
    QCOMPARE(book.value(QStringLiteral("freeze")).toString(), freezeCell);
}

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
    QCOMPARE(rest.value(QStringLiteral("fill")), QJsonValue(QJsonValue::Null));

    // An empty cell keeps its fill: a coloured row has no holes.
    QCOMPARE(readback::cell(book, 1, 2).value(QStringLiteral("fill")).toString(), QStringLiteral("#78f000"));
}

void TestXlsxWriter::failedWriteLeavesNoFile()
{
    // No such folder.
    QVERIFY_THROWS_EXCEPTION(xlsx::Error, xlsx::write(path("missing/book.xlsx"), smallTable()));

    // A table wider than a worksheet fails half-way: the previous export must not stay behind
    // as if it were this one.
    const QString file = path("replaced.xlsx");
    xlsx::write(file, smallTable());
    QVERIFY(QFile::exists(file));
    xlsx::Table tooWide = smallTable();
    for (int i = 0; i < 16385; ++i)
        tooWide.columns << xlsx::Column{QStringLiteral("c"), 10, {}};
    QVERIFY_THROWS_EXCEPTION(xlsx::Error, xlsx::write(file, tooWide));
    QVERIFY(!QFile::exists(file));
}

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
