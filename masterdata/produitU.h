#pragma once

#include "../shell/ListPage.h"

// List page; its own row actions come with the work it belongs to.
class TproduitF : public ListPage
{
    Q_OBJECT
public:
    explicit TproduitF(QWidget *parent = nullptr);
};
