#pragma once

#include "EditPage.h"

class QPushButton;

namespace ui {
class DBEdit;
}

// The tax edit page: the label and the rate of one tax, edited on `TDM.taxes`.
class TC_texesF : public EditPage
{
    Q_OBJECT
public:
    explicit TC_texesF(QWidget *parent = nullptr);

    QPushButton *xez;           // "<": back
    ui::DBEdit *DBEditEh1;      // label
    ui::DBEdit *DBEditEh2;      // value
    QPushButton *RzShapeButton2; // save

public slots:
    void RzShapeButton2Click();
    void xezClick();
};
