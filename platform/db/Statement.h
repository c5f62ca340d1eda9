#pragma once

#include "Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <vector>

struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

// One prepared statement (internal to the data layer). Throws db::Error on any failure, with
// the statement's text in its detail. A statement can be run again after reset(), with new
// values bound.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Named parameters (":c"), matched without regard to letter case: those in `typed` are bound
    // by their value's type, the others from `text` as text; a missing one or a null QVariant
    // binds NULL.
    void bindNamed(const QVariantMap &text, const QVariantMap &typed = {});
    // Positional parameters ("?"), bound by the value's type (integer, real, text, blob, NULL).
    void bindTyped(const QVariantList &values);
    void bindValue(int index, const QVariant &value); // 1-based, by the value's type

    bool step();  // true while a row is available
    void run();   // steps to the end
    // Ready to run again, with no value bound.
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;
    // The declared type of the table column a result column reads ("" for an expression), and
    // that column's table and name ("" for an expression).
    QString declaredType(int i) const;
    QString originTable(int i) const;
    QString originColumn(int i) const;

    bool isReadOnly() const;
    const Connection::Access &access() const { return m_access; }
    QString sql() const { return m_sql; }
    sqlite3_stmt *handle() const { return m_stmt; }

    // A value as the data layer holds it: qlonglong, double, QString, QByteArray or null.
    static QVariant variantOf(sqlite3_value *value);

private:
    void bindUtf8(int index, const QString &text);

    Connection &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    // Text bound by position, kept in buffers that live until the next binding: a statement
    // run many times (an import) makes no copy per value.
    std::vector<std::string> m_texts;
    Connection::Access m_access;
    bool m_writes = false;
    int m_rows = 0; // rows stepped since the statement last started
};

} // namespace db
