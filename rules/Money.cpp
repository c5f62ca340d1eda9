#include "Money.h"

#include <db/Values.h>

#include <limits>

namespace rules {

namespace {

using Wide = __int128;
using platform::Decimal;
using platform::powerOfTen;
using platform::roundUnits;

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// --- Products of three decimals --------------------------------------------------------------
// Three numbers of 15 significant digits each can have a product of 45 digits, beyond 128
// bits: such a product is held in 256 bits and divided down by long division. Typed quantities,
// prices and rates never come near; the path is there so that no product is ever approximated.

using UWide = unsigned __int128;

struct Big
{
    UWide hi = 0;
    UWide lo = 0;
    bool isZero() const { return hi == 0 && lo == 0; }
};

Big multiply(UWide a, UWide b)
{
    const UWide mask = ~quint64(0);
    const UWide a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const UWide p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const UWide middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & mask)};
}

// value / divisor (divisor below 2^127), the remainder in `rest`.
Big divide(const Big &value, UWide divisor, UWide &rest)
{
    Big quotient;
    UWide r = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const UWide &word = bit >= 128 ? value.hi : value.lo;
        r = (r << 1) | ((word >> (bit % 128)) & 1);
        if (r >= divisor) {
            r -= divisor;
            (bit >= 128 ? quotient.hi : quotient.lo) |= UWide(1) << (bit % 128);
        }
    }
    rest = r;
    return quotient;
}

// As roundUnits, for digits held in 256 bits.
std::optional<qint64> roundBigUnits(Big digits, int exponent, int keep, Tie tie)
{
    if (digits.isZero())
        return 0;
    const int shift = exponent + keep;
    if (shift >= 0)
        return std::nullopt; // at least 2^128 units
    int dropped = -shift;
    // Ten to the 38 is the largest power of ten below 2^127: divide down to it first, keeping
    // whether anything was dropped (which decides a result lying exactly on a half).
    bool inexact = false;
    while (dropped > 38) {
        UWide rest = 0;
        digits = divide(digits, UWide(powerOfTen(19)), rest);
        inexact = inexact || rest != 0;
        dropped -= 19;
        if (digits.isZero())
            return 0;
    }
    const UWide unit = UWide(powerOfTen(dropped));
    UWide rest = 0;
    const Big kept = divide(digits, unit, rest);
    if (kept.hi != 0 || kept.lo > UWide(kLargest))
        return std::nullopt;
    qint64 units = qint64(kept.lo);
    const UWide twiceRest = rest * 2;
    if (twiceRest > unit || (twiceRest == unit && (inexact || tie == Tie::AwayFromZero || (units & 1)))) {
        if (units == kLargest)
            return std::nullopt;
        ++units;
    }
    return units;
}

const Decimal kOne{1, 0, false};

// a x b x c x 10^extraExponent rounded to whole units of 10^-keep, with its sign.
std::optional<qint64> signedUnits(const Decimal &a, const Decimal &b, int extraExponent, int keep, Tie tie,
                                  const Decimal &c = kOne)
{
    const Wide ab = Wide(a.digits) * Wide(b.digits); // below 10^30
    const int exponent = a.exponent + b.exponent + c.exponent + extraExponent;
    const std::optional<qint64> units = c.digits == 0 || ab <= (powerOfTen(31) - 1) / c.digits
        ? roundUnits(ab * c.digits, exponent, keep, tie) // below 10^31: the common path
        : roundBigUnits(multiply(UWide(ab), UWide(c.digits)), exponent, keep, tie);
    if (!units)
        return std::nullopt;
    return (a.negative != b.negative) != c.negative ? -*units : *units;
}

Decimal decimalOrThrow(double value)
{
    const std::optional<Decimal> d = Decimal::fromDouble(value);
    if (!d)
        throw AmountOutOfRange();
    return *d;
}

Cents centsOrThrow(std::optional<qint64> cents)
{
    if (!cents)
        throw AmountOutOfRange();
    return Cents::fromCents(*cents);
}

} // namespace

double amountFromText(const QString &text, bool *ok)
{
    // One reader of typed numbers for the whole program, widgets included.
    return db::numberFromText(text, ok);
}

Cents Cents::fromAmount(double amount)
{
    return centsOrThrow(scaledRound(amount, 2));
}

Cents Cents::fromStored(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = amountFromText(value.toString(), &ok);
        return ok ? fromAmount(number) : Cents();
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? fromAmount(number) : Cents();
}

Cents Cents::operator+(Cents other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_cents, other.m_cents, &sum))
        throw AmountOutOfRange();
    return Cents(sum);
}

Cents Cents::operator-(Cents other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_cents, other.m_cents, &difference))
        throw AmountOutOfRange();
    return Cents(difference);
}

Cents Cents::operator-() const
{
    return Cents() - *this;
}

Cents productRounded(double a, double b)
{
    return centsOrThrow(signedUnits(decimalOrThrow(a), decimalOrThrow(b), 0, 2, Tie::AwayFromZero));
}

Cents percentRounded(double base, double rate)
{
    return centsOrThrow(
        signedUnits(decimalOrThrow(base), decimalOrThrow(rate), -2, 2, Tie::AwayFromZero));
}

Cents percentOfProductRounded(double a, double b, double rate)
{
    return centsOrThrow(signedUnits(decimalOrThrow(a), decimalOrThrow(b), -2, 2, Tie::AwayFromZero,
                                    decimalOrThrow(rate)));
}

Cents sumRounded(Cents base, double value)
{
    // Both on a scale of 10^-9: the cents exactly, the value to nine decimals.
    const std::optional<qint64> nanos = scaledRound(value, 9);
    if (!nanos)
        throw AmountOutOfRange();
    const Wide sum = Wide(base.cents()) * 10'000'000 + *nanos;
    const std::optional<qint64> cents = roundUnits(sum < 0 ? -sum : sum, -7, 0, Tie::AwayFromZero);
    if (!cents)
        throw AmountOutOfRange();
    return Cents::fromCents(sum < 0 ? -*cents : *cents);
}

Cents percentRoundedWhole(double base, double rate)
{
    const Cents whole = centsOrThrow(
        signedUnits(decimalOrThrow(base), decimalOrThrow(rate), -2, 0, Tie::AwayFromZero));
    qint64 cents = 0;
    if (__builtin_mul_overflow(whole.cents(), qint64(100), &cents))
        throw AmountOutOfRange();
    return Cents::fromCents(cents);
}

} // namespace rules
