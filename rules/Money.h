#pragma once

#include <QString>

// Amounts as the documents show and store them. A computed amount is rounded the way a shop
// owner rounds on paper: on the decimal number as written (1.005 gives 1.01, not the 1.00 that
// the binary value 1.00499999... would give), half away from zero (-1.005 gives -1.01).
namespace rules {

// Rounds to `decimals` places (0 to 6), half away from zero, on the value's 15 significant
// decimal digits; the result is the double nearest to the rounded decimal, as reading the
// rounded text back gives it. Non-finite values are returned unchanged; -0 comes back as 0.
double roundDecimal(double value, int decimals);

// Two-decimal rounding of amounts ("0.00").
inline double roundMoney(double value) { return roundDecimal(value, 2); }

// A number typed by the user: either "," or "." as the decimal separator, blanks (also the
// no-break spaces of grouped thousands) ignored. `ok` tells whether the text was a number;
// an empty text is not one.
double amountFromText(const QString &text, bool *ok = nullptr);

} // namespace rules
