#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QPainter;
class QPrinter;

namespace report {

// How a text, picture or shape looks. Lengths in mm, font sizes in points.
struct Style
{
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill;                    // invalid: nothing painted
    QList<QColor> gradient;         // left to right, painted instead of fill when set
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    Qt::Edges frame;                // sides with a line
    QColor frameColor = Qt::black;
    double frameWidth = 0.2;
    bool wordWrap = true;
    QMarginsF padding{0.5, 0.3, 0.5, 0.3};

    QFont font() const;
};

// One thing on a page, where it is printed.
struct PreparedItem
{
    enum class Kind { Text, Picture, Shape };

    Kind kind = Kind::Text;
    QString name;                   // the template object it came from
    QRectF rect;                    // mm from the paper's top left corner
    Style style;
    QStringList lines;              // text: the lines as broken to fit the width
    double lineHeight = 0;          // text: mm from one line to the next
    QImage image;                   // picture
};

struct PreparedPage
{
    QList<PreparedItem> items;      // in printing order: page header, body, page footer
};

// A report laid out on pages, ready to be painted any number of times.
class PreparedReport
{
public:
    QString title;
    QSizeF paperSize{210, 297};     // mm
    QList<PreparedPage> pages;
    QVariantMap variables;          // the report variables as the preparation left them

    int pageCount() const { return int(pages.size()); }

    // Text of each text item of a page, in printing order (lines joined by "\n").
    QStringList texts(int page) const;
    // The item printed from the named object on a page, nullptr when there is none; the items
    // of an object that prints once per row are all returned by itemsNamed().
    const PreparedItem *item(int page, const QString &name) const;
    QList<const PreparedItem *> itemsNamed(int page, const QString &name) const;

    // Paints one page with the paper's top left at the painter's origin, at the size the
    // painter's device gives a millimetre (its logical resolution); scale the painter to zoom.
    void paint(QPainter &painter, int page) const;
    // One page as a picture at `dpi` dots per inch, on white.
    QImage pageImage(int page, double dpi) const;

    // Writes every page into a PDF file (throws report::Error when it cannot be written).
    void writePdf(const QString &path) const;
    // Sends every page to a printer already set up; false when the printer refused to start.
    bool print(QPrinter &printer) const;
};

// Lines of `text` broken to fit `width` mm in `font` ("\n" always breaks); `lineHeight`
// receives the distance from one line to the next, in mm.
QStringList breakLines(const QString &text, const QFont &font, double width, bool wrap,
                       double *lineHeight);

} // namespace report
