/*
 * Folds text for searching: NFD splits each accented letter into its base letter and marks, the
 * marks are dropped, ligatures and no-break spaces are replaced, and the result is case folded.
 */
#include "Folding.h"

namespace platform {

QString foldForSearch(const QString &text)
{
    // Text with no character above 0x7F has no accents or ligatures, so lowering it is enough and
    // normalization is skipped.
    bool plain = true;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        switch (ch.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        switch (ch.unicode()) {
        case 0x0153: // œ
        case 0x0152:
            folded += QLatin1String("oe");
            break;
        case 0x00E6: // æ
        case 0x00C6:
            folded += QLatin1String("ae");
            break;
        // Formatted amounts such as "1 234,50" then match a query typed with a plain space.
        case 0x00A0: // no-break spaces of formatted amounts
        case 0x202F:
            folded += QLatin1Char(' ');
            break;
        default:
            folded += ch;
        }
    }
    return folded.toCaseFolded();
}

} // namespace platform
