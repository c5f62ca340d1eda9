#pragma once

#include <QString>

// An amount written out in French words, as the invoices and estimates print it under
// "ARRÊTÉ LE PRESENT FACTURE A LA SOMME DE".
namespace rules {

// `number` in words.
//  unitName     currency written after the integer part ("euros", "dollar", "livres", "£", "$");
//               empty for none. A final "s" is dropped and put back from 2 on when the unit
//               has at least 4 letters. With a unit the cents are written as digits
//               ("vingt et un euros et 50 centimes"); without one they follow " virgule" in
//               words ("mille virgule zéro cinq").
//  subunitName  name of the cents with a unit; empty means "centime"; "penny"/"pence" write
//               " penny"/" pence"; a dollar unit writes " cent"/" cents".
//  decimals     decimals kept (below 0 counts as 0, above 9 as 9); any unit forces 2. The
//               amount is rounded to them with a tie going to the even neighbour.
//  frenchTens   true: soixante-dix, quatre-vingt-dix; false: septante, octante, nonante.
//  spaced       true: words joined by blanks; false: by hyphens (vingt-et-un).
//  capitalized  first letter in upper case, "Zéro" with a capital.
// "livre" and "£" are feminine (vingt et une livres). A negative amount gets "moins " in front.
// Above 2147483647 once rounded the words cannot be written: the text of
// amountInWordsLimitMessage() goes to the notice handler (Notice.h) and the result is empty.
QString NombreEnLettres(double number, const QString &unitName, const QString &subunitName,
                        int decimals, bool frenchTens, bool spaced, bool capitalized);

// "Valeur supérieure à 2147483647" and "Conversion en lettres impossible" on two lines.
QString amountInWordsLimitMessage();

// The words the documents store in footerText and print: no unit, 2 decimals, French tens,
// blanks, capital first letter (1234.56 -> "Mille deux cent trente-quatre virgule
// cinquante-six"; 0 -> "Zéro " with its trailing blank).
QString documentWords(double total);

} // namespace rules
