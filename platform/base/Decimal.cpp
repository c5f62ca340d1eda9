/*
 * Reads a double as the decimal its 15 significant digits show, then rounds that decimal with
 * integer arithmetic rather than the binary value. fromDouble builds the Decimal that every other
 * function starts from. The rounding itself happens in roundUnits, in 128-bit integers, so digits
 * × 10^shift is checked against 64 bits before it is narrowed. roundDecimal and fixed turn the
 * kept units back into a double or into text.
 */
#include "Decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace platform {

namespace {

using Wide = __int128;

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

} // namespace

Wide powerOfTen(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    Decimal d;
    d.negative = std::signbit(value) && value != 0.0;
    if (value == 0.0)
        return d;
    char text[40];
    // "%.14e" writes one digit, the point and 14 more, so 1.005 gives "1.00500000000000e+00", read
    // as the digits 100500000000000.
    std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
    const char *p = text;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.digits = d.digits * 10 + (*p - '0');
    }
    // p rests on the 'e'; the 14 digits after the point make the exponent 14 lower, and stripping
    // the trailing zeros then leaves 1005 × 10^-3.
    d.exponent = std::atoi(p + 1) - 14;
    while (d.digits % 10 == 0) {
        d.digits /= 10;
        ++d.exponent;
    }
    return d;
}

Decimal Decimal::rounded(int places, Tie tie) const
{
    places = qMax(0, places);
    if (digits == 0 || exponent >= -places)
        return *this; // no digit beyond the wanted places
    // digits < 10^15, so the kept units always fit.
    Decimal d{*roundUnits(digits, exponent, places, tie), -places, negative};
    // A value that rounds to nothing, such as -0.001 at two places, loses its sign.
    if (d.digits == 0)
        d.negative = false;
    return d;
}

QString Decimal::fixed(int places) const
{
    places = qMax(0, places);
    const Decimal r = rounded(places);
    // The digits on the scale of 10^-places: the rounded ones, with the zeros a large number
    // carries after them.
    QString units = r.digits == 0 ? QString() : QString::number(r.digits);
    // A number whose last digit lies left of the point lacks its zeros: 12 × 10^3 at 2 places
    // becomes "12" plus five zeros, "1200000".
    if (r.digits != 0 && r.exponent > -places)
        units += QString(r.exponent + places, QLatin1Char('0'));
    // Padding to places + 1 keeps one digit before the point: 5 × 10^-2 at 2 places gives "005",
    // written "0.05".
    units = units.rightJustified(places + 1, QLatin1Char('0'));
    QString text;
    text.reserve(units.size() + 2);
    if (r.negative && r.digits != 0)
        text += QLatin1Char('-');
    text += QStringView(units).left(units.size() - places);
    if (places > 0) {
        text += QLatin1Char('.');
        text += QStringView(units).right(places);
    }
    return text;
}

std::optional<qint64> roundUnits(Wide digits, int exponent, int places, Tie tie)
{
    if (digits == 0)
        return 0;
    const int shift = exponent + places;
    if (shift >= 0) {
        // 10^19 already exceeds qint64, and the division checks the product before it is made.
        if (shift > 18 || digits > Wide(kLargest) / powerOfTen(shift))
            return std::nullopt;
        return qint64(digits * powerOfTen(shift));
    }
    const int dropped = -shift;
    if (dropped > 36) // digits < 10^31: far below half a unit
        return 0;
    const Wide unit = powerOfTen(dropped);
    Wide kept = digits / unit;
    // Doubling the remainder compares it with half a unit without fractions: for 1005 × 10^-3 at 2
    // places, kept is 100 and twice the rest equals the unit, a tie that rounds away from zero to
    // 101.
    const Wide twiceRest = (digits % unit) * 2;
    if (twiceRest > unit || (twiceRest == unit && (tie == Tie::AwayFromZero || (kept & 1))))
        ++kept;
    if (kept > Wide(kLargest))
        return std::nullopt;
    return qint64(kept);
}

double roundDecimal(double value, int places, Tie tie)
{
    const std::optional<Decimal> d = Decimal::fromDouble(value);
    if (!d)
        return value;
    places = qBound(0, places, 6);
    if (d->digits == 0)
        return 0.0;
    if (d->exponent >= -places)
        return value;
    const Decimal r = d->rounded(places, tie);
    if (r.digits == 0)
        return 0.0;
    // For example, 101 units at 2 places give 101 / 100, the double nearest 1.01.
    const double rounded = double(r.digits) / double(powerOfTen(places));
    return r.negative ? -rounded : rounded;
}

std::optional<qint64> scaledRound(double value, int places, Tie tie)
{
    const std::optional<Decimal> d = Decimal::fromDouble(value);
    if (!d)
        return std::nullopt;
    const std::optional<qint64> units = roundUnits(d->digits, d->exponent, qBound(0, places, 9), tie);
    if (!units)
        return std::nullopt;
    return d->negative ? -*units : *units;
}

QString fixedText(double value, int places)
{
    const std::optional<Decimal> d = Decimal::fromDouble(value);
    return d ? d->fixed(qBound(0, places, 15)) : QString::number(value);
}

} // namespace platform
