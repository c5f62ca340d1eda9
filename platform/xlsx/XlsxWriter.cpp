#include "XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <base/FileReplacement.h>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>

namespace xlsx {

// Styles as keys of the workbook's formats: looked up once per cell, so no text is built.
// Colours compare by what the workbook can hold.
bool operator==(const Style &a, const Style &b)
{
    return a.bold == b.bold && a.italic == b.italic && a.fontSize == b.fontSize && a.fontName == b.fontName
        && a.numberFormat == b.numberFormat && a.fontColour.isValid() == b.fontColour.isValid()
        && a.fillColour.isValid() == b.fillColour.isValid()
        && (!a.fontColour.isValid() || (a.fontColour.rgb() & 0xFFFFFF) == (b.fontColour.rgb() & 0xFFFFFF))
        && (!a.fillColour.isValid() || (a.fillColour.rgb() & 0xFFFFFF) == (b.fillColour.rgb() & 0xFFFFFF));
}

size_t qHash(const Style &s, size_t seed = 0)
{
    return qHashMulti(seed, s.bold, s.italic, s.fontSize, s.fontName, s.numberFormat,
                      s.fontColour.isValid() ? s.fontColour.rgb() & 0xFFFFFF : 0xFF000000u,
                      s.fillColour.isValid() ? s.fillColour.rgb() & 0xFFFFFF : 0xFF000000u);
}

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
        if (style.numberFormat.isEmpty() && !defaultNumberFormat.isEmpty()) {
            Style withDefault = style;
            withDefault.numberFormat = defaultNumberFormat;
            return get(withDefault);
        }
        if (style == Style())
            return nullptr;
        if (lxw_format *known = m_formats.value(style))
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
        if (!style.numberFormat.isEmpty())
            format_set_num_format(format, style.numberFormat.toUtf8().constData());
        m_formats.insert(style, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<Style, lxw_format *> m_formats;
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

struct TableWriter::Private
{
    explicit Private(const QString &path)
        : file(path)
    {
    }
    ~Private()
    {
        // Abandoned: nothing is packed; the rows written so far go with the library's temporary
        // file (which the library itself would leave open), and the file at the path stays as
        // it was.
        if (!workbook)
            return;
        if (sheet && sheet->optimize_tmpfile) {
            std::fclose(sheet->optimize_tmpfile);
            sheet->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(workbook);
    }

    platform::FileReplacement file;
    QByteArray fileName;
    QByteArray temporaryFolder;
    lxw_workbook *workbook = nullptr;
    lxw_worksheet *sheet = nullptr;
    std::unique_ptr<Formats> formats;
    TableLayout layout;
    int columnCount = 0;
    bool titles = false;
    lxw_row_t titleRow = 0;
    lxw_row_t firstDataRow = 0;
    lxw_row_t row = 0; // the next row to write
};

TableWriter::TableWriter(const QString &path, const TableLayout &layout)
{
    try {
        d = std::make_unique<Private>(path);
    } catch (const platform::Error &e) {
        throw Error(QStringLiteral("Cannot write the workbook %1: %2").arg(QFileInfo(path).absoluteFilePath(), e.text()));
    }
    d->layout = layout;
    d->fileName = QFile::encodeName(d->file.path());
    // The library's own temporary files go to the system's temporary folder, not beside the
    // workbook: it makes them and unlinks them at once, and a kill in between would leave a
    // stray file in the user's folder. Should that folder fill up, the export fails and says so,
    // and the previous workbook stays.
    d->temporaryFolder = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d->temporaryFolder.data();
    d->workbook = workbook_new_opt(d->fileName.constData(), &options);
    if (!d->workbook)
        throw Error(QStringLiteral("Cannot create the workbook %1").arg(d->file.target()));

    QByteArray sheetName = acceptableSheetName(layout.sheetName).toUtf8();
    if (workbook_validate_sheet_name(d->workbook, sheetName.constData()) != LXW_NO_ERROR)
        sheetName = QByteArrayLiteral("Sheet1");
    d->sheet = workbook_add_worksheet(d->workbook, sheetName.constData());
    if (!d->sheet)
        throw Error(QStringLiteral("Cannot add the worksheet to %1").arg(d->file.target()));
    d->formats = std::make_unique<Formats>(d->workbook);
    Formats &formats = *d->formats;
    d->columnCount = int(layout.columns.size());
    lxw_row_t &row = d->row;

    if (!layout.textBefore.isEmpty()) {
        if (layout.textBeforeStyle.fontSize > 0)
            check(worksheet_set_row(d->sheet, row, layout.textBeforeStyle.fontSize * kTextBeforeRowHeight, nullptr),
                  QStringLiteral("row height"));
        writeText(d->sheet, row, 0, layout.textBefore, formats.get(layout.textBeforeStyle));
        ++row;
    }

    for (int c = 0; c < d->columnCount; ++c)
        check(worksheet_set_column_pixels(d->sheet, lxw_col_t(c), lxw_col_t(c),
                                          uint32_t(qMax(0, layout.columns.at(c).widthPixels)), nullptr),
              QStringLiteral("column width"));

    d->titles = layout.titleRow && d->columnCount > 0;
    d->titleRow = row;
    if (d->titles) {
        for (int c = 0; c < d->columnCount; ++c)
            writeText(d->sheet, row, lxw_col_t(c), layout.columns.at(c).title, formats.get(layout.columns.at(c).titleStyle));
        ++row;
    }
    d->firstDataRow = row;
}

TableWriter::~TableWriter() = default;

void TableWriter::addRow(const QList<Cell> &cells)
{
    if (!d->workbook)
        throw Error(QStringLiteral("The workbook %1 is already written").arg(d->file.target()));
    const int count = d->columnCount > 0 ? qMin(d->columnCount, int(cells.size())) : int(cells.size());
    for (int c = 0; c < count; ++c)
        writeCell(d->sheet, d->row, lxw_col_t(c), cells.at(c), *d->formats);
    ++d->row;
    if ((d->row & 1023) == 0)
        checkRowsStored(false);
}

// The library keeps the rows written so far in a temporary file and does not check that they
// reached it: a full disk would give a workbook with half its rows, reported as written.
void TableWriter::checkRowsStored(bool flush)
{
    FILE *rows = d->sheet->optimize_tmpfile;
    if (!rows || (flush && std::fflush(rows) != 0) || std::ferror(rows))
        throw Error(QStringLiteral("Cannot write the workbook %1: its rows could not be stored (is the disk full?)")
                        .arg(d->file.target()));
}

int TableWriter::rowCount() const
{
    return int(d->row - d->firstDataRow);
}

void TableWriter::finish()
{
    if (!d->workbook)
        return;
    checkRowsStored(true);
    const TableLayout &layout = d->layout;
    lxw_row_t row = d->row;
    if (d->titles && layout.autoFilter) {
        const lxw_row_t last = row > d->firstDataRow ? row - 1 : d->titleRow;
        check(worksheet_autofilter(d->sheet, d->titleRow, 0, last, lxw_col_t(d->columnCount - 1)), QStringLiteral("auto filter"));
    }

    const lxw_row_t frozenRows = d->titles && layout.freezeTitleRow ? d->firstDataRow : 0;
    const lxw_col_t frozenColumns = lxw_col_t(qBound(0, layout.frozenColumns, d->columnCount));
    if (frozenRows > 0 || frozenColumns > 0)
        worksheet_freeze_panes(d->sheet, frozenRows, frozenColumns);

    if (!layout.textAfter.isEmpty()) {
        ++row; // one empty row, so a filter or sort of the table leaves the text alone
        writeText(d->sheet, row, 0, layout.textAfter, d->formats->get(layout.textAfterStyle));
    }

    lxw_workbook *workbook = d->workbook;
    d->workbook = nullptr;
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        throw Error(QStringLiteral("Cannot write the workbook %1: %2").arg(d->file.target(), fromLxw(closed)));
    try {
        d->file.commit();
    } catch (const platform::Error &e) {
        throw Error(QStringLiteral("Cannot replace the file %1: %2").arg(d->file.target(), e.text()));
    }
}

void write(const QString &path, const Table &table)
{
    TableWriter writer(path, table);
    for (const QList<Cell> &cells : table.rows)
        writer.addRow(cells);
    writer.finish();
}

} // namespace xlsx
