#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ui {
class DBGrid;
}

// What a workbook keeps of its grid's look. The grid has no footer rows and no grouping, so
// the dialog's "Grid Footer", "Footer sums as Formula" and "Data grouping" act on nothing.
struct XlsxExportOptions
{
    bool titles = true;        // column titles
    bool displayFormat = true; // numbers and dates as displayed
    bool fontFormat = true;    // cell fonts
    bool fillColours = true;   // cell fill colours
    bool autoFilter = true;    // an auto filter on the title row
    bool freeze = true;        // frozen title row and frozen columns
    QString textBefore;        // above the grid, in its font at 24 points; empty: none
    QString textAfter;         // below the grid; empty: none
    QString sheetName = QStringLiteral("Tabular data");
};

// Asks the user for the options; nothing when the user cancels. The export options dialog
// answers: it names itself here when it is created.
using ExportOptionsAsker = std::function<std::optional<XlsxExportOptions>()>;
void SetExportOptionsAsker(ExportOptionsAsker asker);

// The export button of the list pages: asks for the options, writes the rows and columns the
// grid shows into "DBGridEhAsXlsx.Xlsx" in the current directory and opens it in the desktop's
// spreadsheet application (or shows it in a folder window when there is none).
// The rows are written as they are read, a slice at a time, with a progress window that can
// cancel (ui::ProgressDialog); the new workbook replaces the previous one only once complete, so
// a cancel or a failure leaves the previous workbook as it was (and opens nothing).
// `frozenColumns`: the grid's leading data columns that stay in view (the state column of the
// invoice and expense lists); they are frozen in the sheet too.
void ExportListToXlsx(ui::DBGrid *grid, int frozenColumns = 0);
