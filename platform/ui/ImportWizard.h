#pragma once

#include <csv/Reader.h>
#include <csv/Values.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace db {
class Connection;
class Query;
}

namespace ui {

// The import of a CSV file into the table of a dataset, as a modal wizard: the file, how it is
// split (separator, encoding, titles, with a preview), which file column fills which table
// column, then the run with its progress (and, when the file is refused, the rows to correct). Every row of the file becomes a new row
// posted through the dataset, so grids over it show the rows at once. The import is all or
// nothing: a file with rows that cannot be stored imports no row, and the user is shown each
// bad row's line number and reason. Values are read with the import settings of csv::convert
// (decimal comma, dates dd/MM/yyyy, "True"/"False", "Null"); text columns keep the text as it is.
class ImportWizard : public QDialog
{
    Q_OBJECT
public:
    ImportWizard(db::Query *dataset, const QString &table, QWidget *parent = nullptr);
    ~ImportWizard() override;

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
        friend class ImportWizard;
        int indexOf(const QString &column) const;
        const ImportWizard *m_wizard = nullptr;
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
    void setFilledColumns(const QStringList &columns);
    // Titles a file may give a column besides its name (the list's column titles), title ->
    // column; used to pre-map the file's titles and shown beside the column names.
    void setColumnTitles(const QHash<QString, QString> &titleToColumn);
    // What a column holds when its name and declared type do not say it (a rate kept as text).
    void setColumnKind(const QString &column, csv::Kind kind);
    // The list's name, for the window title and texts ("Fournisseurs").
    void setListTitle(const QString &title);

    // --- Without a window -------------------------------------------------------------------
    QStringList tableColumns() const { return m_columns; }
    // A table column for each title matching one of its names or titles without regard to
    // letter case, accents, spaces and punctuation; no column is given twice.
    Mapping suggestMapping(const QStringList &titles) const;
    // Reads the file and stores its rows in one transaction, through one prepared INSERT (rows
    // are not read back: the dataset reads them again once, at the end). Rows that give no
    // value to any mapped column (blank lines, ";;;") are passed over. A row the database
    // refuses for what it holds is a bad row; a failure of the database itself (a full disk, a
    // read-only or busy file, no memory) stops the run at once, rolled back, as a failure.
    Result importFile(const QString &path, const Options &options, const Mapping &mapping,
                      const Progress &progress = {});
    // The same for a file already split into records (the dialog's, split for its preview),
    // the title record first when options say there is one.
    Result importRecords(const QList<csv::Record> &records, const Options &options, const Mapping &mapping,
                         const Progress &progress = {});
    Result lastResult() const { return m_lastResult; }

    // --- The dialog ------------------------------------------------------------------------
    // Runs the wizard modally from its first page; Accepted once rows were imported.
    int Execute();
    // For tests: Execute shows the wizard without blocking and hands it to the driver, which
    // works the pages as a user would; without a driver, under a platform where nobody can
    // answer a window (offscreen), Execute opens nothing and returns Rejected.
    using Driver = std::function<void(ImportWizard *)>;
    static void setDriver(Driver driver);

    QStackedWidget *pages;
    QWidget *filePage;
    QWidget *formatPage;
    QWidget *mappingPage;
    QWidget *runPage;
    QWidget *reportPage; // after a refused file: every bad row with its line and reason

    QLabel *stepLabel;      // "Étape 1 sur 3"
    QLabel *headingLabel;
    QLabel *subheadingLabel;

    QLineEdit *fileEdit;
    QPushButton *browseButton;

    QComboBox *separatorBox;  // data: the separator character
    QComboBox *encodingBox;   // data: -1 detected, else csv::Encoding
    QCheckBox *titlesBox;
    QTableWidget *previewGrid;
    QLabel *formatInfo;

    QTableWidget *mappingGrid; // file column, example, table column
    QLabel *mappingHint;
    QComboBox *mappingBox(int fileColumn) const;

    QProgressBar *progressBar;
    QLabel *runLabel;

    QTableWidget *badRowsGrid; // line, reason

    QPushButton *backButton;
    QPushButton *nextButton;
    QPushButton *importButton;
    QPushButton *cancelButton;

    Options options() const;  // as the format page sets them
    Mapping mapping() const;  // as the mapping page sets it

public slots:
    // Escape and the window's close box: while rows are being imported they stop the import
    // (which then rolls back) instead of closing the wizard under it.
    void reject() override;

private:
    void buildFilePage();
    void buildFormatPage();
    void buildMappingPage();
    void buildRunPage();
    void buildReportPage();
    void showBadRows(const QList<BadRow> &rows);
    void showPage(QWidget *page);
    void goNext();
    void goBack();
    void browse();
    bool loadFile();
    void fillPreview();
    void fillMapping();
    void runImport();
    void cancelClicked();
    QList<csv::Record> dataRecords(const QList<csv::Record> &records, bool hasTitles) const;
    QStringList fileTitles(const QList<csv::Record> &records, bool hasTitles) const;
    QString columnCaption(const QString &column) const;

    db::Query *m_dataset;
    QString m_table;
    QString m_listTitle;
    QStringList m_columns;               // table columns that the dataset has, in table order
    QHash<QString, int> m_kinds;          // lower-case column -> csv::Kind
    QHash<QString, QString> m_titleToColumn;
    QStringList m_filledColumns;

    QByteArray m_bytes;                   // the chosen file's content
    QString m_loadedPath;
    csv::Encoding m_detected = csv::Encoding::Utf8;
    QList<csv::Record> m_records;         // as the format page splits the file
    QString m_mappedFor;                  // what the mapping page was filled for

    bool m_running = false;
    bool m_cancelRequested = false;
    Result m_lastResult;
};

} // namespace ui
