#pragma once

#include "DocumentListPage.h"

// The purchase-order list: the active profile's orders; new, show, edit (an order converted into
// an expense is unlinked from it once confirmed) and delete with its lines.
class Tlist_comF : public DocumentListPage
{
    Q_OBJECT
public:
    explicit Tlist_comF(QWidget *parent = nullptr);

public slots:
    void RzShapeButton1Click();                // new purchase order
    void DBGridEh1Columns0CellButtons0Click(); // show the order
    void DBGridEh1Columns0CellButtons1Click(); // edit the order
    void DBGridEh1Columns0CellButtons2Click(); // delete the order with its lines
};
