#pragma once

#include "PageWindow.h"

#include <csv/Values.h>

#include <QColor>

#include <functional>

class QLabel;
class QPushButton;

namespace db {
class Query;
}

namespace ui {
class DBGrid;
class DataSource;
class PeriodFilter;
} // namespace ui

// What the list pages share: the grid of one dataset with its "Options" row buttons and search
// panel, the tool buttons at the right of the title bar, the column set applied each time the
// page is shown, the period filter of the document lists and the "new" buttons at the bottom.
class ListPage : public PageWindow
{
    Q_OBJECT
public:
    struct Setup
    {
        QString windowName;
        ui::DataSource *source = nullptr;
        QString columnSetKey;     // Label1; empty: no column set
        QString chooserKey;       // what the column chooser button hands to the chooser
        int fixedColumns = 0;     // data columns of the page's own, kept before the set
        bool titleFromField = false;
        bool periodFilter = false;
        bool importButton = false;
        bool exportButton = true;
        QList<QPair<QString, QString>> rowButtons; // name and hint, in order
        QStringList newButtons;   // objectNames of the "new" buttons
        QString newCaption = QStringLiteral("Nouveau"); // their hint, and the first one's text after "+  "
        // What the CSV import reads some columns as, where their name and type do not say it.
        QList<QPair<QString, csv::Kind>> importKinds;
        // The text of the state cells; invalid: a colour that reads on each state's colour.
        QColor stateText;
    };

    // The "Options" row buttons, name and hint (the hint picks the icon).
    static QPair<QString, QString> showButton();
    static QPair<QString, QString> editButton();
    static QPair<QString, QString> deleteButton();

    // A document list: column set and chooser under one key, period filter, show/edit/delete
    // row buttons, one "new" button RzShapeButton1.
    static Setup documentList(const QString &windowName, ui::DataSource *source, const QString &key,
                              int fixedColumns = 0);
    // A master list (clients, suppliers): column set and chooser under one key, CSV import,
    // show/edit/delete row buttons, the "new" buttons RzShapeButton1 and RzShapeButton5.
    static Setup masterList(const QString &windowName, ui::DataSource *source, const QString &key,
                            const QString &newCaption = QStringLiteral("Nouveau"));

    explicit ListPage(const Setup &setup, QWidget *parent = nullptr);
    ~ListPage() override;

    // The column chooser, which the column chooser button opens with the page's key. The
    // chooser names itself here when it is created (a list page knows no other window).
    using ColumnChooser = std::function<void(const QString &key)>;
    static void setColumnChooser(ColumnChooser chooser);
    // The list page whose column chooser button hands over `key`, or none.
    static ListPage *pageOfChooserKey(const QString &key);

    ui::DBGrid *DBGridEh1;
    QLabel *Label1;              // hidden: shows the column set key
    QLabel *Label2;              // hidden: shows the visible flag the page selects
    QPushButton *Button1;        // ApplyColumnSet
    QPushButton *RzShapeButton3 = nullptr; // export
    QPushButton *RzShapeButton4 = nullptr; // column chooser
    QPushButton *RzShapeButton2 = nullptr; // CSV import (master lists)
    ui::PeriodFilter *periodFilter = nullptr;
    QList<QPushButton *> newButtons;

    // Whether the grid's dataset has a current row: row actions do nothing otherwise.
    bool hasCurrentRow() const;
    // The column set and the rows, read before the page shows.
    void readBeforeShowing() override;

public slots:
    void ApplyColumnSet();
    void RzShapeButton4Click(); // opens the column chooser
    void RzShapeButton3Click(); // exports the list to a workbook

signals:
    void rowButtonClicked(int index);
    void newClicked();
    void importClicked();

protected:
    void showEvent(QShowEvent *event) override;
    // The handlers of the "Options" row buttons, in the order of Setup::rowButtons; each runs
    // guarded, so a refused change is shown, not fatal.
    void onRowButtons(const QList<std::function<void()>> &handlers);
    // What every "new" button of the page does, run guarded.
    void onNew(std::function<void()> handler);
    // Whether documents name the row `id`: countSql counts them (the id as :id); when it counts
    // any, refusal (%1: the count) is shown as a warning and true returned.
    static bool refuseWhileReferenced(const QString &id, const QString &countSql, const QString &refusal);
    // The delete row button of a list whose rows documents name: the current row of dataset
    // goes once the user confirms, unless refuseWhileReferenced() refuses it.
    static void removeUnlessReferenced(db::Query *dataset, const QString &countSql, const QString &refusal);
    // The bottom bar, for the totals tiles of some lists (between the period filter and the
    // "new" buttons).
    QWidget *bottomBar() const { return m_bottomBar; }

private:
    // The CSV import into the page's own dataset, so the grid shows the new rows at once.
    void importFile();

    Setup m_setup;
    // The value of the column set's visible flag that the page shows ("1").
    const QString m_visibleFlag = QStringLiteral("1");
    QWidget *m_bottomBar;
};
