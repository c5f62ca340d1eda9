#include "Connection.h"

#include "Error.h"
#include "Filter.h"
#include "FreeWatch.h"
#include "LockRule.h"
#include "Statement.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <cstring>

namespace db {

namespace {

// Row changes remembered per table, for datasets catching up with the file.
constexpr qsizetype kRowLogLength = 8192;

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


// tarvento_like(value, pattern): the filters' LIKE (letter case folded beyond ASCII), NULL for a
// NULL value. The value is read exactly as a dataset holds it, so both ways agree.
void likeFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QString value = Statement::variantOf(argv[0]).toString();
    const QString pattern = Statement::variantOf(argv[1]).toString();
    sqlite3_result_int(context, likeMatches(value, pattern) ? 1 : 0);
}

// tarvento_compare(value, literal): how an untyped column's value compares with a filter's
// literal (<0, 0, >0), NULL for a NULL value.
void compareFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const int c = compareValues(Statement::variantOf(argv[0]), Statement::variantOf(argv[1]));
    sqlite3_result_int(context, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

void rowTestFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const RowTest *test = *static_cast<const RowTest **>(sqlite3_user_data(context));
    if (!test) {
        sqlite3_result_error(context, "row test called outside its guard", -1);
        return;
    }
    constexpr int kMax = 64;
    RawValue values[kMax];
    const int count = qMin(argc, kMax);
    for (int i = 0; i < count; ++i) {
        RawValue &v = values[i];
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_INTEGER:
            v.type = RawValue::Type::Integer;
            v.integer = sqlite3_value_int64(argv[i]);
            break;
        case SQLITE_FLOAT:
            v.type = RawValue::Type::Real;
            v.real = sqlite3_value_double(argv[i]);
            break;
        case SQLITE_TEXT:
            v.type = RawValue::Type::Text;
            v.data = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            v.size = sqlite3_value_bytes(argv[i]);
            break;
        case SQLITE_BLOB:
            v.type = RawValue::Type::Blob;
            v.data = static_cast<const char *>(sqlite3_value_blob(argv[i]));
            v.size = sqlite3_value_bytes(argv[i]);
            break;
        default:
            v.type = RawValue::Type::Null;
        }
    }
    try {
        sqlite3_result_int(context, (*test)(values, count) ? 1 : 0);
    } catch (...) {
        sqlite3_result_error(context, "row test failed", -1);
    }
}

// What a message keeps behind its sentence: sqlite's own words on the first line, its result
// code, then the statement.
QString technicalDetail(int code, const QString &reason, const QString &what)
{
    QString detail = reason.isEmpty() ? QString::fromUtf8(sqlite3_errstr(code)) : reason;
    detail += QStringLiteral("\nCode SQLite : %1").arg(code);
    if (!what.isEmpty())
        detail += QStringLiteral("\n\n") + what;
    return detail;
}

Error errorFor(int code, const QString &reason, const QString &what, const QString &file)
{
    Error::Kind kind = Error::kindOf(code);
    // Once the file is open, "cannot open" is about the journal sqlite makes beside it to write:
    // the folder cannot be written, unless the file itself has gone.
    if (kind == Error::Kind::Gone && (code & 0xff) == SQLITE_CANTOPEN && QFileInfo::exists(file))
        kind = Error::Kind::ReadOnly;
    // A key index refusing a second row: "UNIQUE constraint failed: Invoices.id".
    QString table, column;
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
        const QString failed = reason.section(QLatin1Char(':'), 1).trimmed();
        table = failed.section(QLatin1Char('.'), 0, 0);
        column = failed.section(QLatin1Char('.'), 1).section(QLatin1Char(','), 0, 0);
    }
    const bool keyTwice = !table.isEmpty() && !column.isEmpty();
    Error error(keyTwice ? Error::duplicateKeySentence(table, column) : Error::sentence(kind, file), kind,
                technicalDetail(code, reason, what));
    error.setFile(file);
    if (keyTwice)
        error.setDuplicateKeyTable(table);
    return error;
}

quint64 &storedChangeCount()
{
    static quint64 count = 0;
    return count;
}

// sqlite opens more than databases: a missing file fails with words of its own, an empty file is
// taken for a new database (and written to at the first statement that writes), a text file
// fails only at the first statement. Each is refused here, before anything is read or written.
void refuseWhatIsNoDatabase(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw Error(Error::sentence(Error::Kind::Gone, file), Error::Kind::Gone,
                    QStringLiteral("Aucun fichier « %1 ».").arg(file));
    if (!info.isFile())
        throw Error(Error::sentence(Error::Kind::NotADatabase, file), Error::Kind::NotADatabase,
                    QStringLiteral("« %1 » est un dossier, pas un fichier.").arg(file));
    if (info.size() == 0)
        throw Error(Error::sentence(Error::Kind::NotADatabase, file), Error::Kind::NotADatabase,
                    QStringLiteral("Le fichier est vide (0 octet)."));
    QFile reader(file);
    if (!reader.open(QIODevice::ReadOnly))
        return; // sqlite says why it cannot be read
    static const QByteArray kHeader("SQLite format 3", 16); // with its closing NUL
    const QByteArray start = reader.read(kHeader.size());
    if (start != kHeader)
        throw Error(Error::sentence(Error::Kind::NotADatabase, file), Error::Kind::NotADatabase,
                    QStringLiteral("Le fichier (%1 %2) ne commence pas comme une base SQLite : %3")
                        .arg(info.size())
                        .arg(info.size() == 1 ? QStringLiteral("octet") : QStringLiteral("octets"),
                             QString::fromLatin1(start.toHex(' '))));
}

} // namespace

int realText(double value, char *buffer, int size)
{
    const auto result = std::to_chars(buffer, buffer + size - 1, value);
    *result.ptr = '\0';
    return int(result.ptr - buffer);
}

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

    const QString file = QFileInfo(m_databaseName).absoluteFilePath();
    refuseWhatIsNoDatabase(file);
    sqlite3 *handle = nullptr;
    const QByteArray path = m_databaseName.toUtf8();
    // A connection is used by the thread that opened it only (the program starts no thread):
    // sqlite need not lock the connection around every call, which an import makes a dozen
    // times a row.
    const int rc = sqlite3_open_v2(path.constData(), &handle,
                                   (m_openReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        const int code = handle ? sqlite3_extended_errcode(handle) : rc;
        const QString reason = handle ? QString::fromUtf8(sqlite3_errmsg(handle))
                                      : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        if ((code & 0xff) == SQLITE_CANTOPEN && QFileInfo::exists(file)) // there, but not to be read
            throw Error(QStringLiteral("La base de données « %1 » ne peut pas être ouverte : vérifiez que vous avez "
                                       "le droit de la lire, puis relancez le programme.").arg(file),
                        Error::Kind::General, technicalDetail(code, reason, QString()));
        throw errorFor(code, reason, QString(), file);
    }
    sqlite3_create_function_v2(handle, "SUBSTRING", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               substringFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "tarvento_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "tarvento_compare", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               compareFunction, nullptr, nullptr, nullptr);
    // Another program writing: wait a moment for it, then say so, rather than hold the window
    // (each statement sets its own wait, as the rule under the lock says).
    sqlite3_busy_timeout(handle, m_lockWait);
    m_appliedWait = m_lockWait;
    sqlite3_set_authorizer(handle, &Connection::authorize, this);
    // For measurements: every statement with the milliseconds it took, on stderr.
    if (qEnvironmentVariableIsSet("TARVENTO_TRACE_SQL")) {
        sqlite3_trace_v2(handle, SQLITE_TRACE_PROFILE, [](unsigned, void *, void *statement, void *nanoseconds) {
            char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
            std::fprintf(stderr, "%8.3f ms  %s\n", double(*static_cast<sqlite3_int64 *>(nanoseconds)) / 1e6,
                         sql ? sql : "?");
            sqlite3_free(sql);
            return 0;
        }, nullptr);
    }
    sqlite3_update_hook(handle, &Connection::rowChanged, this);
    // A rollback undoes rows the update hook told without telling them again, and SQLite rolls
    // back by itself after some errors (a full disk, a trigger's RAISE(ROLLBACK)). A single write
    // refused outside a transaction undoes only its own rows, which Statement::step notes.
    sqlite3_rollback_hook(handle, [](void *self) {
        auto *connection = static_cast<Connection *>(self);
        if (connection->m_handle && sqlite3_get_autocommit(connection->m_handle) == 0)
            connection->noteEverythingChanged();
    }, this);
    m_handle = handle;
    m_transactionOpen = false;
    m_changesCommitted = 0;
    m_lostTransaction.reset();
    ++m_epoch;
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close(); // a connection whose first statement failed is not left half open
            throw;
        }
    }
}

bool Connection::isReadOnly() const
{
    return m_handle && sqlite3_db_readonly(m_handle, "main") == 1;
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
    if (rc != SQLITE_OK) {
        QFile::remove(path); // the file this call made, empty: no half-made database is left
        throw Error(QStringLiteral("Erreur dans le script de la base : %1").arg(reason));
    }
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
        m_transactionOpen = false;
        m_lostTransaction.reset();
        ++m_epoch;
        for (const auto &slot : std::as_const(m_rowTests))
            slot->handle = nullptr; // registered again on the next connection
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
    checkTransactionNotLost();
    const QByteArray sql = script.toUtf8();
    const int rc = sqlite3_exec(m_handle, sql.constData(), nullptr, nullptr, nullptr);
    noteEverythingChanged();
    if (rc != SQLITE_OK)
        fail(script.size() > 2000 ? script.left(2000) + QStringLiteral("…") : script);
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
    // A transaction sqlite gave up is still open for its owner: a block wanting one of its own
    // hears the failure that ended it.
    checkTransactionNotLost();
    if (m_transactionOpen || inTransaction())
        throw Error(QStringLiteral("Une transaction est déjà en cours."));
    execute(QStringLiteral("BEGIN"));
    m_transactionOpen = true;
    m_changesCommitted = sqlite3_total_changes64(m_handle);
}

void Connection::commit()
{
    checkTransactionNotLost();
    execute(QStringLiteral("COMMIT"));
    m_transactionOpen = false;
    noteCommitted();
}

void Connection::rollback()
{
    m_transactionOpen = false;
    m_lostTransaction.reset();
    // SQLite may already have rolled back by itself (after some errors): nothing left to undo.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK")); // the rollback hook notes that every row may have changed
    if (m_handle)
        m_changesCommitted = sqlite3_total_changes64(m_handle); // what it undid was never stored
}

quint64 Connection::storedChanges()
{
    return storedChangeCount();
}

void Connection::noteCommitted()
{
    if (!m_handle || inTransaction())
        return;
    const qint64 changes = sqlite3_total_changes64(m_handle);
    if (changes == m_changesCommitted)
        return; // nothing was changed: nothing stored
    m_changesCommitted = changes;
    ++storedChangeCount();
}

void Connection::checkTransactionNotLost() const
{
    if (m_lostTransaction)
        throw *m_lostTransaction;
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

// --- Changes ---------------------------------------------------------------------------------

int Connection::authorize(void *self, int action, const char *a, const char *b, const char *, const char *)
{
    auto *connection = static_cast<Connection *>(self);
    Access *access = connection->m_capture;
    if (!access)
        return SQLITE_OK;
    auto add = [](QStringList &list, const char *table) {
        if (!table)
            return;
        const QString name = QString::fromUtf8(table).toLower();
        if (!name.startsWith(QLatin1String("sqlite_")) && !list.contains(name))
            list << name;
    };
    switch (action) {
    case SQLITE_READ:
        add(access->read, a);
        break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        add(access->written, a);
        break;
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_ALTER_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_VIEW:
    case SQLITE_CREATE_INDEX:
    case SQLITE_DROP_INDEX:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        access->schema = true;
        break;
    default:
        break;
    }
    (void)b;
    return SQLITE_OK;
}

void Connection::rowChanged(void *self, int, const char *, const char *table, qint64 rowid)
{
    auto *connection = static_cast<Connection *>(self);
    // An import changes one table many times in a row: skip the name lookup then.
    if (connection->m_lastTable != table) {
        connection->m_lastTable = table;
        connection->m_lastTableKey = QString::fromUtf8(table).toLower();
        connection->m_lastRowLog = &connection->m_rowLogs[connection->m_lastTableKey];
    }
    connection->noteTable(connection->m_lastTableKey);
    RowLog &log = *connection->m_lastRowLog;
    log.changes.append({connection->m_counter, rowid});
    if (log.changes.size() > kRowLogLength) {
        // The older half goes: a dataset that far behind reads its rows again anyway.
        const qsizetype dropped = log.changes.size() / 2;
        log.forgottenUpTo = log.changes.at(dropped - 1).first;
        log.changes.remove(0, dropped);
    }
}

std::optional<QSet<qint64>> Connection::changedRows(const QString &table, quint64 since) const
{
    const auto it = m_rowLogs.constFind(table.toLower());
    if (it == m_rowLogs.cend())
        return QSet<qint64>();
    if (since < it->forgottenUpTo)
        return std::nullopt;
    QSet<qint64> rows;
    for (auto c = it->changes.crbegin(); c != it->changes.crend() && c->first > since; ++c)
        rows.insert(c->second);
    return rows;
}

void Connection::noteTable(const QString &lowerName)
{
    m_tableChanges.insert(lowerName, ++m_counter);
}

void Connection::noteWritten(const Access &access)
{
    // The update hook sees each changed row, but not a table emptied at once or the schema.
    for (const QString &table : access.written)
        noteTable(table);
    if (access.schema)
        noteEverythingChanged();
}

Connection::Mark Connection::mark(const QStringList &tables)
{
    Mark m;
    m.epoch = m_epoch;
    if (tables.isEmpty()) {
        m.tables = m_counter;
    } else {
        for (const QString &table : tables)
            m.tables = qMax(m.tables, m_tableChanges.value(table.toLower(), 0));
    }
    if (m_handle) {
        // Only asked whether another program committed: the answer is not worth a wait, nor a
        // message of its own, when another program holds the file. What needs the rows reads
        // them, waits and tells, once.
        const DisplayRead noWait;
        try {
            Statement version(*this, QStringLiteral("PRAGMA data_version"));
            if (version.step())
                m.dataVersion = version.column(0).toLongLong();
        } catch (const Error &e) {
            if (e.kind() != Error::Kind::Busy)
                throw;
            m.known = false;
        }
    }
    return m;
}

bool Connection::isFree()
{
    return m_handle && mark({}).known;
}

FreeWatch &Connection::freeWatch()
{
    if (!m_freeWatch)
        m_freeWatch = std::make_unique<FreeWatch>(*this);
    return *m_freeWatch;
}

void Connection::applyLockWait(bool writes)
{
    const int wanted = DisplayRead::active() && !writes ? 0 : m_lockWait;
    if (m_handle && wanted != m_appliedWait) {
        sqlite3_busy_timeout(m_handle, wanted);
        m_appliedWait = wanted;
    }
}

Connection::TestFunction::TestFunction(Connection &connection, const QString &name, RowTest test)
    : m_test(std::move(test))
{
    if (!connection.handle())
        throw Error(QStringLiteral("La connexion à la base de données n'est pas ouverte."));
    const QByteArray key = name.toUtf8();
    std::shared_ptr<RowTestSlot> &slot = connection.m_rowTests[key];
    if (!slot)
        slot = std::make_shared<RowTestSlot>();
    if (slot->handle != connection.handle()) {
        if (sqlite3_create_function_v2(connection.handle(), key.constData(), -1, SQLITE_UTF8, &slot->test,
                                       rowTestFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
            connection.fail(name);
        slot->handle = connection.handle();
    }
    m_current = &slot->test;
    m_previous = slot->test;
    slot->test = &m_test;
}

Connection::TestFunction::~TestFunction()
{
    *m_current = m_previous;
}

void Connection::fail(const QString &what, bool reading)
{
    throw failure(what, reading);
}

Error Connection::failure(const QString &what, bool reading)
{
    const int code = m_handle ? sqlite3_extended_errcode(m_handle) : SQLITE_MISUSE;
    const QString reason = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString();
    Error error = errorFor(code, reason, what, QFileInfo(m_databaseName).absoluteFilePath());
    error.setWhileReading(reading && !inTransaction());
    if (error.kind() == Error::Kind::Busy)
        error.setFreeWatch(&freeWatch());
    // After some failures (a full disk, an I/O error) sqlite undoes the whole transaction, not
    // only the statement: what the transaction wrote is gone, and a caller going on would
    // write the next rows one commit each.
    if (m_transactionOpen && !m_lostTransaction && m_handle && sqlite3_get_autocommit(m_handle)) {
        error.setTransactionLost(true);
        m_lostTransaction = error; // the rollback hook noted that every row may have changed
    }
    return error;
}

} // namespace db
