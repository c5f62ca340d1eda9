#pragma once

// Another program (a backup tool, the sqlite3 shell after BEGIN EXCLUSIVE) taking the file just
// before a chosen statement of the program's connection: the moment a test cannot reach by
// timing, made exact through sqlite's own statement trace.
//
//     db::Connection &c = ...;              // the program's connection, open
//     c.setLockWait(100);                    // the program waits 100 ms instead of 1.5 s
//     fixture::LockBeforeStatement lock(c.handle(), c.databaseName(), std::chrono::milliseconds(250));
//     lock.arm(3);                           // just before the 3rd statement from now
//     // or lock.armWhen([](const QByteArray &sql) { return sql.startsWith("PRAGMA data_version"); });
//     ... the program's work ...             // meets the lock from that statement on
//     QVERIFY(lock.taken());
//     QVERIFY(lock.waitForRelease());        // the event loop runs meanwhile
//
// - Counting: statementsSeen() and statements() tell the statements the connection began since
//   the fixture was made (or since resetCount()), armed or not: run an operation on a free file
//   once to learn how many statements it runs and which is the k-th.
// - A statement counts when sqlite begins running it (SQLITE_TRACE_STMT, at its first step, before
//   it takes any lock of the file); a statement stepped again after a reset counts again. Trigger
//   programs do not count.
// - The lock is taken by a second connection in a thread of its own, as ForeignLock does. Before
//   the statement goes on, the fixture waits until the other program holds the file, or until it
//   waits for it: when another statement of the program is still reading (it holds a shared lock),
//   the other program holds sqlite's pending lock, which lets no new read of the program begin,
//   and takes the file as soon as that statement ends. It never waits for the program: once
//   release() is asked, or after 10 s, it gives up asking. So the statement armed for may still
//   run (it needs no lock of its own): taken() says whether the file was taken at all, takenAtOnce()
//   whether it was before that statement ran.
// - Held for `held` from the moment it is taken, or until release() when `held` is kUntilReleased.
//   Never wait for the end of a hold by blocking the main thread: waitForRelease() runs the event
//   loop (the program's watcher, its timers) while it waits.
// - One lock at a time: arming again while the other program still holds the file takes nothing
//   more; after the release the fixture can be armed again.
// - The fixture installs the connection's trace callback (replacing any other) and removes it when
//   it goes: it must go before the connection closes.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fixture {

class LockBeforeStatement
{
public:
    // Until release() (or the fixture's end).
    static constexpr std::chrono::milliseconds kUntilReleased{-1};
    using Match = std::function<bool(const QByteArray &sql)>;

    LockBeforeStatement(sqlite3 *handle, const QString &path, std::chrono::milliseconds held = kUntilReleased)
        : m_handle(handle), m_path(path.toUtf8()), m_held(held)
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &LockBeforeStatement::statementBegins, this);
    }
    ~LockBeforeStatement()
    {
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        release();
    }
    LockBeforeStatement(const LockBeforeStatement &) = delete;
    LockBeforeStatement &operator=(const LockBeforeStatement &) = delete;

    // Takes the file just before the k-th statement the connection begins from now (1: the next).
    void arm(int k = 1)
    {
        m_match = nullptr;
        m_countdown = k;
        m_armed = k > 0;
    }
    // Takes the file just before the first statement from now whose SQL (as written, without
    // its bound values) `match` accepts. `match` may keep state (the statement after another).
    void armWhen(Match match)
    {
        m_match = std::move(match);
        m_countdown = 0;
        m_armed = bool(m_match);
    }
    void disarm() { m_armed = false; }
    bool armed() const { return m_armed; }

    int statementsSeen() const { return int(m_seen.size()); }
    const QStringList &statements() const { return m_seen; }
    void resetCount() { m_seen.clear(); }

    // The SQL of the statement the lock came before (empty while none came).
    QString before() const { return m_before; }
    // The other program got the file (it may hold it still, or have let it go).
    bool taken() const { return m_hold && m_hold->taken.load(); }
    // It got the file before the statement armed for ran.
    bool takenAtOnce() const { return m_takenAtOnce; }
    // It holds the file now.
    bool holding() const { return m_hold && m_hold->holding.load(); }

    // Ends the hold now (or gives up asking for the file) and waits for the other program to let
    // it go: prompt, whatever the program holds.
    void release()
    {
        if (!m_hold)
            return;
        {
            const std::lock_guard<std::mutex> guard(m_hold->mutex);
            m_hold->releaseAsked = true;
        }
        m_hold->changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    // Runs the event loop until the other program lets the file go by itself (a timed hold);
    // false when it still holds it after `timeoutMs`.
    bool waitForRelease(int timeoutMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_hold && !m_hold->done.load() && waited.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        const bool free = !m_hold || m_hold->done.load();
        if (free && m_thread.joinable())
            m_thread.join();
        return free;
    }

private:
    // What the other program's thread and the test share about one hold.
    struct Hold
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool answered = false;     // holds the file, waits for it, or gave up
        bool releaseAsked = false;
        std::atomic<bool> taken{false};
        std::atomic<bool> holding{false};
        std::atomic<bool> done{false};
        int tries = 0;
    };

    static int statementBegins(unsigned, void *self, void *, void *x)
    {
        auto *fixture = static_cast<LockBeforeStatement *>(self);
        const char *sql = static_cast<const char *>(x);
        if (sql && sql[0] == '-' && sql[1] == '-')
            return 0; // a trigger's program inside a statement
        const QByteArray text(sql ? sql : "");
        fixture->m_seen << QString::fromUtf8(text);
        if (!fixture->m_armed)
            return 0;
        const bool now = fixture->m_match ? fixture->m_match(text) : --fixture->m_countdown == 0;
        if (now) {
            fixture->m_armed = false;
            fixture->m_before = QString::fromUtf8(text);
            fixture->take();
        }
        return 0;
    }

    // From inside the program's statement: the other program asks for the file; the statement
    // goes on once it holds it or waits for it.
    void take()
    {
        if (m_hold && !m_hold->done)
            return; // the other program holds the file, or still asks for it
        if (m_thread.joinable())
            m_thread.join(); // the previous hold is over
        auto hold = std::make_shared<Hold>();
        m_hold = hold;
        m_thread = std::thread([hold, path = m_path, held = m_held] { otherProgram(*hold, path, held); });
        std::unique_lock<std::mutex> lock(hold->mutex);
        hold->changed.wait_for(lock, std::chrono::seconds(10), [&] { return hold->answered; });
        m_takenAtOnce = hold->taken.load();
    }

    static void otherProgram(Hold &hold, const QByteArray &path, std::chrono::milliseconds held)
    {
        const auto answer = [&hold] {
            {
                const std::lock_guard<std::mutex> guard(hold.mutex);
                hold.answered = true;
            }
            hold.changed.notify_all();
        };
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            // Waiting for a statement of the program to end: the test goes on meanwhile.
            sqlite3_busy_handler(db, [](void *h, int) -> int {
                auto *hold = static_cast<Hold *>(h);
                bool giveUp = false;
                {
                    const std::lock_guard<std::mutex> guard(hold->mutex);
                    hold->answered = true;
                    giveUp = hold->releaseAsked || ++hold->tries > 10000;
                }
                hold->changed.notify_all();
                if (giveUp)
                    return 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 1;
            }, &hold);
            if (sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                hold.holding = true;
                hold.taken = true;
            }
        }
        answer();
        if (hold.taken) {
            std::unique_lock<std::mutex> lock(hold.mutex);
            if (held.count() >= 0)
                hold.changed.wait_for(lock, held, [&] { return hold.releaseAsked; });
            else
                hold.changed.wait(lock, [&] { return hold.releaseAsked; });
            lock.unlock();
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        hold.holding = false;
        hold.done = true;
    }

    sqlite3 *m_handle;
    QByteArray m_path;
    std::chrono::milliseconds m_held;
    bool m_armed = false;
    int m_countdown = 0;
    Match m_match;
    QStringList m_seen;
    QString m_before;
    bool m_takenAtOnce = false;
    std::shared_ptr<Hold> m_hold;
    std::thread m_thread;
};

} // namespace fixture
