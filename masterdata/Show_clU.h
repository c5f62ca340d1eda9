#pragma once

#include "show_frU.h"

// The supplier card: the supplier's identity, its expenses and purchase orders over all profiles,
// and the active profile's expenses and orders of that supplier.
class TShow_clF : public CardPage
{
    Q_OBJECT
public:
    explicit TShow_clF(QWidget *parent = nullptr);

    QPushButton *AdvSmoothButton1; // "<"
    AmountTile *NBR;               // "NBR": purchase orders over every profile, as TDM.nbr counts them
    ui::DBGrid *DBGridEh1;         // expenses
    ui::DBGrid *DBGridEh2;         // purchase orders

public slots:
    void AdvSmoothButton1Click();
};
