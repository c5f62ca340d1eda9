#pragma once

#include "DocumentEditPage.h"

// The estimate editor: a document editor on the estimates, their lines and a client, with the
// payment mode and stamp, the summary rows and the discount, commission and global tax, a date
// of validity; its save ends on the estimate view.
class TC_devisF : public DocumentEditPage
{
    Q_OBJECT
public:
    explicit TC_devisF(QWidget *parent = nullptr);

public slots:
    void DBGridEh1Columns0CellButtons1Click(); // "Click to delete"
};
