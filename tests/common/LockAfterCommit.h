#pragma once

// Another program taking the file right after the program stored a change, or just before the
// k-th statement the program begins after it: moments a test cannot reach by timing, made exact
// through sqlite's own trace callbacks (the profile of each statement that ended, the start of
// each statement).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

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
            m_done = true;
        });
        askedNow.wait();
    }
    ~ForeignLockAsSoonAsItCan() { m_thread.join(); }
    ForeignLockAsSoonAsItCan(const ForeignLockAsSoonAsItCan &) = delete;
    ForeignLockAsSoonAsItCan &operator=(const ForeignLockAsSoonAsItCan &) = delete;
    bool locked() const { return m_locked; }
    // The other program has let the file go (or never got it).
    bool done() const { return m_done; }

private:
    std::thread m_thread;
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_done{false};
};

// Has the other program ask for the file at the end of a statement of the program's connection
// that commits a write (a COMMIT, or a write outside a transaction), from sqlite's own profile
// callback: nothing of the program runs in between. Or, once such a commit is seen, just before
// the k-th statement the program begins after it (counted when sqlite starts running it, before
// it takes any lock of the file; a statement run again after a reset counts again; the programs
// of triggers do not count). Armed for neither, it counts the commits and the statements begun
// after the latest one: run an action on a free file once to learn how many follow its commit.
class LockAfterCommit
{
public:
    LockAfterCommit(sqlite3 *handle, const QString &path, std::chrono::milliseconds held = kHeldAfterCommit)
        : m_handle(handle), m_path(path), m_held(held)
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_PROFILE | SQLITE_TRACE_STMT, &LockAfterCommit::traced, this);
    }
    ~LockAfterCommit()
    {
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        release();
    }
    LockAfterCommit(const LockAfterCommit &) = delete;
    LockAfterCommit &operator=(const LockAfterCommit &) = delete;

    // The lock comes right after the `nth` commit from now (the first by default).
    void arm(int nth = 1) { armFor(nth, 0); }
    // The lock comes just before the k-th statement begun after the `nth` commit from now.
    void armBeforeStatement(int k, int nth = 1) { armFor(nth, k); }

    bool taken() const { return m_taken || (m_lock && m_lock->locked()); }
    // The statement the lock came after (a commit) or before; empty while it did not come.
    QString after() const { return m_after; }
    QString before() const { return m_before; }

    // The commits seen from now (or since arming).
    int commits() const { return m_commits; }
    // The statements begun after the commit armed for, or, unarmed, after the latest commit, in
    // order (their SQL as written, without its values).
    const QStringList &statementsAfterCommit() const { return m_statements; }

    // Whether the other program has let the file go (true when it never asked for it).
    bool released() const { return !m_lock || m_lock->done(); }
    // Runs the event loop (the program's timers, its watcher, its paints) until the other program
    // lets the file go; false when it still holds it after `timeoutMs`. The main thread never
    // blocks on the lock: a program that waits for the file waits with its screen alive.
    bool waitForRelease(int timeoutMs = 10000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!released() && waited.elapsed() < timeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
        return released();
    }
    // Waits until the other program lets the file go, blocking the main thread: only once the
    // program has nothing left to do.
    void release()
    {
        if (m_lock)
            m_taken = m_lock->locked();
        m_lock.reset();
    }

private:
    void armFor(int nth, int beforeStatement)
    {
        m_armed = true;
        m_nth = nth;
        m_beforeStatement = beforeStatement;
        m_commits = 0;
        m_counting = false;
        m_statements.clear();
    }

    static int traced(unsigned type, void *self, void *p, void *x)
    {
        auto *hook = static_cast<LockAfterCommit *>(self);
        if (type == SQLITE_TRACE_STMT)
            hook->statementBegins(static_cast<const char *>(x));
        else if (type == SQLITE_TRACE_PROFILE)
            hook->statementEnded(static_cast<sqlite3_stmt *>(p));
        return 0;
    }

    void statementBegins(const char *sql)
    {
        if (!m_counting || (sql && sql[0] == '-' && sql[1] == '-'))
            return; // before the commit, or a trigger's program inside a statement
        m_statements << QString::fromUtf8(sql ? sql : "");
        if (!m_armed || m_beforeStatement != m_statements.size())
            return;
        m_armed = false;
        m_before = m_statements.constLast();
        takeTheFile();
    }

    void statementEnded(sqlite3_stmt *stmt)
    {
        if (sqlite3_get_autocommit(m_handle) == 0)
            return; // inside a transaction: nothing is committed yet
        const char *sql = sqlite3_sql(stmt);
        const bool commit = sql && (sqlite3_strnicmp(sql, "COMMIT", 6) == 0 || sqlite3_strnicmp(sql, "END", 3) == 0);
        if (!commit && (sqlite3_stmt_readonly(stmt) || sqlite3_changes(m_handle) == 0))
            return;
        ++m_commits;
        if (!m_armed) {
            if (m_nth == 0) { // counting after the latest commit
                m_counting = true;
                m_statements.clear();
            }
            return;
        }
        if (m_commits != m_nth)
            return;
        if (m_beforeStatement > 0) {
            m_counting = true;
            return;
        }
        m_armed = false;
        m_after = QString::fromUtf8(sql);
        takeTheFile();
    }

    void takeTheFile() { m_lock = std::make_unique<ForeignLockAsSoonAsItCan>(m_path, m_held); }

    sqlite3 *m_handle;
    QString m_path;
    std::chrono::milliseconds m_held;
    bool m_armed = false;
    int m_nth = 0;             // the commit armed for; 0: not armed (counting)
    int m_beforeStatement = 0; // 0: right after the commit
    int m_commits = 0;
    bool m_counting = false;
    bool m_taken = false;
    QString m_after;
    QString m_before;
    QStringList m_statements;
    std::unique_ptr<ForeignLockAsSoonAsItCan> m_lock;
};

} // namespace fixture
