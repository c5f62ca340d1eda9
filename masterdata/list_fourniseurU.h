#pragma once

#include "PartyListPage.h"

// The supplier list: every supplier (shared by all profiles), with the supplier card, the edit
// page and the delete behind each row's buttons; a supplier named by documents stays.
class Tlist_fourniseurF : public PartyListPage
{
    Q_OBJECT
public:
    explicit Tlist_fourniseurF(QWidget *parent = nullptr);
};
