/*
 * Draws a label's one line of text in a smaller font, and elided when even the smallest is too
 * wide, once shrinking is on. shownFont and shownText are worked out on each call from the current
 * width, so paintEvent and any caller agree on what is drawn. paintEvent leaves rich text, wrapped
 * text, empty text and text that already fits to QLabel's own painting.
 */
#include "FittingLabel.h"

#include <QFontInfo>
#include <QPainter>
#include <QStyle>

namespace ui {

QFont fittedFont(const QFont &font, const QString &text, int width, int minimumPixelSize)
{
    if (QFontMetrics(font).horizontalAdvance(text) <= width)
        return font;
    QFont smaller = font;
    int size = QFontInfo(font).pixelSize();
    // Tries each pixel size down from the current one. With a 14-pixel font it measures 13, 12 and
    // so on, stopping at the first that fits or at the minimum.
    while (size > minimumPixelSize) {
        smaller.setPixelSize(--size);
        if (QFontMetrics(smaller).horizontalAdvance(text) <= width)
            break;
    }
    return smaller;
}

void FittingLabel::setShrinkToFit(bool on)
{
    m_shrinkToFit = on;
    updateGeometry();
    update();
}

int FittingLabel::textWidth() const
{
    // The contents width less the margin on both sides and any positive indent; never negative.
    int width = contentsRect().width() - 2 * margin();
    if (indent() > 0)
        width -= indent();
    return qMax(0, width);
}

QFont FittingLabel::shownFont() const
{
    return m_shrinkToFit ? fittedFont(font(), text(), textWidth()) : font();
}

QString FittingLabel::shownText() const
{
    if (!m_shrinkToFit)
        return text();
    return QFontMetrics(shownFont()).elidedText(text(), Qt::ElideRight, textWidth());
}

QSize FittingLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    if (!m_shrinkToFit)
        return hint;
    // The width asked is only the margins; the height stays what QLabel asks.
    return {contentsMargins().left() + contentsMargins().right() + 2 * margin(), hint.height()};
}

void FittingLabel::paintEvent(QPaintEvent *event)
{
    if (!m_shrinkToFit || textFormat() == Qt::RichText || wordWrap() || text().isEmpty()
        || fontMetrics().horizontalAdvance(text()) <= textWidth()) {
        QLabel::paintEvent(event);
        return;
    }
    // The frame and the style sheet's background as the label draws them, then the text.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(shownFont());
    QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (indent() > 0)
        area.setLeft(area.left() + indent());
    style()->drawItemText(&painter, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace ui
