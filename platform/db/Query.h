#pragma once

#include "Connection.h"
#include "Filter.h"
#include "SqlText.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace db {

class Statement;

// A dataset over one SQL query on a Connection, with a current row, a filter and an edit buffer.
// Its rows are read when something reads them, not when it opens.
//
// - SQL: setSql() takes the text; a text of several lines keeps its line breaks, empty lines
//   are left out. Named parameters (":c") ignore letter case, keep their value across close and
//   open, and are bound as text (a null QVariant binds NULL).
// - Opening prepares the query (a missing table or column fails here) and reads nothing. The
//   rows are read when something needs them: the number of rows, a row's values, a move, a
//   locate. A query whose rows can be written ("select * from <table> ...") first reads only the
//   row numbers of its rows, then the values of the rows asked for, a block at a time, and keeps
//   a bounded number of them; a read-only result (a join, an aggregate) is read whole when first
//   needed. Columns declared BLOB are read only when their value is asked for.
// - Fields: one per result column, found by name in any letter case. A name already taken by an
//   earlier column of the result gets "_1", then "_2", "_3" (joins: id, id_1, id_2 ...).
// - Writing: a query of the form "select * from <table> ..." can insert, edit, post, cancel and
//   delete. Rows are found again by SQLite's own row number, so tables whose key is not `id`
//   (or that have no key at all) are written as safely as the others; a post reads the stored
//   row back, so values take the column's declared type at once. Date-times are written as text
//   "yyyy-MM-dd HH:mm:ss"; a QDate as that day at 00:00:00.
// - Filter: setFilter() and setFiltered() restrict the rows (FilterExpression); each column
//   compares by its declared type (ColumnKind). The filter runs in SQL, with its values bound,
//   wherever the query allows it (every table query; joins; aggregates when the filter only
//   names their GROUP BY keys); otherwise, and when setFilterInSql(false) asks for it, the rows
//   are tested one by one, which gives the same rows. Text and state survive close and open.
//   Switching the filter, refreshing or moving first posts a pending row that was changed and
//   cancels one that was not.
// - Reopening with the same SQL, parameters and filter while none of the tables read changed
//   (through this connection or another) reads nothing again.
// - Every failure throws db::Error. Another program's lock is met as LockRule.h says: a dataset
//   never loses the rows it holds, nor takes rows it could not read for fresh. Read only for
//   display (DisplayRead), it shows the rows it holds (and throws for what it does not hold) and
//   waits on its connection's FreeWatch, which reads it again and tells its views; a refresh
//   that cannot read tells nobody.
class Query : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Insert, Edit };

    Query(Connection &connection, const QString &name, QObject *parent = nullptr);
    ~Query() override;

    Connection &connection() const { return m_connection; }
    QString name() const { return objectName(); }

    // --- SQL and parameters ------------------------------------------------------------
    void setSql(const QString &text);
    void setSql(const QStringList &lines);
    QString sql() const { return m_sql; }
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // The table rows are written to; empty for a read-only result. Worked out from the SQL
    // ("select * from <table>") unless set here.
    void setUpdateTable(const QString &table);
    QString updateTable() const;
    // Columns a post refuses to store empty (NULL or an empty text).
    void setRequiredColumns(const QStringList &columns);
    QStringList requiredColumns() const; // lower-case, sorted
    // Throws the refusal a post gives when one of the required columns is empty in `values`
    // (column -> value; a column missing from it is empty).
    void checkRequired(const QHash<QString, QVariant> &values) const;

    // --- Open, close, run ----------------------------------------------------------------
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Reads the rows again, keeping the cursor on the row with the same key. A table query reads
    // its row numbers again and keeps the rows the file still holds as they were read (see
    // changesSince()).
    void refresh();
    // Reads the rows again for what shows them (the connection's FreeWatch, once another program
    // let the file go): posts and cancels nothing, and tells the views (rowsChanged,
    // currentChanged) in any case, for rows they could not read before.
    void readAgain();
    // Runs the SQL as a statement (update, delete ...). Returns the rows changed.
    int execSql();

    // --- Rows and cursor (over the rows that pass the filter) ------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 0-based; -1 when empty
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    void moveTo(int row);
    // Moves to the first row whose column equals value (compared as the column's kind
    // compares, see ColumnKind). Runs in SQL where the filter does.
    bool locate(const QString &column, const QVariant &value);

    // --- Fields ------------------------------------------------------------------------
    QStringList fieldNames() const { return m_fieldNames; }
    bool hasField(const QString &column) const;
    int fieldIndex(const QString &column) const; // throws for an unknown name
    ColumnKind fieldKind(int field) const;
    QVariant value(const QString &column) const; // current row (or edit buffer)
    QString text(const QString &column) const;   // value as display text; "" for NULL
    bool isNull(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
    QVariant valueAt(int row, int fieldIndex) const; // a visible row, for grids
    // Some fields of the given rows (as recNo counts them), in the order given, each row handed
    // to `take` as valueAt() would give it: a long walk over the rows (an export) that keeps
    // nothing in memory and reads only those columns of a table, a page of rows per statement.
    using TakeRow = std::function<void(int row, const QVariant *values, int count)>;
    void readRows(const QVector<int> &rows, const QVector<int> &fields, const TakeRow &take) const;

    // --- Whole-set questions, answered in SQL where the filter runs there ---------------------
    // The rows (as recNo counts them, in order) whose values of `columns` pass `test`.
    QVector<int> rowsWhere(const QStringList &columns, const RowTest &test);
    // Moves on whenever the rows may have changed (not when a reopen, a refresh or a filter
    // switch finds the same rows again): what a view keeps about them is good until it moves.
    quint64 generation() const;
    // What happened to the rows since `generation` when single rows changed, in order, rows
    // numbered as they were at that moment: a post or a delete of this dataset, and, when a
    // refresh or a reopen of a table query finds rows written meanwhile by other statements of
    // the same connection, the rows gone, come and changed. Nothing when the rows were read
    // anew since (another filter, another program's commit, a rollback) or too much changed.
    struct RowChange
    {
        enum Kind { Inserted, Updated, Removed };
        Kind kind;
        int row;
    };
    std::optional<QVector<RowChange>> changesSince(quint64 generation) const;

    // Reads some columns of every row, a batch at a time (a view building something over all
    // rows in idle moments), in no particular order, with each row's number as recNo counts it.
    // Runs one statement over the table where the filter runs in SQL. Good while generation()
    // stays the same.
    class Scan
    {
    public:
        Scan(Query &query, const QStringList &columns); // throws for an unknown column
        ~Scan();
        Scan(const Scan &) = delete;
        Scan &operator=(const Scan &) = delete;
        using Take = std::function<void(int row, const RawValue *values, int count)>;
        // Up to `rows` more rows; false once every row was read.
        bool read(int rows, const Take &take);

    private:
        Query &m_query;
        QVector<int> m_fields;
        std::unique_ptr<Statement> m_statement;
        QVector<std::pair<qint64, int>> m_positions; // row number in the table -> row
        int m_next = 0;
        bool m_done = false;
    };

    // --- Edit state ----------------------------------------------------------------------
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Insert || m_state == State::Edit; }
    bool isModified() const { return m_modified; }
    void insert();
    void append() { insert(); }
    void edit(); // on an empty dataset this starts a new row
    void post();
    void cancel();
    void remove();
    // Posts a changed pending row, cancels an unchanged one.
    void checkBrowseMode();
    // Run by post() once the bound controls stored their pending text and before anything is
    // written: what the rows' owner computes or checks on a row being stored. Called directly,
    // not through a signal, so what it throws refuses the post and reaches whoever posted (the
    // row stays in edit).
    void setBeforePostCheck(std::function<void()> check) { m_beforePostCheck = std::move(check); }
    // Run by post() in place of storing the row, with `store` doing it (the before-post check,
    // then the write): the rows' owner makes the row one change with what it writes after it
    // (a document's totals after its line), whoever posts the row, a control leaving it as well
    // as the owner's own steps. post() touches nothing once it returns, so it may put the
    // dataset back as the file holds it when the change fails.
    using PostAround = std::function<void(const std::function<void()> &store)>;
    void setPostAround(PostAround around) { m_postAround = std::move(around); }

    // --- Batches -------------------------------------------------------------------------
    // Between beginBatch() and endBatch() the dataset works as usual but tells nobody: no
    // signal is emitted (not even beforePost, so bound controls write nothing into the rows
    // of the batch), and endBatch() then emits stateChanged, rowsChanged and currentChanged
    // once, so grids and controls over the dataset catch up in one go. Batches nest; the
    // outermost endBatch() notifies. Batch is the exception-safe way to use them.
    void beginBatch();
    void endBatch();
    bool inBatch() const { return m_batchDepth > 0; }
    class Batch
    {
    public:
        explicit Batch(Query &query) : m_query(query) { m_query.beginBatch(); }
        ~Batch() { m_query.endBatch(); }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Query &m_query;
    };

    // Many new rows of the update table through one prepared INSERT of fixed columns, without
    // reading them back (an import). The dataset shows them after refresh().
    class Inserter
    {
    public:
        Inserter(Query &query, const QStringList &columns);
        ~Inserter();
        Inserter(const Inserter &) = delete;
        Inserter &operator=(const Inserter &) = delete;
        // One value per column, in order (a null QVariant stores NULL). Throws db::Error when
        // the row is refused; the inserter can go on with the next row.
        void insert(const QVariantList &values);

    private:
        std::unique_ptr<Statement> m_statement;
    };

    // --- Client-side filter -------------------------------------------------------------
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // Off: the filter is tested row by row even where SQL could run it (the reference, for
    // comparing both ways).
    void setFilterInSql(bool on);
    // Whether the filter in force (if any) runs in SQL.
    bool filterRunsInSql() const;

    // --- What it holds -----------------------------------------------------------------------
    // Rows whose values are held in memory now (for tests and measurements).
    int rowsInMemory() const;

signals:
    void opened();
    void closed();
    void currentChanged();            // the cursor moved or the current row's values changed
    void rowsChanged();               // the set of visible rows changed
    void stateChanged();
    void valueChanged(const QString &column);
    void beforePost();                // bound controls store their pending text now

private:
    using Row = QVector<QVariant>;
    struct Shape;
    struct Result;

    void requireActive(const char *what) const;
    void requireWritable() const;
    void prepareShape();
    void bindFilter(const QString &text, bool filtered, FilterExpression::Bound &bound,
                    std::optional<FilterExpression::Bound::Sql> &sql) const;
    void ensureLoaded() const;
    // Runs a read of the rows; when it meets another program's lock while only showing them,
    // the dataset waits on the connection's watcher.
    void reading(const std::function<void()> &read) const;
    static bool isLockForDisplay(const Error &e);
    // Catches up rows read earlier; while only showing them, another program's lock leaves the
    // rows held as they are.
    void catchUpHeld() const;
    // Tells the views, once the current read is over, that the rows they showed changed.
    void announceLater() const;
    void load(Result &r) const;
    QVector<qint64> readKeys() const;
    // Brings rows read earlier up to what the file holds: their row numbers are read again, and
    // when the data layer knows which rows changed since (only statements of this connection
    // wrote the table, and few rows changed), the rows that went, came or changed are told as
    // single changes, the others kept; otherwise every row counts as changed.
    void catchUp(Result &r) const;
    std::optional<QVector<RowChange>> changesBetween(const QVector<qint64> &before, const QVector<qint64> &after,
                                                     const Connection::Mark &then, const Connection::Mark &now) const;
    void loadRows(Result &r, bool all) const;
    // A read-only result read again aside (as far as row keptIndex), kept on success; when it
    // fails, the rows held stay, to be read when next asked for.
    void readAnew(const QString &signature, int keptIndex);
    bool hasRow(int row) const;
    QString filteredSql(const QString &columns, bool keepTail, const QString &extraCondition = QString()) const;
    QVariantMap filterValues() const;
    const Row &cachedRow(int row) const;
    void fetchAround(int row) const;
    void fetchKeys(const QVector<qint64> &keys) const;
    QVariant deferredValue(int row, int field) const;
    QVariant readDeferredValue(int row, int field) const;
    Row readStoredRow(qint64 rowId) const;
    // The same after a write: when the write is stored but reading it back fails, the row as
    // written, with the failure kept in `unread` (post() throws it once the dataset is in order).
    Row readStoredRowOf(qint64 rowId, std::optional<Error> &unread) const;
    const Row *currentRow() const;
    void setState(State s);
    void afterViewChange(int keptIndex, qint64 keptKey);
    int indexOfKey(qint64 key) const;
    QVector<int> indexesOfKeys(const QVector<qint64> &keys) const;
    bool passesFilter(const Row &row) const;
    void invalidate();
    void keepResult();
    void applyFilter(const QString &text, bool filtered);
    QString signature() const;
    [[noreturn]] void failField(const QString &column) const;

    Connection &m_connection;
    QString m_sql;
    QVariantMap m_params; // keys lower-case
    QString m_updateTable;
    bool m_updateTableSet = false;
    QSet<QString> m_required; // lower-case

    // What the SQL gives, worked out when it opens.
    std::shared_ptr<const Shape> m_shape;
    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index

    // The rows, read when needed (mutable: reading is not a change of the dataset).
    mutable std::shared_ptr<Result> m_result;
    mutable int m_cursor = -1;     // index among the visible rows
    mutable bool m_eof = true;
    mutable bool m_bof = true;
    // Results kept over a close or a filter switch, for the same rows asked for again.
    QList<std::shared_ptr<Result>> m_kept;

    State m_state = State::Inactive;
    Row m_buffer;          // pending insert or edit
    Row m_original;        // the row as it was when the edit began
    qint64 m_editedKey = -1; // and its row number
    bool m_modified = false;

    QString m_filterText;
    bool m_filtered = false;
    bool m_filterInSql = true;
    FilterExpression::Bound m_bound;                          // the filter in force, bound
    std::optional<FilterExpression::Bound::Sql> m_boundSql;   // and in SQL, when it can run there

    int m_batchDepth = 0;
    std::function<void()> m_beforePostCheck;
    PostAround m_postAround;
    bool m_inPostAround = false;
    bool m_signalsWereBlocked = false;
};

} // namespace db
