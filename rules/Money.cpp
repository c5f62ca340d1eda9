#include "Money.h"

#include <QtGlobal>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rules {

double roundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = qBound(0, decimals, 6);
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0)
        return 0.0;

    // The value as 15 significant digits d.dddddddddddddd x 10^exponent: the decimal number
    // the user typed or the sum meant, without the binary tail.
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", magnitude);
    qint64 digits = 0;
    const char *p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits = digits * 10 + (*p - '0');
    }
    const int exponent = std::atoi(p + 1);

    // digits x 10^(exponent - 14) = value; keep the digits down to 10^-decimals.
    const int dropped = 14 - exponent - decimals;
    if (dropped <= 0)
        return value; // no digit beyond the wanted places
    qint64 kept = 0;
    if (dropped <= 15) {
        qint64 scale = 1;
        for (int i = 1; i < dropped; ++i)
            scale *= 10;
        const qint64 firstDropped = (digits / scale) % 10;
        kept = digits / (scale * 10) + (firstDropped >= 5 ? 1 : 0);
    }
    if (kept == 0)
        return 0.0;
    const double rounded = double(kept) / std::pow(10.0, decimals);
    return value < 0 ? -rounded : rounded;
}

double amountFromText(const QString &text, bool *ok)
{
    QString plain;
    plain.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.isSpace() || ch == QChar(0x00A0) || ch == QChar(0x202F))
            continue;
        plain += ch == QLatin1Char(',') ? QLatin1Char('.') : ch;
    }
    bool parsed = false;
    const double value = plain.isEmpty() ? 0.0 : plain.toDouble(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0.0;
}

} // namespace rules
