#pragma once

#include "ListPage.h"

// The user list of the settings page.
class TUtilisateurF : public ListPage
{
    Q_OBJECT
public:
    explicit TUtilisateurF(QWidget *parent = nullptr);

    QPushButton *RzShapeButton1; // new
    QPushButton *RzShapeButton2; // new

public slots:
    void RzShapeButton1Click();
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked user
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked user
};
