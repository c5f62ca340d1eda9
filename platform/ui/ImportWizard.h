#pragma once

#include <csv/Importer.h>

#include <QDialog>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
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

// The import of a CSV file into the table of a dataset, as a modal wizard over csv::Importer:
// the file, how it is split (separator, encoding, titles, with a preview), which file column
// fills which table column, then the run with its progress (and, when the file is refused, the
// rows to correct). The import is all or nothing, as the importer runs it.
class ImportWizard : public QDialog
{
    Q_OBJECT

    // Declared first: the members below that stand for its own refer to it.
    csv::Importer m_importer;

public:
    ImportWizard(db::Query *dataset, const QString &table, QWidget *parent = nullptr);
    ~ImportWizard() override;

    using Options = csv::Importer::Options;
    using Mapping = csv::Importer::Mapping;
    using BadRow = csv::Importer::BadRow;
    using Result = csv::Importer::Result;
    using Progress = csv::Importer::Progress;
    using Row = csv::Importer::Row;

    // --- What the program adds (the importer's, see csv::Importer) -------------------------
    std::function<void(Row &)> &prepareRow;
    std::function<void()> &beforeImport;
    // Also says on the columns page which columns the program fills.
    void setFilledColumns(const QStringList &columns);
    void setColumnTitles(const QHash<QString, QString> &titleToColumn) { m_importer.setColumnTitles(titleToColumn); }
    void setColumnKind(const QString &column, csv::Kind kind) { m_importer.setColumnKind(column, kind); }
    // The list's name, for the window title and texts ("Fournisseurs").
    void setListTitle(const QString &title);

    // --- Without a window -------------------------------------------------------------------
    Mapping suggestMapping(const QStringList &titles) const { return m_importer.suggestMapping(titles); }
    Result importFile(const QString &path, const Options &options, const Mapping &mapping,
                      const Progress &progress = {})
    {
        return m_importer.importFile(path, options, mapping, progress);
    }
    Result lastResult() const { return m_importer.lastResult(); }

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
    QWidget *buildHeader();
    QHBoxLayout *buildButtons();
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
    Result runWithProgress(const Mapping &chosen);
    void showOutcome(const Result &result);
    void cancelClicked();
    QList<csv::Record> dataRecords(bool hasTitles) const; // the records after the titles


    QByteArray m_bytes;                   // the chosen file's content
    QString m_loadedPath;
    csv::Encoding m_detected = csv::Encoding::Utf8;
    QList<csv::Record> m_records;         // as the format page splits the file
    QString m_mappedFor;                  // what the mapping page was filled for

    bool m_running = false;
    bool m_cancelRequested = false;
};

} // namespace ui
