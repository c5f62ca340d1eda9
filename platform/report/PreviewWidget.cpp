/*
 * Lays out a prepared report's pages in one column on an inner canvas widget inside the scroll
 * area, and paints them scaled by the zoom, with search matches on top. relayout() derives the
 * zoom (in fit-width mode) and the canvas size from the paper size in mm, the screen's logical DPI
 * and the viewport. pageRect() and canvasRect() compute positions from the same numbers, so
 * painting, scrolling and highlighting line up. m_current holds the current page and is announced
 * through currentPageChanged. m_scrolling is raised around the widget's own scrolls so the scroll
 * bar's handler keeps the page that was asked for.
 */
#include "PreviewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace report {

namespace {
constexpr int gap = 12;   // pixels between pages and around them
}

// Child widget the pages are drawn on; as a friend it reads the owner's report, zoom and
// highlights directly and keeps no state of its own.
class PreviewWidget::Canvas : public QWidget
{
public:
    explicit Canvas(PreviewWidget *owner) : QWidget(owner), m_owner(owner) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_owner->palette().color(m_owner->backgroundRole()));
        const double zoom = m_owner->m_zoom;
        for (int i = 0; i < m_owner->pageCount(); ++i) {
            const QRect r = m_owner->pageRect(i);
            // Only pages that meet the exposed rect are painted, so a repaint of a long report
            // draws just the pages in view.
            if (!r.intersects(event->rect()))
                continue;
            // A translucent copy offset 2 pixels down and right, under the white sheet, shows as
            // its shadow.
            painter.fillRect(r.translated(2, 2), QColor(0, 0, 0, 60));
            painter.fillRect(r, Qt::white);
            // Clip, origin and scale are saved and restored around each page, so the next page
            // starts from the canvas's coordinates and a page cannot draw outside its sheet.
            painter.save();
            painter.setClipRect(r);
            painter.translate(r.topLeft());
            // The report paints at zoom-1 scale from the sheet's corner and the painter scales it:
            // at zoom 1.5 a 10-pixel line covers 15.
            painter.scale(zoom, zoom);
            m_owner->m_report.paint(painter, i);
            painter.restore();
        }
        // What the search found, over the text, the current match stronger.
        for (int i = 0; i < m_owner->m_highlights.size(); ++i) {
            const TextMatch &match = m_owner->m_highlights.at(i);
            const bool current = i == m_owner->m_currentHighlight;
            // A text found across lines: each of its pieces.
            const QList<QRectF> pieces = match.pieces.isEmpty() ? QList<QRectF>{match.rect} : match.pieces;
            for (const QRectF &piece : pieces) {
                // Match rects are in mm from the paper's corner; canvasRect turns them into canvas
                // pixels.
                const QRectF r = m_owner->canvasRect(match.page, piece);
                if (r.intersects(event->rect()))
                    painter.fillRect(r, current ? QColor(255, 140, 0, 120) : QColor(255, 230, 0, 90));
            }
        }
    }

private:
    PreviewWidget *m_owner;
};

PreviewWidget::PreviewWidget(QWidget *parent)
    : QScrollArea(parent), m_canvas(new Canvas(this))
{
    setWidget(m_canvas);
    // The canvas keeps the size relayout() gives it, taller or wider than the viewport when pages
    // overflow, so the scroll bars appear.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    m_canvas->setBackgroundRole(QPalette::Dark);
    m_canvas->setAutoFillBackground(false);
    // Scrolled by the user: the page at the top becomes the current one.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Scrolls made by setCurrentPage and setHighlights raise m_scrolling, so they keep the
        // page they chose.
        if (!m_scrolling)
            showCurrent(pageAtTop());
    });
    relayout();
}

void PreviewWidget::setReport(const PreparedReport &report)
{
    m_report = report;
    m_highlights.clear();
    m_currentHighlight = -1;
    relayout();
    // Reset first so that setCurrentPage(0) emits currentPageChanged even when page 0 was current
    // in the previous report.
    m_current = -1;
    setCurrentPage(0);
    if (pageCount() == 0)
        showCurrent(-1);
    m_canvas->update();
}

void PreviewWidget::clear()
{
    setReport(PreparedReport());
}

QSizeF PreviewWidget::pagePixels() const
{
    // Example: 210 mm at 96 DPI and zoom 1 gives 210 / 25.4 × 96 ≈ 794 pixels.
    const double dpi = logicalDpiX();
    return QSizeF(m_report.paperSize.width() / 25.4 * dpi * m_zoom,
                  m_report.paperSize.height() / 25.4 * dpi * m_zoom);
}

QRect PreviewWidget::pageRect(int page) const
{
    const QSizeF size = pagePixels();
    const int w = qRound(size.width());
    const int h = qRound(size.height());
    // Centred on the canvas, never nearer than gap to its left edge. Example: canvas 1000 wide,
    // page 794 × 1123 → x = 103; page 2 at y = 12 + 2 × 1135 = 2282.
    const int x = qMax(gap, (m_canvas->width() - w) / 2);
    return QRect(x, gap + page * (h + gap), w, h);
}

QRectF PreviewWidget::canvasRect(int page, const QRectF &mm) const
{
    const QRect paper = pageRect(page);
    const double pixelsPerMm = logicalDpiX() / 25.4 * m_zoom;
    return QRectF(paper.left() + mm.left() * pixelsPerMm, paper.top() + mm.top() * pixelsPerMm,
                  mm.width() * pixelsPerMm, mm.height() * pixelsPerMm);
}

void PreviewWidget::setHighlights(const QList<TextMatch> &matches, int current)
{
    m_highlights = matches;
    m_currentHighlight = current >= 0 && current < matches.size() ? current : -1;
    if (m_currentHighlight >= 0) {
        const TextMatch &match = matches.at(m_currentHighlight);
        // The union of the rect and all pieces, so a match across lines is scrolled into view
        // whole.
        QRectF whole = match.rect;
        for (const QRectF &piece : match.pieces)
            whole |= piece;
        const QRectF r = canvasRect(match.page, whole);
        m_scrolling = true;
        // Extra margins of 40 pixels beside and 80 above and below keep the match away from the
        // view's edge.
        ensureVisible(qRound(r.center().x()), qRound(r.center().y()), qRound(r.width() / 2) + 40,
                      qRound(r.height() / 2) + 80);
        m_scrolling = false;
        showCurrent(match.page);
    }
    m_canvas->update();
}

void PreviewWidget::relayout()
{
    if (m_fitWidth && m_report.paperSize.width() > 0) {
        const double available = viewport()->width() - 2 * gap;
        const double natural = m_report.paperSize.width() / 25.4 * logicalDpiX();
        // Example: viewport 820 wide leaves 796; A4 at 96 DPI is 793.7 pixels → zoom ≈ 1.003.
        m_zoom = qBound(0.1, available / natural, 8.0);
    }
    const QSizeF size = pagePixels();
    const int pages = pageCount();
    // At least the viewport's width, so pages are centred in the view and not at its left.
    const int width = qMax(qRound(size.width()) + 2 * gap, viewport()->width());
    const int height = pages == 0 ? viewport()->height()
                                  : gap + pages * (qRound(size.height()) + gap);
    m_canvas->resize(width, height);
    m_canvas->update();
}

int PreviewWidget::pageAtTop() const
{
    if (pageCount() == 0)
        return -1;
    const int step = qRound(pagePixels().height()) + gap;
    // The page that fills most of the top of the view.
    const int top = verticalScrollBar()->value() + viewport()->height() / 3;
    return qBound(0, (top - gap / 2) / qMax(step, 1), pageCount() - 1);
}

void PreviewWidget::showCurrent(int page)
{
    // Emits only on a change, so scrolling within a page sends no signal.
    if (page == m_current)
        return;
    m_current = page;
    emit currentPageChanged(page);
}

void PreviewWidget::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    page = qBound(0, page, pageCount() - 1);
    // Scrolls as far as it can; on a tall view the last pages may stay where they are, and
    // the page asked for is the current one all the same.
    m_scrolling = true;
    // Brings the page's top to the top of the view with its gap above it.
    verticalScrollBar()->setValue(pageRect(page).top() - gap);
    m_scrolling = false;
    showCurrent(page);
}

void PreviewWidget::setZoom(double zoom)
{
    // Read before the relayout moves the pages, so the same page comes back to the top at the new
    // zoom.
    const int page = currentPage();
    m_fitWidth = false;
    m_zoom = qBound(0.1, zoom, 8.0);
    relayout();
    if (page >= 0)
        setCurrentPage(page);
    emit zoomChanged(m_zoom);
}

void PreviewWidget::setFitWidth(bool fit)
{
    m_fitWidth = fit;
    const int page = currentPage();
    relayout();
    if (page >= 0)
        setCurrentPage(page);
    emit zoomChanged(m_zoom);
}

void PreviewWidget::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Fit width follows the viewport's width, and the canvas must stay at least as wide as the
    // viewport.
    relayout();
}

} // namespace report
