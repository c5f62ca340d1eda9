#include "FreeWatch.h"

#include "Connection.h"
#include "Error.h"
#include "LockRule.h"
#include "Query.h"

#include <QtDebug>

#include <utility>

namespace db {

namespace {

FreeWatch::Report &installedReport()
{
    static FreeWatch::Report report;
    return report;
}

bool isLock(const Error &e)
{
    return e.kind() == Error::Kind::Busy;
}

} // namespace

FreeWatch::FreeWatch(Connection &connection)
    : m_connection(connection)
{
    m_timer.setInterval(kLookEveryMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &FreeWatch::lookNow);
}

FreeWatch::~FreeWatch() = default;

void FreeWatch::watch(Query *dataset)
{
    if (!dataset)
        return;
    for (const QPointer<Query> &waiting : std::as_const(m_datasets))
        if (waiting == dataset)
            return;
    m_datasets << dataset;
    m_timer.start();
}

void FreeWatch::watch(QObject *owner, const QString &key, std::function<void()> readAgain)
{
    m_reads.removeIf([&](const Waiting &w) { return !w.owner || (w.owner == owner && w.key == key); });
    m_reads << Waiting{owner, key, std::move(readAgain)};
    m_timer.start();
}

bool FreeWatch::isWatching() const
{
    return !m_datasets.isEmpty() || !m_reads.isEmpty();
}

void FreeWatch::setReport(Report report)
{
    installedReport() = std::move(report);
}

void FreeWatch::lookNow()
{
    if (!m_connection.isOpen()) {
        m_datasets.clear();
        m_reads.clear();
    }
    if (!isWatching()) {
        m_timer.stop();
        return;
    }
    // An action's change is open (an import walking its rows, a dialog over it): what is read
    // again now would read into it, and follow it should it be undone.
    if (m_connection.inTransaction() || !m_connection.isFree())
        return;
    m_timer.stop();
    const QList<QPointer<Query>> datasets = std::exchange(m_datasets, {});
    const QList<Waiting> reads = std::exchange(m_reads, {});
    for (const QPointer<Query> &dataset : datasets) {
        if (dataset)
            runWaiting([&dataset] { dataset->readAgain(); });
    }
    for (const Waiting &waiting : reads) {
        if (!waiting.owner)
            continue;
        // Taken again meanwhile: it waits again (a dataset puts itself back by itself).
        if (!runWaiting(waiting.readAgain) && m_connection.isOpen())
            watch(waiting.owner, waiting.key, waiting.readAgain);
    }
}

bool FreeWatch::runWaiting(const std::function<void()> &read)
{
    // Only shows: no wait, and no write.
    const Action followUp(true, Action::Writes::Refused);
    const DisplayRead display;
    try {
        read();
    } catch (const Error &e) {
        if (isLock(e))
            return false;
        if (installedReport())
            installedReport()(e);
        else
            qWarning("%s", qPrintable(e.text()));
    }
    return true;
}

} // namespace db
