#pragma once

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
    // into it. Used to lay out a fresh database; the program itself never creates its file.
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

private:
    sqlite3 *m_handle = nullptr;
    QString m_databaseName;
};

// Date-times are stored as text in this format.
inline constexpr const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

} // namespace db
