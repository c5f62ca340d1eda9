#pragma once

#include "DocumentListPage.h"

// The estimate list: the active profile's estimates; new, show, edit (a converted estimate is
// unlinked from its invoice once confirmed) and delete with its lines.
class TList_devisF : public DocumentListPage
{
    Q_OBJECT
public:
    explicit TList_devisF(QWidget *parent = nullptr);

public slots:
    void RzShapeButton1Click();                // new estimate
    void DBGridEh1Columns0CellButtons0Click(); // show the estimate
    void DBGridEh1Columns0CellButtons1Click(); // edit the estimate
    void DBGridEh1Columns0CellButtons2Click(); // delete the estimate
};
