#include "Prepared.h"

#include "Error.h"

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
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>
#include <optional>

namespace report {

namespace {

constexpr double mmPerInch = 25.4;

// Text is measured on a device of fixed, fine resolution, so that a report breaks its lines
// and pages the same way whether it is then shown on a screen, printed or written as PDF.
const QPaintDevice *referenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(600 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

double unitsPerMm(const QPaintDevice *device)
{
    return device->logicalDpiY() / mmPerInch;
}

// The widest of `lines` in `font`, in mm.
double widestLine(const QStringList &lines, const QFont &font)
{
    const QPaintDevice *device = referenceDevice();
    const QFontMetricsF metrics(font, device);
    double widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest / unitsPerMm(device);
}

QRectF scaled(const QRectF &mm, double u)
{
    return QRectF(mm.x() * u, mm.y() * u, mm.width() * u, mm.height() * u);
}

void paintBackground(QPainter &p, const Style &style, const QRectF &r)
{
    if (style.gradient.size() >= 2) {
        QLinearGradient gradient(r.topLeft(), r.topRight());
        const int last = int(style.gradient.size()) - 1;
        for (int i = 0; i <= last; ++i)
            gradient.setColorAt(double(i) / last, style.gradient.at(i));
        p.fillRect(r, gradient);
    } else if (style.gradient.size() == 1) {
        p.fillRect(r, style.gradient.first());
    } else if (style.fill.isValid()) {
        p.fillRect(r, style.fill);
    }
}

void paintFrame(QPainter &p, const Style &style, const QRectF &r, double u)
{
    if (!style.frame)
        return;
    QPen pen(style.frameColor);
    pen.setWidthF(qMax(style.frameWidth * u, 0.0));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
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
    explicit FontCache(const QPaintDevice *device) : m_device(device) {}

    struct Entry
    {
        QFont font;
        QFontMetricsF metrics;
    };
    const Entry &operator[](const Style &s)
    {
        const QString key = s.fontFamily + QLatin1Char('/') + QString::number(s.fontSize) + QLatin1Char('/')
            + QLatin1Char(s.bold ? 'b' : '-') + QLatin1Char(s.italic ? 'i' : '-') + QLatin1Char(s.underline ? 'u' : '-');
        auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            const QFont font = s.font();
            found = m_entries.insert(key, Entry{font, QFontMetricsF(font, const_cast<QPaintDevice *>(m_device))});
        }
        return *found;
    }

private:
    const QPaintDevice *m_device;
    QHash<QString, Entry> m_entries;
};

// Where the lines of a text item go in its cell `r` (device units, `u` a millimetre): `place`
// receives each line with the left end and the top of its line box, and its width. Painting and
// searching place lines through this one function; textFits() asks more: the lines within the
// padding.
template<typename Place>
void placeLines(const PreparedItem &item, const QRectF &r, double u, const QFontMetricsF &metrics, Place place)
{
    const Style &s = item.style;
    const QRectF area = r.marginsRemoved(QMarginsF(s.padding.left() * u, s.padding.top() * u,
                                                   s.padding.right() * u, s.padding.bottom() * u));
    const double step = item.lineHeight * u;
    const double height = step * item.lines.size();
    double y = area.top();
    if (height < area.height()) {
        if (s.alignment & Qt::AlignVCenter)
            y += (area.height() - height) / 2;
        else if (s.alignment & Qt::AlignBottom)
            y += area.height() - height;
    }
    for (const QString &line : item.lines) {
        const double width = metrics.horizontalAdvance(line);
        double x = area.left();
        if (s.alignment & Qt::AlignHCenter)
            x += (area.width() - width) / 2;
        else if (s.alignment & Qt::AlignRight)
            x += area.width() - width;
        place(line, x, y, width);
        y += step;
    }
}

void paintText(QPainter &p, const PreparedItem &item, const QRectF &r, double u, FontCache &fonts)
{
    if (item.lines.isEmpty())
        return;
    const FontCache::Entry &font = fonts[item.style];
    const QFontMetricsF &metrics = font.metrics;
    if (p.font() != font.font)
        p.setFont(font.font);
    p.setPen(item.style.color);
    // Half of the leading above the first line, as a line box is drawn.
    const double step = item.lineHeight * u;
    const double leadingShift = (step - metrics.height()) / 2;
    struct Placed
    {
        QPointF at;
        const QString *line;
    };
    QVarLengthArray<Placed, 8> placed;
    const double tolerance = 0.01 * u;
    bool inside = true;
    placeLines(item, r, u, metrics, [&](const QString &line, double x, double y, double width) {
        inside = inside && x >= r.left() - tolerance && x + width <= r.right() + tolerance
            && y >= r.top() - tolerance && y + step <= r.bottom() + tolerance;
        placed.append({QPointF(x, y + leadingShift + metrics.ascent()), &line});
    });
    // What does not fit its cell is cut at the cell's edges; the rest needs no clipping.
    if (!inside) {
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
    }
    for (const Placed &line : placed)
        p.drawText(line.at, *line.line);
    if (!inside)
        p.restore();
}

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
        if (i > 0 && !(i - 1 < item.wordGoesOn.size() && item.wordGoesOn.at(i - 1)))
            out += QLatin1Char(' ');
        if (starts)
            starts->append(out.size());
        out += item.lines.at(i);
    }
    return out;
}

// Why a file could not be written, and what to do, in the user's words.
enum class WriteStage { Create, Write, Replace };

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
    std::optional<platform::FileReplacement> replacement;
    try {
        replacement.emplace(path, platform::FileReplacement::Durability::Unsynced);
    } catch (const platform::Error &e) {
        failToWrite(path, WriteStage::Create, e.text());
    }
    QFile file(replacement->path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        failToWrite(path, WriteStage::Create, file.errorString());
    if (!write(file) || !file.flush() || file.error() != QFileDevice::NoError)
        failToWrite(path, WriteStage::Write, file.errorString());
    file.close();
    try {
        replacement->commit();
    } catch (const platform::Error &e) {
        failToWrite(path, WriteStage::Replace, e.text());
    }
}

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

// Where a line of one paragraph may end, as breakLines() decides.
struct BreakPoint
{
    qsizetype at;           // where the next line starts
    bool separator;         // after " / ", ", ", " – "
    bool afterNumber;       // in a number's cell, between the number and the words after it
    bool inside;            // inside a number or an address: used only when that alone is too wide
};

bool isAddress(QStringView token)
{
    const qsizetype at = token.indexOf(QLatin1Char('@'));
    if (at > 0 && at < token.size() - 1)
        return true;
    for (const char *start : {"http://", "https://", "www."}) {
        if (token.startsWith(QLatin1String(start), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QList<BreakPoint> breakPoints(const QString &paragraph, bool numbers)
{
    // The words that are addresses: a break inside one would make it another address.
    QList<std::pair<qsizetype, qsizetype>> addresses;
    for (qsizetype i = 0; i < paragraph.size();) {
        while (i < paragraph.size() && paragraph.at(i).isSpace())
            ++i;
        qsizetype end = i;
        while (end < paragraph.size() && !paragraph.at(end).isSpace())
            ++end;
        if (end > i && isAddress(QStringView(paragraph).mid(i, end - i)))
            addresses.append({i, end});
        i = end;
    }
    // Where the text's own rules allow a break, and after every space before a letter or a digit
    // (those rules keep "56 / 023" together, as if it were one number).
    QList<qsizetype> candidates;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < paragraph.size(); at = finder.toNextBoundary())
        candidates.append(at);
    for (qsizetype at = 1; at < paragraph.size(); ++at) {
        if (paragraph.at(at - 1).isSpace() && paragraph.at(at).isLetterOrNumber())
            candidates.append(at);
    }
    // An address too wide for a line breaks after its "@" or before a dot sooner than anywhere.
    for (const auto &[from, to] : std::as_const(addresses)) {
        for (qsizetype at = from + 1; at < to; ++at) {
            if (paragraph.at(at - 1) == QLatin1Char('@') || paragraph.at(at) == QLatin1Char('.'))
                candidates.append(at);
        }
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    QList<BreakPoint> points;
    for (const qsizetype at : std::as_const(candidates)) {
        qsizetype before = at - 1; // the last character of the line, spaces aside
        while (before > 0 && paragraph.at(before).isSpace())
            --before;
        const bool atSpace = paragraph.at(at - 1).isSpace();
        const QChar last = paragraph.at(before);
        const QChar next = paragraph.at(at);
        bool inside = atSpace && last.isDigit() && next.isDigit(); // "0550 12 34 56"
        for (const auto &[from, to] : std::as_const(addresses))
            inside = inside || (at > from && at < to);
        const bool separated = atSpace && before > 0 && paragraph.at(before - 1).isSpace();
        const bool separator = atSpace
            && (last == QLatin1Char(',') || (separated && (last == QLatin1Char('/') || last == QChar(0x2013))));
        points.append({at, separator, numbers && atSpace && last.isDigit() && next.isLetter(), inside});
    }
    return points;
}

} // namespace

QStringList breakLines(const QString &text, const QFont &font, double width, bool wrap,
                       double *lineHeight, bool wholeWords, double *widest, QList<bool> *wordGoesOn)
{
    const QPaintDevice *device = referenceDevice();
    const double u = unitsPerMm(device);
    const QFontMetricsF metrics(font, device);
    if (lineHeight)
        *lineHeight = metrics.lineSpacing() / u;
    const double room = qMax(width * u, 1.0);

    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QStringList lines;
    QList<bool> goesOn;
    double widestSeen = 0;
    auto addLine = [&](const QString &paragraph, qsizetype from, qsizetype to, bool broken = true) {
        QString piece = paragraph.mid(from, to - from);
        while (broken && piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
        lines << piece;
        goesOn << (to < paragraph.size() && !paragraph.at(to - 1).isSpace());
        if (widest && !piece.isEmpty())
            widestSeen = qMax(widestSeen, metrics.horizontalAdvance(piece));
    };
    auto lineWidth = [&](const QString &paragraph, qsizetype from, qsizetype to) {
        qsizetype end = to;
        while (end > from && paragraph.at(end - 1) == QLatin1Char(' '))
            --end;
        return metrics.horizontalAdvance(paragraph.mid(from, end - from));
    };

    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!wrap || paragraph.isEmpty() || metrics.horizontalAdvance(paragraph) <= room) {
            addLine(paragraph, 0, paragraph.size(), false);
            continue;
        }
        // Each line as long as the width allows, ending at the last preferred point it holds (after
        // a number, or after a separator that leaves the line at least half full), else at its
        // last break point. A number or an address too wide for a line of its own breaks
        // where it may inside (between the groups of digits, after a hyphen); what is still too
        // wide breaks anywhere, unless words stay whole.
        const QList<BreakPoint> points = breakPoints(paragraph, wholeWords);
        qsizetype start = 0;
        int next = 0; // first point after `start`
        while (start < paragraph.size()) {
            while (next < points.size() && points.at(next).at <= start)
                ++next;
            if (lineWidth(paragraph, start, paragraph.size()) <= room) {
                addLine(paragraph, start, paragraph.size());
                break;
            }
            qsizetype end = -1;
            qsizetype preferred = -1;
            qsizetype firstWhole = paragraph.size(); // end of the first unit that may not break
            for (int i = next; i < points.size(); ++i) {
                const BreakPoint &point = points.at(i);
                if (point.inside)
                    continue;
                if (firstWhole == paragraph.size())
                    firstWhole = point.at;
                const double width = lineWidth(paragraph, start, point.at);
                if (width > room)
                    break;
                end = point.at;
                if (point.afterNumber || (point.separator && width >= room / 2))
                    preferred = point.at;
            }
            if (preferred > 0)
                end = preferred;
            if (end < 0 && !wholeWords) {
                // The first unit alone is too wide: its own break points, then anywhere.
                for (int i = next; i < points.size() && points.at(i).at < firstWhole; ++i) {
                    if (lineWidth(paragraph, start, points.at(i).at) > room)
                        break;
                    end = points.at(i).at;
                }
                if (end < 0) {
                    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, paragraph);
                    letters.setPosition(start);
                    for (qsizetype at = letters.toNextBoundary(); at > 0 && at < firstWhole;
                         at = letters.toNextBoundary()) {
                        if (end > 0 && lineWidth(paragraph, start, at) > room)
                            break;
                        end = at;
                    }
                }
            }
            if (end < 0)
                end = firstWhole;
            addLine(paragraph, start, end);
            start = end;
        }
    }
    if (widest)
        *widest = widestSeen / u;
    if (wordGoesOn)
        *wordGoesOn = goesOn;
    return lines;
}

bool textFits(const PreparedItem &item)
{
    if (item.kind != PreparedItem::Kind::Text || item.lines.join(QString()).isEmpty())
        return true;
    const Style &s = item.style;
    constexpr double tolerance = 0.01; // mm
    const double height = item.rect.height() - s.padding.top() - s.padding.bottom();
    if (item.lines.size() * item.lineHeight > height + tolerance)
        return false;
    const double width = item.rect.width() - s.padding.left() - s.padding.right();
    return widestLine(item.lines, s.font()) <= width + tolerance;
}

QStringList PreparedReport::texts(int page) const
{
    QStringList out;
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
    const double u = unitsPerMm(painter.device());
    FontCache fonts(painter.device());
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    for (const PreparedItem &item : pages.at(page).items) {
        const QRectF r = scaled(item.rect, u);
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
        if (item.kind == PreparedItem::Kind::Text && !item.lines.join(QString()).trimmed().isEmpty())
            cells << &item;
    }
    std::stable_sort(cells.begin(), cells.end(), [](const PreparedItem *a, const PreparedItem *b) {
        return a->rect.top() < b->rect.top();
    });
    // A row: the cells whose middle lies level with the first cell of the row.
    QStringList rows;
    int i = 0;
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

QList<TextMatch> PreparedReport::find(const QString &text) const
{
    QList<TextMatch> found;
    const QString needle = folded(text.trimmed());
    if (needle.isEmpty())
        return found;
    const QPaintDevice *device = referenceDevice();
    const double u = unitsPerMm(device);
    FontCache fonts(device);
    for (int page = 0; page < pageCount(); ++page) {
        QList<TextMatch> onPage;
        for (const PreparedItem &item : pages.at(page).items) {
            if (item.kind != PreparedItem::Kind::Text || item.lines.isEmpty())
                continue;
            QList<qsizetype> starts;
            const QString haystack = folded(joinedText(item, &starts));
            qsizetype at = haystack.indexOf(needle);
            if (at < 0)
                continue;
            const QFontMetricsF &metrics = fonts[item.style].metrics;
            const double step = item.lineHeight * u;
            QList<QPointF> origins; // where each line is placed
            placeLines(item, scaled(item.rect, u), u, metrics,
                       [&](const QString &, double x, double y, double) { origins.append(QPointF(x, y)); });
            for (; at >= 0; at = haystack.indexOf(needle, at + needle.size())) {
                TextMatch match{page, {}, {}};
                const qsizetype end = at + needle.size();
                for (int i = 0; i < item.lines.size(); ++i) {
                    const QString &line = item.lines.at(i);
                    const qsizetype from = qMax(at, starts.at(i)) - starts.at(i);
                    const qsizetype to = qMin(end, starts.at(i) + line.size()) - starts.at(i);
                    if (to <= from)
                        continue;
                    const double left = origins.at(i).x() + metrics.horizontalAdvance(line.left(from));
                    const double width = metrics.horizontalAdvance(line.mid(from, to - from));
                    match.pieces.append(QRectF(left / u, origins.at(i).y() / u, width / u, step / u));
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
    const int dots = qMax(1, qRound(dpi));
    QImage image(qMax(1, qRound(paperSize.width() / mmPerInch * dots)),
                 qMax(1, qRound(paperSize.height() / mmPerInch * dots)), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dots / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page);
    return image;
}

void PreparedReport::writePdf(const QString &path) const
{
    writeReplacing(path, [this](QIODevice &file) {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setPageLayout(pageLayoutFor(paperSize));
        writer.setTitle(title);
        return paintPages(*this, writer);
    });
}

QStringList PreparedReport::writePageImages(const QString &path, double dpi) const
{
    QStringList written;
    const QFileInfo info(path);
    for (int page = 0; page < pageCount(); ++page) {
        const QString file = pageCount() == 1
            ? path
            : info.dir().filePath(QStringLiteral("%1-%2.png").arg(info.completeBaseName()).arg(page + 1));
        const QImage image = pageImage(page, dpi);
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
    const QByteArray bytes = all.join(QStringLiteral("\n\f")).append(QLatin1Char('\n')).toUtf8();
    writeReplacing(path, [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

bool PreparedReport::print(QPrinter &printer, bool printerPaper) const
{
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
    const double scale = paperSize.width() > 0 && paperSize.height() > 0
        ? qMin(1.0, qMin(paper.width() / paperSize.width(), paper.height() / paperSize.height()))
        : 1.0;
    const QPointF offsetMm((paper.width() - paperSize.width() * scale) / 2,
                           (paper.height() - paperSize.height() * scale) / 2);
    const double u = unitsPerMm(&printer);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0 && !printer.newPage())
            return false;
        painter.save();
        painter.translate(offsetMm.x() * u, offsetMm.y() * u);
        painter.scale(scale, scale);
        paint(painter, i);
        painter.restore();
    }
    return painter.end();
}

} // namespace report
