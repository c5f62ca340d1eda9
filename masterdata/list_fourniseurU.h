#pragma once

#include "ListPage.h"

namespace ui {
class DBText;
}

// The supplier list: every supplier (shared by all profiles), with the supplier card, the edit
// page and the delete behind each row's buttons.
class Tlist_fourniseurF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_fourniseurF(QWidget *parent = nullptr);

    QPushButton *RzShapeButton1; // new
    QPushButton *RzShapeButton5; // new
    ui::DBText *DBText1;         // `id` of the current supplier

public slots:
    void RzShapeButton1Click();                // new supplier
    void DBGridEh1Columns0CellButtons0Click(); // supplier card
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked supplier
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked supplier
};
