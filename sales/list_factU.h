#pragma once

#include "../shell/ListPage.h"

// List page; its own row actions come with the work it belongs to.
class Tlist_factF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_factF(QWidget *parent = nullptr);
};
