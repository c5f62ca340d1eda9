#pragma once

#include <csv/Reader.h>
#include <csv/Values.h>
#include <db/Query.h>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace csv {

// The import of a CSV file into the table of a dataset, without a window (the wizard drives
// it). Every row of the file becomes a new row of the table, stored through one prepared
// INSERT in one transaction; grids over the dataset show the rows once it reads them again.
// The import is all or nothing: a file with rows that cannot be stored imports no row, and
// each bad row is reported with its line number and reason. Values are read with the import
// settings of csv::convert (decimal comma, dates dd/MM/yyyy, "True"/"False", "Null"); text
// columns keep the text as it is.
class Importer
{
public:
    Importer(db::Query *dataset, const QString &table);
    ~Importer();
    Importer(const Importer &) = delete;
    Importer &operator=(const Importer &) = delete;

    struct Options
    {
        QChar separator = QLatin1Char(';');
        std::optional<csv::Encoding> encoding; // nothing: detected from the bytes
        bool hasTitles = true;                  // the first record names the columns
    };
    // For each file column (in the file's order) the table column it fills; empty: left out.
    using Mapping = QStringList;

    struct BadRow
    {
        int line = 0;   // line of the file the row starts on
        QString reason;
    };
    struct Result
    {
        int imported = 0;       // rows stored (0 unless the whole file was)
        QList<BadRow> badRows;  // why the file was not imported, row by row
        QString failure;        // the file could not be used (unreadable, bad mapping), or the
                                // database failed under the run (full, read-only, busy): nothing stored
        QString failureDetail;  // the technical detail behind failure, if any
        bool cancelled = false;
        bool ok() const { return failure.isEmpty() && badRows.isEmpty() && !cancelled; }
    };
    using Progress = std::function<bool(int done, int total)>; // false stops the import

    // One row on its way into the table: the file's values, then what prepareRow adds.
    class Row
    {
    public:
        bool hasField(const QString &column) const;   // the table has this column
        QVariant value(const QString &column) const;  // null when nothing is given
        QString text(const QString &column) const;    // "" when nothing is given
        // Sets a column the run stores (a mapped or a filled column); throws for another.
        void setValue(const QString &column, const QVariant &value);
        db::Connection &connection() const { return *m_connection; }

    private:
        friend class Importer;
        int indexOf(const QString &column) const;
        const Importer *m_importer = nullptr;
        db::Connection *m_connection = nullptr;
        QStringList m_columns;        // what the run stores, in the table's spelling
        QHash<QString, int> m_index;  // lower-case column -> position
        QVariantList m_values;
    };

    // --- What the program adds ------------------------------------------------------------
    // Called for each row after the file's values are set and before it is stored: the
    // program fills what a file does not carry (keys, time stamps). A db::Error it throws
    // refuses the row, with its message as the reason.
    std::function<void(Row &)> prepareRow;
    // Called once at the start of every run, inside its transaction, before the first row.
    std::function<void()> beforeImport;
    // Columns prepareRow fills when the file leaves them empty: a required one of them need not
    // be mapped.
    void setFilledColumns(const QStringList &columns) { m_filledColumns = columns; }
    // Titles a file may give a column besides its name (the list's column titles), title ->
    // column; used to pre-map the file's titles.
    void setColumnTitles(const QHash<QString, QString> &titleToColumn) { m_titleToColumn = titleToColumn; }
    // What a column holds when its name and declared type do not say it (a rate kept as text).
    void setColumnKind(const QString &column, csv::Kind kind);
    // The list's name, for the texts ("Fournisseurs").
    void setListTitle(const QString &title) { m_listTitle = title; }
    QString listTitle() const { return m_listTitle; }

    // Table columns that the dataset has, in table order.
    QStringList tableColumns() const { return m_columns; }
    // A column's name with the title a file may give it: "name  (Nom)".
    QString columnCaption(const QString &column) const;
    // A table column for each title matching one of its names or titles without regard to
    // letter case, accents, spaces and punctuation; no column is given twice.
    Mapping suggestMapping(const QStringList &titles) const;
    // Why a mapping cannot run, told before a single row is read (a column chosen twice, no
    // column chosen, a required column left without a value); empty when it can.
    QString mappingRefusal(const Mapping &mapping) const;

    // Reads the file and stores its rows in one transaction, through one prepared INSERT (rows
    // are not read back: the dataset reads them again once, at the end). Rows that give no
    // value to any mapped column (blank lines, ";;;") are passed over. A row the database
    // refuses for what it holds is a bad row; a failure of the database itself (a full disk, a
    // read-only or busy file, no memory) stops the run at once, rolled back, as a failure.
    Result importFile(const QString &path, const Options &options, const Mapping &mapping,
                      const Progress &progress = {});
    // The same for a file's bytes already read (the wizard's, read for its preview).
    Result importBytes(QByteArray bytes, const Options &options, const Mapping &mapping,
                       const Progress &progress = {});
    Result lastResult() const { return m_lastResult; }

    // --- What the wizard shows -------------------------------------------------------------
    // The titles of the file's columns: the title record's, or "Colonne 1", "Colonne 2" ...
    static QStringList fileTitles(const QList<csv::Record> &records, bool hasTitles);
    // A record with nothing but blanks in its fields (";;;").
    static bool isBlank(const csv::Record &record);
    // "1 ligne", "12 345 lignes".
    static QString lineCount(int n);
    // Why a file cannot be read, with what to do.
    static QString unreadableFileMessage(const QString &path);
    // A refused file: how many rows are bad, the first ones with their line and reason.
    static QString badRowsMessage(const QList<BadRow> &rows);

private:
    struct Target;
    struct Plan;
    // Where a run takes its records from, after the titles: a file's text split as the run goes.
    struct Source
    {
        int total = 0; // -1: not counted (nothing shows the progress)
        std::function<const csv::Record *()> next; // nullptr after the last
    };
    Result importFrom(const csv::Record *titles, int columnCount, const Source &source, const Mapping &mapping,
                      const Progress &progress);
    std::optional<Plan> planFor(const csv::Record *titles, int columnCount, const Mapping &mapping,
                                Result &result) const;
    void run(Plan &plan, const Source &source, const Progress &progress, Result &result);
    QStringList shapeProblems(const csv::Record &record, const Plan &plan) const;
    bool readValues(const csv::Record &record, Plan &plan, QStringList &reasons) const;
    void store(Plan &plan, db::Query::Inserter &inserter, int line, Result &result);

    db::Query *m_dataset;
    QString m_table;
    QString m_listTitle;
    QStringList m_columns;               // table columns that the dataset has, in table order
    QHash<QString, int> m_kinds;          // lower-case column -> csv::Kind
    QHash<QString, QString> m_titleToColumn;
    QStringList m_filledColumns;
    Result m_lastResult;
};

} // namespace csv
