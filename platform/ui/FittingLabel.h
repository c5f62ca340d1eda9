#pragma once

#include <QLabel>

namespace ui {

// The font in which `text` fits on one line in `width` pixels: `font` itself when it fits, else
// the same font made smaller, pixel by pixel, down to minimumPixelSize (where the text may still
// be too wide: the caller elides it then).
QFont fittedFont(const QFont &font, const QString &text, int width, int minimumPixelSize = 8);

// A label whose one line of text shrinks to fit its width instead of being cut: an amount with
// its currency in a tile of fixed size. When even the smallest size is too wide, the text ends
// with "…", never cut silently. Shrinking is off by default: then it is a plain label.
class FittingLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setShrinkToFit(bool on);
    bool shrinksToFit() const { return m_shrinkToFit; }
    // The font the text is drawn in: the label's own, or a smaller one that fits.
    QFont shownFont() const;
    // The text as drawn: the whole text, or elided when it cannot fit at the smallest size.
    QString shownText() const;

    // A label that shrinks its text asks for no width of its own: the tile decides.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int textWidth() const;
    bool m_shrinkToFit = false;
};

} // namespace ui
