#include "Statement.h"

#include "Connection.h"
#include "Error.h"
#include "LockRule.h"

#include <QDate>
#include <QDateTime>
#include <QStringEncoder>
#include <sqlite3.h>

namespace db {

namespace {

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QString textOf(const char *utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

// Before it is prepared, whether a statement can only read, by its first word: anything else
// counts as a write, which is never given up as a mere read.
bool readsOnly(const QString &sql)
{
    const QString text = sql.trimmed();
    return text.startsWith(QLatin1String("select"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("pragma"), Qt::CaseInsensitive);
}

} // namespace

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql)
{
    if (!connection.handle())
        throw Error(QStringLiteral("La connexion à la base de données n'est pas ouverte."));
    const QByteArray bytes = sql.toUtf8();
    const bool reading = readsOnly(sql);
    for (;;) {
        const char *tail = nullptr;
        connection.applyLockWait(!reading);
        connection.beginCapture(&m_access);
        const int rc = sqlite3_prepare_v2(connection.handle(), bytes.constData(), int(bytes.size()), &m_stmt, &tail);
        connection.endCapture();
        if (rc == SQLITE_OK)
            break;
        m_stmt = nullptr;
        m_access = Connection::Access();
        // Reading the schema met another program's lock: after a stored change, the rule waits
        // for the file (LockRule.h), and the statement is prepared again.
        const Error failure = connection.failure(sql, reading);
        if ((rc & 0xff) == SQLITE_BUSY && failure.whileReading() && waitForTheFile(connection, failure))
            continue;
        throw failure;
    }
    if (!m_stmt) // only blanks or a comment
        throw Error(QStringLiteral("Requête vide."));
    m_writes = !sqlite3_stmt_readonly(m_stmt) || m_access.schema || !m_access.written.isEmpty();
    // One buffer per parameter, made once: a bound text points into it until the next binding.
    m_texts.resize(size_t(sqlite3_bind_parameter_count(m_stmt)));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindNamed(const QVariantMap &text, const QVariantMap &typed)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(m_stmt, i);
        if (!rawName)
            continue;
        const QString name = QString::fromUtf8(rawName + 1).toLower(); // drop ':'
        const auto typedValue = typed.constFind(name);
        if (typedValue != typed.constEnd()) {
            bindValue(i, *typedValue);
            continue;
        }
        const auto it = text.constFind(name);
        if (it == text.constEnd() || it->isNull())
            sqlite3_bind_null(m_stmt, i);
        else if (it->typeId() == QMetaType::QDateTime)
            bindText(m_stmt, i, it->toDateTime().toString(QString::fromLatin1(kDateTimeFormat)));
        else if (it->typeId() == QMetaType::QDate)
            bindText(m_stmt, i, it->toDate().startOfDay().toString(QString::fromLatin1(kDateTimeFormat)));
        else
            bindText(m_stmt, i, it->toString());
    }
}

void Statement::bindTyped(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bindValue(i + 1, values.at(i));
}

void Statement::bindValue(int index, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray blob = v.toByteArray();
        sqlite3_bind_blob(m_stmt, index, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDateTime:
        bindText(m_stmt, index, v.toDateTime().toString(QString::fromLatin1(kDateTimeFormat)));
        break;
    case QMetaType::QDate:
        bindText(m_stmt, index, v.toDate().startOfDay().toString(QString::fromLatin1(kDateTimeFormat)));
        break;
    case QMetaType::QString:
        bindUtf8(index, *static_cast<const QString *>(v.constData()));
        break;
    default:
        bindText(m_stmt, index, v.toString());
    }
}

void Statement::bindUtf8(int index, const QString &text)
{
    if (index < 1 || index > int(m_texts.size())) { // no such parameter: sqlite says so
        bindText(m_stmt, index, text);
        return;
    }
    // Qt's own converter, which takes plain ASCII (most texts of an import) many characters at a
    // time, into the parameter's own buffer: no allocation once the buffer has grown.
    std::string &utf8 = m_texts[size_t(index - 1)];
    QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    utf8.resize(size_t(encoder.requiredSpace(text.size())));
    char *end = encoder.appendToBuffer(utf8.data(), text);
    utf8.resize(size_t(end - utf8.data()));
    sqlite3_bind_text(m_stmt, index, utf8.data(), int(utf8.size()), SQLITE_STATIC);
}

bool Statement::step()
{
    if (m_writes) {
        // A transaction sqlite gave up is not followed by writes that would each commit alone;
        // nothing is written once the action's change is stored.
        m_connection.checkTransactionNotLost();
        if (m_rows == 0)
            Action::checkWrite(m_sql);
    }
    for (;;) {
        m_connection.applyLockWait(m_writes);
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            ++m_rows;
            return true;
        }
        if (rc == SQLITE_DONE) {
            m_rows = 0;
            if (m_writes) {
                m_connection.noteWritten(m_access);
                m_connection.noteCommitted(); // outside a transaction, the write is stored now
            }
            return false;
        }
        if (m_writes) // a failed write may have changed rows before it stopped
            m_connection.noteWritten(m_access);
        const Error failure = m_connection.failure(m_sql, !m_writes);
        // A read that follows a stored change and meets another program's lock before its first
        // row: the rule waits for the file (LockRule.h), and the read starts again.
        if ((rc & 0xff) == SQLITE_BUSY && !m_writes && m_rows == 0 && failure.whileReading()
            && waitForTheFile(m_connection, failure)) {
            sqlite3_reset(m_stmt);
            continue;
        }
        m_rows = 0;
        throw failure;
    }
}

void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    m_rows = 0;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QVariant Statement::column(int i) const
{
    return variantOf(sqlite3_column_value(m_stmt, i));
}

QString Statement::declaredType(int i) const
{
    return textOf(sqlite3_column_decltype(m_stmt, i));
}

QString Statement::originTable(int i) const
{
    return textOf(sqlite3_column_table_name(m_stmt, i));
}

QString Statement::originColumn(int i) const
{
    return textOf(sqlite3_column_origin_name(m_stmt, i));
}

bool Statement::isReadOnly() const
{
    return !m_writes;
}

QVariant Statement::variantOf(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_BLOB: {
        const void *data = sqlite3_value_blob(value);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_value_bytes(value)));
    }
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    }
}

} // namespace db
