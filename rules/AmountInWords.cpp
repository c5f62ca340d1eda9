/*
 * Writes an amount in French words: NombreEnLettres rounds the magnitude, splits it with a power
 * of ten into an integer part and a remainder, and has integerWords spell the integer part three
 * digits at a time. The remainder is either spelled after "virgule" by a recursive call with no
 * unit, or written as digits followed by a subunit name when a currency is given. An amount that
 * cannot be rounded or exceeds kLimit once rounded goes through notice() and gives an empty
 * result. documentWords fixes the options the documents print with.
 */
#include "AmountInWords.h"

#include "Money.h"
#include "Notice.h"

namespace rules {

namespace {

// The largest integer part spelled; times a scale of at most 10^9 it stays below the qint64
// maximum, so the check in NombreEnLettres cannot overflow.
constexpr qint64 kLimit = 2147483647;

// Indexed by the value 0 to 19 that integerWords holds in u once 10-19 (and, with French tens,
// 70-79 and 90-99) are folded into it.
const char *const kUnite[20] = {"",       "un",       "deux",     "trois",    "quatre",
                                "cinq",   "six",      "sept",     "huit",     "neuf",
                                "dix",    "onze",     "douze",    "treize",   "quatorze",
                                "quinze", "seize",    "dix-sept", "dix-huit", "dix-neuf"};
// 70-79 and 90-99 are built on 60 and 80 with French tens, so their entries stay empty.
const char *const kDizaineF[10] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante",
                                   "", "quatre-vingt", ""};
// Tens read when frenchTens is false, where 70, 80 and 90 have words of their own.
const char *const kDizaineB[10] = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante",
                                   "septante", "octante", "nonante"};
// Read with the count of three-digit groups passed: 1 gives "mille", 2 "million", 3 "milliard".
const char *const kCoefs[4] = {"cent", "mille", "million", "milliard"};

qint64 pow10(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The integer part in words, groups of three digits from the right, with a leading separator
// that the caller trims.
QString integerWords(qint64 n, bool frenchTens, bool spaced, bool feminine)
{
    const QString sep = spaced ? QStringLiteral(" ") : QStringLiteral("-");
    QString words;
    int group = 0;
    // Each pass takes units, tens, then hundreds off n and prepends their words, so words grows
    // from the right. Example 1234: the first pass gives " deux cent trente-quatre", then n is 1,
    // " mille" is prepended and n drops to 0, giving "mille deux cent trente-quatre" once trimmed.
    do {
        int u = int(n % 10);
        n /= 10;
        int d = int(n % 10);
        n /= 10;
        QString w;
        // 10-19 are single words; with French tens 70-79 and 90-99 are 60 and 80 plus 10-19.
        if (d == 1 || (frenchTens && (d == 7 || d == 9))) {
            // For 75 with French tens, d 7 becomes 6 and u 15, read as "soixante-quinze".
            --d;
            u += 10;
        }
        bool et = false;
        if (d >= 2) {
            w = sep + QLatin1String(frenchTens ? kDizaineF[d] : kDizaineB[d]);
            // "vingt et un", "soixante et onze", but "quatre-vingt-un".
            if (frenchTens ? (d < 8 && (u == 1 || u == 11)) : u == 1) {
                w += sep + QStringLiteral("et");
                et = true;
            }
        }
        const int c = int(n % 10);
        n /= 10;
        // A hyphen joins units to tens, or every word when not spaced, except after "et", which
        // takes the separator instead.
        if ((d >= 1 || !spaced) && !et && u != 0)
            w += QLatin1Char('-');
        else if (u >= 1)
            w += sep;
        if (u >= 1)
            w += (u == 1 && feminine) ? QStringLiteral("une") : QLatin1String(kUnite[u]);
        // "quatre-vingts" only when nothing follows it in the number.
        if (words.isEmpty() && d == 8 && u == 0 && frenchTens)
            words = QStringLiteral("s");
        words = w + words;
        if (c >= 1) {
            QString hundreds;
            if (c >= 2)
                hundreds = sep + QLatin1String(kUnite[c]);
            hundreds += sep + QStringLiteral("cent");
            // "deux cents", but "deux cent un" and "deux cent mille".
            if (words.isEmpty() && c >= 2)
                words = QStringLiteral("s");
            words = hundreds + words;
        }
        // A scale word goes in front only for a group holding digits: for 1000000 the thousands
        // group has m 0 and writes nothing, so the result is "un million".
        if (n > 0) {
            ++group;
            const qint64 m = n % 1000;
            if (m >= 2 && group >= 2) // millions, milliards; "mille" never takes an "s"
                words = QStringLiteral("s") + words;
            if (m >= 1)
                words = sep + QLatin1String(kCoefs[group]) + words;
            // n still holds the higher digits here, so the decrement empties the group whose value
            // is 1 and the next pass writes no "un" before "mille".
            if (m == 1 && group == 1) // "mille", not "un mille"; "un million" keeps its "un"
                --n;
        }
    } while (n > 0);
    return words;
}

} // namespace

QString amountInWordsLimitMessage()
{
    return QStringLiteral("Valeur supérieure à %1\r\nConversion en lettres impossible").arg(kLimit);
}

QString NombreEnLettres(double number, const QString &unitName, const QString &subunitName,
                        int decimals, bool frenchTens, bool spaced, bool capitalized)
{
    QString unit = unitName;
    if (!unit.isEmpty() && unit.back().toLower() == QLatin1Char('s'))
        unit.chop(1);
    QString subunit = subunitName.trimmed().toLower();
    bool penny = subunit == QLatin1String("penny") || subunit == QLatin1String("pence");
    if (subunit.isEmpty())
        subunit = QStringLiteral("centime");
    else if (subunit.endsWith(QLatin1Char('s')))
        subunit.chop(1);
    const bool feminine = unit.toLower() == QLatin1String("livre") || unit == QStringLiteral("£");
    if (feminine)
        penny = true;
    const bool dollar = unit.toLower() == QLatin1String("dollar") || unit == QLatin1String("$");

    // Exact zero returns early, keeping the blank in front of an empty unit.
    if (number == 0.0)
        return (capitalized ? QStringLiteral("Zéro ") : QStringLiteral("zéro ")) + unit;

    // A unit always brings two decimals, since its cents are then written as digits.
    decimals = unit.isEmpty() ? qBound(0, decimals, 9) : 2;
    const qint64 scale = pow10(decimals);
    const std::optional<qint64> units = scaledRound(number < 0 ? -number : number, decimals, Tie::ToEven);
    if (!units || *units > kLimit * scale) {
        notice(amountInWordsLimitMessage());
        return {};
    }
    // For 1234.56 at 2 decimals, units 123456 splits into integer part 1234 and remainder 56.
    const qint64 integerPart = *units / scale;
    const qint64 hundredths = *units % scale;
    // A negative amount that rounds to 0 is written as 0, never "moins zéro".
    const bool negative = number < 0 && *units != 0;

    QString result = integerWords(integerPart, frenchTens, spaced, feminine).trimmed();
    if (result.isEmpty())
        result = capitalized ? QStringLiteral("Zéro") : QStringLiteral("zéro");

    if (unit.isEmpty()) {
        if (hundredths > 0) {
            result += QStringLiteral(" virgule");
            // One "zéro" for each place the remainder does not reach: 0.05 at 2 decimals has
            // remainder 5, and 10 > 5 gives "zéro cinq".
            for (int k = decimals; k >= 2; --k) {
                if (pow10(k - 1) > hundredths)
                    result += QStringLiteral(" zéro");
            }
            result += QLatin1Char(' ')
                + NombreEnLettres(double(hundredths), QString(), subunit, decimals, frenchTens,
                                  spaced, false);
        }
    } else {
        unit = unit.trimmed();
        // With a unit an integer part of 0 is dropped entirely, so 0.5 with "euros" gives "50
        // centimes".
        if (integerPart == 0)
            result.clear();
        else
            result += QLatin1Char(' ') + unit
                + (integerPart >= 2 && unit.size() >= 4 ? QStringLiteral("s") : QString());
        if (hundredths > 0 && integerPart >= 1)
            result += QStringLiteral(" et ");
        if (hundredths > 0) {
            result += QString::number(hundredths);
            if (penny)
                result += hundredths == 1 ? QStringLiteral(" penny") : QStringLiteral(" pence");
            else if (dollar)
                result += hundredths == 1 ? QStringLiteral(" cent") : QStringLiteral(" cents");
            else
                result += QLatin1Char(' ') + subunit + (hundredths >= 2 ? QStringLiteral("s") : QString());
        }
    }

    // Without blanks the leading separator of integerWords is a hyphen, which trimmed() left in
    // place.
    if (!spaced && result.startsWith(QLatin1Char('-')))
        result.remove(0, 1);
    if (capitalized && !result.isEmpty() && result.front() >= QLatin1Char('a')
        && result.front() <= QLatin1Char('z'))
        result[0] = result.front().toUpper();
    // "moins " is added after capitalizing, so it stays in lower case in front of a capital.
    if (negative)
        result.prepend(QStringLiteral("moins "));
    return result;
}

QString documentWords(double total)
{
    return NombreEnLettres(total, QString(), QString(), 2, true, true, true);
}

} // namespace rules
