#pragma once

#include "PartyEditPage.h"

// The supplier edit page: one supplier of `TDM.Suppliers`, opened by the supplier list and by the
// purchase-order editor with the same steps.
class TC_fournisseurF : public PartyEditPage
{
    Q_OBJECT
public:
    explicit TC_fournisseurF(QWidget *parent = nullptr);

    // What the openers do.
    void NewSupplier();
    void EditSupplier();

    ui::DBEdit *DBEditEh1;         // name
    // DBCheckBoxEh1, tva: "19" / "0"
};
