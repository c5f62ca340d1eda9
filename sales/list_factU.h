#pragma once

#include "DocumentListPage.h"

// The invoice list: the active profile's invoices (credit notes included) with their state
// colours and totals tiles; new, show, edit (a paid invoice is reopened unpaid once confirmed)
// and delete with everything that hangs on the invoice.
class Tlist_factF : public DocumentListPage
{
    Q_OBJECT
public:
    explicit Tlist_factF(QWidget *parent = nullptr);

public slots:
    void RzShapeButton1Click();                // new invoice
    void DBGridEh1Columns0CellButtons0Click(); // show the invoice
    void DBGridEh1Columns0CellButtons1Click(); // edit the invoice
    void DBGridEh1Columns0CellButtons2Click(); // DeleteInvoice
    void DeleteInvoice();
};
