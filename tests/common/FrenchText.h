#pragma once

// What the tests of the program's messages look for: words of an English sentence (a library's
// own text let through, or a message of ours never translated). The messages are French; the
// technical detail behind them may hold anything.

#include <QRegularExpression>
#include <QString>

namespace frenchtext {

// The first English word of `text`, or an empty text when there is none.
inline QString englishWordIn(const QString &text)
{
    static const QRegularExpression english(
        QStringLiteral("\\b(the|and|is|are|was|not|cannot|could|failed|unable|such|permission|denied|directory|unknown|"
                       "missing|invalid|unterminated|illegal|garbage|error|while|found|open|write|read|with|from|this|"
                       "that|object|array|value|string|number|expected|end|disk|full|database|locked|file|no)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return english.match(text).captured();
}

} // namespace frenchtext
