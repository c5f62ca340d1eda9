/*
 * Writes the rows a grid shows to a workbook and opens it. The options come from an asker set
 * through SetExportOptionsAsker; with no asker, or when the asker gives no options, nothing is
 * written. tableOf gathers the visible columns in grid order, their titles and widths, the rows
 * the grid shows and each cell's colours from the grid's styler; cellOf turns each value into a
 * number, date, text or empty cell. The file has a fixed name in the current directory and is then
 * opened by the desktop.
 */
#include "ExportListToXlsx.h"


#include <db/Query.h>
#include <db/Values.h>
#include <ui/DBGrid.h>
#include <ui/Desktop.h>
#include <ui/Dialogs.h>
#include <xlsx/XlsxWriter.h>

#include <QDir>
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

// A function-local static, so the asker exists on first use and SetExportOptionsAsker replaces it
// in place.
ExportOptionsAsker &optionsAsker()
{
    static ExportOptionsAsker asker;
    return asker;
}

double pointSize(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font set in pixels converts at three quarters of a point a pixel: 16 pixels give 12
    // points. A font with neither size yields 0.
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
    // A null value gives an empty cell that still carries the column's style, so fills stay
    // unbroken.
    if (!value.isValid() || value.isNull())
        return xlsx::emptyCell(style);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Without displayFormat, numbers and dates are written with no number format at all.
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
        // Only texts in a column the grid treats as date-time are parsed as dates; elsewhere the
        // same text stays text.
        if (dateColumn && db::readStoredDateTime(text, &date, &time)) {
            if (displayFormat)
                style.numberFormat = time.isValid() ? kDateTimeFormat : kDateFormat;
            return xlsx::dateTimeCell(date, time, style);
        }
        return xlsx::textCell(text, style);
    }
    }
}

xlsx::Table tableOf(ui::DBGrid *grid, int frozenColumns, const XlsxExportOptions &options)
{
    xlsx::Table table;
    table.sheetName = options.sheetName;
    table.titleRow = options.titles;
    table.autoFilter = options.autoFilter;
    // The title row is frozen only when it is written.
    table.freezeTitleRow = options.freeze && options.titles;

    const QFont gridFont = grid->view()->font();
    if (!options.textBefore.isEmpty()) {
        table.textBefore = options.textBefore;
        table.textBeforeStyle = fontStyle(gridFont);
        // The text above the table takes the grid's font at 24 points even when fontFormat is off.
        table.textBeforeStyle.fontSize = 24;
    }
    table.textAfter = options.textAfter;
    if (options.fontFormat)
        table.textAfterStyle = fontStyle(gridFont);

    xlsx::Style titleStyle;
    if (options.fontFormat) {
        // The title row takes the header's font, not the grid's, and is always bold.
        titleStyle = fontStyle(grid->view()->horizontalHeader()->font());
        titleStyle.bold = true;
        titleStyle.fontColour = kTitleText;
    }
    if (options.fillColours)
        titleStyle.fillColour = kTitleFill;
    const xlsx::Style dataStyle = options.fontFormat ? fontStyle(gridFont) : xlsx::Style();

    // The visible columns, in the grid's order; the "Options" column of row buttons is not data.
    QList<int> shown;
    const QList<ui::DBGrid::Column> columns = grid->columns();
    int frozen = 0;
    for (int i = 0; i < columns.size(); ++i) {
        if (!columns.at(i).visible)
            continue;
        shown << i;
        // frozenColumns counts grid columns, hidden ones included, so only the visible ones among
        // them are frozen: with 2 requested and column 1 hidden, frozen is 1.
        if (i < frozenColumns)
            ++frozen;
        const ui::DBGrid::Column &c = columns.at(i);
        // A column without a title is headed by its field name.
        table.columns << xlsx::Column{c.title.isEmpty() ? c.field : c.title, c.width, titleStyle};
    }
    // Freezing every column would leave nothing to scroll.
    if (options.freeze && frozen < shown.size())
        table.frozenColumns = frozen;

    db::Query *q = grid->dataset();
    // With no dataset, or an inactive one, the table has its titles but no rows.
    if (!q || !q->isActive())
        return table;
    QList<int> fields;
    for (int i : std::as_const(shown))
        fields << (q->hasField(columns.at(i).field) ? q->fieldIndex(columns.at(i).field) : -1);

    const ui::DBGrid::CellStyler &styler = grid->cellStyler();
    // The row numbers come from the grid in its order, so the sheet follows what the grid shows.
    for (int row : grid->visibleRowNumbers()) {
        QList<xlsx::Cell> cells;
        for (int k = 0; k < shown.size(); ++k) {
            const QVariant value = fields.at(k) >= 0 ? q->valueAt(row, fields.at(k)) : QVariant();
            xlsx::Style style = dataStyle;
            QColor background, foreground;
            // The styler's colours are used only when it returns true, and each only when valid
            // and its option is on.
            if (styler && styler(columns.at(shown.at(k)).field, value, background, foreground)) {
                if (options.fillColours && background.isValid())
                    style.fillColour = background;
                if (options.fontFormat && foreground.isValid())
                    style.fontColour = foreground;
            }
            cells << cellOf(value, style, options.displayFormat, grid->isDateTimeColumn(shown.at(k)));
        }
        table.rows << cells;
    }
    return table;
}

} // namespace

void SetExportOptionsAsker(ExportOptionsAsker asker)
{
    optionsAsker() = std::move(asker);
}

void ExportListToXlsx(ui::DBGrid *grid, int frozenColumns)
{
    // Each export asks for options anew; a cancelled ask writes no file.
    const std::optional<XlsxExportOptions> options = optionsAsker() ? optionsAsker()() : std::nullopt;
    if (!options)
        return;

    // Every export uses the same file name in the working directory.
    const QString fileName = QDir::currentPath() + QStringLiteral("/DBGridEhAsXlsx.Xlsx");
    xlsx::write(fileName, tableOf(grid, frozenColumns, *options));

    switch (ui::Desktop::openDocument(fileName)) {
    case ui::Desktop::Opened::Yes:
        break;
    // When no application opens it, the file is shown in its folder instead.
    case ui::Desktop::Opened::NoApplication:
        ui::Dialogs::inform(QStringLiteral("Looks like MS Excel is not installed."));
        ui::Desktop::showInFolder(fileName);
        break;
    case ui::Desktop::Opened::Failed:
        ui::Dialogs::inform(QStringLiteral("Failed to open the file in Excel"));
        break;
    }
}
