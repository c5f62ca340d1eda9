#pragma once

#include <QString>

#include <functional>

// The rules library shows no window. When a rule has something to tell the user (the amount in
// words refusing a number beyond its limit), it hands the text to the notice handler, which the
// application sets at start-up to its message seam:
//     rules::setNoticeHandler([](const QString &text) { ui::Dialogs::inform(text); });
// Without a handler the text goes to the debug output. Tests set their own and read the texts.
namespace rules {

using NoticeHandler = std::function<void(const QString &text)>;

// Installs `handler` (an empty one restores the default) and returns the one it replaces.
NoticeHandler setNoticeHandler(NoticeHandler handler);

// Shows `text` through the installed handler, as a message box with one OK button.
void notice(const QString &text);

} // namespace rules
