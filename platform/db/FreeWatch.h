#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace db {

class Connection;
class Error;
class Query;

// The one watcher of a connection while another program holds its file. What was read only to
// be shown (LockRule.h: DisplayRead) and met the lock waits here: a dataset, which is read again
// and tells its views through its signals (rowsChanged, currentChanged), or a read of another
// kind, run again. Once the file is free, outside any open transaction, everything waiting is
// read again in one go; what meets the lock again waits again. Nothing it runs may write.
//
// It looks at the file a few times a second only while something waits: on a free file it costs
// nothing.
class FreeWatch : public QObject
{
    Q_OBJECT
public:
    explicit FreeWatch(Connection &connection);
    ~FreeWatch() override;

    // How often the file is looked at while something waits.
    static constexpr int kLookEveryMilliseconds = 100;

    void watch(Query *dataset);
    // `readAgain` showed something of `owner` and met the lock: it runs again once the file is
    // free, while `owner` lives. A later one with the same owner and key replaces it.
    void watch(QObject *owner, const QString &key, std::function<void()> readAgain);
    bool isWatching() const;

    // What a re-read failing for another reason than the lock does with its failure (by default
    // a warning on the console; the application shows it once the current event is over).
    using Report = std::function<void(const Error &failure)>;
    static void setReport(Report report);

    // Looks at the file now (the timer does it by itself).
    void lookNow();

private:
    struct Waiting
    {
        QPointer<QObject> owner;
        QString key;
        std::function<void()> readAgain;
    };

    // Runs `read` as a follow-up that only shows; false when it met the lock again.
    bool runWaiting(const std::function<void()> &read);

    Connection &m_connection;
    QTimer m_timer;
    QList<QPointer<Query>> m_datasets;
    QList<Waiting> m_reads;
};

} // namespace db
