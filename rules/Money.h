#pragma once

#include <base/Decimal.h>
#include <base/Error.h>

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <optional>

// Amounts as the documents show and store them. A computed amount is rounded the way a shop
// owner rounds on paper: on the decimal number as written (1.005 gives 1.01, not the 1.00 that
// the binary value 1.00499999... would give), half away from zero (-1.005 gives -1.01).
//
// Every double is read as the decimal its 15 significant digits show (what the user typed or
// what a sum of typed values meant); products and rounding are then exact integer arithmetic
// on those decimals, so no binary tail ever decides a rounding.
namespace rules {

// How a value lying exactly half-way is rounded: AwayFromZero for the "0.00" and "0" formats
// (amounts, the stamp), ToEven for the amount in words.
using Tie = platform::Tie;

// Rounding on decimal digits (1.005 gives 1.01), as every rounder of the program does it.
using platform::roundDecimal;
using platform::scaledRound;

// Two-decimal rounding of amounts ("0.00").
inline double roundMoney(double value) { return roundDecimal(value, 2); }

// A number typed by the user: either "," or "." as the decimal separator, blanks (also the
// no-break spaces of grouped thousands) ignored; no exponent, "inf" or "nan" (db::numberFromText).
// `ok` tells whether the text was a number; an empty text is not one.
double amountFromText(const QString &text, bool *ok = nullptr);

// An amount past what 64 bits of cents hold: no document holds one, and storing it would wrap
// round to a negative amount printed as if it were right. A platform error, so that a user's
// action that meets it shows "Montant hors limites" and stores nothing.
class AmountOutOfRange : public platform::Error
{
public:
    AmountOutOfRange() : platform::Error(QStringLiteral("Montant hors limites")) {}
};

// An amount of money counted in whole cents: sums, differences and comparisons are exact
// (1071.10 - 1000.05 - 71.05 is 0, not 1.4e-14). It is stored into the REAL columns with
// toDouble(), which gives the double nearest to the decimal amount.
class Cents
{
public:
    constexpr Cents() = default;
    static constexpr Cents fromCents(qint64 cents) { return Cents(cents); }
    // Two-decimal rounding of a number, half away from zero on the decimal as written.
    // Throws AmountOutOfRange beyond +-9.2e16, what 64 bits of cents hold (no document
    // holds such an amount).
    static Cents fromAmount(double amount);
    // A value as a dataset or the database gives it: a number, or a text with either decimal
    // separator; null, an empty text or a text that is not a number count as 0.
    static Cents fromStored(const QVariant &value);

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return double(m_cents) / 100.0; }
    QVariant toVariant() const { return QVariant(toDouble()); }
    constexpr bool isZero() const { return m_cents == 0; }

    // Sums and differences are checked: past what 64 bits of cents hold they throw
    // AmountOutOfRange ("Montant hors limites") instead of wrapping round to a negative
    // amount that would be stored and printed as if it were right.
    Cents operator+(Cents other) const;
    Cents operator-(Cents other) const;
    Cents operator-() const;
    Cents &operator+=(Cents other) { return *this = *this + other; }
    Cents &operator-=(Cents other) { return *this = *this - other; }
    constexpr auto operator<=>(const Cents &) const = default;

private:
    constexpr explicit Cents(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// Two-decimal rounding of a x b, exact on both numbers as written (3 x 33.333 = 99.999 gives
// 100.00; 1 x 25.125 gives 25.13). Throws AmountOutOfRange when the result cannot be held.
Cents productRounded(double a, double b);
// Two-decimal rounding of base x rate / 100 (a VAT amount).
Cents percentRounded(double base, double rate);
// Two-decimal rounding of a x b x rate / 100, exact on the three numbers as written (the extra
// taxes of a line: 3 x 100 at 10 % gives 30.00).
Cents percentOfProductRounded(double a, double b, double rate);
// Two-decimal rounding of base + value, exact on the value as written (an adjustment entered as
// 25.125 on a stored 0 gives 25.13; on a stored 1000.10 it gives 1025.23).
Cents sumRounded(Cents base, double value);
// Whole-number rounding of base x rate / 100 ("0" format, half away from zero), as cents
// (always a multiple of 100): 1210 at 1 % gives 12.00, 10.71 rounds to 11.00.
Cents percentRoundedWhole(double base, double rate);

} // namespace rules
