#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3_stmt;

namespace db {

class Connection;

// One prepared statement (internal to the data layer). Throws db::Error on any failure, with
// the statement's text in the message.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Named parameters (":c"), matched without regard to letter case, bound as text.
    void bindNamed(const QVariantMap &params);
    // Positional parameters ("?"), bound by the value's type (integer, real, text, blob, NULL).
    void bindTyped(const QVariantList &values);

    bool step();  // true while a row is available
    void run();   // steps to the end
    int columnCount() const;
    QString columnName(int i) const;
    QVariant column(int i) const;

private:
    Connection &m_connection;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace db
