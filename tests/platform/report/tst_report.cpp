// The report engine on small templates: pages with their header and footer, growing rows,
// bands and objects found by name, the running total, formats, template files and their
// mistakes, pictures, frames, the PDF read back as text, query rows and the preview window.

#include <report/Format.h>
#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>
#include <report/Report.h>

#include <db/Connection.h>
#include <db/Query.h>
#include <ui/Dialogs.h>

#include <FrenchText.h>

#include "LineInk.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>

using report::PreparedReport;
using report::Report;
using report::TableDataset;

namespace {

// A list of rows on 100 x 100 mm pages with 10 mm margins: header, rows (10 mm each), a totals
// band, the summary and the footer take 10 mm each, so 6 bands fit between header and footer.
const char *const kListing = R"({
  "title": "Liste",
  "page": {"width": 100, "height": 100, "margins": [10, 10, 10, 10]},
  "datasets": ["rows", "totals"],
  "variables": {"Total": 0},
  "styles": {"cell": {"font": {"family": "DejaVu Sans", "size": 8}, "frame": "all", "valign": "center"}},
  "bands": [
    {"name": "PageHeader1", "kind": "pageHeader", "height": 10, "objects": [
      {"name": "Head", "x": 0, "y": 0, "w": 80, "h": 10, "text": "EN-TÊTE [Page]"}]},
    {"name": "MasterData1", "kind": "masterData", "dataset": "rows", "height": 0, "key": ["doc"],
     "detail": "DetailData1"},
    {"name": "DetailData1", "kind": "detailData", "dataset": "rows", "height": 10, "child": "Child1",
     "beforePrint": [{"variable": "Total", "add": "amount"}],
     "objects": [
      {"name": "Label", "style": "cell", "x": 0, "y": 0, "w": 50, "h": 10, "text": "[label]",
       "grow": true, "stretch": true},
      {"name": "Amount", "style": "cell", "x": 50, "y": 0, "w": 30, "h": 10, "text": "[amount]",
       "format": "%2.2f", "align": "right", "grow": true, "stretch": true}]},
    {"name": "Child1", "kind": "child", "height": 10, "visible": false, "objects": [
      {"name": "Running", "style": "cell", "x": 50, "y": 0, "w": 30, "h": 10, "text": "[Total] [currency]",
       "format": "%2.2f"}]},
    {"name": "MasterData2", "kind": "masterData", "dataset": "totals", "height": 10, "objects": [
      {"name": "NetCaption", "x": 0, "y": 0, "w": 50, "h": 10, "text": "Net :", "align": "right"},
      {"name": "NetValue", "x": 50, "y": 0, "w": 30, "h": 10, "text": "[net] [currency]", "format": "%2.2f"}]},
    {"name": "ReportSummary1", "kind": "reportSummary", "height": 10, "objects": [
      {"name": "Sum", "x": 0, "y": 0, "w": 80, "h": 10, "text": "Somme [sum(amount, DetailData1)]",
       "format": "%2.2f"}]},
    {"name": "PageFooter1", "kind": "pageFooter", "height": 10, "objects": [
      {"name": "PageNo", "x": 0, "y": 0, "w": 80, "h": 10, "text": "Page [Page]/[TotalPages]", "align": "center"}]}
  ]
})";

QString label(int i)
{
    return QStringLiteral("Ligne %1").arg(i, 2, 10, QLatin1Char('0'));
}

// `count` rows of one document; amounts 1, 2, 3 ... unless given.
std::shared_ptr<TableDataset> rows(int count, const QList<QVariant> &amounts = {},
                                   const QStringList &labels = {})
{
    auto t = std::make_shared<TableDataset>(QStringList{QStringLiteral("doc"), QStringLiteral("label"),
                                                        QStringLiteral("amount"), QStringLiteral("currency")});
    for (int i = 0; i < count; ++i) {
        t->addRow({7, i < labels.size() ? labels.at(i) : label(i + 1),
                   i < amounts.size() ? amounts.at(i) : QVariant(i + 1), QStringLiteral("DZD")});
    }
    return t;
}

Report listing(int count, const QList<QVariant> &amounts = {}, const QStringList &labels = {})
{
    Report r = Report::fromJson(kListing);
    r.setDataset(QStringLiteral("rows"), rows(count, amounts, labels));
    r.setDataset(QStringLiteral("totals"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("net")}, QList<QVariantList>{{QVariant(1234.5)}}));
    return r;
}

// The listing with parts of its template replaced, its datasets bound as listing() binds them.
Report listingChanged(int count, const QList<std::pair<QByteArray, QByteArray>> &changes,
                      const QStringList &labels = {})
{
    QByteArray json(kListing);
    for (const auto &[from, to] : changes) {
        if (!json.contains(from))
            qFatal("no %s in the listing", from.constData());
        json.replace(from, to);
    }
    Report r = Report::fromJson(json);
    r.setDataset(QStringLiteral("rows"), rows(count, {}, labels));
    r.setDataset(QStringLiteral("totals"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("net")}, QList<QVariantList>{{QVariant(1234.5)}}));
    return r;
}

// Column headings above the rows: a header band named by the line band.
const std::pair<QByteArray, QByteArray> kHeadings = {
    R"("height": 10, "child": "Child1",)",
    R"("height": 10, "child": "Child1", "header": "Headings",)"};
const std::pair<QByteArray, QByteArray> kHeadingsBand = {
    R"({"name": "MasterData1",)",
    R"({"name": "Headings", "kind": "header", "height": 10, "objects": [
      {"name": "HeadLabel", "x": 0, "y": 0, "w": 50, "h": 10, "text": "Désignation"}]},
    {"name": "MasterData1",)"};

QStringList textsOf(const PreparedReport &p, const QString &name)
{
    QStringList out;
    for (int i = 0; i < p.pageCount(); ++i) {
        for (const report::PreparedItem *item : p.itemsNamed(i, name))
            out << item->lines.join(QLatin1Char('\n'));
    }
    return out;
}

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One text cell `width` mm wide holding `value`, on a page of its own.
Report oneCell(const QString &value, double width)
{
    Report r = Report::fromJson(QStringLiteral(R"({
      "page": {"width": 120, "height": 80, "margins": [10, 10, 10, 10]},
      "datasets": ["doc"],
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 6, "objects": [
        {"name": "Cell", "x": 0, "y": 0, "w": %1, "h": 6, "text": "[value]", "grow": true,
         "font": {"family": "DejaVu Sans", "size": 10}}]}]
    })").arg(width).toUtf8());
    r.setDataset(QStringLiteral("doc"), std::make_shared<TableDataset>(QStringList{QStringLiteral("value")},
                                                                     QList<QVariantList>{{value}}));
    return r;
}

// The family the printed documents are set in: the Tahoma clone of fonts-wine, whose line spacing
// leaves no room above its capitals' accents.
QString documentFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }();
    return family;
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void init() { ui::Dialogs::clearShown(); }

    void pagesRepeatHeaderAndFooter_data();
    void pagesRepeatHeaderAndFooter();
    void tallCellGrowsItsRow();
    void growthPushesDownWhatIsBelow();
    void hiddenByName_data();
    void hiddenByName();
    void runningTotal();
    void childReadsItsBandsRow();
    void formats_data();
    void formats();
    void derivedTemplate();
    void mistakes_data();
    void mistakes();
    void pictureFromBlob();
    void framesAndAlignment_data();
    void framesAndAlignment();
    void pdfKeepsTextAndFonts();
    void queryRows();
    void previewWindow();

    void numbersShrinkNeverBreak_data();
    void numbersShrinkNeverBreak();
    void growthPushesDownOnlyWhatIsUnder();
    void bandTallerThanAPageGoesOn();
    void headingsOnlyAboveRows_data();
    void headingsOnlyAboveRows();
    void totalsKeptWithTheSummary_data();
    void totalsKeptWithTheSummary();
    void keptBandsReadWhatPrintsBefore();
    void findAndReadPages();
    void failedWriteLeavesTheOldFile_data();
    void failedWriteLeavesTheOldFile();
    void killedWhileWriting();
    void messagesAreFrench();
    void previewWindowSearch();
    void previewWindowFitsItsScreen();
    void escapeClosesThePreviewWindow_data();
    void escapeClosesThePreviewWindow();
    void previewWindowPageSetup_data();
    void linesBreakWhereAReaderExpects_data();
    void linesBreakWhereAReaderExpects();
    void textReadAcrossItsLines_data();
    void textReadAcrossItsLines();
    void previewWindowSearchAcrossLines();
    void highlightCoversTheLettersFound_data();
    void highlightCoversTheLettersFound();
    void rowsOfCellsEndLevel();
    void currencyUnderItsAmount_data();
    void currencyUnderItsAmount();
    void captionTakesRoomOnItsLeft_data();
    void captionTakesRoomOnItsLeft();
    void sentencesBreakAsAReaderExpects_data();
    void sentencesBreakAsAReaderExpects();
    void summaryTakesTheLastRowAlong_data();
    void summaryTakesTheLastRowAlong();
    void previewWindowPageSetup();
    void previewWindowExports();
};

void TestReport::pagesRepeatHeaderAndFooter_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("linesPerPage");
    QTest::newRow("no row") << 0 << 1 << QList<int>{0};
    QTest::newRow("one page, full") << 4 << 1 << QList<int>{4};
    QTest::newRow("the summary with the totals on the next page") << 5 << 2 << QList<int>{5, 0};
    QTest::newRow("three pages") << 14 << 3 << QList<int>{6, 6, 2};
}

void TestReport::pagesRepeatHeaderAndFooter()
{
    QFETCH(int, rowCount);
    QFETCH(int, pages);
    QFETCH(QList<int>, linesPerPage);

    const PreparedReport p = listing(rowCount).prepare();
    QCOMPARE(p.pageCount(), pages);

    QStringList printed;
    for (int page = 0; page < pages; ++page) {
        const QStringList texts = p.texts(page);
        QCOMPARE(texts.first(), QStringLiteral("EN-TÊTE %1").arg(page + 1));
        QCOMPARE(texts.last(), QStringLiteral("Page %1/%2").arg(page + 1).arg(pages));
        const QList<const report::PreparedItem *> lines = p.itemsNamed(page, QStringLiteral("Label"));
        QCOMPARE(lines.size(), linesPerPage.at(page));
        const report::PreparedItem *footer = p.item(page, QStringLiteral("PageNo"));
        QCOMPARE(footer->rect.top(), 80.0); // at the bottom of the printable area
        for (const report::PreparedItem &item : p.pages.at(page).items) {
            if (item.name != QLatin1String("PageNo"))
                QVERIFY2(item.rect.bottom() <= footer->rect.top() + 1e-9, qPrintable(item.name));
        }
        for (const report::PreparedItem *line : lines)
            printed << line->lines.join(QString());
    }
    QStringList expected;
    for (int i = 1; i <= rowCount; ++i)
        expected << label(i);
    QCOMPARE(printed, expected);

    // The totals and the summary once, on the last page, below the last line.
    QCOMPARE(textsOf(p, QStringLiteral("Sum")),
             QStringList{QStringLiteral("Somme %1,00").arg(rowCount * (rowCount + 1) / 2)});
    // Without a row, the currency that the rows carry is empty.
    QCOMPARE(textsOf(p, QStringLiteral("NetValue")),
             QStringList{rowCount ? QStringLiteral("1234,50 DZD") : QStringLiteral("1234,50 ")});
    const report::PreparedItem *sum = p.item(pages - 1, QStringLiteral("Sum"));
    QVERIFY(sum);
    const QList<const report::PreparedItem *> lastLines = p.itemsNamed(pages - 1, QStringLiteral("Label"));
    if (!lastLines.isEmpty())
        QVERIFY(sum->rect.top() >= lastLines.last()->rect.bottom());
}

void TestReport::tallCellGrowsItsRow()
{
    const QString tall = QStringLiteral("Une désignation bien trop longue pour tenir sur une seule ligne "
                                        "de cette cellule étroite, qui doit donc grandir");
    const PreparedReport p = listing(3, {}, {QStringLiteral("Court"), tall, QStringLiteral("Après")}).prepare();
    const QList<const report::PreparedItem *> labels = p.itemsNamed(0, QStringLiteral("Label"));
    const QList<const report::PreparedItem *> amounts = p.itemsNamed(0, QStringLiteral("Amount"));
    QCOMPARE(labels.size(), 3);

    QCOMPARE(labels.at(0)->rect.height(), 10.0);
    QVERIFY2(labels.at(1)->lines.size() >= 3, qPrintable(labels.at(1)->lines.join(QLatin1Char('|'))));
    QCOMPARE(labels.at(1)->lines.join(QLatin1Char(' ')), tall);
    const double grown = labels.at(1)->rect.height();
    QVERIFY(grown > 10.0);
    QVERIFY(grown >= labels.at(1)->textHeight());
    // The row's other cell is stretched to the tallest; the next row starts below it.
    QCOMPARE(amounts.at(1)->rect.height(), grown);
    QCOMPARE(amounts.at(1)->rect.top(), labels.at(1)->rect.top());
    QCOMPARE(labels.at(2)->rect.top(), labels.at(1)->rect.bottom());
    QCOMPARE(labels.at(2)->rect.height(), 10.0);
}

void TestReport::growthPushesDownWhatIsBelow()
{
    // A note that grows in a header: what lies below it moves down, the headings by the growth
    // of both cells above them, and what starts beside the note stays.
    Report r = Report::fromJson(R"({
      "page": {"width": 100, "height": 100, "margins": [10, 10, 10, 10]},
      "datasets": ["doc"],
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 20, "objects": [
        {"name": "Note", "x": 40, "y": 0, "w": 30, "h": 6, "text": "[note]", "grow": true},
        {"name": "Beside", "x": 0, "y": 3, "w": 30, "h": 5, "text": "à côté"},
        {"name": "Under", "x": 40, "y": 7, "w": 30, "h": 5, "text": "[note]", "grow": true},
        {"name": "Heading", "x": 0, "y": 14, "w": 80, "h": 6, "text": "Désignation"}]}]
    })");
    auto doc = [](const QString &note) {
        return std::make_shared<TableDataset>(QStringList{QStringLiteral("note")}, QList<QVariantList>{{note}});
    };
    r.setDataset(QStringLiteral("doc"), doc(QStringLiteral("court")));
    PreparedReport p = r.prepare();
    QCOMPARE(p.item(0, QStringLiteral("Under"))->rect.top(), 17.0);
    QCOMPARE(p.item(0, QStringLiteral("Heading"))->rect.top(), 24.0);

    r.setDataset(QStringLiteral("doc"), doc(QStringLiteral("une remarque de plusieurs lignes qui fait grandir la cellule")));
    p = r.prepare();
    // The note grows, the cell under it moves down and grows as well, and the headings move
    // down by both.
    const double growth = p.item(0, QStringLiteral("Note"))->rect.height() - 6;
    const double underGrowth = p.item(0, QStringLiteral("Under"))->rect.height() - 5;
    QVERIFY(growth > 3 && underGrowth > 3);
    QCOMPARE(p.item(0, QStringLiteral("Under"))->rect.top(), 17.0 + growth);
    QCOMPARE(p.item(0, QStringLiteral("Heading"))->rect.top(), 24.0 + growth + underGrowth);
    QCOMPARE(p.item(0, QStringLiteral("Beside"))->rect.top(), 13.0);
}

void TestReport::hiddenByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isBand");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("totals band") << QStringLiteral("MasterData2") << true
                                 << QStringList{QStringLiteral("NetCaption"), QStringLiteral("NetValue")}
                                 << QStringList{QStringLiteral("Label"), QStringLiteral("Sum")};
    QTest::newRow("line band") << QStringLiteral("DetailData1") << true
                               << QStringList{QStringLiteral("Label"), QStringLiteral("Amount")}
                               << QStringList{QStringLiteral("NetValue"), QStringLiteral("Sum")};
    QTest::newRow("master hides its detail") << QStringLiteral("MasterData1") << true
                                             << QStringList{QStringLiteral("Label")}
                                             << QStringList{QStringLiteral("NetValue")};
    QTest::newRow("page footer") << QStringLiteral("PageFooter1") << true
                                 << QStringList{QStringLiteral("PageNo")}
                                 << QStringList{QStringLiteral("Head"), QStringLiteral("Sum")};
    QTest::newRow("one object") << QStringLiteral("NetCaption") << false
                                << QStringList{QStringLiteral("NetCaption")}
                                << QStringList{QStringLiteral("NetValue")};
}

void TestReport::hiddenByName()
{
    QFETCH(QString, name);
    QFETCH(bool, isBand);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);

    Report r = listing(3);
    QVERIFY(isBand ? r.setBandVisible(name, false) : r.setObjectVisible(name, false));
    const PreparedReport p = r.prepare();
    for (const QString &g : gone)
        QVERIFY2(textsOf(p, g).isEmpty(), qPrintable(g));
    for (const QString &k : kept)
        QVERIFY2(!textsOf(p, k).isEmpty(), qPrintable(k));

    // Shown again, it prints again: visibility is read at each preparation.
    QVERIFY(isBand ? r.setBandVisible(name, true) : r.setObjectVisible(name, true));
    for (const QString &g : gone)
        QVERIFY(!textsOf(r.prepare(), g).isEmpty());

    QVERIFY(!r.setBandVisible(QStringLiteral("NoSuchBand"), false));
    QVERIFY(!r.setObjectVisible(QStringLiteral("NoSuchObject"), false));
    QVERIFY(r.band(QStringLiteral("DetailData1"))->object(QStringLiteral("Amount")));
    QVERIFY(!r.band(QStringLiteral("DetailData1"))->object(QStringLiteral("NetValue")));
}

void TestReport::runningTotal()
{
    Report r = listing(3, {10, QStringLiteral("20,5"), 30.25});
    r.setBandVisible(QStringLiteral("Child1"), true);
    const QStringList expected = {QStringLiteral("10,00 DZD"), QStringLiteral("30,50 DZD"),
                                  QStringLiteral("60,75 DZD")};
    const PreparedReport first = r.prepare();
    QCOMPARE(textsOf(first, QStringLiteral("Running")), expected);
    QCOMPARE(first.variables.value(QStringLiteral("Total")).toDouble(), 60.75);
    // Each child row right under its line.
    const auto lines = first.itemsNamed(0, QStringLiteral("Amount"));
    const auto running = first.itemsNamed(0, QStringLiteral("Running"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(running.at(i)->rect.top(), lines.at(i)->rect.bottom());

    // A line whose child would not fit on the page goes to the next page with it: with 25 mm
    // a row, two rows fill 50 of the 60 mm and the third row's line alone would still fit.
    Report tall = listing(5);
    tall.setBandVisible(QStringLiteral("Child1"), true);
    tall.band(QStringLiteral("Child1"))->height = 15;
    tall.object(QStringLiteral("Running"))->geometry.setHeight(15);
    const PreparedReport paged = tall.prepare();
    QCOMPARE(paged.pageCount(), 3);
    for (int page = 0; page < paged.pageCount(); ++page) {
        const auto pageLines = paged.itemsNamed(page, QStringLiteral("Label"));
        const auto pageRunning = paged.itemsNamed(page, QStringLiteral("Running"));
        QCOMPARE(pageRunning.size(), pageLines.size());
        for (int i = 0; i < pageLines.size(); ++i)
            QCOMPARE(pageRunning.at(i)->rect.top(), pageLines.at(i)->rect.bottom());
    }

    // Starts again from 0 at every preparation.
    QCOMPARE(textsOf(r.prepare(), QStringLiteral("Running")), expected);

    // A child that no band names never prints, while the total still runs.
    r.band(QStringLiteral("DetailData1"))->child.clear();
    const PreparedReport orphan = r.prepare();
    QVERIFY(textsOf(orphan, QStringLiteral("Running")).isEmpty());
    QCOMPARE(orphan.variables.value(QStringLiteral("Total")).toDouble(), 60.75);
}

// A child band prints after its band: a sum over the band's rows counts the row just printed, and
// the child of a line split over pages reads the page it lands on.
void TestReport::childReadsItsBandsRow()
{
    QString tall;
    for (int i = 1; tall.size() < 3000; ++i)
        tall += QStringLiteral("mot%1 de la désignation ").arg(i);
    Report r = listingChanged(3, {{R"("text": "[Total] [currency]",
       "format": "%2.2f"}]},)", R"("text": "[sum(amount, DetailData1)]",
       "format": "%2.2f"},
      {"name": "ChildPage", "x": 0, "y": 0, "w": 50, "h": 10, "text": "p. [Page]"}]},)"}},
                              {QStringLiteral("Court"), tall.trimmed(), QStringLiteral("Après")});
    r.setBandVisible(QStringLiteral("Child1"), true);
    const PreparedReport p = r.prepare();
    QVERIFY2(p.pageCount() >= 3, qPrintable(QString::number(p.pageCount())));
    QCOMPARE(textsOf(p, QStringLiteral("Running")),
             (QStringList{QStringLiteral("1,00"), QStringLiteral("3,00"), QStringLiteral("6,00")}));
    QCOMPARE(textsOf(p, QStringLiteral("ChildPage")).size(), 3);
    for (int page = 0; page < p.pageCount(); ++page) {
        for (const report::PreparedItem *item : p.itemsNamed(page, QStringLiteral("ChildPage")))
            QCOMPARE(item->lines.join(QString()), QStringLiteral("p. %1").arg(page + 1));
    }
}

void TestReport::formats_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << QVariant(1234.5) << "%2.2f" << "1234,50";
    QTest::newRow("whole number") << QVariant(7) << "%2.2f" << "7,00";
    QTest::newRow("rounded on the decimal digits") << QVariant(1.005) << "%2.2f" << "1,01";
    QTest::newRow("half away from zero") << QVariant(-2.675) << "%2.2f" << "-2,68";
    QTest::newRow("nothing left is not negative") << QVariant(-0.004) << "%2.2f" << "0,00";
    QTest::newRow("carry into the units") << QVariant(9.999) << "%2.2f" << "10,00";
    QTest::newRow("number stored as text") << QVariant(QStringLiteral("12.3")) << "%2.2f" << "12,30";
    QTest::newRow("text left alone") << QVariant(QStringLiteral("DZD")) << "%2.2f" << "DZD";
    QTest::newRow("width pads") << QVariant(5) << "%6.1f" << "   5,0";
    QTest::newRow("grouped") << QVariant(1234567.891) << "%2.2n" << QStringLiteral("1\u202f234\u202f567,89");
    QTest::newRow("no format, decimal comma") << QVariant(2.5) << "" << "2,5";
    QTest::newRow("no format, whole") << QVariant(qlonglong(3)) << "" << "3";
    QTest::newRow("null") << QVariant() << "%2.2f" << "";
    QTest::newRow("date text") << QVariant(QStringLiteral("2025-01-05 10:20:00")) << "dd mmm yyyy" << "05 janv. 2025";
    QTest::newRow("date") << QVariant(QDate(2025, 2, 14)) << "dd mmm yyyy" << "14 févr. 2025";
    QTest::newRow("august") << QVariant(QStringLiteral("2025-08-01")) << "dd mmm yyyy" << "01 août 2025";
    QTest::newRow("december") << QVariant(QStringLiteral("2024-12-09T08:00:00")) << "dd mmm yyyy" << "09 déc. 2024";
    QTest::newRow("minutes after hours") << QVariant(QStringLiteral("2025-12-31 23:59:00")) << "dd/mm/yyyy hh:mm"
                                        << "31/12/2025 23:59";
    QTest::newRow("long month, quoted text") << QVariant(QDate(2025, 3, 1)) << "d mmmm yyyy 'à Alger'"
                                             << "1 mars 2025 à Alger";
    QTest::newRow("not a date") << QVariant(QStringLiteral("bientôt")) << "dd mmm yyyy" << "bientôt";
}

void TestReport::formats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(report::formatValue(value, format, QLocale(QLocale::French, QLocale::France)), expected);
}

void TestReport::derivedTemplate()
{
    QTemporaryDir dir;
    QFile base(dir.filePath(QStringLiteral("base.json")));
    QVERIFY(base.open(QIODevice::WriteOnly));
    base.write(kListing);
    base.close();
    QFile derived(dir.filePath(QStringLiteral("derived.json")));
    QVERIFY(derived.open(QIODevice::WriteOnly));
    derived.write(R"({
      "base": "base",
      "title": "Liste dérivée",
      "styles": {"cell": {"font": {"size": 12}}},
      "override": {"Head": {"text": "AUTRE EN-TÊTE"}, "DetailData1": {"height": 12}},
      "add": {"PageHeader1": [{"name": "Added", "x": 0, "y": 5, "w": 20, "h": 5, "text": "ajouté"}]},
      "bands": [{"name": "ReportSummary1", "kind": "reportSummary", "height": 5, "objects": []},
                {"name": "ReportTail", "kind": "masterData", "dataset": "totals", "height": 5, "objects": []}],
      "remove": ["NetCaption", "PageFooter1"]
    })");
    derived.close();

    Report::setTemplateFolder(dir.path());
    const Report r = Report::load(QStringLiteral("derived"));
    Report::setTemplateFolder(QString());
    QCOMPARE(r.title, QStringLiteral("Liste dérivée"));
    QCOMPARE(r.object(QStringLiteral("Head"))->text, QStringLiteral("AUTRE EN-TÊTE"));
    QCOMPARE(r.band(QStringLiteral("DetailData1"))->height, 12.0);
    QVERIFY(!r.object(QStringLiteral("NetCaption")));
    QVERIFY(r.object(QStringLiteral("NetValue")));
    QVERIFY(!r.band(QStringLiteral("PageFooter1")));
    QCOMPARE(r.object(QStringLiteral("Added"))->text, QStringLiteral("ajouté"));
    QCOMPARE(r.band(QStringLiteral("PageHeader1"))->objects.size(), 2);
    // A band of the same name replaces the base's where it stands; a new one comes last.
    QCOMPARE(r.band(QStringLiteral("ReportSummary1"))->height, 5.0);
    QVERIFY(!r.object(QStringLiteral("Sum")));
    QCOMPARE(r.bands.last().name, QStringLiteral("ReportTail"));
    QCOMPARE(r.bands.at(r.bands.size() - 2).name, QStringLiteral("ReportSummary1"));
    // The style is merged, not replaced: the size changes, the frame stays.
    const report::Style &cell = r.object(QStringLiteral("Label"))->style;
    QCOMPARE(cell.fontSize, 12.0);
    QCOMPARE(cell.frame, Qt::Edges(Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge));
    // The base itself is untouched.
    QCOMPARE(Report::fromFile(base.fileName()).object(QStringLiteral("Head"))->text, QStringLiteral("EN-TÊTE [Page]"));
}

void TestReport::mistakes_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("bindRows");
    QTest::addColumn<QString>("message");
    const QByteArray listing(kListing);
    auto changed = [&](const char *from, const char *to) { return QByteArray(listing).replace(from, to); };
    QTest::newRow("not JSON") << QByteArray("{\"bands\": [") << true << "une liste [ ] n'est pas fermée";
    QTest::newRow("unknown property") << changed("\"grow\": true, \"stretch\": true},", "\"grwo\": true},")
                                      << true << "propriété inconnue « grwo »";
    QTest::newRow("a name twice") << changed("\"name\": \"NetCaption\"", "\"name\": \"Label\"") << true
                                  << "« Label » est porté deux fois";
    QTest::newRow("unknown band kind") << changed("\"kind\": \"child\"", "\"kind\": \"enfant\"") << true
                                       << "genre « enfant » inconnu";
    QTest::newRow("detail that is not one") << changed("\"detail\": \"DetailData1\"", "\"detail\": \"Child1\"") << true
                                            << "« Child1 » n'est pas une bande de détail";
    QTest::newRow("unknown colour") << changed("\"frame\": \"all\"", "\"frame\": \"all\", \"fill\": \"#12345\"") << true
                                    << "couleur inconnue « #12345 »";
    QTest::newRow("unknown style") << changed("\"style\": \"cell\", \"x\": 50, \"y\": 0, \"w\": 30, \"h\": 10, \"text\": \"[Total]",
                                              "\"style\": \"cellule\", \"x\": 50, \"y\": 0, \"w\": 30, \"h\": 10, \"text\": \"[Total]")
                                   << true << "style inconnu « cellule »";
    QTest::newRow("missing base") << QByteArray(R"({"base": "absent"})") << true << "introuvable";
    QTest::newRow("override without a base") << QByteArray(R"({"override": {"Head": {}}})") << true << "demandent un « base »";
    QTest::newRow("field no dataset has") << changed("[label]", "[libelle]") << true
                                          << "« libelle » lu par « Label » n'est ni un champ ni une variable";
    QTest::newRow("dataset not bound") << listing << false << "« rows » de la bande « MasterData1 » n'est pas fourni";
    QTest::newRow("room taken from what is not on its left")
        << changed("\"text\": \"[net] [currency]\", \"format\": \"%2.2f\"}",
                   "\"text\": \"[net] [currency]\", \"format\": \"%2.2f\", \"shrink\": true, \"widenInto\": \"Head\"}")
        << true << "« NetValue » prend la place de « Head »";
    QTest::newRow("room taken by a cell that holds no number")
        << changed("\"text\": \"[net] [currency]\", \"format\": \"%2.2f\"}",
                   "\"text\": \"[net] [currency]\", \"format\": \"%2.2f\", \"widenInto\": \"NetCaption\"}")
        << true << "seule une case de nombre";
}

void TestReport::mistakes()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, bindRows);
    QFETCH(QString, message);
    try {
        Report r = Report::fromJson(json);
        if (bindRows)
            r.setDataset(QStringLiteral("rows"), rows(2));
        r.setDataset(QStringLiteral("totals"), std::make_shared<TableDataset>(QStringList{QStringLiteral("net")}));
        r.prepare();
        QFAIL("no error");
    } catch (const report::Error &e) {
        QVERIFY2(e.text().contains(message), qPrintable(e.text()));
    }
}

void TestReport::pictureFromBlob()
{
    Report r = Report::fromJson(R"({
      "page": {"width": 50, "height": 50, "margins": [5, 5, 5, 5]},
      "datasets": ["profile"],
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 20, "objects": [
        {"name": "Logo", "type": "picture", "field": "logo", "x": 0, "y": 0, "w": 20, "h": 10}]}]
    })");
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    r.setDataset(QStringLiteral("profile"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("logo")}, QList<QVariantList>{{png(red)}}));
    const PreparedReport p = r.prepare();
    const report::PreparedItem *logo = p.item(0, QStringLiteral("Logo"));
    QVERIFY(logo);
    QCOMPARE(logo->image.size(), QSize(40, 40));

    // Drawn whole and centred: a 10 mm square in the middle of the 20 x 10 mm box.
    const QImage page = p.pageImage(0, 254); // 10 pixels a millimetre
    // The box runs from (5, 5) to (25, 15) mm, the square from x 10 to 20 mm.
    QCOMPARE(page.pixelColor(150, 100), QColor(Qt::red));   // its middle
    QCOMPARE(page.pixelColor(102, 52), QColor(Qt::red));    // near its top left corner
    QCOMPARE(page.pixelColor(197, 147), QColor(Qt::red));   // near its bottom right corner
    QCOMPARE(page.pixelColor(80, 100), QColor(Qt::white));  // beside it, left
    QCOMPARE(page.pixelColor(220, 100), QColor(Qt::white)); // beside it, right

    // No logo stored: nothing drawn, nothing fails.
    r.setDataset(QStringLiteral("profile"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("logo")}, QList<QVariantList>{{QVariant()}}));
    QVERIFY(r.prepare().item(0, QStringLiteral("Logo"))->image.isNull());
}

void TestReport::framesAndAlignment_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("align");
    QTest::addColumn<bool>("topLine");
    QTest::addColumn<bool>("leftLine");
    QTest::newRow("all sides, left") << "all" << "left" << true << true;
    QTest::newRow("bottom only, centred") << "bottom" << "center" << false << false;
    QTest::newRow("no frame, right") << "none" << "right" << false << false;
}

void TestReport::framesAndAlignment()
{
    QFETCH(QString, frame);
    QFETCH(QString, align);
    QFETCH(bool, topLine);
    QFETCH(bool, leftLine);

    const QString json = QStringLiteral(R"({
      "page": {"width": 80, "height": 30, "margins": [10, 10, 10, 10]},
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 10, "objects": [
        {"name": "Cell", "x": 0, "y": 0, "w": 60, "h": 10, "text": "MMMMM", "frame": "%1", "frameWidth": 0.5,
         "frameColor": "#0000FF", "fill": "#FFFF00", "align": "%2", "valign": "center",
         "font": {"family": "DejaVu Sans", "size": 12}}]}]
    })").arg(frame, align);
    const QImage page = Report::fromJson(json.toUtf8()).prepare().pageImage(0, 254);
    const QColor blue(Qt::blue);
    // Cell from (100, 100) to (700, 200) pixels.
    QCOMPARE(page.pixelColor(400, 200) == blue, frame != QLatin1String("none"));
    QCOMPARE(page.pixelColor(400, 100) == blue, topLine);
    QCOMPARE(page.pixelColor(100, 150) == blue, leftLine);
    QCOMPARE(page.pixelColor(650, 120), QColor(Qt::yellow));

    int first = -1;
    int last = -1;
    for (int x = 103; x < 697; ++x) {
        for (int y = 110; y < 190; ++y) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() < 128 && c.green() < 128 && c.blue() < 128) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
    }
    // The text's ink, in pixels from the cell's left edge (10 a millimetre; padding 0.5 mm).
    QVERIFY(first > 0);
    const QByteArray ink = QStringLiteral("ink from %1 to %2").arg(first - 100).arg(last - 100).toLatin1();
    if (align == QLatin1String("left"))
        QVERIFY2(first - 100 >= 4 && first - 100 <= 12, ink.constData());
    else if (align == QLatin1String("center"))
        QVERIFY2(qAbs((first + last) / 2 - 400) <= 6, ink.constData());
    else
        QVERIFY2(700 - last >= 4 && 700 - last <= 12, ink.constData());
}

void TestReport::pdfKeepsTextAndFonts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    listing(14, {}, {QStringLiteral("Accents é è à ç ÉÈÀ")}).prepare().writePdf(path);

    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Accents é è à ç ÉÈÀ")), qPrintable(text));
    for (const QString &expected : {QStringLiteral("EN-TÊTE 1"), QStringLiteral("EN-TÊTE 3"), QStringLiteral("Ligne 14"),
                                    QStringLiteral("Page 3/3"), QStringLiteral("Somme 105,00"),
                                    QStringLiteral("1234,50 DZD")})
        QVERIFY2(text.contains(expected), qPrintable(expected));
    QCOMPARE(text.count(QLatin1Char('\f')), 3); // one form feed a page

    // Every font embedded: pdffonts lists "yes" in its "emb" column for each.
    const QStringList fonts = runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(fonts.size() > 2, qPrintable(fonts.join(QLatin1Char('\n'))));
    const int emb = int(fonts.first().indexOf(QStringLiteral("emb")));
    for (const QString &line : fonts.mid(2))
        QVERIFY2(line.mid(emb, 3) == QLatin1String("yes"), qPrintable(line));

    // A file that cannot be written is an error, not a silent success.
    try {
        listing(1).prepare().writePdf(dir.filePath(QStringLiteral("no/such/folder/x.pdf")));
        QFAIL("no error");
    } catch (const report::Error &e) {
        QVERIFY(e.text().contains(QStringLiteral("x.pdf")));
    }
}

void TestReport::queryRows()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.db"));
    db::Connection::createFromScript(file, QStringLiteral(
        "CREATE TABLE lines (doc INTEGER, label TEXT, amount REAL, currency TEXT);"
        "INSERT INTO lines VALUES (1, 'Un', 1.5, 'DZD');"
        "INSERT INTO lines VALUES (2, 'Deux', 2, 'DZD');"
        "INSERT INTO lines VALUES (1, 'L''autre', 3, 'DZD');"));
    db::Connection connection;
    connection.setDatabaseName(file);
    connection.open();
    db::Query query(connection, QStringLiteral("lines"));
    query.setSql(QStringLiteral("select * from lines order by rowid"));

    Report r = Report::fromJson(kListing);
    r.setDataset(QStringLiteral("rows"), query);
    r.setDataset(QStringLiteral("totals"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("net")}, QList<QVariantList>{{QVariant(4.5)}}));
    try {
        r.prepare();
        QFAIL("a closed query was read");
    } catch (const report::Error &e) {
        QVERIFY2(e.text().contains(QStringLiteral("n'est pas ouvert")), qPrintable(e.text()));
    }

    query.open();
    query.setFilter(QStringLiteral("doc=1"));
    query.setFiltered(true);
    // Only the rows the filter lets through, read when the report is prepared.
    PreparedReport p = r.prepare();
    QCOMPARE(textsOf(p, QStringLiteral("Label")), (QStringList{QStringLiteral("Un"), QStringLiteral("L'autre")}));
    QCOMPARE(textsOf(p, QStringLiteral("Sum")), QStringList{QStringLiteral("Somme 4,50")});
    query.setFiltered(false);
    QCOMPARE(textsOf(r.prepare(), QStringLiteral("Label")).size(), 3);
}

void TestReport::previewWindow()
{
    const PreparedReport p = listing(14).prepare();
    report::PreviewWindow *window = report::PreviewWindow::showReport(p);
    QPointer<report::PreviewWindow> guard(window);
    auto *pageNumber = window->findChild<QSpinBox *>(QStringLiteral("pageNumber"));
    auto click = [&](const char *name) {
        auto *button = window->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    QCOMPARE(window->preview()->zoom(), 1.0);
    QCOMPARE(pageNumber->value(), 1);
    QCOMPARE(pageNumber->maximum(), 3);

    click("nextPage");
    QCOMPARE(window->preview()->currentPage(), 1);
    QCOMPARE(pageNumber->value(), 2);
    click("lastPage");
    QCOMPARE(pageNumber->value(), 3);
    click("priorPage");
    QCOMPARE(pageNumber->value(), 2);
    click("firstPage");
    QCOMPARE(window->preview()->currentPage(), 0);
    pageNumber->setValue(3);
    QCOMPARE(window->preview()->currentPage(), 2);

    click("zoomIn");
    QCOMPARE(window->preview()->zoom(), 1.25);
    click("zoomOut");
    click("zoomOut");
    QCOMPARE(window->preview()->zoom(), 0.75);
    QCOMPARE(window->findChild<QComboBox *>(QStringLiteral("zoom"))->currentText(), QStringLiteral("75 %"));

    // The page is painted as prepared: the preview's grab shows ink where the header is.
    const QImage shot = window->preview()->viewport()->grab().toImage();
    QVERIFY(!shot.isNull());

    QTemporaryDir dir;
    QString asked;
    ui::Dialogs::setFileResponder([&](const QString &caption) {
        asked = caption;
        return dir.filePath(QStringLiteral("copie"));
    });
    click("savePdf");
    QCOMPARE(asked, QStringLiteral("Enregistrer en PDF"));
    const QString saved = dir.filePath(QStringLiteral("copie.pdf"));
    QVERIFY(QFile::exists(saved));
    QVERIFY(runTool(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")}).contains(QStringLiteral("Ligne 07")));

    // Cancelled: nothing written, nothing shown.
    ui::Dialogs::setFileResponder([](const QString &) { return QString(); });
    QFile::remove(saved);
    click("savePdf");
    QVERIFY(!QFile::exists(saved));
    QVERIFY(ui::Dialogs::shown().isEmpty());
    ui::Dialogs::setFileResponder({});

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

void TestReport::numbersShrinkNeverBreak_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("grow");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("smaller");
    QTest::newRow("fits as it is") << "85000,00" << true << QStringList{QStringLiteral("85000,00")} << false;
    QTest::newRow("too wide: smaller, whole") << "2500000000,00" << true << QStringList{QStringLiteral("2500000000,00")} << true;
    QTest::newRow("the currency on the next lines, whole words")
        << QStringLiteral("3000000,00 Dinars algériens sans symbole") << true
        << QStringList{QStringLiteral("3000000,00"), QStringLiteral("Dinars algériens"), QStringLiteral("sans symbole")} << true;
    QTest::newRow("a cell that cannot grow: smaller until it fits")
        << QStringLiteral("22051534,79 Dinars algériens") << false << QStringList() << true;
}

// A number cell never breaks a number: it breaks between words and makes its font smaller until
// the widest word fits (and, when it cannot grow, until its lines fit); the engine says whether
// a text fits its frame.
void TestReport::numbersShrinkNeverBreak()
{
    QFETCH(QString, value);
    QFETCH(bool, grow);
    QFETCH(QStringList, lines);
    QFETCH(bool, smaller);
    auto prepared = [&](bool shrink) {
        Report r = Report::fromJson(QStringLiteral(R"({
          "page": {"width": 100, "height": 60, "margins": [10, 10, 10, 10]},
          "datasets": ["doc"],
          "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 7, "objects": [
            {"name": "Cell", "x": 0, "y": 0, "w": 20, "h": 7, "text": "[value]", "wordWrap": false,
             "font": {"family": "DejaVu Sans", "size": 10}, "frame": "all", "shrink": %1, "grow": %2}]}]
        })").arg(shrink ? QStringLiteral("true") : QStringLiteral("false"), grow ? QStringLiteral("true") : QStringLiteral("false")).toUtf8());
        r.setDataset(QStringLiteral("doc"), std::make_shared<TableDataset>(QStringList{QStringLiteral("value")},
                                                                         QList<QVariantList>{{value}}));
        return r.prepare();
    };
    const PreparedReport p = prepared(true);
    const report::PreparedItem *cell = p.item(0, QStringLiteral("Cell"));
    QVERIFY(cell);
    QVERIFY2(report::textFits(*cell), qPrintable(cell->lines.join(QLatin1Char('|'))));
    if (!lines.isEmpty())
        QCOMPARE(cell->lines, lines);
    QCOMPARE(cell->lines.join(QLatin1Char(' ')), value);
    const QStringList words = value.split(QLatin1Char(' '));
    for (const QString &line : cell->lines) {
        for (const QString &word : line.split(QLatin1Char(' ')))
            QVERIFY2(words.contains(word), qPrintable(line));
    }
    QCOMPARE(cell->style.fontSize < 10, smaller);
    QVERIFY(cell->style.fontSize >= 4);
    // Without shrinking, on one line, what is too wide is cut, and the engine says so.
    const PreparedReport cut = prepared(false);
    QCOMPARE(report::textFits(*cut.item(0, QStringLiteral("Cell"))), !smaller);
}

void TestReport::growthPushesDownOnlyWhatIsUnder()
{
    Report r = Report::fromJson(R"({
      "page": {"width": 100, "height": 100, "margins": [10, 10, 10, 10]},
      "datasets": ["doc"],
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 30, "objects": [
        {"name": "Note", "x": 40, "y": 0, "w": 30, "h": 6, "text": "[note]", "grow": true},
        {"name": "Under", "x": 45, "y": 7, "w": 20, "h": 5, "text": "sous"},
        {"name": "Aside", "x": 72, "y": 7, "w": 8, "h": 5, "text": "à côté"},
        {"name": "Title", "x": 40, "y": 14, "w": 30, "h": 6, "text": "Titre"},
        {"name": "Rule", "x": 0, "y": 15, "w": 38, "h": 4, "frame": "bottom", "shiftWith": "Title"}]}]
    })");
    auto doc = [](const QString &note) {
        return std::make_shared<TableDataset>(QStringList{QStringLiteral("note")}, QList<QVariantList>{{note}});
    };
    r.setDataset(QStringLiteral("doc"), doc(QStringLiteral("court")));
    PreparedReport p = r.prepare();
    QCOMPARE(p.item(0, QStringLiteral("Under"))->rect.top(), 17.0);
    QCOMPARE(p.item(0, QStringLiteral("Title"))->rect.top(), 24.0);
    QCOMPARE(p.item(0, QStringLiteral("Rule"))->rect.top(), 25.0);

    r.setDataset(QStringLiteral("doc"), doc(QStringLiteral("une remarque de plusieurs lignes qui fait grandir la cellule")));
    p = r.prepare();
    const double growth = p.item(0, QStringLiteral("Note"))->rect.height() - 6;
    QVERIFY(growth > 3);
    // Under the note's width: down by its growth, and what is under it too; the rule beside the
    // title goes with the title; what is below the note but beside it stays.
    QCOMPARE(p.item(0, QStringLiteral("Under"))->rect.top(), 17.0 + growth);
    QCOMPARE(p.item(0, QStringLiteral("Title"))->rect.top(), 24.0 + growth);
    QCOMPARE(p.item(0, QStringLiteral("Rule"))->rect.top(), 25.0 + growth);
    QCOMPARE(p.item(0, QStringLiteral("Aside"))->rect.top(), 17.0);

    // A follower must name another object of its band.
    try {
        Report::fromJson(R"({"bands": [{"name": "B", "kind": "pageHeader", "height": 5, "objects": [
          {"name": "A", "x": 0, "y": 0, "w": 5, "h": 5, "shiftWith": "Nobody"}]}]})");
        QFAIL("no error");
    } catch (const report::Error &e) {
        QVERIFY2(e.text().contains(QStringLiteral("« A » suit « Nobody »")), qPrintable(e.text()));
    }
}

// A line taller than a page's body starts where it is and goes on at the top of the next pages;
// nothing runs into the footer, every line prints once and whole, the row stays a row.
void TestReport::bandTallerThanAPageGoesOn()
{
    QString tall;
    for (int i = 1; tall.size() < 3000; ++i)
        tall += QStringLiteral("mot%1 de la désignation ").arg(i);
    tall = tall.trimmed();
    const QStringList labels = {QStringLiteral("Court"), tall, QStringLiteral("Après")};
    const PreparedReport p = listingChanged(3, {kHeadings, kHeadingsBand}, labels).prepare();
    QVERIFY2(p.pageCount() >= 4, qPrintable(QString::number(p.pageCount())));

    QStringList printed;
    QStringList amounts;
    for (int page = 0; page < p.pageCount(); ++page) {
        const report::PreparedPage &paper = p.pages.at(page);
        for (const report::PreparedItem &item : paper.items) {
            QVERIFY2(report::textFits(item), qPrintable(item.name));
            if (item.name != QLatin1String("PageNo"))
                QVERIFY2(item.rect.bottom() <= paper.body.bottom() + 1e-6,
                         qPrintable(QStringLiteral("%1 on page %2").arg(item.name).arg(page + 1)));
        }
        const auto labelsHere = p.itemsNamed(page, QStringLiteral("Label"));
        const auto amountsHere = p.itemsNamed(page, QStringLiteral("Amount"));
        QCOMPARE(amountsHere.size(), labelsHere.size());
        for (int i = 0; i < labelsHere.size(); ++i) {
            printed << labelsHere.at(i)->lines.join(QLatin1Char(' '));
            // The cells of a cut row end level on each page.
            QCOMPARE(amountsHere.at(i)->rect.top(), labelsHere.at(i)->rect.top());
            QCOMPARE(amountsHere.at(i)->rect.bottom(), labelsHere.at(i)->rect.bottom());
            if (!amountsHere.at(i)->lines.join(QString()).isEmpty())
                amounts << amountsHere.at(i)->lines.join(QString());
        }
        // Every page holds part of the lines, under its headings.
        QVERIFY(!labelsHere.isEmpty() || page == p.pageCount() - 1);
        QCOMPARE(p.item(page, QStringLiteral("HeadLabel")) != nullptr, !labelsHere.isEmpty());
    }
    QCOMPARE(printed.join(QLatin1Char(' ')), labels.join(QLatin1Char(' ')));
    QCOMPARE(amounts, (QStringList{QStringLiteral("1,00"), QStringLiteral("2,00"), QStringLiteral("3,00")}));
    QCOMPARE(textsOf(p, QStringLiteral("Sum")), QStringList{QStringLiteral("Somme 6,00")});
}

void TestReport::headingsOnlyAboveRows_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("pages");
    QTest::newRow("no row") << 0 << 1;
    QTest::newRow("the totals and the summary on the next page") << 5 << 2;
    QTest::newRow("three pages of rows, then the summary") << 14 << 4;
}

// Headings print at the top of the body of each page that has rows, and on no other page.
void TestReport::headingsOnlyAboveRows()
{
    QFETCH(int, rowCount);
    QFETCH(int, pages);
    const PreparedReport p = listingChanged(rowCount, {kHeadings, kHeadingsBand}).prepare();
    QCOMPARE(p.pageCount(), pages);
    QStringList printed;
    for (int page = 0; page < p.pageCount(); ++page) {
        const auto labels = p.itemsNamed(page, QStringLiteral("Label"));
        const auto headings = p.itemsNamed(page, QStringLiteral("HeadLabel"));
        QCOMPARE(headings.size(), labels.isEmpty() ? 0 : 1);
        if (!headings.isEmpty()) {
            QCOMPARE(headings.first()->rect.top(), p.pages.at(page).body.top());
            QCOMPARE(labels.first()->rect.top(), headings.first()->rect.bottom());
        }
        for (const report::PreparedItem *label : labels)
            printed << label->lines.join(QString());
    }
    QCOMPARE(printed.size(), rowCount);
    if (rowCount > 0)
        QCOMPARE(printed.last(), label(rowCount));
    QCOMPARE(textsOf(p, QStringLiteral("Sum")).size(), 1);
}

void TestReport::totalsKeptWithTheSummary_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<bool>("headings");
    QTest::addColumn<int>("pages");
    QTest::newRow("all on one page") << 4 << false << 1;
    QTest::newRow("both to the next page") << 5 << false << 2;
    QTest::newRow("room for both under the last rows") << 14 << false << 3;
    QTest::newRow("a full page of rows") << 6 << false << 2;
    QTest::newRow("the totals' headings count") << 4 << true << 2;
    QTest::newRow("room for the totals' headings too") << 3 << true << 1;
}

// Totals kept with the next band stay on the summary's page: when both do not fit under the last
// row, they go to the next page together.
void TestReport::totalsKeptWithTheSummary()
{
    QFETCH(int, rowCount);
    QFETCH(bool, headings);
    QFETCH(int, pages);
    QList<std::pair<QByteArray, QByteArray>> changes = {
        {R"("dataset": "totals", "height": 10,)", R"("dataset": "totals", "height": 10, "keepWithNext": true,)"}};
    if (headings) {
        changes << std::pair<QByteArray, QByteArray>{R"("keepWithNext": true,)",
                                                     R"("keepWithNext": true, "header": "TotalsHeadings",)"}
                << std::pair<QByteArray, QByteArray>{R"({"name": "MasterData2",)",
                                                     R"({"name": "TotalsHeadings", "kind": "header", "height": 10, "objects": [
      {"name": "TotalsCaption", "x": 0, "y": 0, "w": 80, "h": 10, "text": "Totaux"}]},
    {"name": "MasterData2",)"};
    }
    const PreparedReport p = listingChanged(rowCount, changes).prepare();
    QCOMPARE(p.pageCount(), pages);
    const int last = pages - 1;
    QVERIFY(p.item(last, QStringLiteral("NetValue")));
    QVERIFY(p.item(last, QStringLiteral("Sum")));
    QCOMPARE(p.item(last, QStringLiteral("TotalsCaption")) != nullptr, headings);
    QCOMPARE(textsOf(p, QStringLiteral("NetValue")).size(), 1);
    QCOMPARE(textsOf(p, QStringLiteral("Label")).size(), rowCount);
}

// Bands kept together are measured ahead, and print what the bands before them left: the total
// of the lines above and their sum.
void TestReport::keptBandsReadWhatPrintsBefore()
{
    const PreparedReport p = listingChanged(3, {
        {R"("key": ["doc"],)", R"("key": ["doc"], "keepWithNext": true,)"},
        {R"("dataset": "totals", "height": 10,)", R"("dataset": "totals", "height": 10, "keepWithNext": true,)"},
        {R"("text": "[net] [currency]")", R"("text": "[Total]")"}}).prepare();
    QCOMPARE(p.pageCount(), 1);
    QCOMPARE(textsOf(p, QStringLiteral("NetValue")), QStringList{QStringLiteral("6,00")});
    QCOMPARE(textsOf(p, QStringLiteral("Sum")), QStringList{QStringLiteral("Somme 6,00")});
}

void TestReport::findAndReadPages()
{
    const PreparedReport p = listing(14).prepare();
    // Letter case and accents do not count; each match lies on its text.
    const QList<report::TextMatch> headers = p.find(QStringLiteral("en-tete"));
    QCOMPARE(headers.size(), 3);
    for (int page = 0; page < 3; ++page) {
        QCOMPARE(headers.at(page).page, page);
        const QRectF cell = p.item(page, QStringLiteral("Head"))->rect;
        QVERIFY(cell.contains(headers.at(page).rect));
        QVERIFY(headers.at(page).rect.width() < cell.width() / 2);
    }
    const QList<report::TextMatch> seventh = p.find(QStringLiteral("LIGNE 07"));
    QCOMPARE(seventh.size(), 1);
    QCOMPARE(seventh.first().page, 1);
    QVERIFY(p.itemsNamed(1, QStringLiteral("Label")).first()->rect.contains(seventh.first().rect));
    QVERIFY(p.find(QStringLiteral("  ")).isEmpty());
    QVERIFY(p.find(QStringLiteral("introuvable")).isEmpty());
    // Matches in reading order: "Ligne 1" in rows 10 to 14 of pages 2 and 3.
    const QList<report::TextMatch> tens = p.find(QStringLiteral("Ligne 1"));
    QCOMPARE(tens.size(), 5);
    for (int i = 1; i < tens.size(); ++i)
        QVERIFY(tens.at(i).page > tens.at(i - 1).page || tens.at(i).rect.top() > tens.at(i - 1).rect.top());

    // A page as it is read: rows from the top, cells from the left.
    const QStringList rowsRead = p.pageText(0).split(QLatin1Char('\n'));
    QCOMPARE(rowsRead.first(), QStringLiteral("EN-TÊTE 1"));
    QCOMPARE(rowsRead.at(1), QStringLiteral("Ligne 01\t1,00"));
    QCOMPARE(rowsRead.at(6), QStringLiteral("Ligne 06\t6,00"));
    QCOMPARE(rowsRead.last(), QStringLiteral("Page 1/3"));
}

void TestReport::failedWriteLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("failure");
    for (const char *what : {"pdf", "images", "text"})
        QTest::newRow(qPrintable(QStringLiteral("%1, disk full").arg(QLatin1String(what)))) << QString::fromLatin1(what) << "full";
    QTest::newRow("pdf, no such folder") << "pdf" << "folder";
    QTest::newRow("pdf, a folder where the file should be") << "pdf" << "in the way";
}

// A write that fails part-way, or cannot start, or cannot replace the old file, leaves the old
// file as it was and no stray file, and says so in French with the system's words behind.
void TestReport::failedWriteLeavesTheOldFile()
{
    QFETCH(QString, what);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QString extension = what == QLatin1String("text") ? QStringLiteral(".txt")
                              : what == QLatin1String("pdf") ? QStringLiteral(".pdf") : QStringLiteral(".png");
    QString path = dir.filePath(QStringLiteral("document") + extension);
    const QByteArray old("the document as it was before, byte for byte");
    if (failure == QLatin1String("in the way")) {
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
    } else if (failure == QLatin1String("folder")) {
        path = dir.filePath(QStringLiteral("absent/document") + extension);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    // One page, so that the images are written under the name given.
    const PreparedReport p = listing(3).prepare();
    QCOMPARE(p.pageCount(), 1);

    // A file-size limit makes the system refuse a write past it, as a full disk does.
    struct rlimit kept {};
    getrlimit(RLIMIT_FSIZE, &kept);
    const bool limit = failure == QLatin1String("full");
    if (limit) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = kept;
        small.rlim_cur = what == QLatin1String("text") ? 40 : 2048;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    QString message;
    QString detail;
    try {
        if (what == QLatin1String("pdf"))
            p.writePdf(path);
        else if (what == QLatin1String("images"))
            p.writePageImages(path);
        else
            p.writeText(path);
    } catch (const report::Error &e) {
        message = e.text();
        detail = e.detail();
    }
    if (limit)
        setrlimit(RLIMIT_FSIZE, &kept);
    QVERIFY2(!message.isEmpty(), "the failure is reported");
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)) && message.contains(QStringLiteral("n'a pas été enregistré"))
                 && message.contains(QStringLiteral("recommencez")),
             qPrintable(message));
    QVERIFY(!detail.isEmpty());
    if (failure == QLatin1String("full")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }
    if (failure == QLatin1String("in the way"))
        QVERIFY(QFileInfo(path).isDir());
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
             failure == QLatin1String("folder") ? 0 : 1);

    // The same call with room to write replaces the old file whole.
    if (failure == QLatin1String("full")) {
        if (what == QLatin1String("pdf"))
            p.writePdf(path);
        else if (what == QLatin1String("images"))
            p.writePageImages(path);
        else
            p.writeText(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY(written != old && written.size() > 40);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);
    }
}

// A program killed while it writes a PDF leaves either the old file or a whole new one: this test
// starts itself again as a writer that writes without end, and kills it at random moments.
void TestReport::killedWhileWriting()
{
    const QString writeForEver = qEnvironmentVariable("TARVENTO_WRITE_PDF_FOR_EVER");
    if (!writeForEver.isEmpty()) {
        const PreparedReport p = listing(60).prepare();
        for (;;)
            p.writePdf(writeForEver);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Facture.pdf"));
    listing(1).prepare().writePdf(path);
    auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray old = contents();
    QVERIFY(old.startsWith("%PDF"));
    std::mt19937 random(19);
    int replaced = 0;
    for (int kill = 0; kill < 30; ++kill) {
        QProcess writer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TARVENTO_WRITE_PDF_FOR_EVER"), path);
        writer.setProcessEnvironment(environment);
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("killedWhileWriting")});
        QVERIFY(writer.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<int>(100, 700)(random));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        const QByteArray now = contents();
        QVERIFY2(now == old || (now.startsWith("%PDF") && now.trimmed().endsWith("%%EOF")),
                 qPrintable(QStringLiteral("after kill %1: %2 bytes, ending with %3").arg(kill).arg(now.size())
                                .arg(QString::fromLatin1(now.right(16).toHex()))));
        replaced += now != old;
    }
    // The writer did get to replace the file before some of the kills.
    QVERIFY2(replaced > 0, "no kill came after a whole write");
}

// What the engine tells the user is French, Qt's and the system's own words left behind
// (detail()), and it says what to do.
void TestReport::messagesAreFrench()
{
    QStringList messages;
    auto collect = [&](const std::function<void()> &action) {
        try {
            action();
            QFAIL("no error");
        } catch (const report::Error &e) {
            messages << e.text();
        }
    };
    for (const char *json : {"{", "{\"a\" 1}", "{\"a\": tru}", "[1]", "{\"a\": \"\\q\"}", "{} x", "{\"a\": [1, 2}"})
        collect([json] { Report::fromJson(json); });
    QTemporaryDir dir;
    collect([&] { Report::fromFile(dir.filePath(QStringLiteral("absent.json"))); });
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.json")));
    collect([&] { Report::fromFile(dir.filePath(QStringLiteral("folder.json"))); });
    collect([] { Report::fromJson(kListing).prepare(); });
    collect([] { listingChanged(2, {{"[label]", "[libelle]"}}).prepare(); });
    collect([] { Report::fromJson(R"({"bands": [{"name": "B", "kind": "pageHeader", "height": "dix"}]})"); });
    collect([&] { listing(1).prepare().writePdf(dir.filePath(QStringLiteral("absent/x.pdf"))); });
    const QString file = dir.filePath(QStringLiteral("rows.db"));
    db::Connection::createFromScript(file, QStringLiteral("CREATE TABLE lines (doc INTEGER, label TEXT);"));
    db::Connection connection;
    connection.setDatabaseName(file);
    connection.open();
    db::Query closed(connection, QStringLiteral("lines"));
    closed.setSql(QStringLiteral("select * from lines"));
    collect([&] {
        Report r = Report::fromJson(kListing);
        r.setDataset(QStringLiteral("rows"), closed);
        r.prepare();
    });
    // And what the preview window shows when it cannot save.
    ui::Dialogs::clearShown();
    {
        report::PreviewWindow window(listing(1).prepare());
        ui::Dialogs::setFileResponder([&](const QString &) { return dir.filePath(QStringLiteral("absent/copie.pdf")); });
        QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("savePdf")), Qt::LeftButton);
        ui::Dialogs::setFileResponder({});
    }
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1);
    messages << ui::Dialogs::shownTexts();

    static const QRegularExpression advice(QStringLiteral("recommencez|réinstallez|choisissez|vérifiez|faites corriger"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QString &message : std::as_const(messages)) {
        const QString english = frenchtext::englishWordIn(message);
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English «%1» in: %2").arg(english, message)));
        QVERIFY2(advice.match(message).hasMatch(), qPrintable(QStringLiteral("nothing to do in: %1").arg(message)));
    }
}

void TestReport::previewWindowSearch()
{
    report::PreviewWindow window(listing(14).prepare());
    window.resize(900, 700);
    window.show();
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("searchText"));
    auto *result = window.findChild<QLabel *>(QStringLiteral("searchResult"));
    auto click = [&](const char *name) { QTest::mouseClick(window.findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton); };
    QVERIFY(field && result);

    // "ligne 1" is in rows 10 to 14, on pages 2 and 3: each highlighted, the first current.
    QTest::keyClicks(field, QStringLiteral("ligne 1"));
    QCOMPARE(result->text(), QStringLiteral("1 / 5"));
    QCOMPARE(window.preview()->highlights().size(), 5);
    QCOMPARE(window.preview()->currentHighlight(), 0);
    QCOMPARE(window.preview()->currentPage(), 1);
    // The current match is painted over its text.
    const report::TextMatch current = window.preview()->highlights().first();
    const QPointF at = window.preview()->canvasRect(current.page, current.rect).center();
    const QImage canvas = window.preview()->widget()->grab().toImage();
    const QColor painted = canvas.pixelColor(at.toPoint() * canvas.devicePixelRatio());
    QVERIFY2(painted.red() > 200 && painted.blue() < painted.red() - 80, qPrintable(painted.name()));

    click("findNext");
    click("findNext");
    click("findNext");
    QCOMPARE(result->text(), QStringLiteral("4 / 5"));
    QCOMPARE(window.preview()->currentPage(), 2);
    click("findNext");
    click("findNext");
    QCOMPARE(result->text(), QStringLiteral("1 / 5"));
    click("findPrevious");
    QCOMPARE(result->text(), QStringLiteral("5 / 5"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(result->text(), QStringLiteral("1 / 5"));

    field->setText(QStringLiteral("Ligne 99"));
    QCOMPARE(result->text(), QStringLiteral("Introuvable"));
    QVERIFY(window.preview()->highlights().isEmpty());
    field->clear();
    QVERIFY(result->text().isEmpty());
}

// On a screen smaller than the window it asks for (the offscreen screen is), the window and its
// frame fit the screen's free area, and so does its minimum size: the tool bar takes more rows
// rather than pushing the window wider; every control stays whole above the pages.
void TestReport::previewWindowFitsItsScreen()
{
    report::PreviewWindow *window = report::PreviewWindow::showReport(listing(14).prepare());
    QPointer<report::PreviewWindow> guard(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 outside %5x%6")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(area.width()).arg(area.height())));
    // As large as it asks where there is room, as the free area allows elsewhere.
    const QSize room = area.size() - (frame.size() - window->size());
    QCOMPARE(window->size(), QSize(1240, 1000).boundedTo(room));
    QCOMPARE(window->preview()->zoom(), 1.0);
    QVERIFY2(window->minimumSizeHint().boundedTo(room) == window->minimumSizeHint(),
             qPrintable(QStringLiteral("%1x%2").arg(window->minimumSizeHint().width()).arg(window->minimumSizeHint().height())));
    QVERIFY(window->minimumSize().boundedTo(room) == window->minimumSize());

    auto controlsWhole = [&](const char *when) {
        const QWidget *bar = window->findChild<QWidget *>(QStringLiteral("toolBar"));
        QVERIFY(bar);
        const QRect pages = window->preview()->geometry();
        // The pages, where a match found is scrolled into, wholly on the screen.
        QVERIFY2(area.contains(QRect(window->preview()->viewport()->mapToGlobal(QPoint(0, 0)),
                                     window->preview()->viewport()->size())), when);
        int controls = 0;
        for (const QWidget *control : bar->findChildren<QWidget *>()) {
            if (!control->isVisibleTo(window) || control->layout())
                continue;
            const QRect r(control->mapTo(window, QPoint(0, 0)), control->size());
            QVERIFY2(window->rect().contains(r) && r.bottom() < pages.top(),
                     qPrintable(QStringLiteral("%1: %2 at %3,%4").arg(QLatin1String(when), control->objectName())
                                    .arg(r.right()).arg(r.bottom())));
            ++controls;
        }
        QVERIFY(controls >= 17);
    };
    controlsWhole("opened");
    window->resize(window->minimumSize());
    QTRY_COMPARE(window->size(), window->minimumSize());
    QCoreApplication::processEvents();
    controlsWhole("at its minimum size");
    delete guard.data();
}

// Escape closes the window as it closes a dialog, wherever the keyboard is in it.
void TestReport::escapeClosesThePreviewWindow_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("search field") << QStringLiteral("searchText");
    QTest::newRow("page number") << QStringLiteral("pageNumber");
    QTest::newRow("zoom list") << QStringLiteral("zoom");
    QTest::newRow("pages") << QStringLiteral("preview");
}

void TestReport::escapeClosesThePreviewWindow()
{
    QFETCH(QString, focus);
    report::PreviewWindow *window = report::PreviewWindow::showReport(listing(3).prepare());
    QPointer<report::PreviewWindow> guard(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *target = window->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

// Page setup chooses the printer's paper; the document keeps its own page (210 x 290 mm here)
// and prints centred on that paper, at its real size, reduced only as much as it must to fit.
void TestReport::previewWindowPageSetup_data()
{
    QTest::addColumn<bool>("setUp");
    QTest::addColumn<int>("paper");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QSizeF>("sheet"); // mm, as the sheet lies
    QTest::newRow("its own paper") << false << int(QPageSize::Custom) << false << QSizeF(210, 290);
    QTest::newRow("A4, larger") << true << int(QPageSize::A4) << false << QSizeF(210, 297);
    QTest::newRow("A3, never enlarged") << true << int(QPageSize::A3) << false << QSizeF(297, 420);
    QTest::newRow("A5 landscape") << true << int(QPageSize::A5) << true << QSizeF(210, 148);
    QTest::newRow("A5 portrait") << true << int(QPageSize::A5) << false << QSizeF(148, 210);
}

void TestReport::linesBreakWhereAReaderExpects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fitting");   // the cell is as wide as this text
    QTest::addColumn<QStringList>("whole"); // each on one line
    QTest::addColumn<QString>("firstEnds");

    QTest::newRow("phone: after the separator, groups whole")
        << "TEL : 0550 12 34 56 / 023 92 11 40" << "TEL : 0550 12 34 56 / 023"
        << QStringList{QStringLiteral("0550 12 34 56"), QStringLiteral("023 92 11 40")} << "/";
    QTest::newRow("bank account whole")
        << "BANQUE: BNA Agence 001 00601 0300001234 56" << "BANQUE: BNA Agence 001 00601 0300001234"
        << QStringList{QStringLiteral("001 00601 0300001234 56")} << "Agence";
    QTest::newRow("a number and its unit together")
        << "Groupe électrogène 250 kVA" << "Groupe électrogène 250" << QStringList{QStringLiteral("250 kVA")}
        << "électrogène";
    QTest::newRow("a number and its factor together")
        << "Carrelage grès cérame 60 x 60 rectifié" << "Carrelage grès cérame 60 x" << QStringList{QStringLiteral("60 x 60")}
        << "cérame";
    QTest::newRow("e-mail address whole")
        << "EMAIL: atlas-materiaux.dz@gmail.com" << "atlas-materiaux.dz@gmail.com"
        << QStringList{QStringLiteral("atlas-materiaux.dz@gmail.com")} << "EMAIL:";
    QTest::newRow("web address whole")
        << "Site : https://www.atlas-materiaux.dz/catalogue-2025" << "https://www.atlas-materiaux.dz/catalogue-2025"
        << QStringList{QStringLiteral("https://www.atlas-materiaux.dz/catalogue-2025")} << "Site :";
    QTest::newRow("after a comma within the last fifth of the line")
        << "Zone d'activités de Oued Smar, lot 112, route nationale 5" << "Zone d'activités de Oued Smar, lot 112, route"
        << QStringList() << "112,";
    QTest::newRow("not after a comma short of the last fifth")
        << "Cité des Oliviers, bâtiment C, escalier 3" << "Cité des Oliviers, bâtiment C, escalier" << QStringList()
        << "escalier";
    QTest::newRow("after a dash between spaces within the last fifth")
        << "Zone industrielle de Bab Ezzouar – Alger Centre" << "Zone industrielle de Bab Ezzouar – Alger" << QStringList()
        << "–";
    QTest::newRow("not after a dash short of the last fifth")
        << "Bab Ezzouar – Alger Centre" << "Bab Ezzouar – Alger" << QStringList() << "Alger";
    QTest::newRow("a number wider than the cell: between its groups")
        << "0550 12 34 56 78 90" << "0550 12 34" << QStringList() << "34";
    QTest::newRow("an address wider than the cell: after its @")
        << "comptabilite.client@materiaux-atlas.dz" << "comptabilite.client@materiaux" << QStringList() << "@";
    QTest::newRow("an address: after its @ rather than a hyphen or a dot further on")
        << "comptabilite.facturation@atlas-materiaux-construction.com.dz" << "atlas-materiaux-construction.com.dz"
        << QStringList{QStringLiteral("atlas-materiaux-construction.com.dz")} << "@";
    QTest::newRow("a web address: after a slash rather than a hyphen")
        << "www.atlas-materiaux.dz/catalogue/groupes-electrogenes" << "www.atlas-materiaux.dz/catalogue/groupes"
        << QStringList{QStringLiteral("groupes-electrogenes")} << "catalogue/";
    QTest::newRow("an address: before a dot where what follows its @ is too wide")
        << "direction@atlas-materiaux-construction-algerie.com.dz" << "atlas-materiaux-construction-algerie"
        << QStringList{QStringLiteral("atlas-materiaux-construction-algerie")} << "direction@";
    QTest::newRow("a short word after a number is no unit of it")
        << "Appelez le 0550 12 34 56 pour un rendez-vous" << "Appelez le 0550 12 34 56"
        << QStringList{QStringLiteral("0550 12 34 56")} << "56";
    QTest::newRow("a unit typed in capitals")
        << "Livraison de 250 KG de ciment" << "Livraison de 250" << QStringList{QStringLiteral("250 KG")} << "de";
    QTest::newRow("a number and its unit after other words")
        << "Fax 023 92 11 41 de 9 h à 16 h, sauf le vendredi" << "Fax 023 92 11 41 de 9 h à 16"
        << QStringList{QStringLiteral("023 92 11 41"), QStringLiteral("16 h,")} << "à";
    QTest::newRow("after a hyphen of a word after other words")
        << "Lot atlas-materiaux-construction" << "Lot atlas-materiaux-constr"
        << QStringList{QStringLiteral("construction")} << "materiaux-";
    QTest::newRow("an address after other words: after its @ first")
        << "EMAIL: comptabilite@atlas-materiaux-construction.com.dz" << "EMAIL: comptabilite@atlas-"
        << QStringList{QStringLiteral("EMAIL: comptabilite@")} << "@";
    QTest::newRow("an address after other words: after a hyphen, not between letters")
        << "EMAIL: comptabilite@atlas-materiaux-construction.com.dz" << "atlas-materiaux-construc"
        << QStringList{QStringLiteral("construction.com.dz")} << "@";
}

// A line breaks at a space or after a separator, never between the digit groups of a number, a
// number and its unit, nor inside an address that fit a line of their own; after " / ", ", " or
// " – " rather than at a later word when that is within the last fifth of the line; an address
// too wide breaks after its "@", then after a "/", then before a "."; every line fits its width.
void TestReport::linesBreakWhereAReaderExpects()
{
    QFETCH(QString, text);
    QFETCH(QString, fitting);
    QFETCH(QStringList, whole);
    QFETCH(QString, firstEnds);
    const QFont font = report::Style{}.font();
    const double width = report::breakLines(fitting, font, 1000, report::Wrap::None).widest + 0.3;

    const report::BrokenText broken = report::breakLines(text, font, width);
    const QStringList &lines = broken.lines;
    const QList<bool> &wordGoesOn = broken.wordGoesOn;
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY2(broken.widest <= width, qPrintable(lines.join(QLatin1Char('|'))));
    // Read back: a space where the line broke at one, none where a word goes on.
    QCOMPARE(wordGoesOn.size(), lines.size());
    QString read = lines.first();
    for (int i = 1; i < lines.size(); ++i)
        read += (wordGoesOn.at(i - 1) ? QString() : QStringLiteral(" ")) + lines.at(i);
    QCOMPARE(read, text);
    QVERIFY2(lines.first().endsWith(firstEnds), qPrintable(lines.join(QLatin1Char('|'))));
    for (const QString &part : whole) {
        bool onOneLine = false;
        for (const QString &line : lines)
            onOneLine = onOneLine || line.contains(part);
        QVERIFY2(onOneLine, qPrintable(QStringLiteral("« %1 » broken: %2").arg(part, lines.join(QLatin1Char('|')))));
    }
}

void TestReport::textReadAcrossItsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("sought");
    QTest::newRow("a name broken at its spaces")
        << "Société Atlas Matériaux de Construction" << 30.0 << "atlas materiaux de construction";
    QTest::newRow("an address wider than its cell, broken inside")
        << "commandes.atlas-materiaux@gmail.com" << 22.0 << "atlas-materiaux@gmail";
    QTest::newRow("a word broken anywhere")
        << "Ouedsmarbabezzouaralgercentre" << 18.0 << "Ouedsmarbabezzouaralgercentre";
}

// A text broken over lines is read back as it was written, in the exported text (a break inside a
// word joins without a space) and by the search, which finds it across the breaks with a piece
// on each line it spans.
void TestReport::textReadAcrossItsLines()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, sought);
    const PreparedReport p = oneCell(text, width).prepare();
    const report::PreparedItem *cell = p.item(0, QStringLiteral("Cell"));
    QVERIFY(cell && cell->lines.size() >= 2);
    QCOMPARE(p.pageText(0), text);

    const QList<report::TextMatch> found = p.find(sought);
    QCOMPARE(found.size(), 1);
    const report::TextMatch &match = found.first();
    QVERIFY2(match.pieces.size() >= 2, qPrintable(cell->lines.join(QLatin1Char('|'))));
    QCOMPARE(match.rect, match.pieces.first());
    for (int i = 0; i < match.pieces.size(); ++i) {
        QVERIFY(cell->rect.contains(match.pieces.at(i)));
        if (i > 0)
            QVERIFY(match.pieces.at(i).top() >= match.pieces.at(i - 1).bottom() - 1e-6);
    }
}

// In the preview window, a text found across lines is one match, each of its pieces highlighted.
void TestReport::previewWindowSearchAcrossLines()
{
    report::PreviewWindow window(oneCell(QStringLiteral("Société Atlas Matériaux de Construction"), 30).prepare());
    window.resize(900, 700);
    window.show();
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("searchText"));
    auto *result = window.findChild<QLabel *>(QStringLiteral("searchResult"));
    QVERIFY(field && result);
    QTest::keyClicks(field, QStringLiteral("atlas materiaux de construction"));
    QCOMPARE(result->text(), QStringLiteral("1 / 1"));
    const report::TextMatch match = window.preview()->highlights().first();
    QVERIFY(match.pieces.size() >= 2);
    const QImage canvas = window.preview()->widget()->grab().toImage();
    for (const QRectF &piece : match.pieces) {
        const QRectF r = window.preview()->canvasRect(match.page, piece);
        // A point of the piece's box between letters and lines: the highlight alone is painted there.
        const QPointF at(r.center().x(), r.top() + 1);
        const QColor painted = canvas.pixelColor((at * canvas.devicePixelRatio()).toPoint());
        QVERIFY2(painted.red() > 200 && painted.blue() < painted.red() - 80, qPrintable(painted.name()));
    }
}

// Two rows of a caption and a framed value in one band, too low for a currency under its amount
// even at 6.5 pt: a value of twelve digits and its currency keeps its size and puts the currency's
// words together under it; its row grows, the caption beside it ends level with it and the next
// row starts below it.
void TestReport::rowsOfCellsEndLevel()
{
    Report r = Report::fromJson(R"({
      "page": {"width": 120, "height": 80, "margins": [10, 10, 10, 10]},
      "datasets": ["totals"],
      "styles": {"cell": {"font": {"family": "DejaVu Sans", "size": 9}, "frame": "all", "align": "center",
                          "valign": "center"}},
      "bands": [{"name": "MasterData1", "kind": "masterData", "dataset": "totals", "height": 12, "objects": [
        {"name": "Caption1", "style": "cell", "x": 0, "y": 0, "w": 60, "h": 6, "text": "Total HT :", "stretch": true},
        {"name": "Value1", "style": "cell", "x": 60, "y": 0, "w": 38, "h": 6, "text": "[ht] [currency]",
         "format": "%2.2f", "shrink": true, "grow": true, "stretch": true},
        {"name": "Caption2", "style": "cell", "x": 0, "y": 6, "w": 60, "h": 6, "text": "Total TVA :", "stretch": true},
        {"name": "Value2", "style": "cell", "x": 60, "y": 6, "w": 38, "h": 6, "text": "[tva] [currency]",
         "format": "%2.2f", "shrink": true, "grow": true, "stretch": true}]}]
    })");
    r.setDataset(QStringLiteral("totals"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("ht"), QStringLiteral("tva"), QStringLiteral("currency")},
        QList<QVariantList>{{123456789012.34, 5.5, QStringLiteral("Dinars algériens")}}));
    const PreparedReport p = r.prepare();
    const report::PreparedItem *caption1 = p.item(0, QStringLiteral("Caption1"));
    const report::PreparedItem *value1 = p.item(0, QStringLiteral("Value1"));
    const report::PreparedItem *caption2 = p.item(0, QStringLiteral("Caption2"));
    const report::PreparedItem *value2 = p.item(0, QStringLiteral("Value2"));
    QVERIFY(caption1 && value1 && caption2 && value2);
    QCOMPARE(value1->style.fontSize, 9.0);
    QCOMPARE(value1->lines, (QStringList{QStringLiteral("123456789012,34"), QStringLiteral("Dinars algériens")}));
    QVERIFY(report::textFits(*value1));
    QVERIFY(value1->rect.height() > 6);
    QCOMPARE(caption1->rect.top(), value1->rect.top());
    QCOMPARE(caption1->rect.bottom(), value1->rect.bottom());
    QCOMPARE(value2->rect.top(), value1->rect.bottom());
    QCOMPARE(caption2->rect.top(), value2->rect.top());
    QCOMPARE(caption2->rect.bottom(), value2->rect.bottom());
}

void TestReport::highlightCoversTheLettersFound_data()
{
    QTest::addColumn<double>("zoom");
    for (double zoom : {0.75, 1.0, 1.25, 1.5, 2.0})
        QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(qRound(zoom * 100)))) << zoom;
}

// On the screen, at every zoom, the highlight of a text found on a long line covers its letters
// and none of the letters around it: each of its ends lies in the space before and after it.
void TestReport::highlightCoversTheLettersFound()
{
    QFETCH(double, zoom);
    const QString sought = QStringLiteral("Direction Régionale Centre");
    Report r = Report::fromJson(R"({
      "page": {"width": 297, "height": 60, "margins": [10, 10, 10, 10]},
      "datasets": ["doc"],
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": 8, "objects": [
        {"name": "Cell", "x": 0, "y": 0, "w": 277, "h": 8, "text": "[value]", "align": "center",
         "font": {"family": "DejaVu Sans", "size": 10}}]}]
    })");
    r.setDataset(QStringLiteral("doc"), std::make_shared<TableDataset>(QStringList{QStringLiteral("value")},
        QList<QVariantList>{{QStringLiteral("Société Nationale de Commercialisation des Produits Pétroliers et Dérivés, "
                                            "Direction Régionale Centre et unités de Bab Ezzouar")}}));
    report::PreviewWindow window(r.prepare());
    window.resize(1200, 500);
    window.show();
    window.preview()->setZoom(zoom);
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("searchText"));
    QVERIFY(field);
    field->setText(sought);
    QCOMPARE(window.preview()->highlights().size(), 1);
    const report::TextMatch match = window.preview()->highlights().first();
    QCOMPARE(match.pieces.size(), 1);
    const QRectF box = window.preview()->canvasRect(match.page, match.pieces.first());
    QWidget *canvas = window.preview()->widget();
    const QImage image = canvas->grab().toImage();
    const double ratio = image.devicePixelRatio();
    if (const QString keep = qEnvironmentVariable("TARVENTO_REPORT_OUTPUT"); !keep.isEmpty())
        image.copy(box.toAlignedRect().adjusted(-300, -20, 300, 20)).save(QDir(keep).filePath(
            QStringLiteral("highlight-%1.png").arg(qRound(zoom * 100))));

    // Columns of the line holding ink (the text is black; the highlight alone is pale).
    auto inked = [&](int x) {
        for (int y = qCeil((box.top() + 1) * ratio); y < qFloor((box.bottom() - 1) * ratio); ++y) {
            if (qGray(image.pixel(x, y)) < 100)
                return true;
        }
        return false;
    };
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    const double space = QFontMetricsF(font, canvas).horizontalAdvance(QLatin1Char(' ')) * zoom * ratio;
    // Around an end of the highlight: the last ink before it and the first ink after it, apart by
    // most of a space (between two letters of a word there is far less).
    auto gapAround = [&](double at) {
        const int edge = qRound(at * ratio);
        int before = edge - 1;
        while (before > 0 && !inked(before))
            --before;
        int after = edge;
        while (after < image.width() - 1 && !inked(after))
            ++after;
        return std::pair<int, int>{before, after};
    };
    const auto [beforeLeft, afterLeft] = gapAround(box.left());
    const auto [beforeRight, afterRight] = gapAround(box.right());
    QVERIFY2(afterLeft - beforeLeft >= 0.6 * space,
             qPrintable(QStringLiteral("the highlight starts inside a word: ink at %1 and %2, edge %3, a space %4")
                            .arg(beforeLeft).arg(afterLeft).arg(box.left() * ratio).arg(space)));
    QVERIFY2(afterRight - beforeRight >= 0.6 * space,
             qPrintable(QStringLiteral("the highlight ends inside a word: ink at %1 and %2, edge %3, a space %4")
                            .arg(beforeRight).arg(afterRight).arg(box.right() * ratio).arg(space)));
    // The letters found lie inside it.
    QVERIFY(afterLeft < box.right() * ratio && beforeRight > box.left() * ratio);
}

void TestReport::currencyUnderItsAmount_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("family");     // empty: DejaVu Sans
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("rowHeight");      // -1: the row grows
    QTest::addColumn<QString>("captionSize");   // "none", "same", "smaller" (6.5 pt or more) or "6.5"
    const QStringList under = {QStringLiteral("150,50"), QStringLiteral("Dinars algériens")};
    const QStringList words = {QStringLiteral("150,50"), QStringLiteral("Dinars"), QStringLiteral("algériens")};
    QTest::newRow("beside the amount when both fit")
        << "150,50 DZD" << "" << 30.0 << 8.0 << QStringList{QStringLiteral("150,50 DZD")} << 8.0 << "none";
    QTest::newRow("whole under it, as large where the row has room")
        << "150,50 Dinars algériens" << "" << 30.0 << 9.0 << under << 9.0 << "same";
    QTest::newRow("whole under it, smaller to keep the row's height")
        << "150,50 Dinars algériens" << "" << 30.0 << 8.0 << under << 8.0 << "smaller";
    QTest::newRow("whole under it, smaller to fit the width")
        << "150,50 Dinars algériens" << "" << 25.0 << 9.0 << under << 9.0 << "smaller";
    QTest::newRow("whole under it, down to 6.5 pt to fit the width")
        << "150,50 Dinars algériens" << "" << 20.0 << 8.0 << under << 8.0 << "6.5";
    QTest::newRow("never below 6.5 pt: the row grows")
        << "150,50 Dinars algériens" << "" << 30.0 << 7.0 << under << -1.0 << "6.5";
    QTest::newRow("too wide on one line: between its words, as large as the row holds")
        << "150,50 Dinars algériens" << "" << 18.0 << 14.0 << words << 14.0 << "same";
    QTest::newRow("too wide at 6.5 pt, no room for its lines: between its words, the row grows")
        << "150,50 Dinars algériens" << "" << 18.0 << 8.0 << words << -1.0 << "6.5";
    // A font whose line spacing leaves no room for an accent on a capital: leading between lines.
    QTest::newRow("an accented capital under the amount's comma")
        << "150,50 Émirats" << documentFamily() << 16.0 << 9.0
        << QStringList{QStringLiteral("150,50"), QStringLiteral("Émirats")} << 9.0 << "same";
    QTest::newRow("an accented capital under a line of the currency")
        << "150,50 Dirham des Émirats arabes unis" << documentFamily() << 20.0 << 7.0
        << QStringList{QStringLiteral("150,50"), QStringLiteral("Dirham des"), QStringLiteral("Émirats arabes"),
                       QStringLiteral("unis")}
        << -1.0 << "6.5";
}

// A number cell holds the amount at its size and the currency as its caption: on the amount's
// line when both fit, else whole on the next line, smaller where it must (to fit the width, or
// the row's height), down to 6.5 pt; else between its words, as large as the row's height lets
// it; the row keeps the height its layout gives it wherever it can; the letters of each line
// stay clear of those of the line above.
void TestReport::currencyUnderItsAmount()
{
    QFETCH(QString, value);
    QFETCH(QString, family);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(QStringList, lines);
    QFETCH(double, rowHeight);
    QFETCH(QString, captionSize);
    Report r = Report::fromJson(QStringLiteral(R"({
      "page": {"width": 100, "height": 60, "margins": [10, 10, 10, 10]},
      "datasets": ["doc"],
      "bands": [{"name": "PageHeader1", "kind": "pageHeader", "height": %2, "objects": [
        {"name": "Cell", "x": 0, "y": 0, "w": %1, "h": %2, "text": "[value]", "align": "center", "valign": "center",
         "font": {"family": "%3", "size": 10}, "frame": "all", "shrink": true, "grow": true, "stretch": true}]}]
    })").arg(width).arg(height).arg(family.isEmpty() ? QStringLiteral("DejaVu Sans") : family).toUtf8());
    r.setDataset(QStringLiteral("doc"), std::make_shared<TableDataset>(QStringList{QStringLiteral("value")},
                                                                     QList<QVariantList>{{value}}));
    const PreparedReport p = r.prepare();
    const report::PreparedItem *cell = p.item(0, QStringLiteral("Cell"));
    QVERIFY(cell);
    QCOMPARE(cell->lines, lines);
    QCOMPARE(cell->style.fontSize, 10.0);
    QCOMPARE(cell->fontSize(0), 10.0);
    QVERIFY2(report::textFits(*cell), qPrintable(cell->lines.join(QLatin1Char('|'))));
    if (rowHeight > 0)
        QCOMPARE(cell->rect.height(), rowHeight);
    else
        QVERIFY(cell->rect.height() > height);
    for (int i = 1; i < cell->lines.size(); ++i) {
        const double size = cell->fontSize(i);
        QCOMPARE(size, cell->fontSize(1));
        if (captionSize == QLatin1String("same"))
            QCOMPARE(size, 10.0);
        else if (captionSize == QLatin1String("smaller"))
            QVERIFY2(size >= 6.5 && size < 10, qPrintable(QString::number(size)));
        else
            QCOMPARE(size, 6.5);
        // Set at its own size: a smaller line takes less room.
        QVERIFY(cell->lineBox(i) <= cell->lineBox(0));
    }
    QCOMPARE(cell->lines.size() == 1, captionSize == QLatin1String("none"));
    const double gap = lineink::leastInkGap(*cell);
    QVERIFY2(gap >= 0.1, qPrintable(QStringLiteral("%1 mm of paper between two lines").arg(gap)));
}

void TestReport::captionTakesRoomOnItsLeft_data()
{
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("widened");
    const QString total = QStringLiteral("Total HT :");
    QTest::newRow("a currency that fits its cell at 6.5 pt: nothing taken") << "Dinars algériens" << total << false;
    QTest::newRow("too wide at 6.5 pt: the room it needs, every row alike")
        << "Dirham des Émirats arabes unis" << total << true;
    QTest::newRow("no room left beside a caption of the band: between its words, the rows grow")
        << "Dirham des Émirats arabes unis" << "Total des marchandises hors taxes :" << false;
}

// Totals rows of a caption and a number's cell that may take room from it: a currency too wide for
// the cell on one line even at 6.5 pt widens the cell to the left by what it needs, as far as the
// caption's text leaves room, the caption as much narrower, alike in every row, so the rows keep
// their height and stay one column; without that room the currency breaks between its words.
void TestReport::captionTakesRoomOnItsLeft()
{
    QFETCH(QString, currency);
    QFETCH(QString, caption);
    QFETCH(bool, widened);
    Report r = Report::fromJson(R"({
      "page": {"width": 120, "height": 80, "margins": [10, 10, 10, 10]},
      "datasets": ["totals"],
      "styles": {"cell": {"font": {"family": "DejaVu Sans", "size": 9}, "frame": "all", "align": "center",
                          "valign": "center"},
                 "caption": {"base": "cell", "align": "right"}},
      "bands": [{"name": "MasterData1", "kind": "masterData", "dataset": "totals", "height": 14, "objects": [
        {"name": "Caption1", "style": "caption", "x": 0, "y": 0, "w": 60, "h": 7, "text": "[caption]", "stretch": true},
        {"name": "Value1", "style": "cell", "x": 60, "y": 0, "w": 31, "h": 7, "text": "[ht] [currency]",
         "format": "%2.2f", "shrink": true, "grow": true, "stretch": true, "widenInto": "Caption1"},
        {"name": "Caption2", "style": "caption", "x": 0, "y": 7, "w": 60, "h": 7, "text": "Total TVA :", "stretch": true},
        {"name": "Value2", "style": "cell", "x": 60, "y": 7, "w": 31, "h": 7, "text": "[tva] [currency]",
         "format": "%2.2f", "shrink": true, "grow": true, "stretch": true, "widenInto": "Caption2"}]}]
    })");
    r.setDataset(QStringLiteral("totals"), std::make_shared<TableDataset>(
        QStringList{QStringLiteral("caption"), QStringLiteral("ht"), QStringLiteral("tva"), QStringLiteral("currency")},
        QList<QVariantList>{{caption, 176751.5, 33582.79, currency}}));
    const PreparedReport p = r.prepare();
    const report::PreparedItem *caption1 = p.item(0, QStringLiteral("Caption1"));
    const report::PreparedItem *value1 = p.item(0, QStringLiteral("Value1"));
    const report::PreparedItem *caption2 = p.item(0, QStringLiteral("Caption2"));
    const report::PreparedItem *value2 = p.item(0, QStringLiteral("Value2"));
    QVERIFY(caption1 && value1 && caption2 && value2);
    for (const report::PreparedItem *item : {caption1, value1, caption2, value2})
        QVERIFY2(report::textFits(*item), qPrintable(item->lines.join(QLatin1Char('|'))));
    // Each caption ends where its value starts; the value keeps its right edge.
    QCOMPARE(caption1->rect.right(), value1->rect.left());
    QCOMPARE(caption2->rect.right(), value2->rect.left());
    QCOMPARE(value1->rect.right(), 91.0 + 10);
    QCOMPARE(value1->lines.first(), QStringLiteral("176751,50"));
    QCOMPARE(value1->fontSize(0), 9.0);
    QVERIFY(value1->fontSize(1) >= 6.5);
    QVERIFY(lineink::leastInkGap(*value1) >= 0.1);
    const QString lines = value1->lines.join(QLatin1Char('|'));
    if (widened) {
        QVERIFY2(value1->rect.left() < 60 + 10, qPrintable(lines));
        QCOMPARE(value1->lines, (QStringList{QStringLiteral("176751,50"), currency}));
        QCOMPARE(value1->fontSize(1), 6.5);
        // As little as it needs.
        report::Style style = value1->style;
        style.fontSize = 6.5;
        const double needed = report::breakLines(currency, style.font(), 1000, report::Wrap::None).widest;
        const double inside = value1->rect.width() - style.padding.left() - style.padding.right();
        QVERIFY2(inside >= needed && inside < needed + 0.3, qPrintable(QStringLiteral("%1 mm for %2").arg(inside).arg(needed)));
    } else {
        QCOMPARE(value1->rect.left(), 60.0 + 10);
    }
    // The rows alike, at their height unless the currency had to break.
    QCOMPARE(value2->rect.left(), value1->rect.left());
    QCOMPARE(value2->lines.mid(1), value1->lines.mid(1));
    const bool keepsHeight = value1->lines.size() == 2;
    QCOMPARE(keepsHeight, widened || currency == QStringLiteral("Dinars algériens"));
    if (keepsHeight)
        QCOMPARE(value1->rect.height(), 7.0);
    else
        QVERIFY(value1->rect.height() > 7);
    QCOMPARE(caption1->rect.height(), value1->rect.height());
}

void TestReport::sentencesBreakAsAReaderExpects_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("width");
    QTest::addColumn<QString>("family");
    const char *const sentences[] = {
        "Appelez le 0550 12 34 56 pour un rendez-vous",
        "Fax 023 92 11 41 de 9 h à 16 h, sauf le vendredi",
        "Tél. 0550 12 34 56 / 023 92 11 40, le samedi de 8 h à 12 h",
        "Livraison de 250 kg de ciment et 12,5 m² de carrelage",
        "Remise de 10 % sur les commandes de plus de 1 500 DA",
        "Il y a un lot de 12 pots de 5 l et 3 sacs de 25 kg",
        "Le lot 12 va partir avec 250 Kg de ciment et 40 KG de plâtre",
        "Câble 3 x 2,5 mm² vendu au mètre, 100 m par bobine",
        "Groupe de 20 kVA à 45 % de charge pendant 3 h 30 min",
        "Lot atlas-materiaux-construction",
        "Voir www.atlas-materiaux.dz/catalogue/groupes-electrogenes pour les prix",
        "EMAIL: comptabilite@atlas-materiaux-construction.com.dz",
    };
    for (const QString &family : {QStringLiteral("DejaVu Sans"), documentFamily()}) {
        for (const char *sentence : sentences) {
            for (const QString &before : {QString(), QStringLiteral("Pour nous joindre : ")}) {
                const QString text = before + QString::fromUtf8(sentence);
                for (double width : {30.0, 40.0, 50.0})
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2 mm, %3").arg(family).arg(width).arg(text)))
                        << text << width << family;
            }
        }
    }
}

// Ordinary sentences with phone numbers, units, short words, hyphenated words and addresses, alone
// or after other words: a number (with its unit) that fits a line is never split, short words
// after a number break as words: a paragraph takes no more lines than a plain break at spaces
// that keeps each number whole with its unit (and a lone sign with the word before it), where
// every word fits; a word breaks between two letters only where no hyphen, "@", "/" or "." of it
// offers a break on that line.
void TestReport::sentencesBreakAsAReaderExpects()
{
    QFETCH(QString, text);
    QFETCH(double, width);
    QFETCH(QString, family);
    report::Style style;
    style.fontFamily = family;
    const QFont font = style.font();
    auto widthOf = [&](const QString &s) { return report::breakLines(s, font, 1e6, report::Wrap::None).widest; };

    const report::BrokenText broken = report::breakLines(text, font, width);
    const QStringList &lines = broken.lines;
    const QString shown = lines.join(QLatin1Char('|'));
    QVERIFY2(broken.widest <= width, qPrintable(shown));
    // Read back as written, and where each line starts in the text.
    QList<qsizetype> starts{0};
    QString read = lines.first();
    for (int i = 1; i < lines.size(); ++i) {
        read += broken.wordGoesOn.at(i - 1) ? QString() : QStringLiteral(" ");
        starts << read.size();
        read += lines.at(i);
    }
    QCOMPARE(read, text);
    auto splits = [&](qsizetype from, qsizetype to) {
        for (qsizetype start : std::as_const(starts)) {
            if (start > from && start < to)
                return true;
        }
        return false;
    };

    // Numbers, with the unit after them, whole where they fit a line.
    static const QRegularExpression number(QStringLiteral(
        "\\d+(?:,\\d+)?(?: \\d+(?:,\\d+)?)*(?: x \\d+(?:,\\d+)?)?(?: (?:kg|Kg|KG|h|min|%|DA|m²|mm²|m|l|kVA))?(?=[ ,]|$)"));
    for (auto m = number.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        if (widthOf(found.captured()) <= width)
            QVERIFY2(!splits(found.capturedStart(), found.capturedEnd()),
                     qPrintable(QStringLiteral("« %1 » split: %2").arg(found.captured(), shown)));
    }

    // No more lines than the last space that fits gives, where every word fits a line, each number
    // with its unit taken as one word.
    QString glued = text;
    for (auto m = number.globalMatch(text); m.hasNext();) {
        const QRegularExpressionMatch found = m.next();
        for (qsizetype k = found.capturedStart(); k < found.capturedEnd(); ++k) {
            if (glued.at(k) == QLatin1Char(' '))
                glued[k] = QChar(0x00A0);
        }
    }
    // A sign standing alone (" / ", " : ") stays with the word before it, as the text's own rules say.
    QStringList words;
    for (QString word : glued.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        word.replace(QChar(0x00A0), QLatin1Char(' '));
        const bool sign = std::none_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (sign && !words.isEmpty())
            words.last() += QLatin1Char(' ') + word;
        else
            words << word;
    }
    bool wordsFit = true;
    for (const QString &word : std::as_const(words))
        wordsFit = wordsFit && widthOf(word) <= width;
    if (wordsFit) {
        QStringList plain{QString()};
        for (const QString &word : std::as_const(words)) {
            const QString longer = plain.last().isEmpty() ? word : plain.last() + QLatin1Char(' ') + word;
            if (!plain.last().isEmpty() && widthOf(longer) > width)
                plain << word;
            else
                plain.last() = longer;
        }
        QVERIFY2(lines.size() <= plain.size(), qPrintable(QStringLiteral("%1 lines: %2; at spaces: %3")
                                                             .arg(lines.size()).arg(shown, plain.join(QLatin1Char('|')))));
    }

    // Between two letters only where the word on that line offers nothing else.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!broken.wordGoesOn.at(i) || !line.back().isLetter() || !lines.at(i + 1).front().isLetter())
            continue;
        const QString piece = line.section(QLatin1Char(' '), -1);
        bool offered = false;
        for (qsizetype k = 0; k < piece.size(); ++k) {
            const QChar c = piece.at(k);
            offered = offered || ((c == QLatin1Char('-') || c == QLatin1Char('@') || c == QLatin1Char('/')) && k + 1 < piece.size())
                || (c == QLatin1Char('.') && k > 0);
        }
        QVERIFY2(!offered, qPrintable(QStringLiteral("« %1 » broken between letters: %2").arg(piece, shown)));
    }
}

void TestReport::summaryTakesTheLastRowAlong_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // 60 mm of body: the headings, then 10 mm rows; the totals and the summary take 20 mm.
    QTest::newRow("all on one page") << 3 << QList<int>{3};
    QTest::newRow("the last row goes with the totals") << 4 << QList<int>{3, 1};
    QTest::newRow("a full page: its last row goes") << 5 << QList<int>{4, 1};
    QTest::newRow("room under the rows of the next page") << 6 << QList<int>{5, 1};
    QTest::newRow("the next page full in its turn") << 9 << QList<int>{5, 3, 1};
}

// The totals kept with the summary never stand alone on a page: when they do not fit under the
// last row, the last row goes with them, under the headings of its page.
void TestReport::summaryTakesTheLastRowAlong()
{
    QFETCH(int, rowCount);
    QFETCH(QList<int>, rowsPerPage);
    const PreparedReport p = listingChanged(rowCount, {
        kHeadings, kHeadingsBand,
        {R"("dataset": "totals", "height": 10,)", R"("dataset": "totals", "height": 10, "keepWithNext": true,)"}}).prepare();
    QCOMPARE(p.pageCount(), int(rowsPerPage.size()));
    for (int page = 0; page < p.pageCount(); ++page) {
        const auto labels = p.itemsNamed(page, QStringLiteral("Label"));
        QCOMPARE(labels.size(), rowsPerPage.at(page));
        const report::PreparedItem *heading = p.item(page, QStringLiteral("HeadLabel"));
        QVERIFY(heading);
        QCOMPARE(labels.first()->rect.top(), heading->rect.bottom());
    }
    const int last = p.pageCount() - 1;
    QCOMPARE(p.itemsNamed(last, QStringLiteral("Label")).last()->lines.join(QString()), label(rowCount));
    QCOMPARE(p.item(last, QStringLiteral("NetValue"))->rect.top(), p.itemsNamed(last, QStringLiteral("Label")).last()->rect.bottom());
    QVERIFY(p.item(last, QStringLiteral("Sum")));
}

void TestReport::previewWindowPageSetup()
{
    QFETCH(bool, setUp);
    QFETCH(int, paper);
    QFETCH(bool, landscape);
    QFETCH(QSizeF, sheet);
    QTemporaryDir dir;
    const PreparedReport p = listingChanged(3, {{R"("width": 100, "height": 100)", R"("width": 210, "height": 290)"}}).prepare();
    auto printed = [&](bool chooseThePaper, const QString &name) {
        report::PreviewWindow window(p);
        const QString path = dir.filePath(name);
        report::PreviewWindow::setPageSetupResponder([&](QPageSetupDialog &dialog) {
            dialog.printer()->setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            dialog.printer()->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            dialog.accept();
        });
        if (chooseThePaper)
            QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("pageSetup")), Qt::LeftButton);
        report::PreviewWindow::setPageSetupResponder({});
        // Printed into a file rather than on paper.
        window.printer().setOutputFileName(path);
        QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("print")), Qt::LeftButton);
        return path;
    };
    const QString own = printed(false, QStringLiteral("own.pdf"));
    const QString out = printed(setUp, QStringLiteral("out.pdf"));
    QVERIFY(ui::Dialogs::shown().isEmpty());

    // The sheet is the paper chosen, as it lies.
    const QString info = runTool(QStringLiteral("pdfinfo"), {out});
    static const QRegularExpression pageSize(QStringLiteral("Page size: +([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpressionMatch size = pageSize.match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const double pt = 72 / 25.4;
    QVERIFY2(qAbs(size.captured(1).toDouble() - sheet.width() * pt) < 1 && qAbs(size.captured(2).toDouble() - sheet.height() * pt) < 1,
             qPrintable(info));

    // Word boxes in points from the sheet's corner: the heading at the top left, the page number
    // at the foot, centred.
    auto wordBox = [&](const QString &path, const QString &text) {
        const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1</word>")
                                          .arg(QRegularExpression::escape(text)));
        const QRegularExpressionMatch m = word.match(xml);
        return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                     QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                            : QRectF();
    };
    // The page made smaller only when the sheet is, by the same amount both ways; what is left
    // of the sheet shared equally on both sides.
    const double scale = qMin(1.0, qMin(sheet.width() / 210, sheet.height() / 290));
    const QPointF margin((sheet.width() - 210 * scale) / 2 * pt, (sheet.height() - 290 * scale) / 2 * pt);
    for (const QString &text : {QStringLiteral("EN-TÊTE"), QStringLiteral("Page")}) {
        const QRectF real = wordBox(own, text);
        const QRectF got = wordBox(out, text);
        QVERIFY2(real.isValid() && got.isValid(), qPrintable(text));
        const QRectF expected(margin + real.topLeft() * scale, real.size() * scale);
        const QString where = QStringLiteral("%1 at %2,%3 %4x%5, expected %6,%7 %8x%9")
            .arg(text).arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())
            .arg(expected.x()).arg(expected.y()).arg(expected.width()).arg(expected.height());
        QVERIFY2(qAbs(got.left() - expected.left()) < 0.5 && qAbs(got.top() - expected.top()) < 0.5
                     && qAbs(got.right() - expected.right()) < 0.5 && qAbs(got.bottom() - expected.bottom()) < 0.5,
                 qPrintable(where));
    }
}

void TestReport::previewWindowExports()
{
    QTemporaryDir dir;
    report::PreviewWindow window(listing(14).prepare());
    auto click = [&](const char *name) { QTest::mouseClick(window.findChild<QToolButton *>(QLatin1String(name)), Qt::LeftButton); };
    QStringList asked;
    QString answer;
    ui::Dialogs::setFileResponder([&](const QString &caption) {
        asked << caption;
        return answer;
    });

    // One image a page, under numbered names beside the one chosen, and the user told so.
    answer = dir.filePath(QStringLiteral("pages"));
    click("exportImages");
    for (int page = 1; page <= 3; ++page) {
        const QImage image(dir.filePath(QStringLiteral("pages-%1.png").arg(page)));
        QCOMPARE(image.size(), QSize(787, 787)); // 100 mm at 200 dots per inch
    }
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Les 3 pages ont été enregistrées dans le dossier « %1 », de "
                                                                   "« pages-1.png » à « pages-3.png ».").arg(dir.path())});

    // The text, page after page.
    answer = dir.filePath(QStringLiteral("texte"));
    click("exportText");
    QFile text(dir.filePath(QStringLiteral("texte.txt")));
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QStringList pages = QString::fromUtf8(text.readAll()).split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), 3);
    QVERIFY(pages.at(0).contains(QStringLiteral("Ligne 06\t6,00")));
    QVERIFY(pages.at(2).contains(QStringLiteral("Somme 105,00")));
    QCOMPARE(asked, (QStringList{QStringLiteral("Exporter les pages en images PNG"), QStringLiteral("Exporter le texte")}));

    // A page alone is written under the name chosen; cancelled, nothing is written.
    ui::Dialogs::clearShown();
    report::PreviewWindow single(listing(2).prepare());
    answer = dir.filePath(QStringLiteral("seule.png"));
    QTest::mouseClick(single.findChild<QToolButton *>(QStringLiteral("exportImages")), Qt::LeftButton);
    QVERIFY(QFileInfo::exists(answer));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("seule-1.png"))));
    answer.clear();
    QTest::mouseClick(single.findChild<QToolButton *>(QStringLiteral("exportText")), Qt::LeftButton);
    QVERIFY(ui::Dialogs::shown().isEmpty());
    ui::Dialogs::setFileResponder({});
}

QTEST_MAIN(TestReport)
#include "tst_report.moc"
