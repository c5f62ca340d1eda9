#pragma once

#include "Prepared.h"

#include <QScrollArea>

namespace report {

// Pages of a prepared report one below the other, as on paper: the embedded preview of a
// document page, and the body of the preview window. Zoom 1 shows the paper at its real size
// on the screen. Around the pages it shows its background role (dark grey; set QPalette::Base
// and QFrame::NoFrame for a plain white preview inside a page).
class PreviewWidget : public QScrollArea
{
    Q_OBJECT
public:
    explicit PreviewWidget(QWidget *parent = nullptr);

    void setReport(const PreparedReport &report);
    const PreparedReport &report() const { return m_report; }
    void clear();

    int pageCount() const { return m_report.pageCount(); }
    // The page at the top of the view (0-based; -1 when there is none).
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // kept between 0.1 and 8
    // Keeps the page's width equal to the view's, also when the view is resized.
    void setFitWidth(bool fit);
    bool fitWidth() const { return m_fitWidth; }

    // Rect of a page in the canvas, in pixels (for tests and scrolling).
    QRect pageRect(int page) const;
    // Where a rect of a page, in mm from the paper's corner, lies in the canvas, in pixels.
    QRectF canvasRect(int page, const QRectF &mm) const;

    // Texts found (PreparedReport::find on widget(), the canvas the pages are painted on) painted
    // over the pages: each match pale, the current one (an index into `matches`, -1 for none)
    // strong and scrolled into view.
    void setHighlights(const QList<TextMatch> &matches, int current);
    const QList<TextMatch> &highlights() const { return m_highlights; }
    int currentHighlight() const { return m_currentHighlight; }

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Canvas;
    friend class Canvas;
    void relayout();
    QSizeF pagePixels() const;
    int pageAtTop() const;
    void showCurrent(int page);

    PreparedReport m_report;
    QList<TextMatch> m_highlights;
    int m_currentHighlight = -1;
    Canvas *m_canvas;
    double m_zoom = 1.0;
    bool m_fitWidth = false;
    int m_current = -1;
    bool m_scrolling = false;
};

} // namespace report
