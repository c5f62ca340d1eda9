#pragma once

#include "DocumentEditPage.h"

// The purchase-order editor: a document editor on the orders, their lines and a supplier. A line
// is a designation typed by the user, a quantity and a unit price; the order keeps one total,
// amountHT. Its save ends on the purchase-order view.
class TC_bcF : public DocumentEditPage
{
    Q_OBJECT
public:
    explicit TC_bcF(QWidget *parent = nullptr);
};
