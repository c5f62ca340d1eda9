#pragma once

#include "Connection.h"
#include "Filter.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

// A dataset over one SQL query on a Connection: the rows are fetched when it opens and held in
// memory with a current row, a client-side filter and an edit buffer.
//
// - SQL: setSql() takes the text; a text of several lines keeps its line breaks, empty lines
//   are left out. Named parameters (":c") ignore letter case, keep their value across close and
//   open, and are bound as text (a null QVariant binds NULL).
// - Fields: one per result column, found by name in any letter case. A name already taken by an
//   earlier column of the result gets "_1", then "_2", "_3" (joins: id, id_1, id_2 ...).
// - Writing: a query of the form "select * from <table> ..." can insert, edit, post, cancel and
//   delete. Rows are found again by SQLite's own row number, fetched alongside, so tables whose
//   key is not `id` (or that have no key at all) are written as safely as the others; a post
//   reads the stored row back, so values take the column's declared type at once.
//   Date-times are written as text "yyyy-MM-dd HH:mm:ss"; a QDate as that day at 00:00:00.
// - Filter: setFilter() and setFiltered() restrict the rows already fetched (FilterExpression);
//   text and state survive close and open. Switching the filter, refreshing or moving first
//   posts a pending row that was changed and cancels one that was not.
// - Every failure throws db::Error.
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

    // --- Open, close, run ----------------------------------------------------------------
    void open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Fetches the rows again, keeping the cursor on the row with the same key.
    void refresh();
    // Runs the SQL as a statement (update, delete ...). Returns the rows changed.
    int execSql();

    // --- Rows and cursor (over the rows that pass the filter) ------------------------------
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const { return m_cursor; } // 0-based; -1 when empty
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void moveTo(int row);
    // Moves to the first row whose column equals value (compared as filters compare).
    bool locate(const QString &column, const QVariant &value);

    // --- Fields ------------------------------------------------------------------------
    QStringList fieldNames() const { return m_fieldNames; }
    bool hasField(const QString &column) const;
    int fieldIndex(const QString &column) const; // throws for an unknown name
    QVariant value(const QString &column) const; // current row (or edit buffer)
    QString text(const QString &column) const;   // value as display text; "" for NULL
    bool isNull(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
    QVariant valueAt(int row, int fieldIndex) const; // a visible row, for grids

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

    // --- Batches -------------------------------------------------------------------------
    // Between beginBatch() and endBatch() the dataset works as usual but tells nobody: no
    // signal is emitted (not even beforePost, so bound controls write nothing into the rows
    // of the batch), and endBatch() then emits stateChanged, rowsChanged and currentChanged
    // once, so grids and controls over the dataset catch up in one go. For writing many rows
    // in a row (an import) without every view rebuilding itself after each one. Batches nest;
    // the outermost endBatch() notifies. Batch is the exception-safe way to use them.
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

    // --- Client-side filter -------------------------------------------------------------
    void setFilter(const QString &text);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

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

    void requireActive(const char *what) const;
    void requireWritable() const;
    void fetch();
    void rebuildView();
    bool rowPasses(const Row &row) const;
    const Row *currentRow() const;
    void setCursor(int row);
    void setState(State s);
    int viewIndexOfRowId(qint64 rowId) const;
    QString effectiveSql() const;
    Row readStoredRow(qint64 rowId);
    [[noreturn]] void failField(const QString &column) const;

    Connection &m_connection;
    QString m_sql;
    QVariantMap m_params; // keys lower-case
    QString m_updateTable;
    bool m_updateTableSet = false;
    QSet<QString> m_required; // lower-case

    QStringList m_fieldNames;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index
    QVector<Row> m_rows;   // every fetched row
    QVector<qint64> m_rowIds; // SQLite row number of each fetched row (writable results only)
    QVector<int> m_view;   // indexes into m_rows that pass the filter
    int m_cursor = -1;     // index into m_view
    bool m_eof = true;
    bool m_bof = true;

    State m_state = State::Inactive;
    Row m_buffer;          // pending insert or edit
    bool m_modified = false;

    QString m_filterText;
    FilterExpression m_filterExpr;
    bool m_filtered = false;

    int m_batchDepth = 0;
    bool m_signalsWereBlocked = false;
};

} // namespace db
