#pragma once

#include "PartyListPage.h"

// The client list: every client (clients are shared by all profiles), with the client card, the
// edit page and the delete behind each row's buttons; a client named by documents stays.
class Tlist_clientF : public PartyListPage
{
    Q_OBJECT
public:
    explicit Tlist_clientF(QWidget *parent = nullptr);
};
