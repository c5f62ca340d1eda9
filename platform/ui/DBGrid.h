#pragma once

#include "DataSource.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QModelIndex;
class QRect;
class QTableView;
class QTimer;

namespace ui {

class GridModel;
class GridDelegate;
class GridSearchIndex;

// A data-aware grid: the rows of a dataset in a table view, with columns chosen at run time, an
// optional first column of row buttons ("Options") and an optional search panel.
//
// - The view's current row and the dataset's cursor follow each other. A row the user selects
//   becomes the dataset's current row; moving the dataset selects its row.
// - Cells show numbers right-aligned, amounts (REAL values) with two decimals in French style
//   and stored date-times as "dd/MM/yyyy HH:mm". A column whose field the dataset lacks shows
//   empty cells.
// - The search panel hides the rows where no visible column holds the typed text (letter case
//   and accents ignored; see GridSearch). It only hides rows of the view: the dataset and its
//   filter stay as they are. The dataset runs the search over its rows (in SQL where it can),
//   so a search costs the same on the first keystroke as on the next.
// - The grid reads the rows it shows: a hidden grid reads nothing, and catches up when shown.
// - Read-only by default. When editable, a typed value goes to the dataset the way a bound
//   control's does (edit state first, insert on an empty dataset) and is posted when the user
//   moves to another row. A row pending insertion is shown as the last row.
// - A number column shows its values as entered with a decimal comma ("2,5") and takes only a
//   number, typed French style whatever the machine's locale ("12,5" or "12.5"); with a pick list
//   it offers those values and takes nothing else. Nothing but a number reaches the dataset.
// - Enter in the grid and the mouse wheel over its rows are told by signals: pages validate a
//   row on them. While a cell is being edited, both write its value first and close it, so the
//   row validated holds what the cell showed; a number cell holding no number is refused (the
//   user told, the cell left open) and nothing is told.
// - Failures of the dataset caused by the user (a refused post) are shown through the dialog
//   seam, as the event loop shows them.
class DBGrid : public QWidget
{
    Q_OBJECT
public:
    struct Column
    {
        enum class Kind { Text, CheckBox, Number };

        QString field;
        QString title;
        int width = 100; // pixels
        bool visible = true;
        bool readOnly = false;
        Kind kind = Kind::Text;
        // A check-box column shows checked when the field holds checkedValue and stores one of
        // the two values when clicked.
        QString checkedValue = QStringLiteral("1");
        QString uncheckedValue = QStringLiteral("0");
        // Empty: numbers right, check boxes centred, the rest left.
        Qt::Alignment alignment;
        // Number columns: the only values offered and taken ("19", "9", "0"); empty for any number.
        QStringList pickList;
        // A number column taking digits only (a width, an order): its editor refuses anything
        // else, and so does the grid when a value is written into it.
        bool wholeNumber = false;

        static Column number(const QString &field, const QString &title, int width,
                             const QStringList &pickList = {});
    };

    // Colours one cell: return true with the colours set to apply them. Called for every painted
    // cell of a data column with the field's name and its stored value.
    using CellStyler = std::function<bool(const QString &field, const QVariant &value, QColor &background,
                                          QColor &foreground)>;

    explicit DBGrid(QWidget *parent = nullptr);
    ~DBGrid() override;

    void setDataSource(DataSource *source);
    DataSource *dataSource() const { return m_source; }
    db::Query *dataset() const { return m_source ? m_source->dataset() : nullptr; }
    QTableView *view() const { return m_view; }

    // --- Columns (the data columns, in order; the "Options" column is not one of them) --------
    void setColumns(const QList<Column> &columns);
    // Returns the new column's index.
    int addColumn(const QString &field, const QString &title = QString(), int width = 100, bool visible = true);
    int addColumn(const Column &column);
    void clearColumns();
    QList<Column> columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    Column column(int index) const { return m_columns.value(index); }
    void setColumn(int index, const Column &column);
    void setColumnVisible(int index, bool visible);
    void setColumnReadOnly(int index, bool readOnly);
    // The first column showing this field (any letter case), or -1.
    int columnIndex(const QString &field) const;
    // The view's column of a data column (the "Options" column comes first when shown).
    int viewColumn(int index) const;

    // --- "Options" column of row buttons ----------------------------------------------------
    // Adds a button to every row; returns its index. A null icon shows the name instead.
    int addRowButton(const QString &name, const QIcon &icon, const QString &hint);
    int rowButtonCount() const { return int(m_buttons.size()); }
    void setRowButtonVisible(int index, bool visible);
    void setRowButtonEnabled(int index, bool enabled);
    // One flag per button, in order (missing flags leave their button as it is).
    void setRowButtonsVisible(const QList<bool> &visible);
    void setRowButtonsEnabled(const QList<bool> &enabled);
    bool isRowButtonVisible(int index) const;
    bool isRowButtonEnabled(int index) const;
    // The column is shown while there are row buttons, unless switched off here.
    void setOptionsColumnVisible(bool visible);
    bool isOptionsColumnShown() const;
    void setOptionsTitle(const QString &title);
    QString optionsTitle() const { return m_optionsTitle; }
    // Where a row's button is drawn, in the view's viewport (empty when hidden or scrolled out).
    // gridRow counts the rows as shown, from 0.
    QRect rowButtonRect(int gridRow, int buttonIndex) const;

    // --- Search panel -------------------------------------------------------------------------
    void setSearchPanelVisible(bool visible);
    bool isSearchPanelVisible() const;
    QLineEdit *searchEdit() const { return m_searchEdit; }
    void setSearchText(const QString &text);
    QString searchText() const;
    // The dataset rows (as valueAt() counts them) the grid shows, in order; a row pending
    // insertion has no number yet and is left out.
    QVector<int> visibleRowNumbers() const;
    // Whether a search typed now looks through the index of the shown texts (a long list whose
    // index is built, brought up to the dataset's rows) rather than asking the dataset.
    bool searchesThroughIndex();

    // --- Editing and look ---------------------------------------------------------------------
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setCellStyler(CellStyler styler);
    const CellStyler &cellStyler() const { return m_styler; }

    // A dataset row's cell as the grid shows it (empty for a check-box column).
    QString cellText(int datasetRow, int columnIndex) const;
    // A value as the grid shows it; a stored date-time text is shown as a date only in a column
    // of date-times (dateTime), as the dataset's connection names them.
    static QString displayText(const QVariant &value, bool dateTime = false);
    // Whether a data column shows a column of date-times.
    bool isDateTimeColumn(int columnIndex) const;

signals:
    // A row button was clicked; the dataset's current row is the button's row.
    void rowButtonClicked(int buttonIndex);
    // A row was double-clicked; the dataset's current row is that row.
    void doubleClicked();
    // Enter or Return was pressed in the grid; the key goes no further.
    void enterPressed();
    // The mouse wheel turned over the rows (the grid scrolls as well).
    void wheelTurned();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    friend class GridModel;
    friend class GridDelegate;

    struct RowButton
    {
        QString name;
        QIcon icon;
        QString hint;
        bool visible = true;
        bool enabled = true;
    };

    // The rows shown follow the dataset while the grid is on the screen; a hidden grid reads
    // nothing and catches up when it is shown or asked.
    void datasetChanged();
    void reshape(const std::function<void()> &change);
    void reshapeShown();
    void ensureFresh();
    // The search's index of the shown texts (long lists): kept while the dataset's rows and the
    // visible columns stay the same, built in idle moments while the grid is shown.
    QStringList searchFields(QVector<bool> *dateTimes = nullptr) const;
    GridSearchIndex *searchIndex(bool complete);
    void scheduleSearchIndex();
    void buildSearchIndexSome();
    void applyColumnGeometry();
    int optionsWidth() const;
    int buttonWidth(int index) const;
    QList<QPair<int, QRect>> buttonRects(const QRect &cell) const;
    int buttonAt(const QRect &cell, const QPoint &pos) const;
    void clickRowButton(int gridRow, int buttonIndex);
    bool moveDatasetTo(int gridRow);
    bool writeCell(int gridRow, int column, const QVariant &value);
    void syncViewToDataset();
    void applySearch();
    void updateEditTriggers();
    void setHovered(int gridRow, int buttonIndex);
    // The cell being edited written into its row and closed (GridDelegate::writeAndClose); true
    // when no cell is open.
    bool writeOpenCell();

    QPointer<DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    QList<Column> m_columns;
    QList<RowButton> m_buttons;
    bool m_optionsVisible = true;
    QString m_optionsTitle = QStringLiteral("Options");
    bool m_readOnly = true;
    CellStyler m_styler;

    QWidget *m_searchPanel = nullptr;
    QLineEdit *m_searchEdit = nullptr;
    QTableView *m_view = nullptr;
    GridModel *m_model = nullptr;
    GridDelegate *m_delegate = nullptr;

    bool m_stale = false;            // hidden: rows not read since the dataset changed
    std::unique_ptr<GridSearchIndex> m_searchIndex;
    QTimer *m_indexTimer = nullptr;
    bool m_syncing = false;          // the view is being moved to the dataset's row
    bool m_applyingGeometry = false; // column widths are being set from m_columns
    int m_hoverRow = -1;
    int m_hoverButton = -1;
    int m_pressedRow = -1;
    int m_pressedButton = -1;
};

} // namespace ui
