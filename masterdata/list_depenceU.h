#pragma once

#include "../shell/ListPage.h"

// List page; its own row actions come with the work it belongs to.
class Tlist_depenceF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_depenceF(QWidget *parent = nullptr);
};
