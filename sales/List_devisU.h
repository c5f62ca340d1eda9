#pragma once

#include "../shell/ListPage.h"

// List page; its own row actions come with the work it belongs to.
class TList_devisF : public ListPage
{
    Q_OBJECT
public:
    explicit TList_devisF(QWidget *parent = nullptr);
};
