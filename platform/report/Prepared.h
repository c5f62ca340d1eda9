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

class QPaintDevice;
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
    double lineHeight = 0;          // text: mm from one line to the next, at the style's size
    QList<double> lineSizes;        // text: per line, its font size in points, when a line is
                                    // set smaller than the style's (a currency under its
                                    // amount); empty: every line at the style's size
    QList<double> lineLeading;      // text: per line, the space left above it in mm, beyond
                                    // the line spacing, so that its letters keep clear of the
                                    // line above (an accent under a comma); empty: none
    QList<bool> wordGoesOn;         // text: per line, true when it ends inside a word the next
                                    // line goes on with (read back without a space between)
    QImage image;                   // picture

    // Text: the font size of a line, in points, and the height of its box, in mm: each line is
    // set at its own font's line spacing, so a smaller line takes less room; the leading above
    // it, in mm.
    double fontSize(int line) const;
    double lineBox(int line) const;
    double leading(int line) const;
    // Text: the height of all its lines with their leading, in mm.
    double textHeight() const;
};

struct PreparedPage
{
    QList<PreparedItem> items;      // in printing order: page header, body, page footer
    QRectF body;                    // mm: between the page header and the page footer
};

// A text found on a page: the page and the rect of the letters, in mm from the paper's corner;
// a text broken over several lines of its cell has one rect per line, `rect` the first.
struct TextMatch
{
    int page = 0;
    QRectF rect;
    QList<QRectF> pieces;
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
    // The page as a reader reads it: rows from top to bottom, the cells of a row from left to
    // right separated by tabs, the lines of a cell joined as they were written: by a space where
    // they broke at a space, without one where a word goes on.
    QString pageText(int page) const;
    // Every place where `text` is printed, page by page and in reading order within a line;
    // letter case and accents do not count ("societe" finds "Société"). A text is found across
    // the lines of one printed text, read as pageText() joins them. The rects are those of the
    // letters as painted on `device` (a screen sets its letters a little apart from a printer),
    // by default as laid out.
    QList<TextMatch> find(const QString &text, const QPaintDevice *device = nullptr) const;
    // The item printed from the named object on a page, nullptr when there is none; the items
    // of an object that prints once per row are all returned by itemsNamed().
    const PreparedItem *item(int page, const QString &name) const;
    QList<const PreparedItem *> itemsNamed(int page, const QString &name) const;

    // Paints one page with the paper's top left at the painter's origin, at the size the
    // painter's device gives a millimetre (its logical resolution); scale the painter to zoom.
    void paint(QPainter &painter, int page) const;
    // One page as a picture at `dpi` dots per inch, on white.
    QImage pageImage(int page, double dpi) const;

    // The files below are written beside their target under a temporary name, then put in its
    // place in one rename once complete: a failure part-way leaves the file that was there as it
    // was. They throw report::Error, with a French message, when a file cannot be written.
    // Every page into a PDF file.
    void writePdf(const QString &path) const;
    // Every page as a PNG image at `dpi`: "<path>" for one page, else "<name>-1.png",
    // "<name>-2.png" ... beside it. Returns the files written.
    QStringList writePageImages(const QString &path, double dpi = 200) const;
    // The text of every page (pageText()), pages separated by a form feed, in UTF-8.
    void writeText(const QString &path) const;

    // Sends every page to a printer. By default the printer takes the report's paper; with
    // `printerPaper` the paper the printer was set up with stays (a page-setup dialog), and each
    // page is printed on it centred, at its real size, made smaller only as much as it must to
    // fit a smaller paper, never larger. False when the printer refused to start or to finish.
    bool print(QPrinter &printer, bool printerPaper = false) const;
};

// Where the lines of a text may break.
enum class Wrap {
    None,   // nowhere: a line per paragraph
    Words,  // between words only: a word wider than the width stays whole (an amount, a currency)
    Text,   // where a reader expects (LineBreaking.cpp holds the rules)
};

// A text broken into lines.
struct BrokenText
{
    QStringList lines;
    QList<bool> wordGoesOn;     // per line: it ends inside a word the next line goes on with
    double lineHeight = 0;      // mm from one line to the next
    double widest = 0;          // mm: the widest line
};

// `text` broken into lines of `width` mm at most in `font`; "\n" always breaks. With Wrap::Text a
// line ends at the last place that fits where a reader allows a break: at a space, after a hyphen
// of any word, never between the digit groups of a number ("0550 12 34 56"), a number and a unit
// or sign that follows numbers ("250 kVA", "9 h", "60 x 60"; a table in LineBreaking.cpp: any
// other word after a number is a word) nor inside an e-mail or web address, unless that alone is
// wider than the width: an address then breaks after its "@" first; a word breaks between two
// letters only where its line offers no other place; after ", ", " / " or " – " rather than at a
// later place when it costs nothing. Time and work grow with the length of the text, not its square.
BrokenText breakLines(const QString &text, const QFont &font, double width, Wrap wrap = Wrap::Text);

// The leading to leave, in mm, between a line `above` set in `aboveFont` and a line `below` set in
// `belowFont` right under it, each in a box of its font's line spacing, so that their letters as
// drawn stay at least a fifth of a millimetre apart: 0 where the fonts' spacing does it already.
double leadingBetween(const QString &above, const QFont &aboveFont, const QString &below, const QFont &belowFont);

// Whether an item's text lies inside its frame, padding left aside: every line as wide as the
// frame at most, all lines as tall. Pictures and shapes always fit. What does not fit is cut
// at the frame's edges when painted.
bool textFits(const PreparedItem &item);

} // namespace report
