#include "Prepared.h"

#include "Error.h"

#include <QFontMetricsF>
#include <QHash>
#include <QVarLengthArray>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>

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

void paintText(QPainter &p, const PreparedItem &item, const QRectF &r, double u, FontCache &fonts)
{
    if (item.lines.isEmpty())
        return;
    const Style &s = item.style;
    const QRectF area = r.marginsRemoved(QMarginsF(s.padding.left() * u, s.padding.top() * u,
                                                   s.padding.right() * u, s.padding.bottom() * u));
    const FontCache::Entry &font = fonts[s];
    const QFontMetricsF &metrics = font.metrics;
    if (p.font() != font.font)
        p.setFont(font.font);
    p.setPen(s.color);
    const double step = item.lineHeight * u;
    const double height = step * item.lines.size();
    double y = area.top();
    if (height < area.height()) {
        if (s.alignment & Qt::AlignVCenter)
            y += (area.height() - height) / 2;
        else if (s.alignment & Qt::AlignBottom)
            y += area.height() - height;
    }
    // Half of the leading above the first line, as a line box is drawn.
    const double leadingShift = (step - metrics.height()) / 2;
    struct Placed
    {
        QPointF at;
        const QString *line;
    };
    QVarLengthArray<Placed, 8> placed;
    const double tolerance = 0.01 * u;
    bool inside = y >= r.top() - tolerance && y + height <= r.bottom() + tolerance;
    for (const QString &line : item.lines) {
        const double width = metrics.horizontalAdvance(line);
        double x = area.left();
        if (s.alignment & Qt::AlignHCenter)
            x += (area.width() - width) / 2;
        else if (s.alignment & Qt::AlignRight)
            x += area.width() - width;
        inside = inside && x >= r.left() - tolerance && x + width <= r.right() + tolerance;
        placed.append({QPointF(x, y + leadingShift + metrics.ascent()), &line});
        y += step;
    }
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

QStringList breakLines(const QString &text, const QFont &font, double width, bool wrap,
                       double *lineHeight)
{
    const QPaintDevice *device = referenceDevice();
    const double u = unitsPerMm(device);
    const QFontMetricsF metrics(font, device);
    if (lineHeight)
        *lineHeight = metrics.lineSpacing() / u;

    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QStringList lines;
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (!wrap || paragraph.isEmpty() || metrics.horizontalAdvance(paragraph) <= width * u) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(qMax(width * u, 1.0));
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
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
    QPdfWriter writer(path);
    writer.setResolution(1200);
    writer.setPageLayout(pageLayoutFor(paperSize));
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(QStringLiteral("Impossible d'écrire le fichier PDF « %1 ».").arg(path));
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            writer.newPage();
        paint(painter, i);
    }
    painter.end();
}

bool PreparedReport::print(QPrinter &printer) const
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(paperSize));
    printer.setDocName(title);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            printer.newPage();
        paint(painter, i);
    }
    return painter.end();
}

} // namespace report
