#pragma once

#include "PageWindow.h"

class QLabel;
class QPushButton;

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
    };

    explicit ListPage(const Setup &setup, QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh1;
    QLabel *Label1;              // column set key
    QLabel *Label2;              // "1": the visible flag the page selects
    QPushButton *Button1;        // ApplyColumnSet
    QPushButton *RzShapeButton3 = nullptr; // export
    QPushButton *RzShapeButton4 = nullptr; // column chooser
    QPushButton *RzShapeButton2 = nullptr; // CSV import (master lists)
    ui::PeriodFilter *periodFilter = nullptr;
    QList<QPushButton *> newButtons;

    // Whether the grid's dataset has a current row: row actions do nothing otherwise.
    bool hasCurrentRow() const;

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
    // The bottom bar, for the totals tiles of some lists (between the period filter and the
    // "new" buttons).
    QWidget *bottomBar() const { return m_bottomBar; }

private:
    Setup m_setup;
    QWidget *m_bottomBar;
};
