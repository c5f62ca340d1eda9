/*
 * Keeps one process-wide notice handler and routes each notice through it.
 */
#include "Notice.h"

#include <QDebug>

#include <utility>

namespace rules {

namespace {

NoticeHandler &installed()
{
    static NoticeHandler handler;
    return handler;
}

} // namespace

NoticeHandler setNoticeHandler(NoticeHandler handler)
{
    return std::exchange(installed(), std::move(handler));
}

void notice(const QString &text)
{
    // An empty std::function tests false, so the qWarning fallback needs no separate flag.
    if (const NoticeHandler &handler = installed())
        handler(text);
    else
        qWarning().noquote() << text;
}

} // namespace rules
