#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tlist_avoirF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tlist_avoirF(QWidget *parent = nullptr);
};
