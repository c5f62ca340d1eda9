#pragma once

#include "ListPage.h"

namespace ui {
class DBText;
}

// The client list: every client (clients are shared by all profiles), with the client card, the
// edit page and the delete behind each row's buttons.
class Tlist_clientF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_clientF(QWidget *parent = nullptr);

    QPushButton *RzShapeButton1; // new
    QPushButton *RzShapeButton5; // new
    ui::DBText *DBText1;         // `id` of the current client

public slots:
    void RzShapeButton1Click();                // new client
    void DBGridEh1Columns0CellButtons0Click(); // client card
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked client
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked client
};
