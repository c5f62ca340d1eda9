/*
 * Paints a laid-out report onto any paint device, and from the same layout derives page text,
 * search hits, page images, PDF and text files, and printouts. PreparedReport::paint walks a
 * page's items in printing order, scales each millimetre rect by the device's units per
 * millimetre, and paints the background, then the text or picture, then the frame. A FontCache,
 * made once per painting or search, holds one font and its metrics for each style and size on that
 * device. Text lines are positioned only by placeLines, so search rects line up with painted
 * letters. Every file is written through writeReplacing, which turns a failure into a
 * report::Error.
 */
#include "Prepared.h"

#include "Error.h"
#include "ReferenceDevice.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QVarLengthArray>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <base/FileReplacement.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace report {

namespace {

// Multiplies position and size by `u`, the device units per millimetre: (10, 20, 30, 5) mm at u =
// 4 gives (40, 80, 120, 20).
QRectF scaled(const QRectF &mm, double u)
{
    return QRectF(mm.x() * u, mm.y() * u, mm.width() * u, mm.height() * u);
}

// A gradient wins over the fill. Two or more colours get evenly spaced stops, i / last, so three
// colours sit at 0, 0.5 and 1. One colour fills flat. With no gradient, the fill is painted only
// when it is valid.
void paintBackground(QPainter &p, const Style &style, const QRectF &r)
{
    if (style.gradient.size() >= 2) {
        QLinearGradient gradient(r.topLeft(), r.topRight());
        const int last = int(style.gradient.size()) - 1;
        // `last` is at least 1 in this branch, so the division never divides by zero.
        for (int i = 0; i <= last; ++i)
            gradient.setColorAt(double(i) / last, style.gradient.at(i));
        p.fillRect(r, gradient);
    } else if (style.gradient.size() == 1) {
        p.fillRect(r, style.gradient.first());
    } else if (style.fill.isValid()) {
        p.fillRect(r, style.fill);
    }
}

// Draws only the sides named in style.frame. The pen is frameWidth mm in device units, held at
// zero or above.
void paintFrame(QPainter &p, const Style &style, const QRectF &r, double u)
{
    if (!style.frame)
        return;
    QPen pen(style.frameColor);
    pen.setWidthF(qMax(style.frameWidth * u, 0.0));
    // Square caps carry each line half a pen width past its ends, so two sides drawn separately
    // close their shared corner.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    // With no brush, drawRect strokes only the outline and leaves the cell's content visible.
    p.setBrush(Qt::NoBrush);
    // A cell framed on every side is one rectangle: the same lines, a quarter of the strokes.
    if (style.frame == (Qt::TopEdge | Qt::BottomEdge | Qt::LeftEdge | Qt::RightEdge)) {
        p.drawRect(r);
        return;
    }
    if (style.frame & Qt::TopEdge)
        p.drawLine(r.topLeft(), r.topRight());
    if (style.frame & Qt::BottomEdge)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (style.frame & Qt::LeftEdge)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (style.frame & Qt::RightEdge)
        p.drawLine(r.topRight(), r.bottomRight());
}

// The fonts of one painting and their metrics on its device, each made once.
class FontCache
{
public:
    // Metrics are measured lazily on this device, so the device must outlive the cache.
    explicit FontCache(const QPaintDevice *device) : m_device(device) {}

    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
    };
    const Entry &operator[](const Style &s) { return at(s, s.fontSize); }
    // The style's font at `size` points.
    const Entry &at(const Style &s, double size)
    {
        // The key covers family, size, bold, italic and underline. Styles that differ only in
        // colour, alignment or frame share one entry.
        const QString key = s.fontFamily + QLatin1Char('/') + QString::number(size) + QLatin1Char('/')
            + QLatin1Char(s.bold ? 'b' : '-') + QLatin1Char(s.italic ? 'i' : '-') + QLatin1Char(s.underline ? 'u' : '-');
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            Style sized = s;
            sized.fontSize = size;
            const QFont font = sized.font();
            // The metrics are taken on the painting device, so measured widths match the device's
            // resolution rather than the screen's.
            found = m_entries.insert(key, Entry{font, QFontMetricsF(font, const_cast<QPaintDevice *>(m_device))});
        }
        return *found;
    }
    // The font of one line of a text item.
    const Entry &line(const PreparedItem &item, int line) { return at(item.style, item.fontSize(line)); }

private:
    const QPaintDevice *m_device;
    QHash<QString, Entry> m_entries;
};

// Where the lines of a text item go in its cell `r` (device units, `u` a millimetre): `place`
// receives each line's index, the left end and the top of its line box, and its width, all
// measured in the line's own font on the device. Painting and searching place lines through this
// one function; textFits() asks more: the lines within the padding.
template<typename Place>
void placeLines(const PreparedItem &item, const QRectF &r, double u, FontCache &fonts, Place place)
{
    const Style &s = item.style;
    const QRectF area = r.marginsRemoved(QMarginsF(s.padding.left() * u, s.padding.top() * u,
                                                   s.padding.right() * u, s.padding.bottom() * u));
    // textHeight() is in mm; it is scaled here to device units to compare with the padded area.
    const double height = item.textHeight() * u;
    double y = area.top();
    // Vertical alignment applies only when the text is shorter than the area. Taller text starts
    // at the top and runs past the bottom. Example: area 20, text 12, AlignVCenter: the first line
    // starts 4 units lower.
    if (height < area.height()) {
        if (s.alignment & Qt::AlignVCenter)
            y += (area.height() - height) / 2;
        else if (s.alignment & Qt::AlignBottom)
            y += area.height() - height;
    }
    for (int i = 0; i < item.lines.size(); ++i) {
        // Each line is measured in its own font, so a smaller line is centred or right-aligned by
        // its real width.
        const double width = fonts.line(item, i).metrics.horizontalAdvance(item.lines.at(i));
        double x = area.left();
        // This is not limited to lines that fit. A line wider than the area, with AlignHCenter,
        // starts left of the area by half the excess.
        if (s.alignment & Qt::AlignHCenter)
            x += (area.width() - width) / 2;
        else if (s.alignment & Qt::AlignRight)
            x += area.width() - width;
        // The leading goes above the line, so `place` gets the top of the line box itself. The box
        // height is then added to step to the next line.
        y += item.leading(i) * u;
        place(i, x, y, width);
        y += item.lineBox(i) * u;
    }
}

// Every line is placed first while the code checks whether all line boxes stay inside the cell. A
// clip is set only when one does not.
void paintText(QPainter &p, const PreparedItem &item, const QRectF &r, double u, FontCache &fonts)
{
    if (item.lines.isEmpty())
        return;
    p.setPen(item.style.color);
    struct Placed
    {
        QPointF at;
        int line;
    };
    QVarLengthArray<Placed, 8> placed;
    // 0.01 mm in device units absorbs rounding, so text that exactly fills its cell is not
    // clipped.
    const double tolerance = 0.01 * u;
    bool inside = true;
    placeLines(item, r, u, fonts, [&](int i, double x, double y, double width) {
        const double step = item.lineBox(i) * u;
        const QFontMetricsF &metrics = fonts.line(item, i).metrics;
        inside = inside && x >= r.left() - tolerance && x + width <= r.right() + tolerance
            && y >= r.top() - tolerance && y + step <= r.bottom() + tolerance;
        // Half of the leading above the line's letters, as a line box is drawn.
        placed.append({QPointF(x, y + (step - metrics.height()) / 2 + metrics.ascent()), i});
    });
    // What does not fit its cell is cut at the cell's edges; the rest needs no clipping.
    if (!inside) {
        // save/restore scope the clip to this text, so the frame painted next and the later items
        // are not cut.
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    for (const Placed &line : placed) {
        const QFont &font = fonts.line(item, line.line).font;
        // The font is set only when it changes, since consecutive lines usually share one.
        if (p.font() != font)
            p.setFont(font);
        p.drawText(line.at, item.lines.at(line.line));
    }
    if (!inside)
        p.restore();
}

// The image is scaled to the largest size that keeps its aspect ratio inside the cell, up or down,
// and centred. Padding is ignored. Example: 200×100 in a 50×50 cell gives 50×25, offset 12.5 from
// the top.
void paintPicture(QPainter &p, const PreparedItem &item, const QRectF &r)
{
    if (item.image.isNull() || r.isEmpty())
        return;
    QSizeF size = item.image.size();
    size.scale(r.size(), Qt::KeepAspectRatio);
    const QRectF target(r.left() + (r.width() - size.width()) / 2,
                        r.top() + (r.height() - size.height()) / 2, size.width(), size.height());
    p.drawImage(target, item.image);
}

// Folds letter case and accents away, one character for one, so that positions in the folded
// text are positions in the text.
QString folded(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Only the first character of a canonical decomposition is kept ("é" gives "e"), and case
        // folding works on single QChars, so the length never changes.
        if (c.decompositionTag() == QChar::Canonical)
            c = c.decomposition().at(0);
        c = c.toCaseFolded();
    }
    return out;
}

// The text of an item as it was written: its lines joined by a space where they broke at one,
// without one where a word goes on. `starts` receives where each line begins in it.
QString joinedText(const PreparedItem &item, QList<qsizetype> *starts = nullptr)
{
    QString out;
    for (int i = 0; i < item.lines.size(); ++i) {
        // A line is preceded by a space unless the previous line is flagged in wordGoesOn. A
        // wordGoesOn shorter than `lines` counts as false for the missing entries.
        if (i > 0 && !(i - 1 < item.wordGoesOn.size() && item.wordGoesOn.at(i - 1)))
            out += QLatin1Char(' ');
        // Each start is recorded after the joining space, so it indexes the line's first
        // character. "Hello" and "world" give "Hello world", with starts 0 and 6.
        if (starts)
            starts->append(out.size());
        out += item.lines.at(i);
    }
    return out;
}

// Why a file could not be written, and what to do, in the user's words.
enum class WriteStage { Create, Write, Replace };

// Builds the user-facing French message for the failed stage and throws it, with `detail` kept as
// the second argument. It never returns, so a caller stops at the call.
[[noreturn]] void failToWrite(const QString &path, WriteStage stage, const QString &detail)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString file = QDir::toNativeSeparators(path);
    QString why;
    switch (stage) {
    case WriteStage::Create:
        why = QStringLiteral("aucun fichier n'a pu être créé dans le dossier « %1 » (dossier absent ou protégé en "
                             "écriture, ou disque plein). Choisissez un autre dossier ou libérez de la place, puis "
                             "recommencez.").arg(folder);
        break;
    case WriteStage::Write:
        why = QStringLiteral("l'écriture s'est interrompue avant la fin (disque plein ou support retiré). Libérez "
                             "de la place ou choisissez un autre dossier, puis recommencez.");
        break;
    case WriteStage::Replace:
        why = QStringLiteral("le fichier qui porte ce nom n'a pas pu être remplacé (il est peut-être ouvert dans un "
                             "autre programme ou protégé). Fermez-le ou choisissez un autre nom, puis recommencez.");
        break;
    }
    throw Error(QStringLiteral("Le fichier « %1 » n'a pas été enregistré : %2 Le fichier qui portait ce nom, s'il y "
                               "en avait un, est resté tel quel.").arg(file, why),
                detail);
}

// Writes `path` through `write` into a new file beside it, put in its place once all of it is
// written, so a failure or a kill part-way leaves what `path` held. Not synced: every document
// would wait for the disk, for a file the program can write again.
void writeReplacing(const QString &path, const std::function<bool(QIODevice &)> &write)
{
    // Held in an optional so that a constructor that throws can be caught here and reported as a
    // Create failure; later code uses it only after success.
    std::optional<platform::FileReplacement> replacement;
    try {
        replacement.emplace(path, platform::FileReplacement::Durability::Unsynced);
    } catch (const platform::Error &e) {
        failToWrite(path, WriteStage::Create, e.text());
    }
    QFile file(replacement->path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failToWrite(path, WriteStage::Create, file.errorString());
    // Any of these counts as an interrupted write: the callback reports failure, the flush fails,
    // or the file holds an error.
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError)
        failToWrite(path, WriteStage::Write, file.errorString());
    // The file is closed before commit, so its handle is released before it is put in place of
    // `path`.
    file.close();
    try {
        replacement->commit();
    } catch (const platform::Error &e) {
        failToWrite(path, WriteStage::Replace, e.text());
    }
}

// One painter covers every page. A new page is started before each page but the first. Returns
// false when begin, a page break or end fails.
bool paintPages(const PreparedReport &report, QPagedPaintDevice &device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        report.paint(painter, i);
    }
    return painter.end();
}

// The page size is always given in portrait, and landscape is expressed by orientation: 297×210
// becomes 210×297 landscape. ExactMatch keeps a custom size instead of snapping to a nearby
// standard one. Zero margins leave the whole sheet to paint.
QPageLayout pageLayoutFor(const QSizeF &paper)
{
    const bool landscape = paper.width() > paper.height();
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

QFont Style::font() const
{
    QFont f(fontFamily);
    // A zero or negative size falls back to 10 points.
    f.setPointSizeF(fontSize > 0 ? fontSize : 10);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Unhinted outlines scale with the resolution, so a line measured once fits everywhere;
    // without ligatures a PDF reader finds "fil" where "ﬁl" would have been drawn.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

namespace {

// The line spacing of a style's font at `size` points, in mm, on the reference device.
double lineSpacing(const Style &style, double size)
{
    // This cache is shared by the whole process and emptied entirely once it passes 256 entries.
    // Its key omits underline, so underlined and plain styles share a spacing.
    static QHash<QString, double> known;
    const QString key = style.fontFamily + QLatin1Char('/') + QString::number(size) + QLatin1Char('/')
        + QLatin1Char(style.bold ? 'b' : '-') + QLatin1Char(style.italic ? 'i' : '-');
    auto found = known.constFind(key);
    if (found != known.cend())
        return *found;
    Style sized = style;
    sized.fontSize = size;
    const QPaintDevice *device = referenceDevice();
    // Dividing by the reference device's units per millimetre gives the spacing in mm, comparable
    // with lineHeight.
    const double spacing = QFontMetricsF(sized.font(), device).lineSpacing() / unitsPerMm(device);
    if (known.size() > 256)
        known.clear();
    known.insert(key, spacing);
    return spacing;
}

} // namespace

double PreparedItem::fontSize(int line) const
{
    // Any line outside lineSizes, including every line when it is empty, takes the style's size.
    return line >= 0 && line < lineSizes.size() ? lineSizes.at(line) : style.fontSize;
}

double PreparedItem::lineBox(int line) const
{
    const double size = fontSize(line);
    // A line at the style's own size uses the stored lineHeight. Only a differently sized line
    // asks for its font's spacing.
    return size == style.fontSize ? lineHeight : lineSpacing(style, size);
}

double PreparedItem::leading(int line) const
{
    return line >= 0 && line < lineLeading.size() ? lineLeading.at(line) : 0.0;
}

double PreparedItem::textHeight() const
{
    // Without per-line sizes or leading, the height is a plain product: 3 lines at 4.2 mm give
    // 12.6 mm.
    if (lineSizes.isEmpty() && lineLeading.isEmpty())
        return lines.size() * lineHeight;
    double height = 0;
    for (int i = 0; i < lines.size(); ++i)
        height += leading(i) + lineBox(i);
    return height;
}

bool textFits(const PreparedItem &item)
{
    // Empty text and non-text items always count as fitting.
    if (item.kind != PreparedItem::Kind::Text || item.lines.join(QString()).isEmpty())
        return true;
    const Style &s = item.style;
    constexpr double tolerance = 0.01; // mm
    const double height = item.rect.height() - s.padding.top() - s.padding.bottom();
    // The height is checked before any line is measured, so too tall text returns without building
    // fonts. Example: a 10 mm cell with 0.3 mm top and bottom padding holds 9.4 mm of text, plus
    // 0.01 mm tolerance.
    if (item.textHeight() > height + tolerance)
        return false;
    const double width = item.rect.width() - s.padding.left() - s.padding.right();
    const QPaintDevice *device = referenceDevice();
    FontCache fonts(device);
    for (int i = 0; i < item.lines.size(); ++i) {
        // Widths are measured on the reference device and converted to mm, so the answer does not
        // depend on where the report is later painted.
        if (fonts.line(item, i).metrics.horizontalAdvance(item.lines.at(i)) / unitsPerMm(device) > width + tolerance)
            return false;
    }
    return true;
}

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
    // A page outside the report gives an empty list.
    if (page < 0 || page >= pages.size())
        return out;
    for (const PreparedItem &item : pages.at(page).items) {
        if (item.kind == PreparedItem::Kind::Text)
            out << item.lines.join(QLatin1Char('\n'));
    }
    return out;
}

const PreparedItem *PreparedReport::item(int page, const QString &name) const
{
    const QList<const PreparedItem *> found = itemsNamed(page, name);
    // The first match in printing order. Names compare without regard to case.
    return found.isEmpty() ? nullptr : found.first();
}

QList<const PreparedItem *> PreparedReport::itemsNamed(int page, const QString &name) const
{
    QList<const PreparedItem *> found;
    if (page < 0 || page >= pages.size())
        return found;
    for (const PreparedItem &item : pages.at(page).items) {
        if (item.name.compare(name, Qt::CaseInsensitive) == 0)
            found << &item;
    }
    return found;
}

void PreparedReport::paint(QPainter &painter, int page) const
{
    if (page < 0 || page >= pages.size())
        return;
    // A new FontCache is made per call because metrics belong to this painter's device.
    const double u = unitsPerMm(painter.device());
    FontCache fonts(painter.device());
    painter.save();
    // The painter is saved first, so these hints do not outlast this page's painting.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    for (const PreparedItem &item : pages.at(page).items) {
        const QRectF r = scaled(item.rect, u);
        // Background, then content, then frame: a frame is always drawn over the text or picture.
        // Shapes get only background and frame.
        paintBackground(painter, item.style, r);
        switch (item.kind) {
        case PreparedItem::Kind::Text:
            paintText(painter, item, r, u, fonts);
            break;
        case PreparedItem::Kind::Picture:
            paintPicture(painter, item, r);
            break;
        case PreparedItem::Kind::Shape:
            break;
        }
        paintFrame(painter, item.style, r, u);
    }
    painter.restore();
}

QString PreparedReport::pageText(int page) const
{
    if (page < 0 || page >= pages.size())
        return {};
    QList<const PreparedItem *> cells;
    for (const PreparedItem &item : pages.at(page).items) {
        // Cells holding only whitespace are left out, so they make no empty columns.
        if (item.kind == PreparedItem::Kind::Text && !item.lines.join(QString()).trimmed().isEmpty())
            cells << &item;
    }
    // A stable sort keeps printing order among cells with the same top.
    std::stable_sort(cells.begin(), cells.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return a->rect.top() < b->rect.top();
    });
    // A row: the cells whose middle lies level with the first cell of the row.
    QStringList rows;
    int i = 0;
    // Cells after the first join its row while their middle is above its bottom and their top
    // above its middle. With a first cell 10–20 mm, a cell at 12–22 joins, while one at 16–26
    // starts the next row.
    while (i < cells.size()) {
        const QRectF first = cells.at(i)->rect;
        int end = i + 1;
        while (end < cells.size() && cells.at(end)->rect.center().y() < first.bottom()
               && cells.at(end)->rect.top() < first.center().y())
            ++end;
        QList<const PreparedItem *> row = cells.mid(i, end - i);
        std::stable_sort(row.begin(), row.end(), [](const PreparedItem *a, const PreparedItem *b) {
            return a->rect.left() < b->rect.left();
        });
        QStringList texts;
        for (const PreparedItem *cell : std::as_const(row))
            texts << joinedText(*cell).simplified();
        rows << texts.join(QLatin1Char('\t'));
        i = end;
    }
    return rows.join(QLatin1Char('\n'));
}

QList<TextMatch> PreparedReport::find(const QString &text, const QPaintDevice *device) const
{
    QList<TextMatch> found;
    // The needle is trimmed and folded like the haystack, so case and accents do not count. A
    // blank needle finds nothing.
    const QString needle = folded(text.trimmed());
    if (needle.isEmpty())
        return found;
    if (!device)
        device = referenceDevice();
    const double u = unitsPerMm(device);
    FontCache fonts(device);
    for (int page = 0; page < pageCount(); ++page) {
        QList<TextMatch> onPage;
        for (const PreparedItem &item : pages.at(page).items) {
            if (item.kind != PreparedItem::Kind::Text || item.lines.isEmpty())
                continue;
            QList<qsizetype> starts;
            // Folding keeps one character per character, so positions in `haystack` are positions
            // in the joined text and `starts` still applies.
            const QString haystack = folded(joinedText(item, &starts));
            qsizetype at = haystack.indexOf(needle);
            if (at < 0)
                continue;
            QList<QPointF> origins; // where each line is placed
            // The same placement as painting, with fonts on the same device, so the rects cover
            // the painted letters.
            placeLines(item, scaled(item.rect, u), u, fonts,
                       [&](int, double x, double y, double) { origins.append(QPointF(x, y)); });
            // The search resumes after the end of each match, so matches never overlap.
            for (; at >= 0; at = haystack.indexOf(needle, at + needle.size())) {
                TextMatch match{page, {}, {}};
                const qsizetype end = at + needle.size();
                for (int i = 0; i < item.lines.size(); ++i) {
                    const QString &line = item.lines.at(i);
                    // The match [at, end) is clipped to line i. Example: starts 0 and 6, match at
                    // 4 of length 4: "Hello" gives [4, 5), "o", and "world" gives [0, 2), "wo".
                    // The joining space belongs to neither line.
                    const qsizetype from = qMax(at, starts.at(i)) - starts.at(i);
                    const qsizetype to = qMin(end, starts.at(i) + line.size()) - starts.at(i);
                    if (to <= from)
                        continue;
                    const QFontMetricsF &metrics = fonts.line(item, i).metrics;
                    // The unfolded prefix of the line is measured, in its own font, to find where
                    // the match begins.
                    const double left = origins.at(i).x() + metrics.horizontalAdvance(line.left(from));
                    const double width = metrics.horizontalAdvance(line.mid(from, to - from));
                    // Device units go back to mm. The height is the line's box, already in mm, and
                    // the top is the top of that box.
                    match.pieces.append(QRectF(left / u, origins.at(i).y() / u, width / u, item.lineBox(i)));
                }
                if (match.pieces.isEmpty())
                    continue;
                match.rect = match.pieces.first();
                onPage.append(match);
            }
        }
        // In reading order: by line, then from left to right.
        std::stable_sort(onPage.begin(), onPage.end(), [](const TextMatch &a, const TextMatch &b) {
            if (a.rect.bottom() <= b.rect.top() + 1e-6 || b.rect.bottom() <= a.rect.top() + 1e-6)
                return a.rect.top() < b.rect.top();
            return a.rect.left() < b.rect.left();
        });
        found << onPage;
    }
    return found;
}

QImage PreparedReport::pageImage(int page, double dpi) const
{
    // At least one dot per inch and one pixel per side, so a zero dpi or paper size still gives a
    // valid image.
    const int dots = qMax(1, qRound(dpi));
    QImage image(qMax(1, qRound(paperSize.width() / mmPerInch * dots)),
                 qMax(1, qRound(paperSize.height() / mmPerInch * dots)), QImage::Format_RGB32);
    // The resolution is stored in the image so the device painted on reports the requested dots
    // per inch.
    const int dotsPerMeter = qRound(dots / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // An RGB32 image starts uninitialised, and paint() covers only its items, so the rest is
    // filled white first.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page);
    return image;
}

void PreparedReport::writePdf(const QString &path) const
{
    writeReplacing(path, [this](QIODevice &file) {
        QPdfWriter writer(&file);
        // At 1200 dots per inch, positions on the PDF's device are fine-grained.
        writer.setResolution(1200);
        writer.setPageLayout(pageLayoutFor(paperSize));
        writer.setTitle(title);
        // A false result from painting is reported by writeReplacing as an interrupted write.
        return paintPages(*this, writer);
    });
}

QStringList PreparedReport::writePageImages(const QString &path, double dpi) const
{
    QStringList written;
    const QFileInfo info(path);
    for (int page = 0; page < pageCount(); ++page) {
        // A single page is written to `path` itself. Several pages get numbered PNG names from 1
        // beside it: "out.png" with three pages gives out-1.png to out-3.png.
        const QString file = pageCount() == 1
            ? path
            : info.dir().filePath(QStringLiteral("%1-%2.png").arg(info.completeBaseName()).arg(page + 1));
        const QImage image = pageImage(page, dpi);
        // Each page is written and replaced on its own, so an error on a later page throws after
        // earlier pages are already in place.
        writeReplacing(file, [&image](QIODevice &device) { return image.save(&device, "PNG"); });
        written << file;
    }
    return written;
}

void PreparedReport::writeText(const QString &path) const
{
    QStringList all;
    for (int page = 0; page < pageCount(); ++page)
        all << pageText(page);
    // Pages "A" and "B" give "A\n\fB\n": a form feed starts each following page, and the file ends
    // with a newline.
    const QByteArray bytes = all.join(QStringLiteral("\n\f")).append(QLatin1Char('\n')).toUtf8();
    writeReplacing(path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

bool PreparedReport::print(QPrinter &printer, bool printerPaper) const
{
    // Full-page mode puts the painter's origin at the sheet's corner, as paint() expects.
    printer.setFullPage(true);
    printer.setDocName(title);
    if (!printerPaper)
        printer.setPageLayout(pageLayoutFor(paperSize));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // On another paper than the report's (the printer's own, or one it could not take): the
    // page keeps its size, is made smaller only as much as it must to fit, and is centred on
    // the sheet, as a photocopier reduces a page.
    const QSizeF paper = printer.pageLayout().fullRectPoints().size() * (25.4 / 72);
    // The scale is never above 1, and is 1 when the report's paper has no size. Example: an A4
    // page (210×297) on Letter (215.9×279.4) gives min(1, 1.028, 0.941) = 0.941.
    const double scale = paperSize.width() > 0 && paperSize.height() > 0
        ? qMin(1.0, qMin(paper.width() / paperSize.width(), paper.height() / paperSize.height()))
        : 1.0;
    // The leftover is split on both sides. In the Letter example, 215.9 − 197.6 leaves about 9.2
    // mm on each side, and nothing above or below.
    const QPointF offsetMm((paper.width() - paperSize.width() * scale) / 2,
                           (paper.height() - paperSize.height() * scale) / 2);
    const double u = unitsPerMm(&printer);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        painter.save();
        // The offset is converted to device units before scaling, and the scale is applied last,
        // so paint()'s mm-to-unit conversion takes place inside the reduced system.
        painter.translate(offsetMm.x() * u, offsetMm.y() * u);
        painter.scale(scale, scale);
        paint(painter, i);
        painter.restore();
    }
    return painter.end();
}

} // namespace report
