#pragma once

#include "DocumentListPage.h"

// The expense list: the active profile's expenses with their state cells and the "Total HT" and
// "Total TTC" tiles; new, show, modify (a paid expense is reopened unpaid once confirmed) and
// delete (its payments go and the order it came from is "Normal" again).
class Tlist_depenceF : public DocumentListPage
{
    Q_OBJECT
public:
    explicit Tlist_depenceF(QWidget *parent = nullptr);

    // Modify from the list or from the expense view: an expense with payments is reopened once
    // the user confirms (payments deleted, owing its whole amount, "Non payé"); from the view the
    // order it was converted from also goes back to "Normal" and the expense no longer names it,
    // so that order can be converted again without two expenses naming it. Then the edit page.
    enum class From { List, View };
    void ModifyExpense(qint64 id, From from);

public slots:
    void RzShapeButton1Click();                // new expense
    void DBGridEh1Columns0CellButtons0Click(); // show the expense
    void DBGridEh1Columns0CellButtons1Click(); // modify the expense
    void DBGridEh1Columns0CellButtons2Click(); // delete the expense
};
