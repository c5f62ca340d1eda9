#pragma once

#include "../shell/ListPage.h"

// List page; its own row actions come with the work it belongs to.
class Tlist_avoirF : public ListPage
{
    Q_OBJECT
public:
    explicit Tlist_avoirF(QWidget *parent = nullptr);
};
