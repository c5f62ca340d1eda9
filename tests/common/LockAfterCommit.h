#pragma once

// Another program taking the file right after the program stored a change: the moment a test
// cannot reach by timing, made exact through sqlite's own profile callback.

#include <QString>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace fixture {

// Longer than the program waits for a lock (1.5 s).
inline constexpr std::chrono::milliseconds kHeldAfterCommit(2500);

// Another program asking for the file from a thread of its own, as soon as it can: while one of
// the program's statements still reads, it waits, holding sqlite's pending lock, which lets no
// new statement of the program start; then it holds the file for `held`.
class ForeignLockAsSoonAsItCan
{
public:
    ForeignLockAsSoonAsItCan(const QString &path, std::chrono::milliseconds held)
    {
        std::promise<void> asked;
        std::future<void> askedNow = asked.get_future();
        m_thread = std::thread([this, path = path.toUtf8(), held, asked = std::move(asked)]() mutable {
            struct Waiting
            {
                std::promise<void> *asked;
                bool told = false;
                int tries = 0;
            } waiting{&asked};
            sqlite3 *db = nullptr;
            if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                sqlite3_busy_handler(db, [](void *w, int) -> int {
                    auto *waiting = static_cast<Waiting *>(w);
                    if (!waiting->told) {
                        waiting->told = true;
                        waiting->asked->set_value();
                    }
                    if (++waiting->tries > 3000)
                        return 0;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return 1;
                }, &waiting);
                m_locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
            }
            if (!waiting.told)
                asked.set_value();
            if (m_locked)
                std::this_thread::sleep_for(held);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        askedNow.wait();
    }
    ~ForeignLockAsSoonAsItCan() { m_thread.join(); }
    ForeignLockAsSoonAsItCan(const ForeignLockAsSoonAsItCan &) = delete;
    ForeignLockAsSoonAsItCan &operator=(const ForeignLockAsSoonAsItCan &) = delete;
    bool locked() const { return m_locked; }

private:
    std::thread m_thread;
    std::atomic<bool> m_locked{false};
};

// Has the other program ask for the file at the end of a statement of the program's connection
// that commits a write (a COMMIT, or a write outside a transaction), from sqlite's own profile
// callback: nothing of the program runs in between.
class LockAfterCommit
{
public:
    LockAfterCommit(sqlite3 *handle, const QString &path, std::chrono::milliseconds held = kHeldAfterCommit)
        : m_handle(handle), m_path(path), m_held(held)
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_PROFILE, &LockAfterCommit::statementEnded, this);
    }
    ~LockAfterCommit()
    {
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        release();
    }
    // The lock comes after the `nth` commit from now (the first by default).
    void arm(int nth = 1)
    {
        m_armed = true;
        m_skip = nth - 1;
    }
    bool taken() const { return m_taken; }
    QString after() const { return m_after; }
    // Waits until the other program lets the file go.
    void release()
    {
        if (m_lock)
            m_taken = m_lock->locked();
        m_lock.reset();
    }

private:
    static int statementEnded(unsigned, void *self, void *statement, void *)
    {
        auto *hook = static_cast<LockAfterCommit *>(self);
        auto *stmt = static_cast<sqlite3_stmt *>(statement);
        if (!hook->m_armed || sqlite3_get_autocommit(hook->m_handle) == 0)
            return 0; // inside a transaction: nothing is committed yet
        const char *sql = sqlite3_sql(stmt);
        const bool commit = sql && (sqlite3_strnicmp(sql, "COMMIT", 6) == 0 || sqlite3_strnicmp(sql, "END", 3) == 0);
        if (!commit && (sqlite3_stmt_readonly(stmt) || sqlite3_changes(hook->m_handle) == 0))
            return 0;
        if (hook->m_skip-- > 0)
            return 0;
        hook->m_armed = false;
        hook->m_after = QString::fromUtf8(sql);
        hook->m_lock = std::make_unique<ForeignLockAsSoonAsItCan>(hook->m_path, hook->m_held);
        return 0;
    }

    sqlite3 *m_handle;
    QString m_path;
    std::chrono::milliseconds m_held;
    bool m_armed = false;
    int m_skip = 0;
    bool m_taken = false;
    QString m_after;
    std::unique_ptr<ForeignLockAsSoonAsItCan> m_lock;
};

} // namespace fixture
