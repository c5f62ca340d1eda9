#pragma once

#include <QString>

namespace platform {

// A text as a reader compares it, letter case and accents ignored: decomposed, its marks
// dropped, œ and æ spelt out, no-break spaces made plain ones, case folded ("Œuvre Élue" gives
// "oeuvre elue"). Plain ASCII is only lowered.
QString foldForSearch(const QString &text);

} // namespace platform
