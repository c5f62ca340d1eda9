#include "Connection.h"

#include "Error.h"
#include "Statement.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db {

namespace {

// SUBSTRING(text, start, length) with 1-based start, counted in characters.
void substringFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 3 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString text = QString::fromUtf8(
        reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    qsizetype start = sqlite3_value_int64(argv[1]);
    qsizetype length = sqlite3_value_int64(argv[2]);
    if (start < 1) {
        length += start - 1;
        start = 1;
    }
    if (length <= 0 || start > text.size()) {
        sqlite3_result_text(context, "", 0, SQLITE_TRANSIENT);
        return;
    }
    const QByteArray part = text.mid(start - 1, length).toUtf8();
    sqlite3_result_text(context, part.constData(), int(part.size()), SQLITE_TRANSIENT);
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (m_handle)
        return;
    if (beforeConnect)
        beforeConnect(*this);
    if (m_databaseName.isEmpty())
        throw Error(QStringLiteral("Aucune base de données n'est indiquée."));

    sqlite3 *handle = nullptr;
    const QByteArray path = m_databaseName.toUtf8();
    const int rc = sqlite3_open_v2(path.constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                      : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Error(QStringLiteral("Impossible d'ouvrir la base de données \"%1\" : %2")
                        .arg(QFileInfo(m_databaseName).absoluteFilePath(), reason));
    }
    sqlite3_create_function_v2(handle, "SUBSTRING", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               substringFunction, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(handle, 5000);
    m_handle = handle;
    if (afterConnect)
        afterConnect(*this);
}

void Connection::createFromScript(const QString &path, const QString &script)
{
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("Le fichier \"%1\" existe déjà.").arg(path));
    sqlite3 *handle = nullptr;
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_close(handle);
        throw Error(QStringLiteral("Impossible de créer \"%1\" : %2").arg(path, reason));
    }
    // One transaction for the whole script: the file is written once at the commit rather than
    // synced after every statement, and a script that fails half-way leaves no table behind.
    char *message = nullptr;
    const QByteArray sql = QByteArrayLiteral("BEGIN;\n") + script.toUtf8() + QByteArrayLiteral("\n;COMMIT;");
    const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, &message);
    const QString reason = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("Erreur dans le script de la base : %1").arg(reason));
}

void Connection::setDateTimeColumns(const QStringList &names)
{
    m_dateTimeColumns.clear();
    for (const QString &name : names)
        m_dateTimeColumns.insert(name.toLower());
}

bool Connection::isDateTimeColumn(const QString &name) const
{
    return m_dateTimeColumns.contains(name.toLower());
}

void Connection::close()
{
    if (m_handle) {
        sqlite3_close_v2(m_handle);
        m_handle = nullptr;
    }
}

int Connection::execute(const QString &sql, const QVariantMap &params)
{
    Statement statement(*this, sql);
    statement.bindNamed(params);
    statement.run();
    return sqlite3_changes(m_handle);
}

void Connection::executeScript(const QString &script)
{
    if (!m_handle)
        throw Error(QStringLiteral("La connexion à la base de données n'est pas ouverte."));
    char *message = nullptr;
    const QByteArray sql = script.toUtf8();
    if (sqlite3_exec(m_handle, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString reason = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        throw Error(reason);
    }
}

QVariant Connection::scalar(const QString &sql, const QVariantMap &params)
{
    Statement statement(*this, sql);
    statement.bindNamed(params);
    if (!statement.step())
        return {};
    return statement.column(0);
}

void Connection::begin()
{
    if (!m_handle)
        throw Error(QStringLiteral("La connexion à la base de données n'est pas ouverte."));
    if (inTransaction())
        throw Error(QStringLiteral("Une transaction est déjà en cours."));
    execute(QStringLiteral("BEGIN"));
}

void Connection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void Connection::rollback()
{
    // SQLite may already have rolled back by itself (after some errors): nothing left to undo.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

QList<Connection::ColumnInfo> Connection::tableColumns(const QString &table)
{
    QString quoted = table;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    Statement statement(*this, QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
    QList<ColumnInfo> columns;
    // cid, name, type, notnull, dflt_value, pk
    while (statement.step())
        columns << ColumnInfo{statement.column(1).toString(), statement.column(2).toString(),
                              statement.column(3).toInt() != 0};
    if (columns.isEmpty())
        throw Error(QStringLiteral("La table « %1 » n'existe pas.").arg(table));
    return columns;
}

Transaction::~Transaction()
{
    if (!m_active)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // Leaving a block by an exception must not throw a second one.
    }
}

void Transaction::commit()
{
    if (!m_active)
        throw Error(QStringLiteral("La transaction est déjà terminée."));
    m_connection.commit();
    m_active = false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_connection.rollback();
}

void Connection::fail(const QString &what) const
{
    const QString reason = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString();
    throw Error(reason.isEmpty() ? what : QStringLiteral("%1\n%2").arg(reason, what));
}

} // namespace db
