#pragma once

#include "DocumentListPage.h"

// The credit-note list: the active profile's invoices in the state "Annulée", in fixed columns;
// period filter (applied and removed), export, show in the credit-note view and delete with
// everything that hangs on the credit note. No new, no edit, no column set.
class Tlist_avoirF : public DocumentListPage
{
    Q_OBJECT
public:
    explicit Tlist_avoirF(QWidget *parent = nullptr);

public slots:
    void DBGridEh1Columns0CellButtons0Click(); // show the credit note
    void DBGridEh1Columns0CellButtons1Click(); // delete the credit note
};
