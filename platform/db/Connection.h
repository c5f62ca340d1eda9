#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

struct sqlite3;

namespace db {

// The one connection to an SQLite file. It opens the file read-write without creating it
// (a missing file is an error), registers SUBSTRING(text, start, length) and runs the
// before-connect and after-connect handlers around the open.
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

    // Throws db::Error when the file is missing or cannot be opened.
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

    // Every user-visible failure of sqlite carries the failing statement for the message.
    [[noreturn]] void fail(const QString &what) const;

    // Explicit transactions, for work that must be stored whole or not at all (an import).
    // Without one every statement is committed by itself. Transactions do not nest: begin()
    // inside one throws. Datasets that fetched rows written inside a transaction that is then
    // rolled back still hold them until they are refreshed.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;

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

private:
    sqlite3 *m_handle = nullptr;
    QString m_databaseName;
    QSet<QString> m_dateTimeColumns; // lower-case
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
