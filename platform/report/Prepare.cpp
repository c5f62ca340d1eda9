// Laying a template out on pages: the bands in their order, filled from the bound datasets.

#include "Format.h"
#include "Report.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace report {

namespace {

// Stands for the number of pages until the last page is known.
const QString totalPagesMark = QStringLiteral("\uE000");

constexpr double epsilon = 1e-6;   // mm
// A band taller than a page starts on the current page only with this much room left (mm).
constexpr double leastRoomToSplit = 15;

struct Source
{
    QString name;
    std::shared_ptr<const Dataset> rows;
    QHash<QString, int> fields; // lower-case name -> column
    int rowCount = 0;
    int cursor = 0;

    QVariant value(const QString &field) const
    {
        return rows->value(cursor, fields.value(field.toLower(), -1));
    }
};

struct LaidBand
{
    QList<PreparedItem> items; // rects relative to the band's top left
    double height = 0;
};

bool overlapsHorizontally(const QRectF &a, const QRectF &b)
{
    return qMin(a.right(), b.right()) - qMax(a.left(), b.left()) > epsilon;
}

// An amount never gets smaller than this to fit its cell (points); nor its caption (a currency),
// which is still read at arm's length at this size.
constexpr double smallestFont = 4;
constexpr double smallestCaption = 6.5;

// A font size a quarter of a point at least smaller than `size`, and in proportion to what is too
// wide (`widest` against `width`).
double smallerSize(double size, double widest, double width, double floor)
{
    double next = size - 0.25;
    if (widest > width)
        next = qMin(next, std::floor(size * width / widest * 4) / 4);
    return qMax(floor, next);
}

// A number's caption set under its amount: its lines at one size, and the leading above each
// that keeps its letters clear of the line above (the first line's, of the amount).
struct Caption
{
    double size = 0;
    BrokenText lines;
    QList<double> leading;
    double height = 0;      // mm: the lines with their leading
};

// `caption` at `size` under `amount`, on one line (Wrap::None) or broken between its words; the
// leading is measured only when the lines fit `width`.
Caption captionAt(const QString &caption, Style style, double size, const QString &amount, const QFont &amountFont,
                  double width, Wrap wrap)
{
    style.fontSize = size;
    const QFont font = style.font();
    Caption c;
    c.size = size;
    c.lines = breakLines(caption, font, width, wrap);
    if (c.lines.widest > width + epsilon)
        return c;
    const QString *above = &amount;
    const QFont *aboveFont = &amountFont;
    for (const QString &line : std::as_const(c.lines.lines)) {
        c.leading << leadingBetween(*above, *aboveFont, line, font);
        c.height += c.leading.last() + c.lines.lineHeight;
        above = &line;
        aboveFont = &font;
    }
    return c;
}

// The caption of a number's cell under its amount (its line `amountLine` mm high): on one line at
// the largest size from the amount's down to 6.5 pt at which it fits `width` and, with the amount,
// `height`; else broken between its words at the largest size at which its lines fit both; else
// at 6.5 pt between its words (its row grows as little as it can), a word still too wide smaller.
// `wider` receives how much wider the cell would have to be to hold it on one line at 6.5 pt
// within its height: 0 when it fits as it is, or when no width would do.
Caption captionUnder(const QString &caption, const Style &style, double amountSize, const QString &amount,
                     const QFont &amountFont, double amountLine, double width, double height, double *wider)
{
    const double floor = qMin(amountSize, smallestCaption);
    *wider = 0;
    auto fits = [&](const Caption &c) {
        return c.lines.widest <= width + epsilon && amountLine + c.height <= height + epsilon;
    };
    for (double size = amountSize; size >= floor - epsilon; size -= 0.25) {
        const Caption c = captionAt(caption, style, size, amount, amountFont, width, Wrap::None);
        if (fits(c))
            return c;
    }
    const Caption wide = captionAt(caption, style, floor, amount, amountFont, 1e6, Wrap::None);
    if (amountLine + wide.height <= height + epsilon)
        *wider = qMax(0.0, wide.lines.widest - width);
    for (double size = amountSize; size >= floor - epsilon; size -= 0.25) {
        const Caption c = captionAt(caption, style, size, amount, amountFont, width, Wrap::Words);
        if (fits(c))
            return c;
    }
    Caption c = captionAt(caption, style, floor, amount, amountFont, width, Wrap::Words);
    while (c.lines.widest > width + epsilon && c.size > smallestFont)
        c = captionAt(caption, style, smallerSize(c.size, c.lines.widest, width, smallestFont), amount, amountFont,
                      width, Wrap::Words);
    return c;
}

// A number's cell: the amount (its first word) at the size of its table, smaller only when it alone
// is wider than the cell; the words after it (a currency) are its caption: on the amount's line
// when both fit, else on the lines under it as captionUnder() sets them, each line at its own
// font's spacing and with the leading that keeps its letters clear of the line above, so the row
// keeps the height its layout gives it. A cell that cannot grow gets smaller as a whole until its
// lines fit. `wider`: as captionUnder() says (0 when the caption goes beside the amount).
void setNumber(PreparedItem &item, const ReportObject &o, const QString &text, double width, double *wider)
{
    const Style &style = o.style;
    const double height = o.geometry.height() - style.padding.top() - style.padding.bottom();
    const QString value = text.trimmed();
    qsizetype cut = 0;
    while (cut < value.size() && !value.at(cut).isSpace())
        ++cut;
    const QString amount = value.left(cut);
    const QString caption = value.mid(cut).trimmed();
    Style sized = style;
    auto font = [&](double size) {
        sized.fontSize = size;
        return sized.font();
    };
    double size = style.fontSize;
    for (;;) {
        BrokenText line = breakLines(amount, font(size), width, Wrap::None);
        while (line.widest > width + epsilon && size > smallestFont) {
            size = smallerSize(size, line.widest, width, smallestFont);
            line = breakLines(amount, font(size), width, Wrap::None);
        }
        item.style.fontSize = size;
        item.lineHeight = line.lineHeight;
        item.lines = {amount};
        item.wordGoesOn = {false};
        item.lineSizes.clear();
        item.lineLeading.clear();
        *wider = 0;
        if (!caption.isEmpty() && breakLines(value, font(size), width, Wrap::None).widest <= width + epsilon) {
            item.lines = {value};
        } else if (!caption.isEmpty()) {
            const Caption under = captionUnder(caption, style, size, amount, font(size), line.lineHeight, width, height,
                                               wider);
            item.lines << under.lines.lines;
            item.wordGoesOn << under.lines.wordGoesOn;
            item.lineLeading = QList<double>{0} + under.leading;
            if (under.size != size) {
                item.lineSizes = {size};
                for (qsizetype i = 0; i < under.lines.lines.size(); ++i)
                    item.lineSizes << under.size;
            }
        }
        if (o.grow || item.textHeight() <= height + epsilon || size <= smallestFont)
            return;
        size = smallerSize(size, 0, 0, smallestFont);
    }
}

// The text of an object broken into the lines of its cell. `wider`: for a number's cell, how much
// wider it would have to be to hold its caption on one line (setNumber()); else 0.
void breakText(PreparedItem &item, const ReportObject &o, const QString &text, double *wider)
{
    const Style &style = o.style;
    const double width = o.geometry.width() - style.padding.left() - style.padding.right();
    *wider = 0;
    if (o.shrink) {
        setNumber(item, o, text, width, wider);
        return;
    }
    const BrokenText broken = breakLines(text, style.font(), width, style.wordWrap ? Wrap::Text : Wrap::None);
    item.lines = broken.lines;
    item.wordGoesOn = broken.wordGoesOn;
    item.lineHeight = broken.lineHeight;
}

// How wide the widest line of a text item is, in mm.
double widestLine(const PreparedItem &item)
{
    double widest = 0;
    for (int i = 0; i < item.lines.size(); ++i) {
        Style style = item.style;
        style.fontSize = item.fontSize(i);
        widest = qMax(widest, breakLines(item.lines.at(i), style.font(), 1e6, Wrap::None).widest);
    }
    return widest;
}

// A band cut `at` mm below its top: what lies above goes on this page, the rest on the next one.
// A text the cut crosses keeps the lines that fit above it (at least one when `progress` is
// asked: a page that holds nothing else) and goes on with the others at the top of its cell;
// the cells the cut crosses end level on both sides, so a row of framed cells stays a row.
std::pair<LaidBand, LaidBand> splitBand(const LaidBand &laid, double at, bool progress)
{
    LaidBand first;
    LaidBand rest;
    first.height = at;
    QList<int> cut;
    for (const PreparedItem &item : laid.items) {
        const QRectF r = item.rect;
        if (r.bottom() <= at + epsilon) {
            first.items << item;
            continue;
        }
        if (r.top() >= at - epsilon) {
            rest.items << item;
            rest.items.last().rect.translate(0, -at);
            continue;
        }
        PreparedItem upper = item;
        PreparedItem lower = item;
        upper.rect.setBottom(at);
        lower.rect = QRectF(r.left(), 0, r.width(), r.bottom() - at);
        if (item.kind == PreparedItem::Kind::Text && !item.lines.isEmpty()) {
            const Style &s = item.style;
            const double room = at - r.top() - s.padding.top() - s.padding.bottom();
            int fitting = 0;
            for (double used = 0; fitting < item.lines.size()
                                  && used + item.leading(fitting) + item.lineBox(fitting) <= room + epsilon; ++fitting)
                used += item.leading(fitting) + item.lineBox(fitting);
            const int keep = qBound(progress ? 1 : 0, fitting, int(item.lines.size()));
            upper.lines = item.lines.mid(0, keep);
            lower.lines = item.lines.mid(keep);
            upper.wordGoesOn = item.wordGoesOn.mid(0, keep);
            lower.wordGoesOn = item.wordGoesOn.mid(keep);
            if (!item.lineSizes.isEmpty()) {
                upper.lineSizes = item.lineSizes.mid(0, keep);
                lower.lineSizes = item.lineSizes.mid(keep);
            }
            if (!item.lineLeading.isEmpty()) {
                upper.lineLeading = item.lineLeading.mid(0, keep);
                lower.lineLeading = item.lineLeading.mid(keep);
                if (!lower.lineLeading.isEmpty())
                    lower.lineLeading[0] = 0; // at the top of its cell: no line above it
            }
            lower.rect.setHeight(lower.lines.isEmpty() ? 0 : s.padding.top() + s.padding.bottom() + lower.textHeight());
            if (!lower.lines.isEmpty()) {
                upper.style.alignment = (upper.style.alignment & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
                lower.style.alignment = upper.style.alignment;
            }
        } else if (item.kind == PreparedItem::Kind::Picture) {
            lower.image = QImage(); // drawn once, above the cut
        }
        first.items << upper;
        rest.items << lower;
        cut << int(rest.items.size()) - 1;
    }
    for (const PreparedItem &item : std::as_const(rest.items))
        rest.height = qMax(rest.height, item.rect.bottom());
    for (int i : std::as_const(cut))
        rest.items[i].rect.setBottom(rest.height);
    return {first, rest};
}

// Whether a laid band prints some text.
bool holdsText(const LaidBand &laid)
{
    for (const PreparedItem &item : laid.items) {
        if (item.kind == PreparedItem::Kind::Text && !item.lines.join(QString()).isEmpty())
            return true;
    }
    return false;
}

// The height, from the band's bottom, of the last `count` lines of its tallest text.
double lastLines(const LaidBand &laid, int count)
{
    double height = 0;
    for (const PreparedItem &item : laid.items) {
        if (item.kind != PreparedItem::Kind::Text || item.lines.size() <= count)
            continue;
        double lines = item.style.padding.bottom();
        for (int i = int(item.lines.size()) - count; i < item.lines.size(); ++i)
            lines += item.leading(i) + item.lineBox(i);
        height = qMax(height, laid.height - item.rect.bottom() + lines);
    }
    return height;
}

// A picture's bytes decoded once: a logo printed on every page, and in every document of its
// profile, is one image (so a PDF holds it once).
QImage decodedPicture(const QByteArray &bytes)
{
    static QHash<QByteArray, QImage> decoded;
    if (bytes.isEmpty())
        return {};
    const auto found = decoded.constFind(bytes);
    if (found != decoded.cend())
        return *found;
    if (decoded.size() >= 16)
        decoded.clear();
    const QImage image = QImage::fromData(bytes);
    decoded.insert(bytes, image);
    return image;
}

class Builder
{
public:
    explicit Builder(const Report &report) : m_report(report) {}
    PreparedReport run();

private:
    [[noreturn]] void fail(const QString &what) const;
    const Band *bandNamed(const QString &name) const;
    Source &source(const QString &name, const QString &forBand);
    Source *findSource(const QString &name);

    QVariant evaluate(const QString &expression, const QString &context, const QString &objectName);
    QString fillText(const QString &text, const QString &format, const QString &context,
                     const QString &objectName);
    double sum(const QString &expression, const QString &bandName, const QString &objectName);

    LaidBand layout(const Band &band, const QString &context);
    const Band *visibleBand(const QString &name) const;
    void place(const Band &band, const QString &context, bool withTail = false);
    void put(const LaidBand &laid);
    int recordEnd(const Band &band, Source &s, const QList<int> &rows, int from);
    double keptHeight(int from);
    void keepTogether(int from);
    void printData(const Band &band, const QList<int> &rows, bool beforeTail);
    void startPage();
    void endPage();
    void newPage();

    const Report &m_report;
    PreparedReport m_out;
    std::vector<std::unique_ptr<Source>> m_sources; // stable addresses: bands keep references
    QVariantMap m_variables; // lower-case names
    QHash<QString, QList<QPair<QString, int>>> m_printed; // band (lower-case) -> (dataset, row)
    const Band *m_header = nullptr;
    const Band *m_footer = nullptr;
    const Band *m_summary = nullptr;
    QList<const Band *> m_masters;  // the top-level data bands, in their order
    int m_tailFrom = 0;             // the first of the bands kept with the summary at the end
    LaidBand m_footerLaid;
    double m_y = 0;           // mm from the top of the printable area
    double m_bodyTop = 0;     // where the body of the current page starts
    double m_bottom = 0;      // where the body of the current page ends
    bool m_pageHasBody = false;
    QHash<const Band *, int> m_headerPage; // header band -> the page it was last printed on
    bool m_usesTotalPages = false;
};

void Builder::fail(const QString &what) const
{
    const QString name = m_report.title.isEmpty() ? QStringLiteral("sans titre") : m_report.title;
    throw Error(QStringLiteral("Le document « %1 » ne peut pas être imprimé : %2. Son modèle d'impression ne "
                               "correspond pas aux données : réinstallez le programme ou faites corriger le modèle.")
                    .arg(name, what));
}

const Band *Builder::bandNamed(const QString &name) const
{
    return name.isEmpty() ? nullptr : m_report.band(name);
}

Source *Builder::findSource(const QString &name)
{
    for (const auto &s : m_sources) {
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    }
    std::shared_ptr<const Dataset> rows = m_report.dataset(name);
    if (!rows)
        return nullptr;
    auto s = std::make_unique<Source>();
    s->name = name;
    s->rows = rows;
    const QStringList names = rows->fieldNames();
    for (int i = 0; i < names.size(); ++i) {
        if (!s->fields.contains(names.at(i).toLower()))
            s->fields.insert(names.at(i).toLower(), i);
    }
    s->rowCount = rows->rowCount();
    m_sources.push_back(std::move(s));
    return m_sources.back().get();
}

Source &Builder::source(const QString &name, const QString &forBand)
{
    Source *s = findSource(name);
    if (!s)
        fail(QStringLiteral("le jeu de données « %1 » de la bande « %2 » n'est pas fourni").arg(name, forBand));
    return *s;
}

QVariant Builder::evaluate(const QString &expression, const QString &context, const QString &objectName)
{
    const QString e = expression.trimmed();
    static const QRegularExpression sumCall(QStringLiteral("^sum\\s*\\((.+),\\s*([A-Za-z_][\\w]*)\\s*\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (e.startsWith(QLatin1String("sum"), Qt::CaseInsensitive)) {
        const QRegularExpressionMatch m = sumCall.match(e);
        if (m.hasMatch())
            return sum(m.captured(1), m.captured(2), objectName);
    }
    if (e.compare(QLatin1String("Page"), Qt::CaseInsensitive) == 0)
        return m_out.pageCount();
    if (e.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0) {
        m_usesTotalPages = true;
        return totalPagesMark;
    }
    if (m_variables.contains(e.toLower()))
        return m_variables.value(e.toLower());

    const int dot = int(e.indexOf(QLatin1Char('.')));
    if (dot > 0) {
        const QString datasetName = e.left(dot);
        const QString field = e.mid(dot + 1);
        Source *s = findSource(datasetName);
        if (!s)
            fail(QStringLiteral("le jeu de données « %1 » lu par « %2 » n'est pas fourni").arg(datasetName, objectName));
        if (!s->fields.contains(field.toLower()))
            fail(QStringLiteral("le champ « %1 » lu par « %2 » n'existe pas dans « %3 »").arg(field, objectName, datasetName));
        return s->value(field);
    }
    QStringList order;
    if (!context.isEmpty())
        order << context;
    order << m_report.datasets;
    for (const QString &name : std::as_const(order)) {
        Source *s = findSource(name);
        if (s && s->fields.contains(e.toLower()))
            return s->value(e);
    }
    fail(QStringLiteral("« %1 » lu par « %2 » n'est ni un champ ni une variable").arg(e, objectName));
}

double Builder::sum(const QString &expression, const QString &bandName, const QString &objectName)
{
    const Band *band = bandNamed(bandName);
    if (!band)
        fail(QStringLiteral("« %1 » fait la somme d'une bande « %2 » qui n'existe pas").arg(objectName, bandName));
    double total = 0;
    for (const auto &[datasetName, row] : m_printed.value(band->name.toLower())) {
        Source *s = findSource(datasetName);
        const int kept = s->cursor;
        s->cursor = row;
        bool ok = false;
        QString text = evaluate(expression, datasetName, objectName).toString().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const double value = text.toDouble(&ok);
        s->cursor = kept;
        if (ok)
            total += value;
    }
    return total;
}

QString Builder::fillText(const QString &text, const QString &format, const QString &context,
                          const QString &objectName)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(QLatin1Char('['), i));
        const int close = open < 0 ? -1 : int(text.indexOf(QLatin1Char(']'), open + 1));
        if (open < 0 || close < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const QVariant value = evaluate(text.mid(open + 1, close - open - 1), context, objectName);
        out += formatValue(value, format, m_report.locale);
        i = close + 1;
    }
    return out;
}

LaidBand Builder::layout(const Band &band, const QString &context)
{
    LaidBand laid;
    laid.height = band.height;
    QList<const ReportObject *> shown;
    QStringList texts;      // per shown object, its text filled
    QList<double> wider;    // per shown object, the room its caption asks for (setNumber())
    for (const ReportObject &o : band.objects) {
        if (!o.visible)
            continue;
        shown << &o;
        texts << QString();
        wider << 0.0;
        PreparedItem item;
        item.name = o.name;
        item.rect = o.geometry;
        item.style = o.style;
        switch (o.kind) {
        case ReportObject::Kind::Text: {
            item.kind = PreparedItem::Kind::Text;
            texts.last() = fillText(o.text, o.format, context, o.name);
            breakText(item, o, texts.last(), &wider.last());
            break;
        }
        case ReportObject::Kind::Picture: {
            item.kind = PreparedItem::Kind::Picture;
            const QVariant data = evaluate(o.field, context, o.name);
            if (data.typeId() == QMetaType::QImage)
                item.image = data.value<QImage>();
            else
                item.image = decodedPicture(data.toByteArray());
            break;
        }
        case ReportObject::Kind::Shape:
            item.kind = PreparedItem::Kind::Shape;
            break;
        }
        laid.items.append(item);
    }
    auto indexOf = [&](const QString &name) {
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i)->name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    // A number's cell whose caption does not fit it on one line takes the room it needs from the
    // text on its left, as far as that text's own lines leave it: a currency widens every totals
    // row alike, so they stay one column, at the height their layout gives them. The cells of a
    // band widen together or not at all (the rows of one band stay one column).
    QList<std::pair<int, double>> widenings; // (cell, mm taken from the text on its left)
    bool roomForAll = true;
    for (int i = 0; i < shown.size(); ++i) {
        const int j = shown.at(i)->widenInto.isEmpty() ? -1 : indexOf(shown.at(i)->widenInto);
        if (wider.at(i) <= 0 || j < 0)
            continue;
        const PreparedItem &neighbour = laid.items.at(j);
        const double room = neighbour.rect.width() - neighbour.style.padding.left() - neighbour.style.padding.right()
            - widestLine(neighbour);
        const double take = std::ceil((wider.at(i) + 0.05) * 10) / 10; // mm, the same in every row
        roomForAll = roomForAll && take <= room + epsilon;
        widenings.append({i, take});
    }
    for (const auto &[i, take] : roomForAll ? widenings : QList<std::pair<int, double>>()) {
        ReportObject widened = *shown.at(i);
        widened.geometry.setLeft(widened.geometry.left() - take);
        laid.items[i].rect.setLeft(widened.geometry.left());
        breakText(laid.items[i], widened, texts.at(i), &wider[i]);
        laid.items[indexOf(widened.widenInto)].rect.adjust(0, 0, -take, 0);
    }
    for (int i = 0; i < shown.size(); ++i) {
        PreparedItem &item = laid.items[i];
        if (item.kind != PreparedItem::Kind::Text || !shown.at(i)->grow)
            continue;
        const double needed = item.textHeight() + item.style.padding.top() + item.style.padding.bottom();
        if (needed > item.rect.height())
            item.rect.setHeight(needed);
        laid.height = qMax(laid.height, item.rect.bottom());
    }
    // A stretching cell with something below it in the band is a row of its own: it ends level
    // with the tallest cell that starts level with it (a caption beside a value that grew), and
    // pushes down what is under it as that cell does.
    QList<bool> hasBelow(shown.size(), false);
    for (int i = 0; i < shown.size(); ++i) {
        for (const ReportObject *other : std::as_const(shown)) {
            hasBelow[i] = hasBelow.at(i)
                || (other != shown.at(i) && other->geometry.top() >= shown.at(i)->geometry.bottom() - epsilon);
        }
        if (!shown.at(i)->stretch || !hasBelow.at(i))
            continue;
        double bottom = laid.items.at(i).rect.bottom();
        for (int j = 0; j < shown.size(); ++j) {
            if (std::abs(shown.at(j)->geometry.top() - shown.at(i)->geometry.top()) < epsilon)
                bottom = qMax(bottom, laid.items.at(j).rect.bottom());
        }
        laid.items[i].rect.setBottom(bottom);
    }
    // What lies wholly below a cell that grew, under its width, moves down as much, and so on
    // down, so that a column stays a column (the address under a client name that wraps) while
    // the other side of the page stays where it is. An object that shifts with another is
    // ordered right after it and moves at least as much.
    QList<int> leader(shown.size(), -1);
    for (int i = 0; i < shown.size(); ++i) {
        if (!shown.at(i)->shiftWith.isEmpty())
            leader[i] = indexOf(shown.at(i)->shiftWith);
    }
    auto orderTop = [&](int i) { return shown.at(leader.at(i) >= 0 ? leader.at(i) : i)->geometry.top(); };
    QList<int> byTop(shown.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        if (orderTop(a) != orderTop(b))
            return orderTop(a) < orderTop(b);
        return leader.at(a) < 0 && leader.at(b) >= 0; // a leader before its followers
    });
    QList<double> shifts(shown.size(), 0.0);
    for (int k = 0; k < byTop.size(); ++k) {
        const int o = byTop.at(k);
        const QRectF r = shown.at(o)->geometry;
        for (int m = 0; m < k; ++m) {
            const int p = byTop.at(m);
            const QRectF above = shown.at(p)->geometry;
            const double growth = laid.items.at(p).rect.height() - above.height();
            const double pushed = shifts.at(p) + qMax(growth, 0.0);
            if (pushed > epsilon && r.top() >= above.bottom() - epsilon && overlapsHorizontally(r, above))
                shifts[o] = qMax(shifts.at(o), pushed);
        }
        if (leader.at(o) >= 0)
            shifts[o] = qMax(shifts.at(o), shifts.at(leader.at(o)));
    }
    for (int i = 0; i < laid.items.size(); ++i) {
        if (shifts.at(i) > 0) {
            laid.items[i].rect.translate(0, shifts.at(i));
            laid.height = qMax(laid.height, laid.items.at(i).rect.bottom());
        }
    }
    for (int i = 0; i < laid.items.size(); ++i) {
        PreparedItem &item = laid.items[i];
        if (shown.at(i)->stretch && !hasBelow.at(i) && laid.height > item.rect.bottom())
            item.rect.setBottom(laid.height);
    }
    return laid;
}

void Builder::startPage()
{
    m_out.pages.append(PreparedPage());
    m_y = 0;
    m_pageHasBody = false;
    const QMarginsF &margins = m_report.page.margins;
    if (m_header && m_header->visible) {
        const LaidBand laid = layout(*m_header, m_header->dataset);
        for (PreparedItem item : laid.items) {
            item.rect.translate(margins.left(), margins.top());
            m_out.pages.last().items.append(item);
        }
        m_y = laid.height;
    }
    m_bodyTop = m_y;
    m_footerLaid = LaidBand();
    if (m_footer && m_footer->visible)
        m_footerLaid = layout(*m_footer, m_footer->dataset);
    m_bottom = m_report.page.printableHeight() - m_footerLaid.height;
    m_out.pages.last().body = QRectF(margins.left(), margins.top() + m_bodyTop, m_report.page.printableWidth(),
                                     qMax(0.0, m_bottom - m_bodyTop));
}

void Builder::endPage()
{
    const QMarginsF &margins = m_report.page.margins;
    for (PreparedItem item : std::as_const(m_footerLaid.items)) {
        item.rect.translate(margins.left(), margins.top() + m_bottom);
        m_out.pages.last().items.append(item);
    }
}

void Builder::newPage()
{
    endPage();
    startPage();
}

const Band *Builder::visibleBand(const QString &name) const
{
    const Band *band = bandNamed(name);
    return band && band->visible ? band : nullptr;
}

void Builder::put(const LaidBand &laid)
{
    const QMarginsF &margins = m_report.page.margins;
    for (PreparedItem item : laid.items) {
        item.rect.translate(margins.left(), margins.top() + m_y);
        m_out.pages.last().items.append(item);
    }
    m_y += laid.height;
    m_pageHasBody = m_pageHasBody || laid.height > 0;
}

void Builder::place(const Band &band, const QString &context, bool withTail)
{
    if (!band.visible)
        return;
    for (const Accumulation &a : band.beforePrint) {
        QString text = evaluate(a.expression, context, band.name).toString().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        const double add = text.toDouble();
        const QString key = a.variable.toLower();
        m_variables.insert(key, m_variables.value(key).toDouble() + add);
    }
    LaidBand laid = layout(band, context);
    const Band *header = visibleBand(band.header);
    const Band *child = visibleBand(band.child);
    const QString childContext = child && !child->dataset.isEmpty() ? child->dataset : context;

    // The headings, laid out once per page (they may read [Page]); nothing when this page has
    // them already.
    std::optional<LaidBand> headings;
    int headingsPage = -1;
    auto headingsLaid = [&]() -> const LaidBand & {
        if (headingsPage != m_out.pageCount() - 1) {
            headings = layout(*header, header->dataset.isEmpty() ? context : header->dataset);
            headingsPage = m_out.pageCount() - 1;
        }
        return *headings;
    };
    auto headingsDue = [&] { return header && m_headerPage.value(header, -1) != m_out.pageCount() - 1; };
    auto headingsToPlace = [&] { return headingsDue() ? headingsLaid().height : 0.0; };
    auto placeHeadings = [&] {
        if (!headingsDue())
            return;
        put(headingsLaid());
        m_headerPage.insert(header, m_out.pageCount() - 1);
    };

    // A band and its child stay on one page (a line and its running total), under the band's
    // headings when the page has none yet. The child is only measured here: it prints what it
    // reads once its band is printed. The last band before the report's tail (the summary and the
    // bands kept with it) goes with the tail to the next page when the tail does not fit under it:
    // the totals never stand alone on a page.
    const double childHeight = child ? layout(*child, childContext).height : 0;
    const double wholePage = m_bottom - m_bodyTop;
    auto headingsHeight = [&] { return header ? headingsLaid().height : 0.0; };
    const double tail = withTail ? keptHeight(m_tailFrom) : 0;
    const double here = m_y + headingsToPlace() + laid.height + childHeight;
    bool leaveLastLines = false;
    if (m_pageHasBody && here > m_bottom + epsilon) {
        // Taller than a page, it starts here when a few lines fit, and goes on over the next.
        const bool tallerThanPage = headingsHeight() + laid.height > wholePage + epsilon;
        if (!tallerThanPage || m_bottom - m_y - headingsToPlace() < leastRoomToSplit)
            newPage();
    } else if (tail > 0 && here <= m_bottom + epsilon && here + tail > m_bottom + epsilon) {
        if (headingsHeight() + laid.height + childHeight + tail <= wholePage + epsilon)
            newPage();
        else
            leaveLastLines = true; // too tall to go with the tail whole: its last lines go
    }
    for (int guard = 0; guard < 10000; ++guard) {
        const bool over = m_y + headingsToPlace() + laid.height > m_bottom + epsilon;
        if (!over && !leaveLastLines)
            break;
        const bool freshPage = !m_pageHasBody; // holds nothing else: at least a line goes on it
        placeHeadings();
        double cut = m_bottom - m_y;
        if (!over)
            cut = qMin(cut, laid.height - lastLines(laid, 2));
        leaveLastLines = false;
        auto [first, rest] = splitBand(laid, cut, freshPage && over);
        // Its last part goes with the tail: when both would not fit the next page, more of the band
        // goes there, as long as some of its lines stay here.
        const double roomNext = wholePage - headingsHeight();
        for (int tries = 0; tail > 0 && tries < 20 && rest.height <= roomNext + epsilon
                            && rest.height + childHeight + tail > roomNext + epsilon; ++tries) {
            cut -= rest.height + childHeight + tail - roomNext;
            auto [shorter, longer] = splitBand(laid, cut, false);
            if (cut <= epsilon || !holdsText(shorter))
                break;
            first = shorter;
            rest = longer;
        }
        if (!over && (!holdsText(first) || !holdsText(rest)))
            break; // too few lines to leave some: it stays whole, the tail goes on alone
        put(first);
        newPage();
        laid = rest;
    }
    placeHeadings();
    put(laid);
    if (!context.isEmpty()) {
        if (Source *s = findSource(context))
            m_printed[band.name.toLower()].append({s->name, s->cursor});
    }
    if (child)
        place(*child, childContext);
}

// Where the record starting at rows[from] ends: after the run of rows with the same key (a
// single row without a key).
int Builder::recordEnd(const Band &band, Source &s, const QList<int> &rows, int from)
{
    int end = from + 1;
    if (band.key.isEmpty())
        return end;
    auto keyOf = [&](int row) {
        s.cursor = row;
        QVariantList k;
        for (const QString &field : band.key) {
            if (!s.fields.contains(field.toLower()))
                fail(QStringLiteral("la clé « %1 » de « %2 » n'existe pas dans « %3 »").arg(field, band.name, s.name));
            k << s.value(field);
        }
        return k;
    };
    const QVariantList first = keyOf(rows.at(from));
    while (end < rows.size() && keyOf(rows.at(end)) == first)
        ++end;
    return end;
}

// The height of the bands kept with the next one from m_masters[from] on, with the summary after
// the last one (the summary alone when `from` is past them): each record with its headings and
// child, not its details. They are only measured here, and laid out again when placed, after what
// prints before them.
double Builder::keptHeight(int from)
{
    double height = 0;
    bool keptWithNext = true;
    for (int k = from; k < m_masters.size() && keptWithNext; ++k) {
        const Band *master = m_masters.at(k);
        if (!master->visible)
            continue;
        keptWithNext = master->keepWithNext;
        Source &s = source(master->dataset, master->name);
        if (s.rowCount == 0)
            continue;
        const Band *header = visibleBand(master->header);
        const Band *child = visibleBand(master->child);
        const int kept = s.cursor;
        QList<int> rows(s.rowCount);
        std::iota(rows.begin(), rows.end(), 0);
        for (int i = 0; i < rows.size();) {
            const int end = recordEnd(*master, s, rows, i);
            s.cursor = rows.at(i);
            if (header && i == 0 && m_headerPage.value(header, -1) != m_out.pageCount() - 1)
                height += layout(*header, header->dataset.isEmpty() ? s.name : header->dataset).height;
            height += layout(*master, s.name).height;
            if (child)
                height += layout(*child, child->dataset.isEmpty() ? s.name : child->dataset).height;
            i = end;
        }
        s.cursor = kept;
    }
    if (keptWithNext && m_summary && m_summary->visible)
        height += layout(*m_summary, m_summary->dataset).height;
    return height;
}

// Bands kept with the next one, from m_masters[from] on, and the summary after the last one: when
// they do not fit under what is printed but would on a page of their own, a new page starts.
void Builder::keepTogether(int from)
{
    const double height = keptHeight(from);
    if (m_pageHasBody && m_y + height > m_bottom + epsilon && height <= m_bottom - m_bodyTop + epsilon)
        newPage();
}

// The records of a data band and their details; with `beforeTail`, these are the last rows before
// the report's tail, and the last of them goes with it.
void Builder::printData(const Band &band, const QList<int> &rows, bool beforeTail)
{
    if (!band.visible)
        return;
    Source &s = source(band.dataset, band.name);
    const Band *detail = bandNamed(band.detail);
    int i = 0;
    while (i < rows.size()) {
        // One record: a run of rows with the same key (a single row without a key).
        const int end = recordEnd(band, s, rows, i);
        const bool last = beforeTail && end == rows.size();
        s.cursor = rows.at(i);
        QList<int> detailRows;
        if (detail) {
            Source &d = source(detail->dataset, detail->name);
            if (d.name.compare(s.name, Qt::CaseInsensitive) == 0) {
                detailRows = rows.mid(i, end - i);
            } else {
                for (int r = 0; r < d.rowCount; ++r) {
                    bool match = true;
                    for (const auto &[detailField, masterField] : detail->link) {
                        const int kept = d.cursor;
                        d.cursor = r;
                        match = match && d.value(detailField).toString() == s.value(masterField).toString();
                        d.cursor = kept;
                    }
                    if (match)
                        detailRows << r;
                }
            }
        }
        place(band, s.name, last && (!detail || !detail->visible || detailRows.isEmpty()));
        if (detail) {
            printData(*detail, detailRows, last);
            s.cursor = rows.at(end - 1);
        }
        i = end;
    }
}

PreparedReport Builder::run()
{
    m_out.title = m_report.title;
    m_out.paperSize = m_report.page.size;
    for (auto it = m_report.variables.begin(); it != m_report.variables.end(); ++it)
        m_variables.insert(it.key().toLower(), it.value());
    for (const Band &band : m_report.bands) {
        switch (band.kind) {
        case BandKind::PageHeader:
            m_header = &band;
            break;
        case BandKind::PageFooter:
            m_footer = &band;
            break;
        case BandKind::ReportSummary:
            m_summary = &band;
            break;
        case BandKind::MasterData:
            m_masters << &band;
            break;
        case BandKind::DetailData:
        case BandKind::Header:
        case BandKind::Child:
            break;
        }
    }
    // Every dataset a band iterates must be there before anything is laid out.
    for (const Band &band : m_report.bands) {
        if (!band.dataset.isEmpty())
            source(band.dataset, band.name);
    }
    // The report's tail: the summary and the bands kept with it at the end; the last band printed
    // before them is the one that goes with them.
    m_tailFrom = int(m_masters.size());
    for (int i = int(m_masters.size()) - 1; i >= 0; --i) {
        if (!m_masters.at(i)->visible)
            continue;
        if (!m_masters.at(i)->keepWithNext)
            break;
        m_tailFrom = i;
    }
    int beforeTail = -1;
    for (int i = 0; i < m_tailFrom; ++i) {
        if (m_masters.at(i)->visible)
            beforeTail = i;
    }

    startPage();
    bool keptWithPrevious = false;
    for (int i = 0; i < m_masters.size(); ++i) {
        const Band *master = m_masters.at(i);
        if (!master->visible)
            continue;
        if (master->keepWithNext && !keptWithPrevious)
            keepTogether(i);
        keptWithPrevious = master->keepWithNext;
        Source &s = source(master->dataset, master->name);
        QList<int> rows(s.rowCount);
        std::iota(rows.begin(), rows.end(), 0);
        printData(*master, rows, i == beforeTail);
    }
    if (m_summary)
        place(*m_summary, m_summary->dataset);
    endPage();

    if (m_usesTotalPages) {
        const QString total = QString::number(m_out.pageCount());
        for (PreparedPage &page : m_out.pages) {
            for (PreparedItem &item : page.items) {
                for (QString &line : item.lines)
                    line.replace(totalPagesMark, total);
            }
        }
    }
    for (auto it = m_variables.begin(); it != m_variables.end(); ++it) {
        QString name = it.key();
        for (auto v = m_report.variables.begin(); v != m_report.variables.end(); ++v) {
            if (v.key().toLower() == it.key())
                name = v.key();
        }
        m_out.variables.insert(name, it.value());
    }
    return m_out;
}

} // namespace

PreparedReport Report::prepare() const
{
    return Builder(*this).run();
}

} // namespace report
