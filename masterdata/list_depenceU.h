#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tlist_depenceF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tlist_depenceF(QWidget *parent = nullptr);
};
