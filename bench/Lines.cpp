// lines: the report engine's line breaker on one paragraph of 2 000 and of 16 000 characters (a
// long designation), at 10 pt in a 103 mm cell; as baseline, the time to measure the paragraph
// once, the least any breaker does. The breaker's time grows with the text as the baseline does.

#include "Bench.h"

#include <report/Prepared.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>

#include <algorithm>

namespace bench {

namespace {

QString paragraph(int size)
{
    QString text;
    for (int lot = 1; text.size() < size; ++lot)
        text += QStringLiteral("Lot %1 : groupe électrogène insonorisé 250 kVA, démarrage automatique, coffret de commande "
                               "numérique / inverseur de source – cuve journalière 400 litres, installation comprise, ")
                    .arg(lot);
    text.truncate(size);
    return text;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString ms(double value)
{
    return QString::number(value, 'f', 3) + QStringLiteral(" ms");
}

int lines(const QStringList &arguments)
{
    if (!arguments.isEmpty()) {
        report(QStringLiteral("usage: tarvento-bench lines"));
        return 2;
    }
    const auto app = makeApplication();
    const QFont font = report::Style{}.font();
    // The engine measures on a device of 600 dots per inch: so does the baseline.
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(600 / 0.0254));
    device.setDotsPerMeterY(qRound(600 / 0.0254));
    const QFontMetricsF metrics(font, &device);
    for (int size : {2000, 16000}) {
        const QString text = paragraph(size);
        const int runs = size > 4000 ? 15 : 61;
        QList<double> breaking, measuring;
        int lineCount = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            lineCount = int(report::breakLines(text, font, 103).lines.size());
            breaking << milliseconds(timer.nsecsElapsed());
            timer.restart();
            volatile double width = metrics.horizontalAdvance(text);
            (void)width;
            measuring << milliseconds(timer.nsecsElapsed());
        }
        report(QStringLiteral("lines %1 characters into %2 lines: median %3 (the text measured once: %4)")
                   .arg(size).arg(lineCount).arg(ms(medianOf(breaking)), ms(medianOf(measuring))));
    }
    return 0;
}

const Subcommand command("lines", "", "breaks a paragraph of 2 000 and 16 000 characters into a cell's lines", lines);

} // namespace

} // namespace bench
