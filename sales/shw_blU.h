#pragma once

#include "InvoiceSourceView.h"

// The delivery-note view: one delivery note as it prints (its lines and their total, no summary
// bands), printed, mailed as "livraison", converted into an invoice, its invoice consulted,
// duplicated.
class Tshw_blF : public InvoiceSourceView
{
    Q_OBJECT
public:
    explicit Tshw_blF(QWidget *parent = nullptr);
};
