#pragma once

#include "DocumentEditPage.h"

// The invoice editor: a document editor on the invoices, their lines and a client, with the
// payment mode and stamp, the summary rows and the discount, commission and global tax. Its save
// ends on the invoice view.
class Tc_factF : public DocumentEditPage
{
    Q_OBJECT
public:
    explicit Tc_factF(QWidget *parent = nullptr);

public slots:
    void DBGridEh1Columns0CellButtons2Click(); // "Click to delete"
};
