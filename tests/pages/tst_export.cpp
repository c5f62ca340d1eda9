// The list export: the options dialog, the workbook written from what the grid shows (read back
// by openpyxl) and what happens when the workbook is handed to the desktop.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include "ReadWorkbook.h"

#include <ui/DBGrid.h>
#include <ui/Desktop.h>
#include <ui/PeriodFilter.h>
#include <ui/ProgressDialog.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

// Exercises the list export end to end: a grid is filtered or searched, the export button opens
// the options dialog, and the test answers that dialog through a responder instead of a user. The
// written workbook is read back as JSON through the readback helpers, and each test checks cells,
// formats, fills, filter range, frozen panes and widths against what the grid shows. Every desktop
// request and message dialog is recorded rather than shown, so the tests can check what would have
// been opened or said. The metatype declaration lets the desktop's answer enum be a data column of
// the data-driven tests.
Q_DECLARE_METATYPE(ui::Desktop::Opened)

namespace {

using fixture::visibleTitles;

// Three invoices sit around January 2025 on purpose: one at 2024-12-31 23:59:59 and one at
// 2025-02-01 00:00:00 fall just outside a January period, while 2025-01-31 23:59:59 falls just
// inside it. The client NIF and phone numbers start with zeros, so a cell that became a number
// would lose them.
const QString kSeed = QStringLiteral(
    "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
    "insert into Invoices (id, No, profileId, reference, client, createDate, amountHT, totalTVA, amount, total_p,"
    " m_verse, m_reste, paymentMode, etat) values"
    " (1, 1, 1, 'FAC0001/25', 'Sarl Atlas', '2024-12-31 23:59:59', 1000, 190, 1190, 1191, 0, 1191, 'Espèces', 'Non payé'),"
    " (2, 2, 1, 'FAC0002/25', 'Benali Frères', '2025-01-10 09:30:00', 2500.5, 475.1, 2975.6, 2976.6, 2976.6, 0, 'Chèque', 'Payé'),"
    " (3, 3, 1, 'FAC0003/25', 'Sarl Atlas', '2025-01-31 23:59:59', 300, 57, 357, 357, 100, 257, 'Espèces', 'PART PAYÉE'),"
    " (4, 4, 1, 'FAC0004/25', 'Oran Bureau', '2025-02-01 00:00:00', 80, 15.2, 95.2, 95.2, 0, 95.2, 'Espèces', 'Non payé');"
    "insert into clients (id, name, code, phone, email, nif) values"
    " (1, 'Sarl Atlas', 'C001', '0550123456', 'atlas@example.dz', '000123456789012'),"
    " (2, 'Benali Frères', 'C002', '0661987654', 'benali@example.dz', '099876543210000'),"
    " (3, 'Oran Bureau', 'C003', '0770111222', 'oran@example.dz', '001000000000001');");

// A long list: five thousand invoices of each client besides the four above.
const QString kLongList = QStringLiteral(
    "insert into Invoices (id, No, profileId, reference, client, createDate, amountHT, totalTVA, amount, total_p,"
    " m_verse, m_reste, paymentMode, etat)"
    " with recursive n(i) as (select 10 union all select i + 1 from n where i < 15009)"
    " select i, i, 1, printf('FAC%04d/25', i), case i % 3 when 0 then 'Sarl Atlas' when 1 then 'Benali Frères'"
    " else 'Oran Bureau' end, printf('2025-03-%02d 10:00:00', i % 28 + 1), i * 10.0, i * 1.9, i * 11.9, i * 11.9,"
    " 0, i * 11.9, 'Espèces', 'Non payé' from n;");

// Every export of these tests lands in this one file in the program's folder, so a later export
// replaces the earlier workbook there.
QString exportFile(const fixture::Program &program)
{
    return QDir(program.folder()).filePath(QStringLiteral("DBGridEhAsXlsx.Xlsx"));
}

// Presses the page's export button while `answer` stands in for the user at the dialog.
void exportList(ListPage *page, std::function<void(TFormXlsxExportOptions &)> answer)
{
    // The responder is set before the click, because the dialog runs inside that click and asks
    // for its answer there.
    TFormXlsxExportOptions::setResponder(std::move(answer));
    QTest::mouseClick(page->RzShapeButton3, Qt::LeftButton);
    // Cleared right after the click, so a dialog opened later with no responder of its own does
    // not replay this answer.
    TFormXlsxExportOptions::setResponder({});
}

// Fits the responder signature, so tests can pass it straight to exportList to accept every
// default.
void pressOk(TFormXlsxExportOptions &d)
{
    QTest::mouseClick(d.Button1, Qt::LeftButton);
}

// The sheet's column under this title, or -1.
int columnOf(const QJsonObject &book, int titleRow, const QString &title)
{
    // The helper's index type is narrowed to int; a title that is absent gives -1, which callers
    // check before reading a cell.
    return int(readback::values(book, titleRow).indexOf(title));
}

// Leaves the invoice list showing exactly two rows, invoices 2 and 3. The period runs from
// 2025-01-01 00:00:00 to 2025-01-31 23:59:59, so the seed invoice at 2024-12-31 23:59:59 and the
// one at 2025-02-01 00:00:00 both fall out, while the one at 2025-01-31 23:59:59 stays in.
void showInvoicesOfJanuary()
{
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    QVERIFY(list_factF->isVisible());
    ui::PeriodFilter *period = list_factF->periodFilter;
    period->AdvDateTimePicker1->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0)));
    period->AdvDateTimePicker2->setDateTime(QDateTime(QDate(2025, 1, 31), QTime(23, 59, 59)));
    QTest::mouseClick(period->AdvSmoothButton1, Qt::LeftButton);
    // Callers rely on this count of two when they check the workbook's row total.
    QCOMPARE(list_factF->DBGridEh1->visibleRowNumbers().size(), 2);
}

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so recorded dialogs and desktop requests
    // from an earlier case never show up in the next one.
    void init()
    {
        ui::Dialogs::clearShown();
        ui::Desktop::clearRequests();
        // By default every document handed to the desktop counts as opened, so no test opens
        // anything for real.
        ui::Desktop::setResponder([](const ui::Desktop::Request &) { return ui::Desktop::Opened::Yes; });
    }
    // Puts back every hook a test may have set, including the progress window's delay of 400,
    // which the progress tests lower to 0.
    void cleanup()
    {
        ui::Desktop::setResponder({});
        TFormXlsxExportOptions::setResponder({});
        ui::ProgressDialog::setWatcher({});
        ui::ProgressDialog::setShowAfter(400);
    }

    void dialogStartsWithItsDefaults();
    void notOkWritesNothing_data();
    void notOkWritesNothing();
    void filteredListWritesItsRowsAsTheGridShowsThem();
    void searchPanelRowsAndLeadingZeros();
    void onlyDateColumnsBecomeDates();
    void uncheckedOptionsLeaveTheirPartOut();
    void sheetNameStaysForTheNextExport();
    void workbookHandedToTheDesktop_data();
    void workbookHandedToTheDesktop();
    void failedWriteOpensNothing();
    void longListShowsProgressThenWritesTheListsRows();
    void interruptedExportKeepsThePreviousWorkbook_data();
    void interruptedExportKeepsThePreviousWorkbook();
};

// Only starts the program and reads the dialog's widgets; nothing is exported.
void TestExport::dialogStartsWithItsDefaults()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    TFormXlsxExportOptions *d = FormXlsxExportOptions;
    QVERIFY(d);
    QCOMPARE(d->objectName(), QStringLiteral("FormXlsxExportOptions"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Export options ..."));
    const QList<QPair<QCheckBox *, QString>> boxes = {
        {d->cbExportTitle, QStringLiteral("Grid Title")},
        {d->cbDisplayFormat, QStringLiteral("Number/Date display format")},
        {d->cbFontFormat, QStringLiteral("Font format")},
        {d->cbFillColors, QStringLiteral("Cell fill colors")},
        {d->cbAutoFilter, QStringLiteral("AutoFilter")},
        {d->cbFreezeTitleRow, QStringLiteral("Freeze Title row/Frozen columns")},
        {d->cbExportFooter, QStringLiteral("Grid Footer")},
        {d->cbSumsAsFormula, QStringLiteral("Footer sums as Formula")},
        {d->cbDataGrouping, QStringLiteral("Data grouping")},
        {d->cbGridCaption, QStringLiteral("Text before grid")},
        {d->cbSubcation, QStringLiteral("Text after grid")}};
    for (const auto &[box, caption] : boxes) {
        QCOMPARE(box->text(), caption);
        QVERIFY2(box->isChecked(), qPrintable(caption));
    }
    QCOMPARE(d->EditCaption->text(), QStringLiteral("Grid caption"));
    QCOMPARE(d->EditSubcaption->text(), QStringLiteral("Text after grid"));
    QCOMPARE(d->EditSheetName->text(), QStringLiteral("Tabular data"));
    QCOMPARE(d->Button1->text(), QStringLiteral("Ok"));
    QVERIFY(d->Button1->isDefault());
    QCOMPARE(d->Button2->text(), QStringLiteral("Cancel"));
    // A minimum size equal to the maximum size means the dialog cannot be resized.
    QCOMPARE(d->minimumSize(), d->maximumSize()); // fixed size
}

void TestExport::notOkWritesNothing_data()
{
    // For case 3 no responder is set at all, because init and cleanup leave the options dialog
    // without one, so nobody can answer it.
    QTest::addColumn<int>("how"); // 0 Cancel, 1 Escape, 2 no answer, 3 no stand-in at all
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("closed without an answer") << 2;
    QTest::newRow("offscreen, nobody to answer") << 3;
}

// Whatever way the dialog ends without Ok, the test expects no file, no desktop request and no
// message.
void TestExport::notOkWritesNothing()
{
    QFETCH(int, how);
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    if (how == 3) {
        QTest::mouseClick(list_factF->RzShapeButton3, Qt::LeftButton);
    } else {
        exportList(list_factF, [how](TFormXlsxExportOptions &d) {
            // For case 2 the responder does nothing, so the dialog closes without Cancel, Escape
            // or Ok.
            if (how == 0)
                QTest::mouseClick(d.Button2, Qt::LeftButton);
            else if (how == 1)
                QTest::keyClick(&d, Qt::Key_Escape);
        });
    }
    QVERIFY(!FormXlsxExportOptions->isVisible());
    QVERIFY(!QFile::exists(exportFile(program)));
    QVERIFY(ui::Desktop::requests().isEmpty());
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
}

// Exports the two January invoices. The expected layout is a caption row at index 0, titles at 1,
// data at 2 and 3, an empty row at 4 and the text after the grid at 5, which is why six rows are
// counted.
void TestExport::filteredListWritesItsRowsAsTheGridShowsThem()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    showInvoicesOfJanuary();
    ui::DBGrid *grid = list_factF->DBGridEh1;
    // The state colours of the invoice list.
    grid->setCellStyler([](const QString &field, const QVariant &value, QColor &background, QColor &) {
        // Returning false for every other field leaves those cells without a fill, which the check
        // on cell (2, 1) relies on.
        if (field != QLatin1String("etat"))
            return false;
        // Invoice 2 is "Payé" and gets the green, which reads back as #00f078. Invoice 3 is "PART
        // PAYÉE", which is not equal to "Payé", so it gets the blue, #0029b9.
        background = value.toString() == QStringLiteral("Payé") ? QColor(0, 240, 120) : QColor(0, 41, 185);
        return true;
    });

    exportList(list_factF, pressOk);
    const QJsonObject book = readback::read(exportFile(program));

    // With the dialog left at its defaults, the sheet takes the default name from the sheet-name
    // field.
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Tabular data")});
    // Text before the grid: in the grid's font at 24.
    const QJsonObject caption = readback::cell(book, 0, 0);
    QCOMPARE(caption.value(QStringLiteral("value")).toString(), QStringLiteral("Grid caption"));
    QCOMPARE(caption.value(QStringLiteral("size")).toDouble(), 24.0);
    QCOMPARE(caption.value(QStringLiteral("font")).toString(), grid->view()->font().family());

    // The visible columns in the grid's order, the state column first, no "Options".
    const QStringList titles = readback::values(book, 1);
    // The workbook's titles must match the grid's visible titles in the same order, so a hidden
    // column or a moved one shows up as a difference.
    QCOMPARE(titles, visibleTitles(grid));
    QCOMPARE(titles.value(0), QStringLiteral("Etat "));
    QVERIFY(!titles.contains(QStringLiteral("Options")));
    QVERIFY(!titles.contains(QStringLiteral("Timbre"))); // hidden by the column set

    // Only January's two invoices, then an empty row and the text after the grid.
    QCOMPARE(readback::rowCount(book), 2 + 2 + 2);
    // Row index 5 is the sixth row: caption, titles, two data rows and an empty row come before
    // it.
    QCOMPARE(readback::values(book, 5).value(0), QStringLiteral("Text after grid"));

    // Each expected cell is found by its title rather than its position, so the check does not
    // depend on where a column sits beyond the title row.
    struct Expected
    {
        QString title, kind, value, format;
    };
    const QList<QList<Expected>> rows = {
        {{"Etat ", "text", "Payé", "General"},
         {"Référence", "text", "FAC0002/25", "General"},
         {"Date", "date", "2025-01-10 09:30:00", "dd/mm/yyyy hh:mm"},
         {"Montant HT", "number", "2500.5", "#,##0.00"},
         {"Montant versé", "number", "2976.6", "#,##0.00"},
         {"Mode de paiement", "text", "Chèque", "General"}},
        {{"Etat ", "text", "PART PAYÉE", "General"},
         {"Référence", "text", "FAC0003/25", "General"},
         {"Date", "date", "2025-01-31 23:59:59", "dd/mm/yyyy hh:mm"},
         {"Montant HT", "number", "300", "#,##0.00"},
         {"Reste à payer", "number", "257", "#,##0.00"},
         {"Client", "text", "Sarl Atlas", "General"}}};
    // Data row r of the grid is sheet row 2 + r, because the caption and the titles take rows 0
    // and 1.
    for (int r = 0; r < rows.size(); ++r) {
        for (const Expected &e : rows.at(r)) {
            const int c = columnOf(book, 1, e.title);
            QVERIFY2(c >= 0, qPrintable(e.title));
            const QJsonObject read = readback::cell(book, 2 + r, c);
            const QJsonValue v = read.value(QStringLiteral("value"));
            QCOMPARE(read.value(QStringLiteral("kind")).toString(), e.kind);
            // Numbers are compared through QString::number, so 300.0 reads as "300" and 2500.5 as
            // "2500.5", while text cells are compared as they are.
            QCOMPARE(v.isDouble() ? QString::number(v.toDouble()) : v.toString(), e.value);
            QCOMPARE(read.value(QStringLiteral("format")).toString(), e.format);
        }
    }

    // Fill colours from the grid's styler, on its cells only.
    QCOMPARE(readback::cell(book, 2, 0).value(QStringLiteral("fill")).toString(), QStringLiteral("#00f078"));
    QCOMPARE(readback::cell(book, 3, 0).value(QStringLiteral("fill")).toString(), QStringLiteral("#0029b9"));
    // A cell the styler declined comes back with a null fill, not with a colour.
    QCOMPARE(readback::cell(book, 2, 1).value(QStringLiteral("fill")), QJsonValue(QJsonValue::Null));
    // Row 1 is the title row, which the font option writes in bold.
    QVERIFY(readback::cell(book, 1, 1).value(QStringLiteral("bold")).toBool());

    // Filter over the title and data rows; title row and state column frozen.
    const QString lastColumn = QString(QChar(char16_t(u'A' + titles.size() - 1)));
    // The filter covers sheet row 2, the titles, through row 4, the second invoice. The last
    // column letter comes from the title count: with six titles it is 'A' + 5, which gives F.
    QCOMPARE(book.value(QStringLiteral("autoFilter")).toString(), QStringLiteral("A2:") + lastColumn + QStringLiteral("4"));
    // B3 freezes the two rows above row 3, caption and titles, and column A, the state column.
    QCOMPARE(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("B3"));
    // Widths as the grid's.
    const QJsonObject widths = book.value(QStringLiteral("widths")).toObject();
    // The sheet width times seven, rounded, gives back the grid's column width in pixels: 90 for
    // the state column.
    QCOMPARE(qRound(widths.value(QStringLiteral("A")).toDouble() * 7), 90);
    QCOMPARE(qRound(widths.value(QStringLiteral("C")).toDouble() * 7), 200); // "Client"
}

// Only the row the search panel leaves visible is exported: the caption and titles, one client,
// then the empty row and the text after the grid.
void TestExport::searchPanelRowsAndLeadingZeros()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    ui::DBGrid *grid = list_clientF->DBGridEh1;
    grid->searchEdit()->setFocus();
    QTest::keyClicks(grid->searchEdit(), QStringLiteral("ATLAS"));
    QCOMPARE(grid->visibleRowNumbers().size(), 1);

    exportList(list_clientF, pressOk);
    const QJsonObject book = readback::read(exportFile(program));
    QCOMPARE(readback::values(book, 1), visibleTitles(grid));
    QCOMPARE(readback::rowCount(book), 2 + 1 + 2);
    // The NIF has to come back as text with its leading zeros, which it would lose as a number.
    const QJsonObject nif = readback::cell(book, 2, columnOf(book, 1, QStringLiteral("NIF")));
    QCOMPARE(nif.value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    QCOMPARE(nif.value(QStringLiteral("value")).toString(), QStringLiteral("000123456789012"));
    const QJsonObject phone = readback::cell(book, 2, columnOf(book, 1, QStringLiteral("Téléphone")));
    QCOMPARE(phone.value(QStringLiteral("value")).toString(), QStringLiteral("0550123456"));
    QCOMPARE(readback::cell(book, 2, columnOf(book, 1, QStringLiteral("Nom"))).value(QStringLiteral("value")).toString(),
             QStringLiteral("Sarl Atlas"));
    // The client list keeps no column in view: only the title row is frozen.
    QCOMPARE(book.value(QStringLiteral("freeze")).toString(), QStringLiteral("A3"));
}

// The product grid shows a reference that looks like an ISO date as it is, and shows createdAt in
// the display format. The export has to keep the first as text and write the second as a date.
void TestExport::onlyDateColumnsBecomeDates()
{
    // A reference that reads like a date stays the text it is, in the grid and in the workbook;
    // the date column is a date in both.
    fixture::Program program;
    // The seed is extended before start, so the product list loads this row when it is first
    // shown.
    program.seed(kSeed + QStringLiteral(
        "update tables_ set etat = '1' where table_name = 'Products' and colums = 'createdAt';"
        "insert into Products (id, label, reference, createdAt) values (1, 'Ciment', '2024-01-15', '2025-03-01 10:00:00');"));
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton9, Qt::LeftButton); // "Produits"
    ui::DBGrid *grid = produitF->DBGridEh1;
    // Checked in the grid first, so the workbook checks below compare with what the grid really
    // shows.
    QCOMPARE(fixture::gridColumn(grid, QStringLiteral("reference")), QStringList{QStringLiteral("2024-01-15")});
    QCOMPARE(fixture::gridColumn(grid, QStringLiteral("createdAt")), QStringList{QStringLiteral("01/03/2025 10:00")});

    exportList(produitF, pressOk);
    const QJsonObject book = readback::read(exportFile(program));
    const QJsonObject reference = readback::cell(book, 2, columnOf(book, 1, QStringLiteral("reference")));
    QCOMPARE(reference.value(QStringLiteral("kind")).toString(), QStringLiteral("text"));
    QCOMPARE(reference.value(QStringLiteral("value")).toString(), QStringLiteral("2024-01-15"));
    const QJsonObject created = readback::cell(book, 2, columnOf(book, 1, QStringLiteral("createdAt")));
    QCOMPARE(created.value(QStringLiteral("kind")).toString(), QStringLiteral("date"));
    QCOMPARE(created.value(QStringLiteral("value")).toString(), QStringLiteral("2025-03-01 10:00:00"));
}

// Clears eight of the eleven options, leaving footer, footer sums and grouping on. The workbook
// then holds only the two data rows, starting at row 0.
void TestExport::uncheckedOptionsLeaveTheirPartOut()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    showInvoicesOfJanuary();
    // The styler colours every cell, so a missing fill can only come from the cleared fill option.
    list_factF->DBGridEh1->setCellStyler([](const QString &, const QVariant &, QColor &background, QColor &) {
        background = QColor(255, 150, 45);
        return true;
    });

    exportList(list_factF, [](TFormXlsxExportOptions &d) {
        // Each click lands six pixels in from the box's left edge, halfway down, so it hits the
        // check mark.
        for (QCheckBox *box : {d.cbExportTitle, d.cbDisplayFormat, d.cbFontFormat, d.cbFillColors, d.cbAutoFilter,
                               d.cbFreezeTitleRow, d.cbGridCaption, d.cbSubcation})
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        pressOk(d);
    });
    const QJsonObject book = readback::read(exportFile(program));
    // Data from the first row on: no text before, no titles, nothing after.
    QCOMPARE(readback::rowCount(book), 2);
    QCOMPARE(readback::cell(book, 0, 0).value(QStringLiteral("value")).toString(), QStringLiteral("Payé"));
    const QJsonObject date = readback::cell(book, 0, int(visibleTitles(list_factF->DBGridEh1).indexOf(QStringLiteral("Date"))));
    QCOMPARE(date.value(QStringLiteral("kind")).toString(), QStringLiteral("date")); // a date all the same
    // With the display-format option off, the date cell keeps a date type but takes this format
    // instead of the grid's dd/mm/yyyy hh:mm.
    QCOMPARE(date.value(QStringLiteral("format")).toString(), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    QCOMPARE(readback::cell(book, 0, 0).value(QStringLiteral("fill")), QJsonValue(QJsonValue::Null));
    // With both options off, the workbook has no filter range and no frozen pane at all; these
    // read back as null, not as empty strings.
    QCOMPARE(book.value(QStringLiteral("autoFilter")), QJsonValue(QJsonValue::Null));
    QCOMPARE(book.value(QStringLiteral("freeze")), QJsonValue(QJsonValue::Null));
}

// The sheet name typed in one export stays in the dialog and is used again by the next export,
// even for another list.
void TestExport::sheetNameStaysForTheNextExport()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    exportList(list_clientF, [](TFormXlsxExportOptions &d) {
        d.EditSheetName->selectAll();
        // The typed name contains a colon; the sheet comes back named "Clients_ 2025", with the
        // colon replaced by an underscore.
        QTest::keyClicks(d.EditSheetName, QStringLiteral("Clients: 2025"));
        pressOk(d);
    });
    QCOMPARE(readback::read(exportFile(program)).value(QStringLiteral("sheets")).toArray(),
             QJsonArray{QStringLiteral("Clients_ 2025")});

    // Another list, the dialog only confirmed: same name; the file now holds the invoices.
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    // The same file is overwritten: the titles are now the invoice list's, and there are 2 + 4 + 2
    // rows for the four seed invoices.
    exportList(list_factF, pressOk);
    const QJsonObject book = readback::read(exportFile(program));
    QCOMPARE(book.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Clients_ 2025")});
    QCOMPARE(readback::values(book, 1), visibleTitles(list_factF->DBGridEh1));
    QCOMPARE(readback::rowCount(book), 2 + 4 + 2);
}

// Each row gives whether a desktop responder is set, what it answers, the messages expected, and
// whether the folder is also shown.
void TestExport::workbookHandedToTheDesktop_data()
{
    QTest::addColumn<bool>("responder");
    QTest::addColumn<ui::Desktop::Opened>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("folderShown");

    const QStringList none;
    const QStringList noExcel{QStringLiteral("Looks like MS Excel is not installed.")};
    QTest::newRow("opened") << true << ui::Desktop::Opened::Yes << none << false;
    QTest::newRow("no application") << true << ui::Desktop::Opened::NoApplication << noExcel << true;
    QTest::newRow("application failed")
        << true << ui::Desktop::Opened::Failed << QStringList{QStringLiteral("Failed to open the file in Excel")} << false;
    // With no responder, as when running offscreen, the test expects the same outcome as a desktop
    // with no application for the file.
    QTest::newRow("offscreen, no desktop") << false << ui::Desktop::Opened::NoApplication << noExcel << true;
}

// The workbook is always handed to the desktop once. The folder is shown as a second request only
// when the desktop has no application for the file.
void TestExport::workbookHandedToTheDesktop()
{
    QFETCH(bool, responder);
    QFETCH(ui::Desktop::Opened, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, folderShown);

    fixture::Program program;
    program.seed(kSeed);
    program.start();
    const QString file = exportFile(program);
    // Records whether the file already existed when it was handed over, so the test can check that
    // the write finishes before the open request.
    bool writtenBeforeOpening = false;
    if (responder) {
        ui::Desktop::setResponder([&](const ui::Desktop::Request &r) {
            if (r.action == ui::Desktop::Action::OpenDocument)
                writtenBeforeOpening = QFile::exists(file);
            return answer;
        });
    } else {
        ui::Desktop::setResponder({});
    }
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton);
    exportList(list_clientF, pressOk);

    QCOMPARE(ui::Dialogs::shownTexts(), messages);
    const QList<ui::Desktop::Request> asked = ui::Desktop::requests();
    QCOMPARE(asked.size(), folderShown ? 2 : 1);
    QCOMPARE(asked.at(0).action, ui::Desktop::Action::OpenDocument);
    // Canonical paths are compared, so the same file reached by two different spellings still
    // matches.
    QCOMPARE(QFileInfo(asked.at(0).path).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    if (responder)
        QVERIFY(writtenBeforeOpening);
    if (folderShown) {
        QCOMPARE(asked.at(1).action, ui::Desktop::Action::ShowInFolder);
        QCOMPARE(QFileInfo(asked.at(1).path).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    }
}

// A directory is made at the workbook's path, with a child inside it so the directory is not
// empty. Writing the workbook must then fail, showing one error and asking the desktop for
// nothing.
void TestExport::failedWriteOpensNothing()
{
    fixture::Program program;
    program.seed(kSeed);
    program.start();
    // Something that cannot be replaced stands where the workbook goes.
    QVERIFY(QDir(program.folder()).mkpath(QStringLiteral("DBGridEhAsXlsx.Xlsx/kept")));
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton);
    exportList(list_clientF, pressOk);

    // The only thing expected is a single error dialog; the test does not check its text.
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().at(0).kind, ui::Dialogs::Kind::Error);
    QVERIFY(ui::Desktop::requests().isEmpty());
}

// The invoice list with a search typed: its window of progress while the workbook is written,
// the window drawn between pages, and in the workbook the rows the list shows, in its order.
void TestExport::longListShowsProgressThenWritesTheListsRows()
{
    // With the long list, typing "atlas" leaves 5002 rows: the 5000 generated invoices with i % 3
    // == 0 for i in 10..15009, plus the two Sarl Atlas invoices of the seed.
    fixture::Program program;
    program.seed(kSeed + kLongList);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    ui::DBGrid *grid = list_factF->DBGridEh1;
    QTest::keyClicks(grid->searchEdit(), QStringLiteral("atlas"));
    const QStringList references = fixture::gridColumn(grid, QStringLiteral("reference"));
    QCOMPARE(references.size(), 5002);

    // A snapshot of the progress window at each step: whether it is shown, its bar's value and
    // maximum, the event-loop count, its label, and whether Cancel is enabled.
    struct Seen
    {
        bool visible;
        int value, maximum, ticks;
        QString text;
        bool cancellable;
    };
    QList<Seen> seen;
    QString title, cancelText;
    // A zero-interval timer counts the turns of the event loop, so a rise in this count between
    // two steps shows that events were handled between them.
    int ticks = 0; // turns of the event loop
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    // A delay of 0 shows the progress window from the first step, so even a fast run reports every
    // step.
    ui::ProgressDialog::setShowAfter(0);
    ui::ProgressDialog::setWatcher([&](ui::ProgressDialog &d) {
        seen << Seen{d.isVisible(), d.bar->value(), d.bar->maximum(), ticks, d.label->text(), d.cancelButton->isEnabled()};
        title = d.windowTitle();
        cancelText = d.cancelButton->text();
    });
    exportList(list_factF, pressOk);
    ticker.stop();

    // A step after a page of rows at most (sooner on a slow machine), then one before the
    // workbook is packed; the window above the program all along, and the event loop turning
    // between steps.
    QVERIFY(seen.size() >= 3);
    QCOMPARE(title, QStringLiteral("Export"));
    QCOMPARE(cancelText, QStringLiteral("Cancel"));
    const QLocale english(QLocale::English);
    for (int i = 0; i < seen.size(); ++i) {
        const Seen &step = seen.at(i);
        const bool last = i == seen.size() - 1;
        QVERIFY(step.visible);
        QCOMPARE(step.maximum, 5002);
        // No step may advance more than 2048 rows past the one before it. Every step but the last
        // must also advance, since the last step repeats the final value while packing.
        QVERIFY(step.value - (i == 0 ? 0 : seen.at(i - 1).value) <= 2048);
        QVERIFY(step.value > (i == 0 ? 0 : seen.at(i - 1).value) || last);
        // Each step must see more loop turns than the one before, so the window is redrawn between
        // pages.
        QVERIFY(step.ticks > (i == 0 ? 0 : seen.at(i - 1).ticks));
        QCOMPARE(step.cancellable, !last); // packing cannot be stopped
        // The row count is formatted with the English locale: 5002 reads as "5,002", and a step at
        // 2048 reads as "Writing 2,048 of 5,002 rows ...".
        QCOMPARE(step.text, last ? QStringLiteral("Packing the workbook DBGridEhAsXlsx.Xlsx")
                                 : QStringLiteral("Writing %1 of 5,002 rows to DBGridEhAsXlsx.Xlsx").arg(english.toString(step.value)));
    }
    QCOMPARE(seen.last().value, 5002);
    // Once the export returns, no visible top-level widget may still be named progressDialog.
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->objectName() == QLatin1String("progressDialog") && w->isVisible()));
    QCOMPARE(ui::Desktop::requests().size(), 1);

    // Caption and titles, the rows, an empty row and the text after the grid.
    const QJsonObject book = readback::read(exportFile(program));
    // One sheet row for each grid row, after the caption and the titles, then the empty row and
    // the text after the grid.
    QCOMPARE(readback::rowCount(book), 2 + references.size() + 2);
    const int column = columnOf(book, 1, QStringLiteral("Référence"));
    QVERIFY(column >= 0);
    QStringList written;
    for (int r = 2; r < 2 + references.size(); ++r)
        written << readback::values(book, r).value(column);
    // The references must come in the same order as the grid shows them, not only the same set.
    QCOMPARE(written, references);
}

// Three ways to interrupt an export: the Cancel button, Escape on the progress window, and a
// change to the exported data while it is being written. Only the last one ends with a message.
void TestExport::interruptedExportKeepsThePreviousWorkbook_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Cancel pressed") << QStringLiteral("cancel") << QStringList();
    QTest::newRow("window closed by Escape") << QStringLiteral("escape") << QStringList();
    QTest::newRow("list changed meanwhile")
        << QStringLiteral("changed")
        << QStringList{QStringLiteral("The list changed while it was being exported. The previous workbook was kept; "
                                      "export the list again.")};
}

// Stopped part-way, by the user or by a failure: the previous workbook stays byte for byte,
// nothing is opened and nothing is left beside it.
void TestExport::interruptedExportKeepsThePreviousWorkbook()
{
    // A full first export gives the workbook that must survive. Its bytes and the folder's file
    // list are taken before the second, interrupted export starts.
    QFETCH(QString, how);
    QFETCH(QStringList, messages);
    fixture::Program program;
    program.seed(kSeed + kLongList);
    program.start();
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    exportList(list_factF, pressOk);
    const QString file = exportFile(program);
    QFile previousFile(file);
    QVERIFY(previousFile.open(QIODevice::ReadOnly));
    const QByteArray previous = previousFile.readAll();
    previousFile.close();
    // Hidden files are listed too, so a file left beside the workbook is caught even if it is
    // hidden.
    const QStringList folder = QDir(program.folder()).entryList(QDir::Files | QDir::Hidden);
    // The first export's own desktop request and dialogs are cleared, so the checks below see only
    // the second export.
    ui::Desktop::clearRequests();
    ui::Dialogs::clearShown();

    bool acted = false;
    ui::ProgressDialog::setShowAfter(0);
    ui::ProgressDialog::setWatcher([&](ui::ProgressDialog &d) {
        // Acts once, at the first step whose bar value reaches 4096, so the export is stopped
        // part-way and not at its start.
        if (acted || d.bar->value() < 4096)
            return;
        acted = true;
        if (how == QLatin1String("cancel")) {
            QTest::mouseClick(d.cancelButton, Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(&d, Qt::Key_Escape);
        } else {
            // Moves the invoices query to one record and posts a new client name for it while the
            // export is running; the export must notice the change and keep the previous workbook.
            db::Query *invoices = DM->Invoices;
            invoices->moveTo(5);
            invoices->edit();
            invoices->setValue(QStringLiteral("client"), QStringLiteral("Zeta Import"));
            invoices->post();
        }
    });
    exportList(list_factF, pressOk);

    // Proves the watcher reached 4096 and acted; otherwise the checks below would pass for an
    // export that was never interrupted.
    QVERIFY(acted);
    QFile now(file);
    QVERIFY(now.open(QIODevice::ReadOnly));
    // The workbook must be byte for byte the one written by the first export.
    QVERIFY(now.readAll() == previous);
    // The same file names as before: nothing is left beside the workbook.
    QCOMPARE(QDir(program.folder()).entryList(QDir::Files | QDir::Hidden), folder);
    QVERIFY(ui::Desktop::requests().isEmpty());
    QCOMPARE(ui::Dialogs::shownTexts(), messages);
    for (QWidget *w : QApplication::topLevelWidgets())
        QVERIFY(!(w->objectName() == QLatin1String("progressDialog") && w->isVisible()));
}

// Expands to the test's main function for TestExport; the moc output included below holds the
// generated code for its slots.
TARVENTO_TEST_MAIN(TestExport)
#include "tst_export.moc"
