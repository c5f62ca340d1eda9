#include "Statement.h"

#include "Connection.h"
#include "Error.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

namespace db {

namespace {

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

} // namespace

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql)
{
    if (!connection.handle())
        throw Error(QStringLiteral("La connexion à la base de données n'est pas ouverte."));
    const QByteArray bytes = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), bytes.constData(), int(bytes.size()), &m_stmt,
                           &tail) != SQLITE_OK) {
        m_stmt = nullptr;
        connection.fail(sql);
    }
    if (!m_stmt) // only blanks or a comment
        throw Error(QStringLiteral("Requête vide."));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindNamed(const QVariantMap &params)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(m_stmt, i);
        if (!rawName)
            continue;
        const QString name = QString::fromUtf8(rawName + 1).toLower(); // drop ':'
        const auto it = params.constFind(name);
        if (it == params.constEnd() || it->isNull())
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
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values.at(i);
        const int index = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(m_stmt, index);
            continue;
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
            bindText(m_stmt, index,
                     v.toDate().startOfDay().toString(QString::fromLatin1(kDateTimeFormat)));
            break;
        default:
            bindText(m_stmt, index, v.toString());
        }
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_connection.fail(m_sql);
}

void Statement::run()
{
    while (step()) {
    }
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
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, i);
        return QVariant(QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, i)));
    }
    case SQLITE_NULL:
        return {};
    default:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
            sqlite3_column_bytes(m_stmt, i)));
    }
}

} // namespace db
