#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// Decimal rounding, the one way every part of the program rounds a number for the user: on the
// decimal number as written, never on its binary value (1.005 gives 1.01, not the 1.00 that the
// double 1.00499999... would give). A double is read as the decimal its 15 significant digits
// show, what the user typed or what a sum of typed values meant; rounding is then integer
// arithmetic on those digits.
namespace platform {

// How a value lying exactly half-way is rounded.
enum class Tie {
    AwayFromZero, // 2.5 -> 3, -2.5 -> -3, 1.005 -> 1.01 (amounts, prices, printed numbers)
    ToEven,       // 2.5 -> 2, 3.5 -> 4
};

// |value| = digits x 10^exponent, with at most 15 significant digits and no trailing zero.
struct Decimal
{
    qint64 digits = 0;
    int exponent = 0;
    bool negative = false;

    // The decimal a double's 15 significant digits show; nothing for an infinity or a NaN.
    static std::optional<Decimal> fromDouble(double value);
    // The same number rounded to `places` decimal places (places >= 0).
    Decimal rounded(int places, Tie tie = Tie::AwayFromZero) const;
    // The number as digits with a "." before `places` decimals, rounded half away from zero:
    // "-1234.57", "0.00"; a minus sign only when something other than zero remains.
    QString fixed(int places) const;
};

// Ten to the n (0 to 38) as a 128-bit integer.
__int128 powerOfTen(int n);

// digits x 10^exponent (digits >= 0, below 10^31) rounded to whole units of 10^-places; nothing
// when the result does not fit in 64 bits.
std::optional<qint64> roundUnits(__int128 digits, int exponent, int places, Tie tie);

// Rounds to `places` decimal places (0 to 6); the result is the double nearest to the rounded
// decimal, as reading the rounded text back gives it. Non-finite values are returned unchanged;
// -0 comes back as 0.
double roundDecimal(double value, int places, Tie tie = Tie::AwayFromZero);

// `value` x 10^places rounded to a whole number (places 0 to 9), or nothing when the value is
// not finite or the result does not fit in 64 bits: 1234.565 with 2 gives 123457.
std::optional<qint64> scaledRound(double value, int places, Tie tie = Tie::AwayFromZero);

// `value` rounded half away from zero to `places` decimals (0 to 15), as Decimal::fixed writes
// it; an infinity or a NaN as QString::number writes it.
QString fixedText(double value, int places);

} // namespace platform
