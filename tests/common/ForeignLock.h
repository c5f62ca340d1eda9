#pragma once

// Another program's exclusive lock on a database file, as a backup tool or the sqlite3 shell
// after BEGIN EXCLUSIVE holds it, and the event loop's turn after a user's action.

#include <QCoreApplication>
#include <QString>
#include <QTest>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <thread>

namespace fixture {

// Taken from a thread of its own so that it can end while the program waits for it: held until
// release(), or for `holdFor` when given.
class ForeignLock
{
public:
    explicit ForeignLock(const QString &path, std::chrono::milliseconds holdFor = std::chrono::milliseconds(-1))
    {
        std::promise<bool> locked;
        std::future<bool> lockedNow = locked.get_future();
        std::shared_future<void> released = m_release.get_future().share();
        m_thread = std::thread([path = path.toUtf8(), holdFor, released, locked = std::move(locked)]() mutable {
            sqlite3 *db = nullptr;
            const bool ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                            && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            locked.set_value(ok);
            if (holdFor.count() >= 0)
                released.wait_for(holdFor);
            else
                released.wait();
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        m_locked = lockedNow.get();
    }
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;
    ~ForeignLock() { release(); }
    bool locked() const { return m_locked; }
    void release()
    {
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    std::promise<void> m_release;
    std::thread m_thread;
    bool m_locked = false;
};

// Lets the events an action leaves behind (repaints, deferred reads) run, as the event loop
// would after the click.
inline void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

} // namespace fixture
