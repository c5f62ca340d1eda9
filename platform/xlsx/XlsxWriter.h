#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <memory>

#include <base/Error.h>

namespace xlsx {

// A failure to write a workbook (the file cannot be created, a limit of the format is passed).
class Error : public platform::Error
{
public:
    using platform::Error::Error;
};

// How one cell looks. Unset members leave the workbook's default.
struct Style
{
    bool bold = false;
    bool italic = false;
    QString fontName;     // empty: default font
    double fontSize = 0;  // points; 0: default size
    QColor fontColour;    // invalid: default colour
    QColor fillColour;    // invalid: no fill
    // Excel's number format code ("#,##0.00", "dd/mm/yyyy hh:mm"). Empty: numbers in the
    // General format, dates and times in "yyyy-mm-dd hh:mm:ss" (a date cell always needs one,
    // or a spreadsheet shows the serial number).
    QString numberFormat;
};

struct Cell
{
    enum class Type { Empty, Number, DateTime, Text };

    Type type = Type::Empty;
    double number = 0;
    QDate date;           // DateTime: the calendar day
    QTime time;           // DateTime: the time of day; invalid means midnight
    QString text;
    Style style;          // also applied to an empty cell (a fill colour, for instance)
};

inline Cell emptyCell(const Style &style = {})
{
    Cell c;
    c.style = style;
    return c;
}

inline Cell numberCell(double value, const Style &style = {})
{
    Cell c;
    c.type = Cell::Type::Number;
    c.number = value;
    c.style = style;
    return c;
}

inline Cell dateTimeCell(const QDate &date, const QTime &time = {}, const Style &style = {})
{
    Cell c;
    c.type = Cell::Type::DateTime;
    c.date = date;
    c.time = time;
    c.style = style;
    return c;
}

inline Cell textCell(const QString &text, const Style &style = {})
{
    Cell c;
    c.type = Cell::Type::Text;
    c.text = text;
    c.style = style;
    return c;
}

struct Column
{
    QString title;
    int widthPixels = 64; // on screen; converted to Excel's character widths
    Style titleStyle;
};

// One worksheet holding a table: optional text above it, the title row, the data rows and
// optional text below it (after one empty row). The layout, without the rows.
struct TableLayout
{
    QString sheetName;           // made acceptable to Excel when it is not
    QString textBefore;          // empty: none
    Style textBeforeStyle = [] {
        Style s;
        s.fontSize = 24;
        return s;
    }();
    QString textAfter;           // empty: none
    Style textAfterStyle;
    bool titleRow = true;        // write the column titles
    QList<Column> columns;
    bool autoFilter = false;     // on the title row, over the data rows (needs the title row)
    bool freezeTitleRow = false; // the rows down to the title row stay in view (needs it)
    int frozenColumns = 0;       // leading columns that stay in view
};

struct Table : TableLayout
{
    QList<QList<Cell>> rows;     // a short row leaves its last cells empty
};

// Writes a table into a new workbook row by row, holding one row at a time (libxlsxwriter's
// constant-memory mode keeps the rest in a temporary file), however long the table. The
// workbook replaces the file at `path` only once finish() has written it whole: until then,
// and when it is abandoned (destroyed unfinished, by a failure or a cancel), the file at
// `path` stays exactly as it was. Every failure throws Error.
class TableWriter
{
public:
    // Starts the workbook: the sheet, the column widths, the text above and the title row.
    TableWriter(const QString &path, const TableLayout &layout);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // The next data row; a short row leaves its last cells empty.
    void addRow(const QList<Cell> &cells);
    int rowCount() const;
    // Writes the end of the sheet, completes the workbook and puts it in place of `path`.
    void finish();

private:
    void checkRowsStored(bool flush);

    struct Private;
    std::unique_ptr<Private> d;
};

// Writes the table as the only worksheet of a new workbook at `path`, replacing the file once
// complete. Throws Error when the workbook cannot be written; the file is then as it was.
void write(const QString &path, const Table &table);

// A worksheet name Excel accepts: the characters []:*?/\ become "_", apostrophes at either
// end are dropped, at most 31 characters are kept; nothing left gives "Sheet1".
QString acceptableSheetName(const QString &name);

} // namespace xlsx
