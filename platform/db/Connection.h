#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

#include "Error.h"

struct sqlite3;

namespace db {

class FreeWatch;

// One value of a row as sqlite holds it, without copying: what a row test reads.
struct RawValue
{
    enum class Type : unsigned char { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr; // Text: UTF-8 bytes; Blob: the bytes (not NUL-terminated)
    int size = 0;
};
// A test of one row's values (in the order asked for); runs inside a query for every row.
using RowTest = std::function<bool(const RawValue *values, int count)>;
// A value a dataset holds, as sqlite would hand it over; a text's or blob's bytes live in holder.
RawValue rawValueOf(const QVariant &value, QByteArray &holder);

// A stored REAL as the shortest text that reads back as the same value ("1250.5", "100",
// "1e+20"). Writes at most size bytes with the closing NUL; returns the length.
int realText(double value, char *buffer, int size);

// The one connection to an SQLite file. It opens the file read-write without creating it
// (a missing file is an error, and so is a file that is not an SQLite database: an empty one is
// refused before sqlite could take it for a new database and write to it), registers
// SUBSTRING(text, start, length) and the functions the data layer's filters run in SQL, and
// runs the before-connect and after-connect handlers around the open. It also keeps count of the
// changes made to each table, so that a dataset can tell whether the rows it read are still what
// the file holds.
//
// Failures are thrown as db::Error with their kind (sqlite's result code read as what the user
// can do about it: read-only, full, busy ...), a French sentence and sqlite's words with the
// statement as detail. Another program's lock is met as LockRule.h says: a moment's wait
// (lockWait()), none for a read only for display, then Busy; a read that follows an action's
// stored change waits for the file through the application.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Run before the file is opened (may change databaseName()) and right after it.
    std::function<void(Connection &)> beforeConnect;
    std::function<void(Connection &)> afterConnect;

    void setDatabaseName(const QString &path) { m_databaseName = path; }
    QString databaseName() const { return m_databaseName; }

    // Opens the file read-only on the next open (media or a folder that cannot be written):
    // every write then fails with Kind::ReadOnly, and nothing else changes.
    void setReadOnly(bool readOnly) { m_openReadOnly = readOnly; }
    // Whether the open file cannot be written: opened so, or sqlite found it write-protected.
    bool isReadOnly() const;

    // How long a statement waits for another program's lock before it fails as Busy.
    static constexpr int kBusyWaitMilliseconds = 1500;
    // The wait of this connection (kBusyWaitMilliseconds unless set: tests shorten it). Every
    // action's statements wait so long; a read for display (DisplayRead) does not wait.
    void setLockWait(int milliseconds) { m_lockWait = milliseconds; }
    int lockWait() const { return m_lockWait; }
    // Whether another program lets the file be read now (asked without waiting).
    bool isFree();
    // The one watcher of this connection's file while another program holds it.
    FreeWatch &freeWatch();
    // How long the next statement waits for another program's lock, as the rule says for it: a
    // read for display not at all, anything else lockWait().
    void applyLockWait(bool writes);

    // Throws db::Error when the file is missing, is not a database or cannot be opened.
    void open();
    // Creates a new database file (it must not exist yet) and runs the statements of a script
    // into it, in one transaction (all or nothing). Used to lay out a fresh database; the
    // program itself never creates its file.
    static void createFromScript(const QString &path, const QString &script);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    sqlite3 *handle() const { return m_handle; }

    // Runs one statement with named parameters (":name"; names ignore letter case; every value
    // is bound as text, a null QVariant as NULL). Returns the number of rows changed.
    int execute(const QString &sql, const QVariantMap &params = {});
    // Runs a script of several statements separated by ';'.
    void executeScript(const QString &script);

    // Binary-safe read of one value: the first column of the first row, or a null QVariant.
    QVariant scalar(const QString &sql, const QVariantMap &params = {});

    // Throws sqlite's latest failure as a db::Error of its kind, with `what` (the statement)
    // in its detail. Inside a transaction that sqlite has rolled back by itself (a full disk,
    // an I/O error), the error says so (transactionLost()) and the transaction stays lost.
    // `reading`: the statement only reads (Error::whileReading() when outside a transaction).
    [[noreturn]] void fail(const QString &what, bool reading = false);
    // The same failure, made but not thrown: what a statement meeting the lock asks the rule
    // about before it gives up.
    Error failure(const QString &what, bool reading = false);

    // How many changes the connections of this process have stored so far: a write outside a
    // transaction, or a committed transaction, that changed rows. What an action stored is told
    // by comparing it before and after (a read failing after it failed after a stored change).
    static quint64 storedChanges();
    // A statement that writes has ended outside a transaction (it is stored), or a COMMIT.
    void noteCommitted();

    // Explicit transactions, for work that must be stored whole or not at all (an import).
    // Without one every statement is committed by itself. Transactions do not nest: begin()
    // inside one throws. Datasets that read rows written inside a transaction that is then
    // rolled back read them again when they next look (the rollback counts as a change).
    // When sqlite rolls a transaction back by itself, the whole transaction has failed: every
    // later write and the commit throw that failure again (nothing goes on being committed
    // statement by statement) until rollback() ends it.
    void begin();
    void commit();
    void rollback();
    // Whether sqlite holds a transaction open (false once it rolled one back by itself).
    bool inTransaction() const;
    // The failure that rolled the transaction back, while it is not ended; else nothing.
    const std::optional<Error> &lostTransaction() const { return m_lostTransaction; }
    // Throws lostTransaction() when there is one: what a write checks before it runs.
    void checkTransactionNotLost() const;

    // The columns that hold stored date-times, by name (any letter case), as the program knows
    // its schema (SQLite declares them TEXT). Grids show them as dates and exports write them as
    // dates; a text in any other column stays a text, even one that reads like a date.
    void setDateTimeColumns(const QStringList &names);
    bool isDateTimeColumn(const QString &name) const;

    // The columns of a table as declared (PRAGMA table_info), in the table's order.
    struct ColumnInfo
    {
        QString name;
        QString type;   // as declared, e.g. "INTEGER", "TEXT", "NUMERIC"; may be empty
        bool notNull = false;
    };
    QList<ColumnInfo> tableColumns(const QString &table);

    // --- Changes ---------------------------------------------------------------------------
    // A mark of the state of some tables: equal marks mean that none of them changed in
    // between, through this connection or any other. No tables: any table. Taking a mark never
    // waits for another program's lock: while one holds the file, what other programs did is
    // not known, and such a mark equals no other (what was read is kept, and looked at again).
    struct Mark
    {
        quint64 epoch = 0;      // schema changes, rollbacks, scripts
        qint64 dataVersion = 0; // commits by other connections
        quint64 tables = 0;     // the latest change to one of the tables
        bool known = true;      // false: another program held the file, dataVersion unknown
        bool operator==(const Mark &o) const
        {
            return known && o.known && epoch == o.epoch && dataVersion == o.dataVersion && tables == o.tables;
        }
        bool operator!=(const Mark &o) const { return !(*this == o); }
    };
    Mark mark(const QStringList &tables);
    // The row numbers of `table` that statements of this connection inserted, updated or
    // deleted after `since` (a Mark's `tables`), as sqlite's update hook told them; nothing when
    // they are no longer all known (too many since). Rows a statement removed without telling
    // the hook (a table emptied at once, a REPLACE) are not in it: a dataset finds them gone by
    // reading its row numbers again. What other connections changed shows in Mark::dataVersion.
    std::optional<QSet<qint64>> changedRows(const QString &table, quint64 since) const;
    // Moves on whenever the schema may have changed (and on every connect).
    quint64 epoch() const { return m_epoch; }

    // --- Row tests run in SQL ----------------------------------------------------------------
    // Makes `test` callable in SQL as name(value, ...) (true: 1) until the returned guard goes.
    class TestFunction
    {
    public:
        TestFunction(Connection &connection, const QString &name, RowTest test);
        ~TestFunction();
        TestFunction(const TestFunction &) = delete;
        TestFunction &operator=(const TestFunction &) = delete;

    private:
        RowTest m_test;
        const RowTest **m_current = nullptr; // where the SQL function finds the test it runs
        const RowTest *m_previous = nullptr; // an enclosing guard's test, put back at the end
    };

    // --- For the data layer's statements --------------------------------------------------
    // What a statement being prepared reads and writes, as sqlite's authorizer reports it.
    struct Access
    {
        QStringList read;    // tables, lower case
        QStringList written; // tables, lower case
        bool schema = false; // creates, drops or alters something
    };
    void beginCapture(Access *access) { m_capture = access; }
    void endCapture() { m_capture = nullptr; }
    // A statement that writes has run: its tables count as changed.
    void noteWritten(const Access &access);
    // Everything counts as changed (after a rollback or a script).
    void noteEverythingChanged() { ++m_epoch; }

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *, const char *);
    static void rowChanged(void *self, int op, const char *database, const char *table, qint64 rowid);
    void noteTable(const QString &lowerName);

    // The rows each table had changed lately, with the counter of each change.
    struct RowLog
    {
        QVector<std::pair<quint64, qint64>> changes; // counter, row number
        quint64 forgottenUpTo = 0;                   // changes up to this counter were dropped
    };

    sqlite3 *m_handle = nullptr;
    QString m_databaseName;
    bool m_openReadOnly = false;
    bool m_transactionOpen = false;        // between begin() and commit() or rollback()
    qint64 m_changesCommitted = 0;         // sqlite's count of changed rows at the latest commit
    std::optional<Error> m_lostTransaction; // sqlite rolled the open transaction back by itself
    // Row-test functions stay registered once made (sqlite cannot drop a function while a
    // statement is running); each guard only says which test they run.
    struct RowTestSlot
    {
        const RowTest *test = nullptr;
        sqlite3 *handle = nullptr; // the connection it is registered on
    };
    QHash<QByteArray, std::shared_ptr<RowTestSlot>> m_rowTests;
    QSet<QString> m_dateTimeColumns; // lower-case

    Access *m_capture = nullptr;
    int m_lockWait = kBusyWaitMilliseconds;
    int m_appliedWait = -1; // the busy timeout sqlite has now
    std::unique_ptr<FreeWatch> m_freeWatch;
    quint64 m_epoch = 1;
    quint64 m_counter = 0;
    QHash<QString, quint64> m_tableChanges; // lower-case table -> counter at its last change
    QHash<QString, RowLog> m_rowLogs;       // lower-case table -> its rows changed lately
    QByteArray m_lastTable;                 // the update hook's last table, to skip the lookup
    QString m_lastTableKey;
    RowLog *m_lastRowLog = nullptr;
};

// A transaction for one block of work: rolled back when the block is left without commit(),
// by an exception as well as by a return.
class Transaction
{
public:
    explicit Transaction(Connection &connection) : m_connection(connection) { m_connection.begin(); }
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();
    bool isActive() const { return m_active; }

private:
    Connection &m_connection;
    bool m_active = true;
};

// Date-times are stored as text in this format.
inline constexpr const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

} // namespace db
