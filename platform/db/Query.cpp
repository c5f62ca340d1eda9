#include "Query.h"

#include "Error.h"
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>

namespace db {

namespace {

const QString kRowIdColumn = QStringLiteral("__rowid");

// "select * from <table> [where|order|group|limit ...]": the one shape whose rows can be written.
QString tableOfSimpleSelect(const QString &sql)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\s*(?:$|;|where\b|order\b|limit\b))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(sql);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString quoteIdentifier(const QString &name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QVariant normaliseForStorage(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QString::fromLatin1(kDateTimeFormat));
    case QMetaType::QDate:
        return value.toDate().startOfDay().toString(QString::fromLatin1(kDateTimeFormat));
    default:
        return value;
    }
}

bool isEmptyValue(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().isEmpty();
}

} // namespace

Query::Query(Connection &connection, const QString &name, QObject *parent)
    : QObject(parent), m_connection(connection)
{
    setObjectName(name);
}

Query::~Query() = default;

// --- SQL and parameters ---------------------------------------------------------------------

void Query::setSql(const QString &text)
{
    setSql(text.split(QLatin1Char('\n')));
}

void Query::setSql(const QStringList &lines)
{
    if (isActive())
        close();
    QStringList kept;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty())
            kept << line;
    }
    m_sql = kept.join(QLatin1Char('\n'));
}

void Query::setParam(const QString &name, const QVariant &value)
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key, value);
}

QVariant Query::param(const QString &name) const
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return m_params.value(key);
}

void Query::setUpdateTable(const QString &table)
{
    m_updateTable = table;
    m_updateTableSet = true;
}

QString Query::updateTable() const
{
    return m_updateTableSet ? m_updateTable : tableOfSimpleSelect(m_sql);
}

void Query::setRequiredColumns(const QStringList &columns)
{
    m_required.clear();
    for (const QString &c : columns)
        m_required.insert(c.toLower());
}

QStringList Query::requiredColumns() const
{
    QStringList columns(m_required.cbegin(), m_required.cend());
    columns.sort();
    return columns;
}

// --- Open, close, run -------------------------------------------------------------------------

QString Query::effectiveSql() const
{
    const QString table = updateTable();
    if (table.isEmpty())
        return m_sql;
    // Fetch SQLite's row number in front of the selected columns: "select *" becomes
    // "select <table>.rowid as __rowid, *" (also when the update table was set by hand over a
    // list of columns). Without it the rows are read only (requireWritable).
    static const QRegularExpression select(QStringLiteral(R"(^\s*select\s+(?!distinct\b|all\b))"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString sql = m_sql;
    const auto match = select.match(sql);
    if (!match.hasMatch())
        return m_sql;
    sql.replace(match.capturedStart(), match.capturedLength(),
                QStringLiteral("select %1.rowid as %2, ").arg(quoteIdentifier(table), kRowIdColumn));
    return sql;
}

void Query::fetch()
{
    if (m_sql.trimmed().isEmpty())
        throw Error(QStringLiteral("%1 : la requête est vide.").arg(name()));
    Statement statement(m_connection, effectiveSql());
    statement.bindNamed(m_params);

    const int columns = statement.columnCount();
    const bool withRowId = columns > 0 && statement.columnName(0) == kRowIdColumn;
    const int first = withRowId ? 1 : 0;

    m_fieldNames.clear();
    m_fieldIndex.clear();
    for (int i = first; i < columns; ++i) {
        const QString base = statement.columnName(i);
        QString unique = base;
        for (int n = 1; m_fieldIndex.contains(unique.toLower()); ++n)
            unique = QStringLiteral("%1_%2").arg(base).arg(n);
        m_fieldIndex.insert(unique.toLower(), int(m_fieldNames.size()));
        m_fieldNames << unique;
    }

    m_rows.clear();
    m_rowIds.clear();
    while (statement.step()) {
        Row row(columns - first);
        for (int i = first; i < columns; ++i)
            row[i - first] = statement.column(i);
        m_rows.append(row);
        if (withRowId)
            m_rowIds.append(statement.column(0).toLongLong());
    }
}

void Query::open()
{
    if (isActive())
        return;
    fetch();
    try {
        rebuildView(); // a filter naming no column of the result fails the open
    } catch (...) {
        m_rows.clear();
        m_rowIds.clear();
        throw;
    }
    m_state = State::Browse;
    setCursor(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.isEmpty();
    emit opened();
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

void Query::close()
{
    if (!isActive())
        return;
    m_buffer.clear();
    m_modified = false;
    m_rows.clear();
    m_rowIds.clear();
    m_view.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    emit closed();
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

void Query::refresh()
{
    requireActive("refresh");
    checkBrowseMode();
    const qint64 keptRowId = (m_cursor >= 0 && !m_rowIds.isEmpty()) ? m_rowIds.at(m_view.at(m_cursor)) : -1;
    const int keptIndex = m_cursor;
    fetch();
    rebuildView();
    int target = keptRowId >= 0 ? viewIndexOfRowId(keptRowId) : -1;
    if (target < 0)
        target = m_view.isEmpty() ? -1 : qBound(0, keptIndex, int(m_view.size()) - 1);
    m_cursor = target;
    m_bof = m_eof = m_view.isEmpty();
    emit rowsChanged();
    emit currentChanged();
}

int Query::execSql()
{
    return m_connection.execute(m_sql, m_params);
}

// --- Rows and cursor --------------------------------------------------------------------------

int Query::recordCount() const
{
    return int(m_view.size());
}

void Query::setCursor(int row)
{
    m_cursor = row;
}

void Query::first()
{
    requireActive("first");
    checkBrowseMode();
    setCursor(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.isEmpty();
    emit currentChanged();
}

void Query::last()
{
    requireActive("last");
    checkBrowseMode();
    setCursor(int(m_view.size()) - 1);
    m_eof = true;
    m_bof = m_view.isEmpty();
    emit currentChanged();
}

void Query::next()
{
    requireActive("next");
    checkBrowseMode();
    m_bof = false;
    if (m_cursor + 1 < m_view.size()) {
        setCursor(m_cursor + 1);
        m_eof = false;
        emit currentChanged();
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    requireActive("prior");
    checkBrowseMode();
    m_eof = false;
    if (m_cursor > 0) {
        setCursor(m_cursor - 1);
        m_bof = false;
        emit currentChanged();
    } else {
        m_bof = true;
    }
}

void Query::moveTo(int row)
{
    requireActive("moveTo");
    checkBrowseMode();
    if (m_view.isEmpty())
        return;
    setCursor(qBound(0, row, int(m_view.size()) - 1));
    m_bof = m_eof = false;
    emit currentChanged();
}

bool Query::locate(const QString &column, const QVariant &value)
{
    requireActive("locate");
    checkBrowseMode();
    const int field = fieldIndex(column);
    for (int i = 0; i < m_view.size(); ++i) {
        const QVariant &v = m_rows.at(m_view.at(i)).at(field);
        if (!v.isNull() && v.isValid() && compareValues(v, value) == 0) {
            setCursor(i);
            m_bof = m_eof = false;
            emit currentChanged();
            return true;
        }
    }
    return false;
}

// --- Fields -------------------------------------------------------------------------------------

bool Query::hasField(const QString &column) const
{
    return m_fieldIndex.contains(column.toLower());
}

void Query::failField(const QString &column) const
{
    throw Error(QStringLiteral("%1 : champ « %2 » introuvable.").arg(name(), column));
}

int Query::fieldIndex(const QString &column) const
{
    const auto it = m_fieldIndex.constFind(column.toLower());
    if (it == m_fieldIndex.constEnd())
        failField(column);
    return *it;
}

const Query::Row *Query::currentRow() const
{
    if (isEditing())
        return &m_buffer;
    if (m_cursor < 0 || m_cursor >= m_view.size())
        return nullptr;
    return &m_rows.at(m_view.at(m_cursor));
}

QVariant Query::value(const QString &column) const
{
    if (!isActive())
        throw Error(QStringLiteral("%1 : le jeu de données est fermé.").arg(name()));
    const int field = fieldIndex(column);
    const Row *row = currentRow();
    return row ? row->at(field) : QVariant();
}

QString Query::text(const QString &column) const
{
    const QVariant v = value(column);
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

bool Query::isNull(const QString &column) const
{
    const QVariant v = value(column);
    return !v.isValid() || v.isNull();
}

void Query::setValue(const QString &column, const QVariant &value)
{
    if (!isEditing())
        throw Error(QStringLiteral("%1 : le jeu de données n'est pas en modification.").arg(name()));
    const int field = fieldIndex(column);
    m_buffer[field] = normaliseForStorage(value);
    m_modified = true;
    emit valueChanged(m_fieldNames.at(field));
    emit currentChanged();
}

QVariant Query::valueAt(int row, int field) const
{
    if (row < 0 || row >= m_view.size() || field < 0 || field >= m_fieldNames.size())
        return {};
    if (row == m_cursor && m_state == State::Edit)
        return m_buffer.at(field);
    return m_rows.at(m_view.at(row)).at(field);
}

// --- Edit state ---------------------------------------------------------------------------------

void Query::requireActive(const char *what) const
{
    if (!isActive())
        throw Error(QStringLiteral("%1 : le jeu de données est fermé (%2).")
                        .arg(name(), QString::fromLatin1(what)));
}

void Query::requireWritable() const
{
    requireActive("write");
    // Rows are written back by their row number: rows fetched without one cannot be.
    if (updateTable().isEmpty() || m_rowIds.size() != m_rows.size())
        throw Error(QStringLiteral("%1 : ce jeu de données est en lecture seule.").arg(name()));
}

void Query::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void Query::insert()
{
    requireWritable();
    checkBrowseMode();
    m_buffer = Row(m_fieldNames.size());
    m_modified = false;
    setState(State::Insert);
    emit currentChanged();
}

void Query::edit()
{
    requireWritable();
    if (isEditing())
        return;
    if (m_view.isEmpty()) {
        insert();
        return;
    }
    m_buffer = m_rows.at(m_view.at(m_cursor));
    m_modified = false;
    setState(State::Edit);
}

Query::Row Query::readStoredRow(qint64 rowId)
{
    const QString table = updateTable();
    Statement statement(m_connection, QStringLiteral("select * from %1 where rowid = ?")
                                          .arg(quoteIdentifier(table)));
    statement.bindTyped({rowId});
    Row row(m_fieldNames.size());
    if (!statement.step())
        return m_buffer;
    const int columns = statement.columnCount();
    for (int i = 0; i < columns; ++i) {
        const auto it = m_fieldIndex.constFind(statement.columnName(i).toLower());
        if (it != m_fieldIndex.constEnd())
            row[*it] = statement.column(i);
    }
    return row;
}

void Query::post()
{
    if (!isEditing())
        return;
    emit beforePost();

    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_required.contains(m_fieldNames.at(i).toLower()) && isEmptyValue(m_buffer.at(i)))
            throw Error(QStringLiteral("Le champ « %1 » doit avoir une valeur.").arg(m_fieldNames.at(i)));
    }

    const QString table = quoteIdentifier(updateTable());
    qint64 rowId = -1;
    bool inserted = false;
    if (m_state == State::Insert) {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            if (!m_buffer.at(i).isValid() || m_buffer.at(i).isNull())
                continue;
            columns << quoteIdentifier(m_fieldNames.at(i));
            marks << QStringLiteral("?");
            values << m_buffer.at(i);
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        Statement statement(m_connection, sql);
        statement.bindTyped(values);
        statement.run();
        rowId = sqlite3_last_insert_rowid(m_connection.handle());
        m_rows.append(readStoredRow(rowId));
        m_rowIds.append(rowId);
        inserted = true;
    } else {
        const int stored = m_view.at(m_cursor);
        const Row &original = m_rows.at(stored);
        rowId = m_rowIds.at(stored);
        QStringList assignments;
        QVariantList values;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            const QVariant &now = m_buffer.at(i);
            const QVariant &before = original.at(i);
            if (now == before && now.isNull() == before.isNull())
                continue;
            assignments << QStringLiteral("%1 = ?").arg(quoteIdentifier(m_fieldNames.at(i)));
            values << now;
        }
        if (!assignments.isEmpty()) {
            values << rowId;
            Statement statement(m_connection, QStringLiteral("update %1 set %2 where rowid = ?")
                                                  .arg(table, assignments.join(QLatin1String(", "))));
            statement.bindTyped(values);
            statement.run();
        }
        m_rows[stored] = readStoredRow(rowId);
    }

    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    const int keptIndex = m_cursor;
    int target = -1;
    if (inserted) {
        // A new row comes last among the fetched rows, so the view only grows by that row when
        // it passes the filter: the same view a full rebuild gives, without going over every
        // row for every row posted.
        const bool filtering = m_filtered && !m_filterExpr.isEmpty();
        if (!filtering || rowPasses(m_rows.constLast())) {
            m_view.append(int(m_rows.size()) - 1);
            target = int(m_view.size()) - 1;
        }
        emit rowsChanged();
    } else {
        rebuildView();
        target = viewIndexOfRowId(rowId);
    }
    if (target < 0) // the row no longer passes the filter
        target = m_view.isEmpty() ? -1 : qBound(0, keptIndex, int(m_view.size()) - 1);
    m_cursor = target;
    m_bof = m_eof = m_view.isEmpty();
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

void Query::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_modified = false;
    setState(State::Browse);
    emit currentChanged();
}

void Query::remove()
{
    requireWritable();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_cursor < 0)
        throw Error(QStringLiteral("%1 : aucune ligne à supprimer.").arg(name()));
    const int stored = m_view.at(m_cursor);
    Statement statement(m_connection, QStringLiteral("delete from %1 where rowid = ?")
                                          .arg(quoteIdentifier(updateTable())));
    statement.bindTyped({m_rowIds.at(stored)});
    statement.run();
    m_rows.removeAt(stored);
    m_rowIds.removeAt(stored);
    const int keptIndex = m_cursor;
    rebuildView();
    m_cursor = m_view.isEmpty() ? -1 : qBound(0, keptIndex, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.isEmpty();
    emit rowsChanged();
    emit currentChanged();
}

void Query::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// --- Batches -----------------------------------------------------------------------------------

void Query::beginBatch()
{
    if (m_batchDepth++ == 0)
        m_signalsWereBlocked = blockSignals(true);
}

void Query::endBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    blockSignals(m_signalsWereBlocked);
    if (m_signalsWereBlocked)
        return;
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

// --- Client-side filter ---------------------------------------------------------------------

void Query::setFilter(const QString &text)
{
    FilterExpression parsed = FilterExpression::parse(text);
    if (isActive() && m_filtered)
        checkBrowseMode();
    const QString previousText = m_filterText;
    const FilterExpression previousExpr = m_filterExpr;
    m_filterText = text;
    m_filterExpr = parsed;
    if (isActive() && m_filtered) {
        try {
            rebuildView();
        } catch (...) {
            // An unknown column: the dataset keeps the filter it had.
            m_filterText = previousText;
            m_filterExpr = previousExpr;
            throw;
        }
        first();
    }
}

void Query::setFiltered(bool on)
{
    if (isActive())
        checkBrowseMode();
    const bool previous = m_filtered;
    m_filtered = on;
    if (isActive()) {
        try {
            rebuildView();
        } catch (...) {
            m_filtered = previous;
            throw;
        }
        first();
    }
}

bool Query::rowPasses(const Row &row) const
{
    return m_filterExpr.matches([&](const QString &column) -> QVariant {
        const auto it = m_fieldIndex.constFind(column.toLower());
        if (it == m_fieldIndex.constEnd())
            failField(column);
        return row.at(*it);
    });
}

void Query::rebuildView()
{
    // Built aside so that a filter failing on some row leaves the view as it was.
    QVector<int> view;
    const bool filtering = m_filtered && !m_filterExpr.isEmpty();
    view.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!filtering || rowPasses(m_rows.at(i)))
            view.append(i);
    }
    m_view = std::move(view);
    emit rowsChanged();
}

int Query::viewIndexOfRowId(qint64 rowId) const
{
    if (m_rowIds.isEmpty())
        return -1;
    for (int i = 0; i < m_view.size(); ++i) {
        if (m_rowIds.at(m_view.at(i)) == rowId)
            return i;
    }
    return -1;
}

} // namespace db
