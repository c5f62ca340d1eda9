#pragma once

// Inside the report engine: where text is measured.

#include <QImage>
#include <QPaintDevice>

namespace report {

constexpr double mmPerInch = 25.4;

// Text is measured on a device of fixed, fine resolution, so that a report breaks its lines
// and pages the same way whether it is then shown on a screen, printed or written as PDF.
inline const QPaintDevice *referenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(600 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

inline double unitsPerMm(const QPaintDevice *device)
{
    return device->logicalDpiY() / mmPerInch;
}

} // namespace report
