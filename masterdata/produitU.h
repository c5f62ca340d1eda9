#pragma once

#include "../shell/ListPage.h"

// The product list: every product with its edit and delete buttons, the "new" buttons and the
// column set. The sales editors also open it as their product picker (Label3 holds the
// picker mode, GG is the picker's back button).
class TproduitF : public ListPage
{
    Q_OBJECT
public:
    explicit TproduitF(QWidget *parent = nullptr);

    QLabel *Label3;      // picker mode
    QPushButton *GG;     // "<": back out of the picker

public slots:
    void RzShapeButton1Click();
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked product
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked product and its tax lines
};
