#pragma once

#include "ListPage.h"

// The profile list of the settings page: every company profile, with its edit and delete
// buttons and the "new" buttons.
class Tlist_profilesF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_profilesF(QWidget *parent = nullptr);

    QPushButton *RzShapeButton1; // new
    QPushButton *RzShapeButton5; // new

public slots:
    void RzShapeButton1Click();
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked profile
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked profile
};
