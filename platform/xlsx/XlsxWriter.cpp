#include "XlsxWriter.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

#include <cmath>

namespace xlsx {

namespace {

constexpr int kMaxSheetName = 31;
constexpr int kMaxCellText = 32767; // longer strings are refused by Excel and by the library
constexpr double kTextBeforeRowHeight = 1.35; // row height per point of the font, so large text shows whole

QString fromLxw(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// libxlsxwriter reads colour 0 as "no colour": black must be asked for by name.
lxw_color_t toLxw(const QColor &colour)
{
    const lxw_color_t rgb = lxw_color_t(colour.rgb() & 0xFFFFFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

// The workbook owns its formats; equal styles share one.
class Formats
{
public:
    explicit Formats(lxw_workbook *workbook)
        : m_workbook(workbook)
    {
    }

    // A cell without any style gets no format at all (the library's default cell).
    lxw_format *get(const Style &style, const QString &defaultNumberFormat = {})
    {
        const QString numberFormat = style.numberFormat.isEmpty() ? defaultNumberFormat : style.numberFormat;
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                .arg(style.bold)
                                .arg(style.italic)
                                .arg(style.fontName)
                                .arg(style.fontSize)
                                .arg(style.fontColour.isValid() ? style.fontColour.name() : QString())
                                .arg(style.fillColour.isValid() ? style.fillColour.name() : QString())
                                .arg(numberFormat);
        if (key == QLatin1String("0|0||0|||"))
            return nullptr;
        if (lxw_format *known = m_formats.value(key))
            return known;
        lxw_format *format = workbook_add_format(m_workbook);
        if (!format)
            throw Error(QStringLiteral("Out of memory while writing the workbook"));
        if (style.bold)
            format_set_bold(format);
        if (style.italic)
            format_set_italic(format);
        if (!style.fontName.isEmpty())
            format_set_font_name(format, style.fontName.toUtf8().constData());
        if (style.fontSize > 0)
            format_set_font_size(format, style.fontSize);
        if (style.fontColour.isValid())
            format_set_font_color(format, toLxw(style.fontColour));
        if (style.fillColour.isValid()) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, toLxw(style.fillColour));
        }
        if (!numberFormat.isEmpty())
            format_set_num_format(format, numberFormat.toUtf8().constData());
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<QString, lxw_format *> m_formats;
};

void check(lxw_error error, const QString &what)
{
    if (error != LXW_NO_ERROR)
        throw Error(QStringLiteral("Cannot write the workbook (%1): %2").arg(what, fromLxw(error)));
}

void writeText(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const QString &text, lxw_format *format)
{
    QString kept = text.left(kMaxCellText);
    if (kept.size() < text.size() && kept.back().isHighSurrogate())
        kept.chop(1);
    if (kept.isEmpty()) {
        if (format)
            check(worksheet_write_blank(sheet, row, col, format), QStringLiteral("empty cell"));
        return;
    }
    check(worksheet_write_string(sheet, row, col, kept.toUtf8().constData(), format), QStringLiteral("text cell"));
}

// Excel counts days from 1900 and ends in 9999: other dates are kept as text.
bool excelCanHold(const QDate &date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t col, const Cell &cell, Formats &formats)
{
    switch (cell.type) {
    case Cell::Type::Empty:
        if (lxw_format *format = formats.get(cell.style))
            check(worksheet_write_blank(sheet, row, col, format), QStringLiteral("empty cell"));
        return;
    case Cell::Type::Number:
        // The file format has no infinity or NaN; a spreadsheet would refuse the whole sheet.
        if (!std::isfinite(cell.number)) {
            writeText(sheet, row, col, QString::number(cell.number), formats.get(cell.style));
            return;
        }
        check(worksheet_write_number(sheet, row, col, cell.number, formats.get(cell.style)), QStringLiteral("number cell"));
        return;
    case Cell::Type::DateTime: {
        if (!excelCanHold(cell.date)) {
            const QString text = cell.date.isValid() ? cell.date.toString(Qt::ISODate) : QString();
            writeText(sheet, row, col, text, formats.get(cell.style));
            return;
        }
        const QTime time = cell.time.isValid() ? cell.time : QTime(0, 0);
        lxw_datetime value;
        value.year = cell.date.year();
        value.month = cell.date.month();
        value.day = cell.date.day();
        value.hour = time.hour();
        value.min = time.minute();
        value.sec = time.second() + time.msec() / 1000.0;
        const QString defaultFormat = cell.time.isValid() ? QStringLiteral("yyyy-mm-dd hh:mm:ss") : QStringLiteral("yyyy-mm-dd");
        check(worksheet_write_datetime(sheet, row, col, &value, formats.get(cell.style, defaultFormat)),
              QStringLiteral("date cell"));
        return;
    }
    case Cell::Type::Text:
        writeText(sheet, row, col, cell.text, formats.get(cell.style));
        return;
    }
}

// Frees the workbook when writing fails half-way, and removes the half-written file so
// nothing can open it as if it were the export.
struct WorkbookGuard
{
    lxw_workbook *workbook;
    QString path;
    bool closed = false;
    ~WorkbookGuard()
    {
        if (closed)
            return;
        workbook_close(workbook);
        QFile::remove(path);
    }
};

} // namespace

QString acceptableSheetName(const QString &name)
{
    static const QString refused = QStringLiteral("[]:*?/\\");
    QString result;
    result.reserve(name.size());
    for (const QChar c : name)
        result += refused.contains(c) ? QLatin1Char('_') : c;
    while (result.startsWith(QLatin1Char('\'')))
        result.remove(0, 1);
    while (result.endsWith(QLatin1Char('\'')))
        result.chop(1);
    if (result.size() > kMaxSheetName) {
        result.truncate(kMaxSheetName);
        if (result.back().isHighSurrogate())
            result.chop(1);
        while (result.endsWith(QLatin1Char('\'')))
            result.chop(1);
    }
    // "History" is kept by Excel for its own sheet.
    if (result.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
        result += QLatin1Char('_');
    if (result.trimmed().isEmpty())
        return QStringLiteral("Sheet1");
    return result;
}

void write(const QString &path, const Table &table)
{
    // The old file goes first: a failure must not leave the previous export in its place.
    if (QFile::exists(path) && !QFile::remove(path))
        throw Error(QStringLiteral("Cannot replace the file %1").arg(path));

    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook *workbook = workbook_new(fileName.constData());
    if (!workbook)
        throw Error(QStringLiteral("Cannot create the workbook %1").arg(path));
    WorkbookGuard guard{workbook, path};

    QByteArray sheetName = acceptableSheetName(table.sheetName).toUtf8();
    if (workbook_validate_sheet_name(workbook, sheetName.constData()) != LXW_NO_ERROR)
        sheetName = QByteArrayLiteral("Sheet1");
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.constData());
    if (!sheet)
        throw Error(QStringLiteral("Cannot add the worksheet to %1").arg(path));

    Formats formats(workbook);
    const int columnCount = int(table.columns.size());
    lxw_row_t row = 0;

    if (!table.textBefore.isEmpty()) {
        writeText(sheet, row, 0, table.textBefore, formats.get(table.textBeforeStyle));
        if (table.textBeforeStyle.fontSize > 0)
            check(worksheet_set_row(sheet, row, table.textBeforeStyle.fontSize * kTextBeforeRowHeight, nullptr),
                  QStringLiteral("row height"));
        ++row;
    }

    for (int c = 0; c < columnCount; ++c)
        check(worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(qMax(0, table.columns.at(c).widthPixels)),
                                          nullptr),
              QStringLiteral("column width"));

    const bool titles = table.titleRow && columnCount > 0;
    const lxw_row_t titleRow = row;
    if (titles) {
        for (int c = 0; c < columnCount; ++c)
            writeText(sheet, row, lxw_col_t(c), table.columns.at(c).title, formats.get(table.columns.at(c).titleStyle));
        ++row;
    }
    const lxw_row_t firstDataRow = row;

    for (const QList<Cell> &cells : table.rows) {
        const int count = columnCount > 0 ? qMin(columnCount, int(cells.size())) : int(cells.size());
        for (int c = 0; c < count; ++c)
            writeCell(sheet, row, lxw_col_t(c), cells.at(c), formats);
        ++row;
    }

    if (titles && table.autoFilter) {
        const lxw_row_t last = row > firstDataRow ? row - 1 : titleRow;
        check(worksheet_autofilter(sheet, titleRow, 0, last, lxw_col_t(columnCount - 1)), QStringLiteral("auto filter"));
    }

    const lxw_row_t frozenRows = titles && table.freezeTitleRow ? firstDataRow : 0;
    const lxw_col_t frozenColumns = lxw_col_t(qBound(0, table.frozenColumns, columnCount));
    if (frozenRows > 0 || frozenColumns > 0)
        worksheet_freeze_panes(sheet, frozenRows, frozenColumns);

    if (!table.textAfter.isEmpty()) {
        ++row; // one empty row, so a filter or sort of the table leaves the text alone
        writeText(sheet, row, 0, table.textAfter, formats.get(table.textAfterStyle));
    }

    guard.closed = true;
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path);
        throw Error(QStringLiteral("Cannot write the workbook %1: %2").arg(path, fromLxw(closed)));
    }
}

} // namespace xlsx
