#pragma once

namespace ui {
class DBGrid;
}

// The export button of the list pages: asks for the options, writes the rows and columns the
// grid shows into "DBGridEhAsXlsx.Xlsx" in the current directory and opens it in the desktop's
// spreadsheet application (or shows it in a folder window when there is none).
// `frozenColumns`: the grid's leading data columns that stay in view (the state column of the
// invoice and expense lists); they are frozen in the sheet too.
void ExportListToXlsx(ui::DBGrid *grid, int frozenColumns = 0);
