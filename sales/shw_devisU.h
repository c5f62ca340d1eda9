#pragma once

#include "InvoiceSourceView.h"

// The estimate view: one estimate as it prints (its summary bands shown only while their amount
// is not 0), printed, mailed as "devis", converted into an invoice, its invoice consulted,
// duplicated.
class Tshw_devisF : public InvoiceSourceView
{
    Q_OBJECT
public:
    explicit Tshw_devisF(QWidget *parent = nullptr);
};
