#pragma once

// Where the letters of each line of a printed text lie as painted: each line drawn alone, at a
// printer's resolution, and the rows its ink covers found. Tells whether a line's letters touch
// another's (an accent under a comma).

#include <report/Prepared.h>

#include <QImage>
#include <QList>

#include <utility>

namespace lineink {

// The top and the bottom of the ink of each line of a text item, in mm from the top of its cell;
// {-1, -1} for a line that prints nothing.
inline QList<std::pair<double, double>> lineInk(const report::PreparedItem &item, double dpi = 600)
{
    QList<std::pair<double, double>> out;
    const double mm = 25.4 / dpi;
    for (int i = 0; i < item.lines.size(); ++i) {
        report::PreparedItem alone = item;
        alone.rect.moveTo(0, 0);
        alone.style.frame = {};
        alone.style.fill = QColor();
        alone.style.gradient.clear();
        for (int k = 0; k < alone.lines.size(); ++k) {
            if (k != i)
                alone.lines[k].clear(); // its box stays: the line drawn is where it prints
        }
        report::PreparedReport page;
        page.paperSize = item.rect.size();
        page.pages.append(report::PreparedPage{{alone}, QRectF()});
        const QImage image = page.pageImage(0, dpi).convertToFormat(QImage::Format_Grayscale8);
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                if (row[x] < 192) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
            }
        }
        out.append(top < 0 ? std::pair{-1.0, -1.0} : std::pair{top * mm, (bottom + 1) * mm});
    }
    return out;
}

// The least space between the ink of a line and the ink of the line above it, in mm (a large
// number for a text of one line): 0 or less where letters of two lines touch or overlap.
inline double leastInkGap(const report::PreparedItem &item)
{
    if (item.lines.size() < 2)
        return 1e9;
    const QList<std::pair<double, double>> ink = lineInk(item);
    double least = 1e9;
    for (int i = 1; i < ink.size(); ++i) {
        if (ink.at(i).first >= 0 && ink.at(i - 1).first >= 0)
            least = qMin(least, ink.at(i).first - ink.at(i - 1).second);
    }
    return least;
}

} // namespace lineink
