#pragma once

// A banded report engine: templates read from data files, filled from datasets bound by name,
// laid out on pages and painted through QPainter (preview, printer, PDF).
//
// Using a template (what a document view does):
//
//     report::Report r = report::Report::load(QStringLiteral("invoice-print"));  // reports/invoice-print.json
//     r.setDataset(QStringLiteral("frxDBDataset2"), *TDM.imp_facture);           // an open db::Query
//     r.setDataset(QStringLiteral("frxDBDataset4"), *TDM.Facture);
//     if (report::Band *b = r.band(QStringLiteral("MasterData2")); b && b->object(QStringLiteral("Memo61")))
//         b->visible = stamp != 0;                                               // before prepare()
//     const report::PreparedReport pages = r.prepare();
//     preview->setReport(pages);                  // report::PreviewWidget, embedded in a page
//     report::PreviewWindow::showReport(pages);   // its own window: zoom, pages, print, PDF
//     pages.writePdf(path);                       // text stays text, fonts embedded
//
// Queries are read when prepare() runs (the rows their filter lets through); bind them again
// only when the query object changes. Every failure throws report::Error.
//
// The template file (JSON, one object):
//
//   "base"       name of another template in the same folder to start from (optional): the
//                keys below replace the base's, except "styles", merged style by style, and
//                "bands", each replacing the base's band of the same name or coming after them;
//   "override"   { "<band or object name>": { properties merged into it } }
//   "add"        { "<band name>": [ objects appended to it ] }
//   "remove"     [ "<band or object name>", ... ]
//   "title"      the document's name (window title, PDF title)
//   "page"       { "width": 210, "height": 290, "margins": [left, top, right, bottom] } in mm
//   "locale"     "fr_FR": decimal separator, month and day names of the formats
//   "fonts"      { "files": [font files to load, absolute or beside the template],
//                  "substitutes": { "Family": ["first choice", "second choice"] } } for families
//                  the machine lacks
//   "datasets"   names the template reads, in the order a plain [field] is looked up
//   "variables"  { "Name": initial value }: set again at every preparation
//   "styles"     { "name": { style properties, "base": "another style" } }
//   "bands"      [ band, ... ]
//
// Band: "name", "kind" (pageHeader, pageFooter, masterData, detailData, header, child,
// reportSummary), "height" (mm, the least it takes), "visible", "objects": [object, ...], and
//   masterData  "dataset": prints once per row, or once per run of rows with the same "key"
//               fields; "detail": the name of its detailData band;
//               "keepWithNext": true keeps it on the page of the next top-level band that
//               prints (of the report summary after the last one); a run of such bands moves
//               to a new page together when it does not fit under what is printed (counting
//               each record with its headings and child band, not its details)
//   detailData  "dataset": prints once per row of the master's record: the rows of its run when
//               both read the same dataset, else the rows whose "link" fields
//               ({ "detailField": "masterField" }) equal the master row's, else every row
//   data bands  "header": a band of kind header printed above the band's first row, and again
//               at the top of every further page on which the band prints a row (column
//               headings: a page without a row shows none)
//   any band    "child": a child band printed right after it each time it prints, on the
//               same page;
//               "beforePrint": [{ "variable": "Total", "add": "expression" }] runs before each
//               print (a running total)
// Page header and footer print on every page, the top-level masterData bands in their order
// between them (breaking to a new page when a band does not fit), then the report summary
// once. The summary and the bands kept with it never stand alone on a page: when they do not fit
// under the last band printed before them (the last line), that band goes with them to the next
// page, under its headings; a band too tall to go whole leaves its last lines to go with them. A detail, header or child band that no band names never prints. A band taller than the
// body of a page (between page header and footer) is split: it starts where it is, its growing
// texts go on with their next lines at the top of the next page, and so on.
//
// Object: "name", "type" (text, the default; picture; shape), "x", "y", "w", "h" (mm from the
// band's top left), "visible", "style" (a style's name) and any style property:
//   "font": { "family", "size" (pt), "bold", "italic", "underline" }, "color", "fill",
//   "gradient": [colours from left to right], "align" (left, center, right),
//   "valign" (top, center, bottom), "frame" ("all", "bottom", "none" or a list of sides),
//   "frameColor", "frameWidth" (mm), "wordWrap", "padding": [x, y] (mm)
// text     "text": literal text with [expressions]; "format" (see Format.h) for the values;
//          "grow": grows downwards to hold its text; the objects wholly below it and under
//          its width move down as much (so a column stays a column) and the band grows
//          with them;
//          "stretch": reaches down to the band's bottom as printed, so a row's cells end level;
//          with objects below it in the band, down to the bottom of its row instead (the
//          tallest object that starts level with it), pushing down what is under it;
//          "shrink": a number's cell: the amount (its first word) never breaks and keeps its
//          size unless it alone is wider than the cell; the words after it (a currency) are its
//          caption: on its line when both fit, else whole on the next line, smaller where they
//          must (down to 6.5 pt) to fit the width and, under the amount, the cell's height, each
//          line at its own font's spacing, with the leading that keeps its letters clear of the
//          line above; a caption too wide at 6.5 pt takes room from "widenInto", else breaks
//          between its words (at the largest size whose lines fit the height, else at 6.5 pt).
//          Without "grow", everything gets smaller until the lines fit the height;
//          "widenInto": the name of the text object right on the left of a "shrink" cell, level
//          with it (a totals row's caption): when the cell's caption does not fit it on one line
//          even at 6.5 pt, the cell grows to the left by what it needs, as far as that text's own
//          lines leave room, and that text gets as much narrower: a row keeps its height, and
//          the rows of one currency widen alike
//          Lines break as breakLines() (Prepared.h) says: never between the groups of digits
//          of a number, a number and its unit, nor inside an e-mail or web address that fits a
//          line of its own.
// any      "shiftWith": the name of an object of the same band, higher or level, that this
//          one moves down with (a rule beside a title that the text above pushed down)
// picture  "field": an expression giving the image's bytes (a blob); drawn whole, centred
// shape    a rectangle: fill or gradient and frame
//
// Expressions in brackets: a field "[total_HT]" (the band's dataset first, then the template's
// datasets in order), a qualified field "[lines.total_HT]", a variable "[Total]", "[Page]",
// "[TotalPages]", and "[sum(total_HT, DetailData1)]": the sum of a field over the rows that
// band printed so far. Outside its own bands a dataset stands on the row last printed (its
// first row before that). A name no dataset has is an error.

#include "Dataset.h"
#include "Error.h"
#include "Prepared.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QMarginsF>
#include <QPair>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace db {
class Query;
}

namespace report {

enum class BandKind { PageHeader, PageFooter, MasterData, DetailData, Header, Child, ReportSummary };

struct ReportObject
{
    enum class Kind { Text, Picture, Shape };

    Kind kind = Kind::Text;
    QString name;
    QRectF geometry;        // mm from the band's top left
    Style style;
    QString text;           // text: literal text with [expressions]
    QString format;         // text: display format of its values
    QString field;          // picture: expression giving the image's bytes
    bool grow = false;
    bool stretch = false;
    bool shrink = false;
    QString shiftWith;      // an object of the same band this one moves down with
    QString widenInto;      // a number's cell: the text on its left it takes room from
    bool visible = true;
};

// Before a band prints: variable += the value of expression.
struct Accumulation
{
    QString variable;
    QString expression;
};

struct Band
{
    QString name;
    BandKind kind = BandKind::MasterData;
    double height = 0;      // mm
    QString dataset;
    QString detail;         // name of the detail band (masterData)
    QString child;          // name of the child band
    QString header;         // data bands: name of the header band printed above their rows
    bool keepWithNext = false; // top-level masterData: on the page of the next band
    QStringList key;        // masterData: fields whose run of equal values is one record
    QList<QPair<QString, QString>> link; // detailData: (detail field, master field)
    QList<Accumulation> beforePrint;
    bool visible = true;
    QList<ReportObject> objects;

    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
};

struct PageSetup
{
    QSizeF size{210, 297};          // mm
    QMarginsF margins{10, 10, 10, 10};
    double printableWidth() const { return size.width() - margins.left() - margins.right(); }
    double printableHeight() const { return size.height() - margins.top() - margins.bottom(); }
};

class Report
{
public:
    // --- templates ---------------------------------------------------------------------------
    // "<templateFolder()>/<name>.json".
    static Report load(const QString &name);
    static Report fromFile(const QString &path);
    // `folder` is where "base" templates and relative font files are found.
    static Report fromJson(const QByteArray &json, const QString &folder = QString());
    // Where load() looks: the folder set here, else "reports" beside the executable.
    static void setTemplateFolder(const QString &folder);
    static QString templateFolder();

    QString title;
    PageSetup page;
    QLocale locale{QLocale::French, QLocale::France};
    QStringList datasets;
    QVariantMap variables;
    QList<Band> bands;

    // --- found by name (bands and objects share one set of names) -------------------------
    Band *band(const QString &name);
    const Band *band(const QString &name) const;
    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
    // false when there is no such band or object.
    bool setBandVisible(const QString &name, bool visible);
    bool setObjectVisible(const QString &name, bool visible);

    // --- data ----------------------------------------------------------------------------------
    void setDataset(const QString &name, std::shared_ptr<const Dataset> rows);
    // The rows of an open query, read at prepare(); the query must outlive the report.
    void setDataset(const QString &name, const db::Query &query);
    std::shared_ptr<const Dataset> dataset(const QString &name) const;

    // --- output --------------------------------------------------------------------------------
    // Lays the bands out on pages. Variables start again from their initial values.
    PreparedReport prepare() const;

private:
    QList<QPair<QString, std::shared_ptr<const Dataset>>> m_bound;
};

} // namespace report
