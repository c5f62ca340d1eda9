#include "ExportListToXlsx.h"

#include <db/Query.h>
#include <db/Values.h>
#include <ui/DBGrid.h>
#include <ui/Desktop.h>
#include <ui/Dialogs.h>
#include <ui/ProgressDialog.h>
#include <xlsx/XlsxWriter.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>

namespace {

// The grid's title row: bold dark text on a light grey band.
const QColor kTitleText(0x1f, 0x29, 0x33);
const QColor kTitleFill(0xec, 0xef, 0xf3);

// Number formats matching what the grid shows: amounts with two decimals, whole numbers as
// they are, date-times to the minute.
const QString kAmountFormat = QStringLiteral("#,##0.00");
const QString kWholeFormat = QStringLiteral("0");
const QString kDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm");
const QString kDateFormat = QStringLiteral("dd/mm/yyyy");

const QString kFileName = QStringLiteral("DBGridEhAsXlsx.Xlsx");
// The export reads and writes a page of rows, or works a few hundredths of a second at most,
// before the window is drawn again and Cancel is looked at.
constexpr int kPageRows = 2048;
constexpr int kSliceMs = 40;
// Rows read from the dataset at a time (one statement), between two looks at the clock.
constexpr int kReadRows = 256;

ExportOptionsAsker &optionsAsker()
{
    static ExportOptionsAsker asker;
    return asker;
}

double pointSize(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    return font.pixelSize() > 0 ? font.pixelSize() * 0.75 : 0;
}

xlsx::Style fontStyle(const QFont &font)
{
    xlsx::Style s;
    s.fontName = font.family();
    s.fontSize = pointSize(font);
    s.bold = font.bold();
    s.italic = font.italic();
    return s;
}

// One cell by the type of its value: numbers stay numbers, the stored date-times of a date
// column become dates, other texts stay texts (a NIF keeps its leading zeros, a reference that
// reads like a date stays a reference).
xlsx::Cell cellOf(const QVariant &value, xlsx::Style style, bool displayFormat, bool dateColumn)
{
    if (!value.isValid() || value.isNull())
        return xlsx::emptyCell(style);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (displayFormat)
            style.numberFormat = kWholeFormat;
        return xlsx::numberCell(value.toDouble(), style);
    case QMetaType::Double:
    case QMetaType::Float:
        if (displayFormat)
            style.numberFormat = kAmountFormat;
        return xlsx::numberCell(value.toDouble(), style);
    case QMetaType::QDateTime:
        if (displayFormat)
            style.numberFormat = kDateTimeFormat;
        return xlsx::dateTimeCell(value.toDateTime().date(), value.toDateTime().time(), style);
    case QMetaType::QDate:
        if (displayFormat)
            style.numberFormat = kDateFormat;
        return xlsx::dateTimeCell(value.toDate(), QTime(), style);
    case QMetaType::QByteArray:
        return xlsx::emptyCell(style); // pictures: the grid shows nothing either
    default: {
        const QString text = value.toString();
        QDate date;
        QTime time;
        if (dateColumn && db::readStoredDateTime(text, &date, &time)) {
            if (displayFormat)
                style.numberFormat = time.isValid() ? kDateTimeFormat : kDateFormat;
            return xlsx::dateTimeCell(date, time, style);
        }
        return xlsx::textCell(text, style);
    }
    }
}

// The columns the grid shows, in its order; the "Options" column of row buttons is not data.
struct ShownColumns
{
    QList<int> columns;    // the grid's columns
    QList<int> fields;     // their dataset fields; -1 when the dataset lacks one
    QList<bool> dateTimes; // whether each holds date-times
};

xlsx::TableLayout layoutOf(ui::DBGrid *grid, int frozenColumns, const XlsxExportOptions &options, ShownColumns &shown)
{
    xlsx::TableLayout table;
    table.sheetName = options.sheetName;
    table.titleRow = options.titles;
    table.autoFilter = options.autoFilter;
    table.freezeTitleRow = options.freeze && options.titles;

    const QFont gridFont = grid->view()->font();
    if (!options.textBefore.isEmpty()) {
        table.textBefore = options.textBefore;
        table.textBeforeStyle = fontStyle(gridFont);
        table.textBeforeStyle.fontSize = 24;
    }
    table.textAfter = options.textAfter;
    if (options.fontFormat)
        table.textAfterStyle = fontStyle(gridFont);

    xlsx::Style titleStyle;
    if (options.fontFormat) {
        titleStyle = fontStyle(grid->view()->horizontalHeader()->font());
        titleStyle.bold = true;
        titleStyle.fontColour = kTitleText;
    }
    if (options.fillColours)
        titleStyle.fillColour = kTitleFill;

    const QList<ui::DBGrid::Column> columns = grid->columns();
    const db::Query *q = grid->dataset();
    int frozen = 0;
    for (int i = 0; i < columns.size(); ++i) {
        const ui::DBGrid::Column &c = columns.at(i);
        if (!c.visible)
            continue;
        shown.columns << i;
        shown.fields << (q && q->isActive() && q->hasField(c.field) ? q->fieldIndex(c.field) : -1);
        shown.dateTimes << grid->isDateTimeColumn(i);
        if (i < frozenColumns)
            ++frozen;
        table.columns << xlsx::Column{c.title.isEmpty() ? c.field : c.title, c.width, titleStyle};
    }
    // Freezing every column would leave nothing to scroll.
    if (options.freeze && frozen < shown.columns.size())
        table.frozenColumns = frozen;
    return table;
}

QString rowsText(int rows)
{
    return QLocale(QLocale::English).toString(rows);
}

// Writes the rows the grid shows into the workbook a slice at a time, the progress window
// between slices; false when the user cancelled (nothing is then replaced).
bool writeRows(ui::DBGrid *grid, const ShownColumns &shown, const XlsxExportOptions &options, xlsx::TableWriter &writer)
{
    db::Query *q = grid->dataset();
    const QVector<int> rows = q && q->isActive() ? grid->visibleRowNumbers() : QVector<int>();
    const QString total = rowsText(int(rows.size()));
    ui::ProgressDialog progress(QStringLiteral("Export"), QStringLiteral("Writing %1 rows to %2").arg(total, kFileName),
                                QStringLiteral("Cancel"), int(rows.size()), grid->window());
    // The rows are read by their place in the dataset: should it change meanwhile, the places
    // would name other rows.
    const quint64 generation = q ? q->generation() : 0;
    auto stillTheSameRows = [&] {
        if (q && (!q->isActive() || q->generation() != generation))
            throw platform::Error(QStringLiteral("The list changed while it was being exported. The previous workbook "
                                                 "was kept; export the list again."));
    };

    const xlsx::Style dataStyle = options.fontFormat ? fontStyle(grid->view()->font()) : xlsx::Style();
    const ui::DBGrid::CellStyler &styler = grid->cellStyler();
    const QList<ui::DBGrid::Column> columns = grid->columns();
    // The fields read, and for each shown column where its value is among them (-1: none).
    QVector<int> fields;
    QVector<int> valueOf;
    for (const int field : shown.fields) {
        valueOf << (field >= 0 ? int(fields.size()) : -1);
        if (field >= 0)
            fields << field;
    }
    QList<xlsx::Cell> cells;
    const auto writeRow = [&](int, const QVariant *values, int) {
        cells.clear();
        for (int k = 0; k < shown.columns.size(); ++k) {
            const QVariant value = valueOf.at(k) >= 0 ? values[valueOf.at(k)] : QVariant();
            xlsx::Style style = dataStyle;
            QColor background, foreground;
            if (styler && styler(columns.at(shown.columns.at(k)).field, value, background, foreground)) {
                if (options.fillColours && background.isValid())
                    style.fillColour = background;
                if (options.fontFormat && foreground.isValid())
                    style.fontColour = foreground;
            }
            cells << cellOf(value, style, options.displayFormat, shown.dateTimes.at(k));
        }
        writer.addRow(cells);
    };

    QElapsedTimer slice;
    slice.start();
    int stepped = 0; // rows written at the last step
    for (int from = 0; from < rows.size(); from += kReadRows) {
        const QVector<int> some = rows.mid(from, kReadRows);
        q->readRows(some, fields, writeRow);
        const int done = from + int(some.size());
        if (done < rows.size() && (done - stepped >= kPageRows || slice.elapsed() >= kSliceMs)) {
            progress.setText(QStringLiteral("Writing %1 of %2 rows to %3").arg(rowsText(done), total, kFileName));
            if (!progress.step(done))
                return false;
            stillTheSameRows();
            stepped = done;
            slice.restart();
        }
    }
    // Packing is one call of the library: nothing can stop it once started.
    progress.setText(QStringLiteral("Packing the workbook %1").arg(kFileName));
    progress.cancelButton->setEnabled(false);
    if (!progress.step(int(rows.size())))
        return false;
    stillTheSameRows();
    writer.finish();
    return true;
}

} // namespace

void SetExportOptionsAsker(ExportOptionsAsker asker)
{
    optionsAsker() = std::move(asker);
}

void ExportListToXlsx(ui::DBGrid *grid, int frozenColumns)
{
    const std::optional<XlsxExportOptions> options = optionsAsker() ? optionsAsker()() : std::nullopt;
    if (!options)
        return;

    const QString fileName = QDir::currentPath() + QLatin1Char('/') + kFileName;
    try {
        ShownColumns shown;
        xlsx::TableWriter writer(fileName, layoutOf(grid, frozenColumns, *options, shown));
        if (!writeRows(grid, shown, *options, writer))
            return; // cancelled: the previous workbook stays
    } catch (const platform::Error &e) {
        ui::Dialogs::error(e.text());
        return;
    }

    switch (ui::Desktop::openDocument(fileName)) {
    case ui::Desktop::Opened::Yes:
        break;
    case ui::Desktop::Opened::NoApplication:
        ui::Dialogs::inform(QStringLiteral("Looks like MS Excel is not installed."));
        ui::Desktop::showInFolder(fileName);
        break;
    case ui::Desktop::Opened::Failed:
        ui::Dialogs::inform(QStringLiteral("Failed to open the file in Excel"));
        break;
    }
}
