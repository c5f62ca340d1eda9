#include "Query.h"

#include "Error.h"
#include "FreeWatch.h"
#include "LockRule.h"
#include "Statement.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QScopeGuard>
#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace db {

namespace {

// Rows of a table query held in memory at most; the least recently read go first.
constexpr int kMaxCachedRows = 4096;
// Rows read around the one asked for: a screenful and more, in one statement.
constexpr int kBlockBefore = 16;
constexpr int kBlockAfter = 112;
// Row numbers per statement when reading a block.
constexpr int kKeysPerStatement = 500;
// Rows of a read-only result read before anything needs more of them (its current row, a label
// over it): the rest is read when something counts or walks them.
constexpr int kFirstRows = 128;
// Results kept over a close or a change of filter, for the same question asked again.
constexpr int kKeptResults = 3;
// Single row changes a view is told about at most; past this it reads every row again.
constexpr int kMaxLoggedChanges = 256;

quint64 nextGeneration()
{
    static quint64 generation = 0;
    return ++generation;
}

// "select * from <table> [where|order|group|limit ...]": the one shape whose rows can be written.
QString tableOfSimpleSelect(const QString &sql)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)\s*(?:$|;|where\b|order\b|limit\b))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(sql);
    return match.hasMatch() ? match.captured(1) : QString();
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

bool isNullValue(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QString keyList(const QVector<qint64> &keys, int from, int to)
{
    QString list;
    list.reserve((to - from) * 8);
    for (int i = from; i < to; ++i) {
        if (i > from)
            list += QLatin1Char(',');
        list += QString::number(keys.at(i));
    }
    return list;
}

// Which row numbers a statement reads: those that run on one by one (a table read in the order
// it was written) as a range, others as a list.
QString keysCondition(const QVector<qint64> &keys, int from, int to)
{
    bool run = true;
    for (int i = from + 1; i < to && run; ++i)
        run = keys.at(i) == keys.at(i - 1) + 1;
    return run ? QStringLiteral(" BETWEEN %1 AND %2").arg(keys.at(from)).arg(keys.at(to - 1))
               : QStringLiteral(" IN (") + keyList(keys, from, to) + QLatin1Char(')');
}

} // namespace

RawValue rawValueOf(const QVariant &value, QByteArray &holder)
{
    RawValue v;
    if (isNullValue(value))
        return v;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        v.type = RawValue::Type::Integer;
        v.integer = value.toLongLong();
        break;
    case QMetaType::Double:
        v.type = RawValue::Type::Real;
        v.real = value.toDouble();
        break;
    case QMetaType::QByteArray:
        holder = value.toByteArray();
        v.type = RawValue::Type::Blob;
        v.data = holder.constData();
        v.size = int(holder.size());
        break;
    default:
        holder = value.toString().toUtf8();
        v.type = RawValue::Type::Text;
        v.data = holder.constData();
        v.size = int(holder.size());
    }
    return v;
}

namespace {

RawValue rawOf(const QVariant &value, QByteArray &holder)
{
    return rawValueOf(value, holder);
}

RawValue rawOf(sqlite3_stmt *statement, int column)
{
    RawValue v;
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        v.type = RawValue::Type::Integer;
        v.integer = sqlite3_column_int64(statement, column);
        break;
    case SQLITE_FLOAT:
        v.type = RawValue::Type::Real;
        v.real = sqlite3_column_double(statement, column);
        break;
    case SQLITE_TEXT:
        v.type = RawValue::Type::Text;
        v.data = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        v.size = sqlite3_column_bytes(statement, column);
        break;
    case SQLITE_BLOB:
        v.type = RawValue::Type::Blob;
        v.data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        v.size = sqlite3_column_bytes(statement, column);
        break;
    default:
        break;
    }
    return v;
}

} // namespace

// What the SQL gives, worked out once per text (and schema).
struct Query::Shape
{
    QString sql;
    quint64 epoch = 0;
    SelectParts parts;
    QStringList fieldNames;
    QVector<ColumnKind> kinds;
    QStringList sqlNames;       // how a WHERE condition names each field; empty: it cannot
    QVector<bool> deferred;     // declared BLOB: read when asked for
    QStringList tables;         // tables read
    bool keyed = false;         // rows found again by row number
    QString rowId;              // "clients".rowid
    QString pageColumns;        // rowid, then the fields (deferred ones as NULL)
    QString fullColumns;        // rowid, then the select list as written
    QStringList deferredSql;    // per field: how to read a deferred value
};

// The rows of one open: row numbers and a bounded cache (table queries), or every row read
// (read-only results).
struct Query::Result
{
    struct Cached
    {
        Row values;
        quint64 used = 0;
        quint64 deferredRead = 0; // bit per field below 64: the deferred value is in values
        // Read before the file changed: read again before use, shown only while another
        // program keeps it from being read again.
        bool outdated = false;
        quint64 deferredHeld = 0; // bit per field: a deferred value read before, kept the same way
    };

    QString signature;
    Connection::Mark mark;
    bool loaded = false;
    bool stale = false; // read before the file may have changed: caught up before use
    bool shownStale = false; // shown while stale (another program held the file): views hold old rows
    quint64 generation = nextGeneration(); // moves on whenever the rows may differ
    // The single rows changed since `logFrom`, each with the generation it made.
    quint64 logFrom = generation;
    QVector<std::pair<quint64, RowChange>> log;
    // Every row may differ: views read everything again.
    void renewed()
    {
        generation = nextGeneration();
        logFrom = generation;
        log.clear();
    }
    void changed(RowChange::Kind kind, int row)
    {
        generation = nextGeneration();
        log.append({generation, RowChange{kind, row}});
        if (log.size() > kMaxLoggedChanges) { // a view that far behind reads everything again
            logFrom = log.first().first;
            log.removeFirst();
        }
    }

    // Table queries.
    QVector<qint64> keys;
    QHash<qint64, Cached> cache;
    quint64 tick = 0;
    int blockEnd = -1;     // the row after the last block read
    int blockLength = 0;

    // Read-only results.
    bool complete = true;                    // every row read (else the first ones only)
    QVector<Row> rows;
    QVector<int> view;
    QString rowsSql;                         // what they were read with
    QVariantMap rowsValues;
    QHash<quint64, QVariant> deferredValues; // (row << 16 | field) -> value

    // Where the cursor goes once the rows are read.
    enum class Pending { None, First, Last };
    Pending pending = Pending::First;
};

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
    m_shape.reset();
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

void Query::checkRequired(const QHash<QString, QVariant> &values) const
{
    for (const QString &required : requiredColumns()) {
        QString shown = required;
        for (const QString &f : m_fieldNames) {
            if (f.compare(required, Qt::CaseInsensitive) == 0)
                shown = f;
        }
        QVariant value;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(required, Qt::CaseInsensitive) == 0)
                value = it.value();
        }
        if (isEmptyValue(value))
            throw Error(QStringLiteral("Le champ « %1 » doit avoir une valeur.").arg(shown));
    }
}

// --- The shape of the SQL -------------------------------------------------------------------------

void Query::prepareShape()
{
    if (m_sql.trimmed().isEmpty())
        throw Error(QStringLiteral("%1 : la requête est vide.").arg(name()));
    if (m_shape && m_shape->sql == m_sql && m_shape->epoch == m_connection.epoch())
        return;

    auto shape = std::make_shared<Shape>();
    shape->sql = m_sql;
    shape->epoch = m_connection.epoch();
    shape->parts = SelectParts::split(m_sql);

    // Prepared, not run: the columns, their types and where they come from.
    Statement statement(m_connection, m_sql);
    shape->tables = statement.access().read;
    const int columns = statement.columnCount();
    QHash<QString, int> taken;
    const SelectParts &parts = shape->parts;
    const QStringList groupKeys = parts.groupKeys();
    // Which fields a WHERE condition may test with the same result as testing the rows: any
    // plain column of a plain select; only the GROUP BY keys of a grouped one.
    const bool whereable = parts.ok() && !parts.hasLimit() && !parts.hasWindow()
        && (!parts.groupBy().isEmpty() || parts.plainSelectList());
    for (int i = 0; i < columns; ++i) {
        const QString base = statement.columnName(i);
        QString unique = base;
        for (int n = 1; taken.contains(unique.toLower()); ++n)
            unique = QStringLiteral("%1_%2").arg(base).arg(n);
        taken.insert(unique.toLower(), i);
        shape->fieldNames << unique;
        const QString type = statement.declaredType(i);
        shape->kinds << columnKindOfType(type);
        shape->deferred << type.contains(QLatin1String("BLOB"), Qt::CaseInsensitive);

        const QString table = statement.originTable(i);
        const QString column = statement.originColumn(i);
        QString sqlName;
        if (whereable && !column.isEmpty()) {
            const bool key = parts.groupBy().isEmpty()
                || std::any_of(groupKeys.cbegin(), groupKeys.cend(),
                               [&](const QString &k) { return k.compare(column, Qt::CaseInsensitive) == 0; });
            if (key)
                sqlName = parts.singleTable().isEmpty() ? quoteIdentifier(table) + QLatin1Char('.') + quoteIdentifier(column)
                                                        : quoteIdentifier(column);
        }
        shape->sqlNames << sqlName;
        shape->deferredSql << (column.isEmpty() ? QString() : quoteIdentifier(column));
    }
    const QString table = updateTable();
    if (!table.isEmpty() && parts.ok() && !parts.distinct() && parts.groupBy().isEmpty()) {
        shape->rowId = quoteIdentifier(table) + QStringLiteral(".rowid");
        const bool star = parts.selectList() == QLatin1String("*") && !parts.singleTable().isEmpty();
        QStringList page{shape->rowId};
        for (int i = 0; i < columns; ++i)
            page << (star ? (shape->deferred.at(i) ? QStringLiteral("NULL") : shape->deferredSql.at(i)) : QString());
        shape->fullColumns = shape->rowId + QStringLiteral(", ") + parts.selectList();
        shape->pageColumns = star ? page.join(QStringLiteral(", ")) : shape->fullColumns;
        if (!star) {
            for (int i = 0; i < columns; ++i)
                shape->deferred[i] = false; // read with the rest
        }
        // Rows without a row number (a view) cannot be written back.
        try {
            Statement probe(m_connection, parts.selecting(shape->rowId, QString(), false));
            shape->keyed = true;
        } catch (const Error &e) {
            if (e.concernsTheFile()) // not an answer about the rows: the file could not be read
                throw;
            shape->keyed = false;
        }
    }
    // A read-only result reads a deferred value by running its statement again down to the
    // row: any statement can.

    m_shape = shape;
    m_fieldNames = shape->fieldNames;
    m_fieldIndex.clear();
    for (int i = 0; i < m_fieldNames.size(); ++i)
        m_fieldIndex.insert(m_fieldNames.at(i).toLower(), i);
}

void Query::bindFilter(const QString &text, bool filtered, FilterExpression::Bound &bound,
                       std::optional<FilterExpression::Bound::Sql> &sql) const
{
    bound = FilterExpression::Bound();
    sql.reset();
    if (!filtered || !m_shape)
        return;
    const FilterExpression expression = FilterExpression::parse(text);
    if (expression.isEmpty())
        return;
    const Shape &shape = *m_shape;
    bound = expression.bind([&](const QString &column) {
        const auto it = m_fieldIndex.constFind(column.toLower());
        if (it == m_fieldIndex.constEnd())
            failField(column);
        return FilterExpression::Column{*it, shape.kinds.at(*it), shape.sqlNames.at(*it)};
    });
    if (!m_filterInSql)
        return;
    sql = bound.toSql();
    if (!sql)
        return;
    // Names sqlite cannot place (a table joined under another name) leave the test to the rows.
    try {
        Statement probe(m_connection, m_shape->parts.selecting(QStringLiteral("1"), sql->condition, false));
    } catch (const Error &e) {
        if (e.concernsTheFile())
            throw;
        sql.reset();
    }
}

bool Query::filterRunsInSql() const
{
    return !m_bound.isEmpty() && m_boundSql.has_value();
}

QVariantMap Query::filterValues() const
{
    return m_boundSql ? m_boundSql->values : QVariantMap();
}

QString Query::filteredSql(const QString &columns, bool keepTail, const QString &extraCondition) const
{
    QStringList conditions;
    if (m_boundSql)
        conditions << m_boundSql->condition;
    if (!extraCondition.isEmpty())
        conditions << extraCondition;
    return m_shape->parts.selecting(columns, conditions.join(QStringLiteral(" AND ")), keepTail);
}

// --- Reading the rows -----------------------------------------------------------------------------

void Query::ensureLoaded() const
{
    if (!m_result)
        return;
    // A read only for display while another program holds the file shows the rows held.
    if (m_result->stale)
        catchUpHeld();
    if (!m_result->loaded)
        reading([this] { load(*m_result); });
    if (m_result->pending == Result::Pending::None)
        return;
    const Result::Pending pending = m_result->pending;
    m_result->pending = Result::Pending::None;
    if (pending == Result::Pending::First) {
        const bool any = hasRow(0);
        m_cursor = any ? 0 : -1;
        m_bof = true;
        m_eof = !any;
    } else {
        const int count = recordCount();
        m_cursor = count - 1;
        m_bof = count == 0;
        m_eof = true;
    }
}

void Query::catchUpHeld() const
{
    try {
        reading([this] { catchUp(*m_result); });
    } catch (const Error &e) {
        if (!m_result->loaded || !isLockForDisplay(e))
            throw;
        return;
    }
    // Views showed rows that could not be read again (here or in a refresh that failed): they
    // hear of the rows once read, and not before.
    if (!m_result->stale && std::exchange(m_result->shownStale, false))
        announceLater();
}

bool Query::isLockForDisplay(const Error &e)
{
    return e.kind() == Error::Kind::Busy && DisplayRead::active();
}

void Query::reading(const std::function<void()> &read) const
{
    try {
        read();
    } catch (const Error &e) {
        // Only shown: the dataset waits for the file on its connection's watcher, which reads it
        // again and tells its views.
        if (isLockForDisplay(e))
            m_connection.freeWatch().watch(const_cast<Query *>(this));
        throw;
    }
}

bool Query::hasRow(int row) const
{
    ensureLoaded();
    if (row < 0)
        return false;
    if (m_shape->keyed)
        return row < m_result->keys.size();
    if (row < m_result->view.size())
        return true;
    if (m_result->complete)
        return false;
    reading([this] { loadRows(*m_result, true); });
    return row < m_result->view.size();
}

void Query::load(Result &r) const
{
    // Marked before reading: a commit of another program in between makes the rows look older
    // than they are, and read again, never newer.
    const Connection::Mark mark = m_connection.mark(m_shape->tables);
    if (m_shape->keyed) {
        r.keys = readKeys();
        r.cache.clear();
    } else {
        loadRows(r, false);
    }
    r.mark = mark;
    r.loaded = true;
}

QVector<qint64> Query::readKeys() const
{
    QVector<qint64> keys;
    const Shape &shape = *m_shape;
    const bool star = shape.parts.selectList() == QLatin1String("*");
    if (m_bound.isEmpty() || m_boundSql) {
        // ORDER BY may name the select list's own names: keep it unless it is "*".
        Statement statement(m_connection, filteredSql(star ? shape.rowId : shape.fullColumns, true));
        statement.bindNamed(m_params, filterValues());
        while (statement.step())
            keys.append(sqlite3_column_int64(statement.handle(), 0));
        return keys;
    }
    // The filter cannot run in SQL: every row is read and tested, only the row numbers kept.
    Statement statement(m_connection, shape.parts.selecting(shape.fullColumns, QString(), true));
    statement.bindNamed(m_params);
    const int fields = int(shape.fieldNames.size());
    Row row(fields);
    while (statement.step()) {
        for (int i = 0; i < fields; ++i)
            row[i] = statement.column(i + 1);
        if (m_bound.matches(row.constData()))
            keys.append(sqlite3_column_int64(statement.handle(), 0));
    }
    return keys;
}

void Query::catchUp(Result &r) const
{
    if (!r.loaded) {
        r.stale = false; // read fresh when first asked for
        return;
    }
    const Connection::Mark then = r.mark;
    const Connection::Mark now = m_connection.mark(m_shape->tables);
    if (now == then) {
        r.stale = false;
        return;
    }
    // The rows are read again; until they are, those read stay, and stay to be caught up (a
    // lock now, or right after the look above, leaves them so). The views showing them hear
    // of the rows once read.
    r.stale = true;
    const auto unread = [&r] { r.shownStale = true; };
    if (!m_shape->keyed) {
        try {
            load(r); // kept as they were when it fails
        } catch (...) {
            unread();
            throw;
        }
        r.renewed();
        r.stale = false;
        return;
    }
    QVector<qint64> after;
    try {
        after = readKeys();
    } catch (...) {
        unread();
        throw;
    }
    const QVector<qint64> before = r.keys;
    r.keys = after;
    r.mark = now;
    r.blockEnd = -1;
    r.stale = false;
    // The cursor stays on its row: a row being typed into is posted to the row it was read from.
    if (&r == m_result.get() && m_cursor >= 0 && m_cursor < before.size()) {
        const qsizetype at = after.indexOf(before.at(m_cursor));
        m_cursor = int(at >= 0 ? at : qMin(qsizetype(m_cursor), after.size() - 1));
    }
    // Values read before stay, outdated: read again when asked for, shown meanwhile when
    // another program keeps the file.
    const auto outdate = [&r](qint64 key) {
        const auto it = r.cache.find(key);
        if (it != r.cache.end())
            it->outdated = true;
    };
    const std::optional<QVector<RowChange>> changes = changesBetween(before, after, then, now);
    if (!changes || changes->size() > kMaxLoggedChanges) {
        for (Result::Cached &cached : r.cache)
            cached.outdated = true;
        r.renewed();
        return;
    }
    for (const RowChange &change : *changes) {
        if (change.kind == RowChange::Removed)
            r.cache.remove(before.at(change.row));
        else if (change.kind == RowChange::Updated)
            outdate(after.at(change.row));
        r.changed(change.kind, change.row);
    }
}

void Query::announceLater() const
{
    // Views showed the rows held while they could not be read: they hear of the rows now read,
    // once the read that found them is over.
    QMetaObject::invokeMethod(const_cast<Query *>(this), [this] {
        emit const_cast<Query *>(this)->rowsChanged();
        emit const_cast<Query *>(this)->currentChanged();
    }, Qt::QueuedConnection);
}

std::optional<QVector<Query::RowChange>> Query::changesBetween(const QVector<qint64> &before,
                                                               const QVector<qint64> &after,
                                                               const Connection::Mark &then,
                                                               const Connection::Mark &now) const
{
    const Shape &shape = *m_shape;
    // Only the rows of the table itself are read, and only this connection wrote: the hook
    // told every row whose values changed. Another program's commit, a rollback or a change of
    // the schema says nothing of which rows.
    const QString table = updateTable().toLower();
    if (shape.tables != QStringList{table} || now.epoch != then.epoch || now.dataVersion != then.dataVersion)
        return std::nullopt;
    const std::optional<QSet<qint64>> written = m_connection.changedRows(table, then.tables);
    if (!written)
        return std::nullopt;

    // The rows that stayed in their places at either end, then the middle where rows went
    // and came.
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before.at(head) == after.at(head))
        ++head;
    qsizetype endBefore = before.size(), endAfter = after.size();
    while (endBefore > head && endAfter > head && before.at(endBefore - 1) == after.at(endAfter - 1)) {
        --endBefore;
        --endAfter;
    }
    const QSet<qint64> middleBefore(before.cbegin() + head, before.cbegin() + endBefore);
    const QSet<qint64> middleAfter(after.cbegin() + head, after.cbegin() + endAfter);
    QVector<RowChange> changes;
    QVector<qint64> stayedBefore, stayedAfter;
    for (qsizetype i = endBefore - 1; i >= head; --i) {
        if (middleAfter.contains(before.at(i)))
            stayedBefore.prepend(before.at(i));
        else
            changes << RowChange{RowChange::Removed, int(i)};
    }
    for (qsizetype i = head; i < endAfter; ++i) {
        if (middleBefore.contains(after.at(i)))
            stayedAfter << after.at(i);
        else
            changes << RowChange{RowChange::Inserted, int(i)};
    }
    if (stayedBefore != stayedAfter) // rows changed places: no single changes say that
        return std::nullopt;
    if (changes.size() > kMaxLoggedChanges)
        return std::nullopt;
    if (!written->isEmpty()) {
        for (qsizetype i = 0; i < after.size(); ++i) {
            if (written->contains(after.at(i)) && (i < head || i >= endAfter || middleBefore.contains(after.at(i))))
                changes << RowChange{RowChange::Updated, int(i)};
        }
    }
    return changes;
}

void Query::loadRows(Result &r, bool all) const
{
    // Read aside, then kept: a read that fails leaves the rows held as they were.
    const Shape &shape = *m_shape;
    const bool inSql = !m_bound.isEmpty() && m_boundSql;
    const QString rowsSql = inSql ? shape.parts.withCondition(m_boundSql->condition) : m_sql;
    const QVariantMap rowsValues = inSql ? m_boundSql->values : QVariantMap();
    Statement statement(m_connection, rowsSql);
    statement.bindNamed(m_params, rowsValues);
    const int fields = int(shape.fieldNames.size());
    if (statement.columnCount() != fields)
        throw Error(QStringLiteral("%1 : la requête a changé de colonnes.").arg(name()));
    QVector<Row> rows;
    bool ended = false;
    while (all || rows.size() < kFirstRows) {
        if (!statement.step()) {
            ended = true;
            break;
        }
        Row row(fields);
        for (int i = 0; i < fields; ++i) {
            if (!shape.deferred.at(i))
                row[i] = statement.column(i);
        }
        rows.append(std::move(row));
    }
    QVector<int> view;
    view.reserve(rows.size());
    const bool testRows = !m_bound.isEmpty() && !inSql;
    for (int i = 0; i < rows.size(); ++i) {
        if (!testRows || m_bound.matches(rows.at(i).constData()))
            view.append(i);
    }
    r.rows = std::move(rows);
    r.view = std::move(view);
    r.complete = ended;
    r.rowsSql = rowsSql;
    r.rowsValues = rowsValues;
    r.deferredValues.clear();
}

void Query::fetchKeys(const QVector<qint64> &keys) const
{
    Result &r = *m_result;
    const Shape &shape = *m_shape;
    const int fields = int(shape.fieldNames.size());
    for (int from = 0; from < keys.size(); from += kKeysPerStatement) {
        const int to = qMin(int(keys.size()), from + kKeysPerStatement);
        Statement statement(m_connection,
                            shape.parts.selecting(shape.pageColumns, shape.rowId + keysCondition(keys, from, to), false));
        statement.bindNamed(m_params);
        while (statement.step()) {
            Result::Cached cached;
            cached.values = Row(fields);
            for (int i = 0; i < fields; ++i)
                cached.values[i] = statement.column(i + 1);
            cached.used = ++r.tick;
            const qint64 key = sqlite3_column_int64(statement.handle(), 0);
            const auto old = r.cache.constFind(key);
            if (old != r.cache.cend() && old->outdated) {
                // A picture read before stays at hand, as the rest of the row did.
                for (int i = 0; i < fields && i < 64; ++i) {
                    const quint64 bit = quint64(1) << i;
                    if (shape.deferred.at(i) && ((old->deferredRead | old->deferredHeld) & bit)) {
                        cached.values[i] = old->values.at(i);
                        cached.deferredHeld |= bit;
                    }
                }
            }
            r.cache.insert(key, std::move(cached));
        }
        // Rows deleted since their numbers were read: empty, not asked for again and again.
        for (int i = from; i < to; ++i) {
            const auto it = r.cache.constFind(keys.at(i));
            if (it == r.cache.cend() || it->outdated) {
                Result::Cached gone;
                gone.values = Row(fields);
                gone.used = ++r.tick;
                gone.deferredRead = ~quint64(0);
                r.cache.insert(keys.at(i), gone);
            }
        }
    }
    if (r.cache.size() > kMaxCachedRows) {
        // Keep the most recently read three quarters.
        QVector<quint64> ticks;
        ticks.reserve(r.cache.size());
        for (auto it = r.cache.cbegin(); it != r.cache.cend(); ++it)
            ticks << it->used;
        const int drop = int(r.cache.size()) - kMaxCachedRows * 3 / 4;
        std::nth_element(ticks.begin(), ticks.begin() + drop, ticks.end());
        const quint64 limit = ticks.at(drop);
        for (auto it = r.cache.begin(); it != r.cache.end();) {
            if (it->used < limit)
                it = r.cache.erase(it);
            else
                ++it;
        }
    }
}

void Query::fetchAround(int row) const
{
    Result &r = *m_result;
    const int count = int(r.keys.size());
    // A reader walking on row after row (an export, a loop) gets longer blocks.
    const bool walking = row == r.blockEnd;
    r.blockLength = walking ? qMin(r.blockLength * 2, kKeysPerStatement) : kBlockAfter;
    const int from = walking ? row : qMax(0, row - kBlockBefore);
    const int to = qMin(count, row + r.blockLength);
    r.blockEnd = to;
    QVector<qint64> missing;
    for (int i = from; i < to; ++i) {
        const auto it = r.cache.constFind(r.keys.at(i));
        if (it == r.cache.cend() || it->outdated)
            missing << r.keys.at(i);
    }
    fetchKeys(missing);
}

const Query::Row &Query::cachedRow(int row) const
{
    Result &r = *m_result;
    if (!m_shape->keyed)
        return r.rows.at(r.view.at(row));
    const qint64 key = r.keys.at(row);
    auto it = r.cache.find(key);
    if (it == r.cache.end() || it->outdated) {
        try {
            reading([this, row] { fetchAround(row); });
        } catch (const Error &e) {
            // Only shown: the values read before the file changed, until it can be read.
            it = r.cache.find(key);
            if (it == r.cache.end() || !isLockForDisplay(e))
                throw;
        }
        it = r.cache.find(key);
    }
    it->used = ++r.tick;
    return it->values;
}

QVariant Query::deferredValue(int row, int field) const
{
    QVariant value;
    try {
        reading([&] { value = readDeferredValue(row, field); });
    } catch (const Error &e) {
        // Only shown: a value read before the file changed, until it can be read.
        const auto held = m_shape->keyed && field < 64 ? m_result->cache.constFind(m_result->keys.at(row))
                                                       : m_result->cache.cend();
        if (held == m_result->cache.cend() || !(held->deferredHeld & (quint64(1) << field)) || !isLockForDisplay(e))
            throw;
        return held->values.at(field);
    }
    return value;
}

QVariant Query::readDeferredValue(int row, int field) const
{
    Result &r = *m_result;
    const Shape &shape = *m_shape;
    if (shape.keyed) {
        cachedRow(row);
        Result::Cached &cached = r.cache[r.keys.at(row)];
        const quint64 bit = field < 64 ? (quint64(1) << field) : 0;
        if (bit && (cached.deferredRead & bit))
            return cached.values.at(field);
        Statement statement(m_connection, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                              .arg(shape.deferredSql.at(field), quoteIdentifier(updateTable())));
        statement.bindTyped({r.keys.at(row)});
        const QVariant value = statement.step() ? statement.column(0) : QVariant();
        if (bit) {
            cached.values[field] = value;
            cached.deferredRead |= bit;
        }
        return value;
    }
    const int stored = r.view.at(row);
    const quint64 key = (quint64(stored) << 16) | quint64(field);
    const auto it = r.deferredValues.constFind(key);
    if (it != r.deferredValues.constEnd())
        return *it;
    // Read-only rows have no number: the same statement again, down to that row.
    Statement statement(m_connection, r.rowsSql);
    statement.bindNamed(m_params, r.rowsValues);
    QVariant value;
    for (int i = 0; i <= stored && statement.step(); ++i) {
        if (i == stored)
            value = statement.column(field);
    }
    r.deferredValues.insert(key, value);
    return value;
}

Query::Row Query::readStoredRow(qint64 rowId) const
{
    Result &r = *m_result;
    // The row as held stays until the file's is read.
    const std::optional<Result::Cached> held = r.cache.contains(rowId) ? std::optional(r.cache.value(rowId)) : std::nullopt;
    r.cache.remove(rowId);
    try {
        fetchKeys({rowId});
    } catch (...) {
        if (held)
            r.cache.insert(rowId, *held);
        throw;
    }
    return r.cache.value(rowId).values;
}

int Query::rowsInMemory() const
{
    if (!m_result)
        return 0;
    if (m_result->stale)
        catchUpHeld();
    if (!m_shape || !m_shape->keyed)
        return int(m_result->rows.size());
    return int(std::count_if(m_result->cache.cbegin(), m_result->cache.cend(),
                             [](const Result::Cached &cached) { return !cached.outdated; }));
}

QString Query::signature() const
{
    QString s = m_sql;
    s += QChar(0x1F);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        s += it.key() + QLatin1Char('=') + QString::number(it->typeId()) + QLatin1Char(':') + it->toString() + QChar(0x1E);
    s += QChar(0x1F) + (m_filtered ? m_filterText : QString()) + QChar(0x1F) + QString::number(int(m_filterInSql));
    return s;
}

// --- Open, close, run -------------------------------------------------------------------------

void Query::open()
{
    if (isActive())
        return;
    prepareShape();
    // A filter naming no column of the result fails the open.
    bindFilter(m_filterText, m_filtered, m_bound, m_boundSql);

    invalidate();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_state = State::Browse;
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
    keepResult();
    m_result.reset();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_state = State::Inactive;
    emit closed();
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

void Query::keepResult()
{
    if (!m_result || !m_result->loaded)
        return;
    m_kept.removeAll(m_result);
    m_kept.prepend(m_result);
    while (m_kept.size() > kKeptResults)
        m_kept.removeLast();
}

void Query::invalidate()
{
    keepResult();
    // The same question as one asked before, while none of the tables changed: the same rows.
    const QString wanted = signature();
    std::shared_ptr<Result> found;
    for (const std::shared_ptr<Result> &kept : std::as_const(m_kept)) {
        if (kept->signature == wanted) {
            found = kept;
            break;
        }
    }
    if (found && found->mark == m_connection.mark(m_shape->tables)) {
        m_result = found;
    } else if (found && found->loaded && m_shape->keyed) {
        // Some tables changed since: the rows are caught up when next read, so that views
        // keep what they built over the rows that stayed the same.
        m_result = found;
        m_result->stale = true;
    } else {
        m_kept.removeAll(found);
        m_result = std::make_shared<Result>();
        m_result->signature = wanted;
    }
    m_result->pending = Result::Pending::First;
}

void Query::refresh()
{
    requireActive("refresh");
    checkBrowseMode();
    if (!m_result->loaded) { // nothing read yet: it will be read fresh when asked for
        m_kept.clear();
        invalidate();
        emit rowsChanged();
        emit currentChanged();
        return;
    }
    ensureLoaded();
    const int keptIndex = m_cursor;
    const qint64 keptKey = m_shape->keyed && m_cursor >= 0 ? m_result->keys.at(m_cursor) : -1;
    // Read aside: a read that fails (another program holds the file) leaves the rows as held,
    // tells nobody, and throws (they are read when next asked for, and the views told then); a
    // read only for display waits for the file on the watcher.
    if (m_shape->keyed) {
        // The row numbers are read again; rows the file holds as they were read stay.
        m_result->stale = true;
        reading([this] { catchUp(*m_result); });
    } else {
        readAnew(signature(), keptIndex);
    }
    m_result->shownStale = false; // told below
    m_kept.clear(); // asked to read again: nothing kept is used
    afterViewChange(keptIndex, keptKey);
    emit rowsChanged();
    emit currentChanged();
}

void Query::readAnew(const QString &signature, int keptIndex)
{
    auto fresh = std::make_shared<Result>();
    fresh->signature = signature;
    fresh->pending = Result::Pending::None;
    try {
        reading([this, &fresh, keptIndex] {
            load(*fresh);
            // As far as the cursor's place: placing it then reads nothing more.
            if (!fresh->complete && keptIndex >= fresh->view.size())
                loadRows(*fresh, true);
        });
    } catch (...) {
        m_result->stale = true;
        m_result->shownStale = true;
        throw;
    }
    m_result = fresh;
}

void Query::readAgain()
{
    if (!isActive())
        return;
    // For what shows the rows, once another program let the file go: nothing is posted nor
    // cancelled (a row being typed stays as it is), and the views hear of the rows as read now,
    // whether they changed or were only missing from the screen.
    if (m_result->loaded) {
        const int keptIndex = m_cursor;
        const qint64 keptKey = m_shape->keyed && m_cursor >= 0 && m_cursor < m_result->keys.size()
            ? m_result->keys.at(m_cursor) : -1;
        if (m_shape->keyed) {
            m_result->stale = true;
            reading([this] { catchUp(*m_result); });
        } else if (m_result->mark != m_connection.mark(m_shape->tables)) {
            readAnew(m_result->signature, keptIndex);
        }
        m_result->shownStale = false;
        if (!isEditing())
            afterViewChange(keptIndex, keptKey);
    }
    emit rowsChanged();
    emit currentChanged();
}

// After the rows changed under the cursor: back on the row with that key, else at the same
// place (within the rows).
void Query::afterViewChange(int keptIndex, qint64 keptKey)
{
    int target = keptKey >= 0 ? indexOfKey(keptKey) : -1;
    // A row at that place, found without reading the rows after it.
    if (target < 0 && keptIndex >= 0 && hasRow(keptIndex))
        target = keptIndex;
    if (target < 0) {
        const int count = recordCount();
        target = count == 0 ? -1 : qBound(0, keptIndex, count - 1);
    }
    m_cursor = target;
    m_bof = m_eof = target < 0;
}

int Query::execSql()
{
    return m_connection.execute(m_sql, m_params);
}

// --- Rows and cursor --------------------------------------------------------------------------

int Query::recordCount() const
{
    if (!isActive())
        return 0;
    ensureLoaded();
    if (m_shape->keyed)
        return int(m_result->keys.size());
    if (!m_result->complete) {
        try {
            reading([this] { loadRows(*m_result, true); });
        } catch (const Error &e) {
            if (!isLockForDisplay(e)) // shown: the first rows held, the rest once the file is free
                throw;
        }
    }
    return int(m_result->view.size());
}

int Query::recNo() const
{
    if (!isActive())
        return -1;
    ensureLoaded();
    return m_cursor;
}

bool Query::eof() const
{
    if (isActive())
        ensureLoaded();
    return m_eof;
}

bool Query::bof() const
{
    if (isActive())
        ensureLoaded();
    return m_bof;
}

void Query::first()
{
    requireActive("first");
    checkBrowseMode();
    // Where the first row is becomes known when something reads it.
    m_result->pending = Result::Pending::First;
    emit currentChanged();
}

void Query::last()
{
    requireActive("last");
    checkBrowseMode();
    m_result->pending = Result::Pending::Last;
    emit currentChanged();
}

void Query::next()
{
    requireActive("next");
    checkBrowseMode();
    ensureLoaded();
    m_bof = false;
    if (m_cursor + 1 < recordCount()) {
        ++m_cursor;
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
    ensureLoaded();
    m_eof = false;
    if (m_cursor > 0) {
        --m_cursor;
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
    ensureLoaded();
    const int count = recordCount();
    if (count == 0)
        return;
    m_cursor = qBound(0, row, count - 1);
    m_bof = m_eof = false;
    emit currentChanged();
}

int Query::indexOfKey(qint64 key) const
{
    if (!m_shape->keyed)
        return -1;
    const QVector<qint64> &keys = m_result->keys;
    const auto it = std::find(keys.cbegin(), keys.cend(), key);
    return it == keys.cend() ? -1 : int(it - keys.cbegin());
}

QVector<int> Query::indexesOfKeys(const QVector<qint64> &found) const
{
    QVector<int> indexes;
    if (found.isEmpty())
        return indexes;
    const QSet<qint64> wanted(found.cbegin(), found.cend());
    const QVector<qint64> &keys = m_result->keys;
    for (int i = 0; i < keys.size(); ++i) {
        if (wanted.contains(keys.at(i)))
            indexes << i;
    }
    return indexes;
}

bool Query::locate(const QString &column, const QVariant &value)
{
    requireActive("locate");
    checkBrowseMode();
    ensureLoaded();
    const int field = fieldIndex(column);
    const ColumnKind kind = m_shape->kinds.at(field);
    int found = -1;
    if (isNullValue(value)) {
        found = -1;
    } else if (m_shape->keyed && !m_shape->sqlNames.at(field).isEmpty() && (m_bound.isEmpty() || m_boundSql)) {
        // The column equal to the value, as a filter on it would find it, among the rows shown.
        FilterExpression::Bound::Sql test;
        const QString parameter = QStringLiteral("_locate");
        const QVariant given = valueForKind(kind, value);
        const QString name = m_shape->sqlNames.at(field);
        if (kind == ColumnKind::Untyped) {
            test.condition = QStringLiteral("tarvento_compare(%1, :%2) = 0").arg(name, parameter);
            test.values.insert(parameter, value);
        } else {
            const bool textOnNumeric = kind == ColumnKind::Numeric && given.typeId() == QMetaType::QString;
            test.condition = QStringLiteral("%1%2 = :%3").arg(textOnNumeric ? QStringLiteral("+") : QString(), name, parameter);
            test.values.insert(parameter, given);
        }
        QVariantMap values = filterValues();
        values.insert(test.values);
        Statement statement(m_connection, filteredSql(m_shape->rowId, false, test.condition));
        statement.bindNamed(m_params, values);
        QVector<qint64> keys;
        while (statement.step())
            keys << sqlite3_column_int64(statement.handle(), 0);
        const QVector<int> indexes = indexesOfKeys(keys);
        found = indexes.isEmpty() ? -1 : indexes.first();
    } else {
        const int count = recordCount();
        for (int i = 0; i < count; ++i) {
            const QVariant v = m_shape->deferred.at(field) ? deferredValue(i, field) : cachedRow(i).at(field);
            if (!isNullValue(v) && compareForKind(kind, v, value) == 0) {
                found = i;
                break;
            }
        }
    }
    if (found < 0)
        return false;
    m_cursor = found;
    m_bof = m_eof = false;
    emit currentChanged();
    return true;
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

ColumnKind Query::fieldKind(int field) const
{
    return m_shape && field >= 0 && field < m_shape->kinds.size() ? m_shape->kinds.at(field) : ColumnKind::Untyped;
}

const Query::Row *Query::currentRow() const
{
    if (isEditing())
        return &m_buffer;
    ensureLoaded();
    if (!hasRow(m_cursor))
        return nullptr;
    return &cachedRow(m_cursor);
}

QVariant Query::value(const QString &column) const
{
    if (!isActive())
        throw Error(QStringLiteral("%1 : le jeu de données est fermé.").arg(name()));
    const int field = fieldIndex(column);
    if (!isEditing() && m_shape->deferred.at(field)) {
        ensureLoaded();
        return hasRow(m_cursor) ? deferredValue(m_cursor, field) : QVariant();
    }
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
    if (!isActive() || field < 0 || field >= m_fieldNames.size())
        return {};
    if (!hasRow(row))
        return {};
    if (row == m_cursor && m_state == State::Edit)
        return m_buffer.at(field);
    if (m_shape->deferred.at(field))
        return deferredValue(row, field);
    return cachedRow(row).at(field);
}

void Query::readRows(const QVector<int> &rows, const QVector<int> &fields, const TakeRow &take) const
{
    requireActive("readRows");
    ensureLoaded();
    const Shape &shape = *m_shape;
    const int count = int(fields.size());
    QVector<QVariant> values(count);
    const bool star = shape.parts.selectList() == QLatin1String("*");
    const bool byColumn = shape.keyed && star
        && std::all_of(fields.cbegin(), fields.cend(), [&](int f) { return !shape.deferredSql.value(f).isEmpty(); });
    if (!byColumn) {
        for (const int row : rows) {
            for (int k = 0; k < count; ++k)
                values[k] = valueAt(row, fields.at(k));
            take(row, values.constData(), count);
        }
        return;
    }
    QStringList columns{shape.rowId};
    for (const int field : fields)
        columns << shape.deferredSql.at(field);
    const QString selectList = columns.join(QStringLiteral(", "));
    const QVector<qint64> &allKeys = m_result->keys;
    QVector<qint64> keys;
    QHash<qint64, QVector<QVariant>> page;
    for (int from = 0; from < rows.size(); from += kKeysPerStatement) {
        const int to = qMin(int(rows.size()), from + kKeysPerStatement);
        keys.clear();
        for (int i = from; i < to; ++i)
            keys << allKeys.value(rows.at(i), -1);
        page.clear();
        Statement statement(m_connection,
                            shape.parts.selecting(selectList, shape.rowId + keysCondition(keys, 0, int(keys.size())), false));
        statement.bindNamed(m_params);
        while (statement.step()) {
            QVector<QVariant> read(count);
            for (int k = 0; k < count; ++k)
                read[k] = statement.column(k + 1);
            page.insert(sqlite3_column_int64(statement.handle(), 0), std::move(read));
        }
        for (int i = from; i < to; ++i) {
            const int row = rows.at(i);
            if (row == m_cursor && m_state == State::Edit) { // the values being edited, as shown
                for (int k = 0; k < count; ++k)
                    values[k] = m_buffer.at(fields.at(k));
                take(row, values.constData(), count);
                continue;
            }
            const auto it = page.constFind(keys.at(i - from));
            if (it != page.cend()) {
                take(row, it->constData(), count);
            } else { // gone since its number was read
                values.fill(QVariant());
                take(row, values.constData(), count);
            }
        }
    }
}

// --- Whole-set questions ----------------------------------------------------------------------

QVector<int> Query::rowsWhere(const QStringList &columns, const RowTest &test)
{
    requireActive("rowsWhere");
    ensureLoaded();
    QVector<int> fields;
    QStringList names;
    for (const QString &c : columns) {
        fields << fieldIndex(c);
        names << m_shape->sqlNames.at(fields.last());
    }
    const bool inSql = m_shape->keyed && (m_bound.isEmpty() || m_boundSql)
        && std::none_of(names.cbegin(), names.cend(), [](const QString &n) { return n.isEmpty(); });
    if (inSql && !columns.isEmpty()) {
        Connection::TestFunction function(m_connection, QStringLiteral("tarvento_row_test"), test);
        QVector<qint64> keys;
        reading([&] {
            Statement statement(m_connection,
                                filteredSql(m_shape->rowId, false,
                                            QStringLiteral("tarvento_row_test(%1)").arg(names.join(QStringLiteral(", ")))));
            statement.bindNamed(m_params, filterValues());
            while (statement.step())
                keys << sqlite3_column_int64(statement.handle(), 0);
        });
        return indexesOfKeys(keys);
    }

    // Row by row over what the dataset holds.
    QVector<int> rows;
    const int count = recordCount();
    QVector<RawValue> raw(fields.size());
    QVector<QByteArray> texts(fields.size());
    for (int row = 0; row < count; ++row) {
        const Row &values = cachedRow(row);
        for (int k = 0; k < fields.size(); ++k) {
            RawValue &v = raw[k];
            v = RawValue();
            if (m_shape->deferred.at(fields.at(k))) {
                v.type = RawValue::Type::Blob; // pictures and the like: never read for a test
                continue;
            }
            v = rawOf(values.at(fields.at(k)), texts[k]);
        }
        if (test(raw.constData(), int(raw.size())))
            rows << row;
    }
    return rows;
}

quint64 Query::generation() const
{
    if (m_result && m_result->stale)
        catchUpHeld();
    return m_result ? m_result->generation : 0;
}

std::optional<QVector<Query::RowChange>> Query::changesSince(quint64 generation) const
{
    if (m_result && m_result->stale)
        catchUpHeld();
    if (!m_result || generation < m_result->logFrom || generation > m_result->generation)
        return std::nullopt;
    QVector<RowChange> changes;
    for (const auto &[made, change] : m_result->log) {
        if (made > generation)
            changes << change;
    }
    return changes;
}

Query::Scan::Scan(Query &query, const QStringList &columns)
    : m_query(query)
{
    query.requireActive("scan");
    query.ensureLoaded();
    QStringList names;
    for (const QString &c : columns) {
        m_fields << query.fieldIndex(c);
        names << query.m_shape->sqlNames.at(m_fields.last());
    }
    const bool inSql = query.m_shape->keyed && (query.m_bound.isEmpty() || query.m_boundSql)
        && std::none_of(names.cbegin(), names.cend(), [](const QString &n) { return n.isEmpty(); });
    if (!inSql)
        return; // row by row, over what the dataset holds
    const QVector<qint64> &keys = query.m_result->keys;
    m_positions.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i)
        m_positions.append({keys.at(i), i});
    std::sort(m_positions.begin(), m_positions.end());
    query.reading([&] {
        m_statement = std::make_unique<Statement>(
            query.m_connection,
            query.filteredSql(query.m_shape->rowId + QStringLiteral(", ") + names.join(QStringLiteral(", ")), false));
    });
    m_statement->bindNamed(query.m_params, query.filterValues());
}

Query::Scan::~Scan() = default;

bool Query::Scan::read(int rows, const Take &take)
{
    if (m_done)
        return false;
    const int count = int(m_fields.size());
    QVector<RawValue> values(count);
    if (m_statement) {
        sqlite3_stmt *statement = m_statement->handle();
        for (int n = 0; n < rows; ++n) {
            bool more = false;
            m_query.reading([&] { more = m_statement->step(); });
            if (!more) {
                m_done = true;
                return false;
            }
            const qint64 key = sqlite3_column_int64(statement, 0);
            const auto it = std::lower_bound(m_positions.cbegin(), m_positions.cend(), std::pair<qint64, int>(key, -1));
            if (it == m_positions.cend() || it->first != key)
                continue;
            for (int k = 0; k < count; ++k)
                values[k] = rawOf(statement, k + 1);
            take(it->second, values.constData(), count);
        }
        return true;
    }
    const int total = m_query.recordCount();
    QVector<QByteArray> holders(count);
    for (int n = 0; n < rows && m_next < total; ++n, ++m_next) {
        for (int k = 0; k < count; ++k) {
            const int field = m_fields.at(k);
            if (m_query.m_shape->deferred.at(field)) {
                values[k] = RawValue();
                values[k].type = RawValue::Type::Blob; // read only when asked for one row
                continue;
            }
            values[k] = rawOf(m_query.valueAt(m_next, field), holders[k]);
        }
        take(m_next, values.constData(), count);
    }
    m_done = m_next >= total;
    return !m_done;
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
    // Rows are written back by their row number: rows read without one cannot be.
    if (updateTable().isEmpty() || !m_shape || !m_shape->keyed)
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
    ensureLoaded();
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
    ensureLoaded();
    if (recordCount() == 0) {
        insert();
        return;
    }
    // The buffer holds every value, those read only when asked for too, so that a post
    // compares like with like.
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_shape->deferred.at(i))
            deferredValue(m_cursor, i);
    }
    m_buffer = cachedRow(m_cursor);
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_shape->deferred.at(i))
            m_buffer[i] = deferredValue(m_cursor, i);
    }
    m_original = m_buffer;
    m_editedKey = m_result->keys.at(m_cursor);
    m_modified = false;
    setState(State::Edit);
}

bool Query::passesFilter(const Row &row) const
{
    return m_bound.isEmpty() || m_bound.matches(row.constData());
}

void Query::post()
{
    if (!isEditing())
        return;
    if (m_postAround && !m_inPostAround) {
        m_inPostAround = true;
        const auto done = qScopeGuard([this] { m_inPostAround = false; });
        m_postAround([this] { post(); });
        return;
    }
    emit beforePost();
    if (m_beforePostCheck)
        m_beforePostCheck();

    QHash<QString, QVariant> values;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        values.insert(m_fieldNames.at(i), m_buffer.at(i));
    checkRequired(values);

    const QString table = quoteIdentifier(updateTable());
    Result &r = *m_result;
    qint64 rowId = -1;
    const int keptIndex = m_cursor;
    std::optional<Error> unread; // the row is stored, but reading it back failed
    if (m_state == State::Insert) {
        QStringList columns;
        QStringList marks;
        QVariantList bound;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            if (isNullValue(m_buffer.at(i)))
                continue;
            columns << quoteIdentifier(m_fieldNames.at(i));
            marks << QStringLiteral("?");
            bound << m_buffer.at(i);
        }
        const QString sql = columns.isEmpty()
            ? QStringLiteral("insert into %1 default values").arg(table)
            : QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        Statement statement(m_connection, sql);
        statement.bindTyped(bound);
        statement.run();
        rowId = sqlite3_last_insert_rowid(m_connection.handle());
        const Row stored = readStoredRowOf(rowId, unread);
        m_buffer.clear();
        m_modified = false;
        m_state = State::Browse;
        // A new row comes last, when it passes the filter.
        int target = -1;
        if (passesFilter(stored)) {
            r.keys.append(rowId);
            target = int(r.keys.size()) - 1;
            r.changed(RowChange::Inserted, target);
        }
        afterViewChange(keptIndex, target >= 0 ? rowId : -1);
    } else {
        rowId = r.keys.value(m_cursor, -1);
        // Read again meanwhile, the row being typed into is gone from the file: its values go
        // into no other row.
        if (rowId != m_editedKey)
            throw Error(QStringLiteral("%1 : la ligne modifiée n'est plus dans la base de données (un autre programme "
                                       "l'a supprimée) ; la modification n'a pas été enregistrée.").arg(name()));
        QStringList assignments;
        QVariantList bound;
        for (int i = 0; i < m_fieldNames.size(); ++i) {
            const QVariant &now = m_buffer.at(i);
            const QVariant &before = m_original.value(i);
            if (now == before && now.isNull() == before.isNull())
                continue;
            assignments << QStringLiteral("%1 = ?").arg(quoteIdentifier(m_fieldNames.at(i)));
            bound << now;
        }
        if (!assignments.isEmpty()) {
            bound << rowId;
            Statement statement(m_connection, QStringLiteral("update %1 set %2 where rowid = ?")
                                                  .arg(table, assignments.join(QLatin1String(", "))));
            statement.bindTyped(bound);
            statement.run();
        }
        const Row stored = readStoredRowOf(rowId, unread);
        m_buffer.clear();
        m_modified = false;
        m_state = State::Browse;
        if (!passesFilter(stored)) {
            r.keys.remove(m_cursor); // the row no longer passes the filter
            r.changed(RowChange::Removed, m_cursor);
        } else if (!assignments.isEmpty()) {
            r.changed(RowChange::Updated, m_cursor);
        }
        afterViewChange(keptIndex, rowId);
    }
    m_original.clear();
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
    if (unread)
        throw *unread;
}

Query::Row Query::readStoredRowOf(qint64 rowId, std::optional<Error> &unread) const
{
    try {
        return readStoredRow(rowId);
    } catch (const Error &e) {
        // Inside a transaction the row goes with it: its owner rolls everything back.
        if (m_connection.inTransaction())
            throw;
        // Written outside a transaction, the row is stored: another program took the file right
        // after. The dataset holds it as written, so that the next post updates it instead of
        // storing it again; it is read again once the file has changed (as another program's
        // commit or this one's write makes it).
        unread = e;
        Result &r = *m_result;
        Result::Cached written;
        written.values = m_buffer;
        written.used = ++r.tick;
        written.deferredRead = ~quint64(0); // every value is here, as written
        r.cache.insert(rowId, written);
        return m_buffer;
    }
}

void Query::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_original.clear();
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
    ensureLoaded();
    if (m_cursor < 0)
        throw Error(QStringLiteral("%1 : aucune ligne à supprimer.").arg(name()));
    Result &r = *m_result;
    const qint64 rowId = r.keys.at(m_cursor);
    Statement statement(m_connection, QStringLiteral("delete from %1 where rowid = ?")
                                          .arg(quoteIdentifier(updateTable())));
    statement.bindTyped({rowId});
    statement.run();
    r.keys.remove(m_cursor);
    r.cache.remove(rowId);
    r.changed(RowChange::Removed, m_cursor);
    afterViewChange(m_cursor, -1);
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

Query::Inserter::Inserter(Query &query, const QStringList &columns)
{
    const QString table = query.updateTable();
    if (table.isEmpty())
        throw Error(QStringLiteral("%1 : ce jeu de données est en lecture seule.").arg(query.name()));
    QStringList names;
    QStringList marks;
    for (const QString &c : columns) {
        names << quoteIdentifier(c);
        marks << QStringLiteral("?");
    }
    m_statement = std::make_unique<Statement>(
        query.connection(), columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(quoteIdentifier(table))
                                              : QStringLiteral("insert into %1 (%2) values (%3)")
                                                    .arg(quoteIdentifier(table), names.join(QLatin1String(", ")),
                                                         marks.join(QLatin1String(", "))));
}

Query::Inserter::~Inserter() = default;

void Query::Inserter::insert(const QVariantList &values)
{
    m_statement->reset();
    m_statement->bindTyped(values);
    m_statement->run();
}

// --- Client-side filter ---------------------------------------------------------------------

void Query::setFilter(const QString &text)
{
    FilterExpression::parse(text); // a syntax error leaves the filter as it was
    if (isActive() && m_filtered)
        applyFilter(text, true);
    else
        m_filterText = text;
}

void Query::setFiltered(bool on)
{
    if (isActive())
        applyFilter(m_filterText, on);
    else
        m_filtered = on;
}

void Query::setFilterInSql(bool on)
{
    if (m_filterInSql == on)
        return;
    m_filterInSql = on;
    if (isActive())
        applyFilter(m_filterText, m_filtered);
}

void Query::applyFilter(const QString &text, bool filtered)
{
    checkBrowseMode();
    // An unknown column throws here: the dataset keeps the filter it had.
    FilterExpression::Bound bound;
    std::optional<FilterExpression::Bound::Sql> sql;
    bindFilter(text, filtered, bound, sql);
    m_filterText = text;
    m_filtered = filtered;
    m_bound = bound;
    m_boundSql = sql;
    invalidate();
    emit rowsChanged();
    first();
}

} // namespace db
