#pragma once

#include "../shell/ListPage.h"

// List page; its own row actions come with the work it belongs to.
class Tlist_bon_livraisonF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_bon_livraisonF(QWidget *parent = nullptr);
};
