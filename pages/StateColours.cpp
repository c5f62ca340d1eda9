/*
 * Maps the four payment states to fixed fill colours and chooses black or white text to match. The
 * comparisons are exact, so any other case or spelling gets the invalid colour and black text.
 */
#include "StateColours.h"

QColor stateColour(const QString &state)
{
    if (state == QStringLiteral("Non payé"))
        return QColor(255, 150, 45);
    if (state == QStringLiteral("PART PAYÉE"))
        return QColor(0, 41, 185);
    if (state == QStringLiteral("Payé"))
        return QColor(0, 240, 120);
    if (state == QStringLiteral("Annulée"))
        return QColor(255, 0, 255);
    return {};
}

QColor stateTextColour(const QString &state)
{
    // White only on the two dark fills, blue and magenta; every other text, known or not, gets
    // black.
    return state == QStringLiteral("PART PAYÉE") || state == QStringLiteral("Annulée") ? QColor(Qt::white)
                                                                                       : QColor(Qt::black);
}
