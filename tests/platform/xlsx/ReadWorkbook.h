#pragma once

// Reads a workbook back with an independent reader (openpyxl, run by Debian's Python), so a
// test sees what a spreadsheet sees: the first sheet's cells with their types and formats,
// the sheet names, the auto filter, the frozen pane and the column widths, as JSON.

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace readback {

inline const char *kScript = R"PY(
import datetime, json, sys
import openpyxl
from openpyxl.utils import get_column_letter

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]

def colour(c):
    if c is None or c.type != "rgb" or not isinstance(c.rgb, str):
        return None
    return "#" + c.rgb[-6:].lower()

rows = []
for row in ws.iter_rows(min_row=1, max_row=ws.max_row, max_col=ws.max_column):
    cells = []
    for c in row:
        v = c.value
        if v is None:
            kind = "empty"
        elif isinstance(v, datetime.datetime):
            kind, v = "date", v.isoformat(sep=" ")
        elif isinstance(v, bool):
            kind = "bool"
        elif isinstance(v, (int, float)):
            kind = "number"
        else:
            kind = "text"
        cells.append({
            "kind": kind, "value": v, "format": c.number_format,
            "bold": bool(c.font.b), "italic": bool(c.font.i), "size": c.font.sz, "font": c.font.name,
            "colour": colour(c.font.color),
            "fill": colour(c.fill.fgColor) if c.fill.fill_type == "solid" else None,
        })
    rows.append(cells)

widths = {}
for i in range(1, ws.max_column + 1):
    d = ws.column_dimensions.get(get_column_letter(i))
    widths[get_column_letter(i)] = d.width if d is not None and d.customWidth else None

print(json.dumps({
    "sheets": wb.sheetnames,
    "autoFilter": ws.auto_filter.ref,
    "freeze": ws.freeze_panes,
    "widths": widths,
    "rows": rows,
}))
)PY";

// The JSON of the workbook at `path`; fails the test when the reader refuses the file.
inline QJsonObject read(const QString &path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kScript), path});
    if (!python.waitForFinished(60000)) {
        python.kill();
        python.waitForFinished();
        QTest::qFail("the workbook reader did not finish", __FILE__, __LINE__);
        return {};
    }
    if (python.exitCode() != 0) {
        const QByteArray why = "openpyxl (python3-openpyxl, with /usr/bin/python3) could not read the workbook: "
            + python.readAllStandardError();
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Row r (from 0) as shown: numbers and dates by their value, texts as they are.
inline QJsonArray row(const QJsonObject &book, int r)
{
    return book.value(QStringLiteral("rows")).toArray().at(r).toArray();
}

inline QJsonObject cell(const QJsonObject &book, int r, int c)
{
    return row(book, r).at(c).toObject();
}

inline QStringList values(const QJsonObject &book, int r)
{
    QStringList out;
    for (const QJsonValue &v : row(book, r)) {
        const QJsonValue value = v.toObject().value(QStringLiteral("value"));
        out << (value.isDouble() ? QString::number(value.toDouble()) : value.toString());
    }
    return out;
}

inline int rowCount(const QJsonObject &book)
{
    return int(book.value(QStringLiteral("rows")).toArray().size());
}

} // namespace readback
