#pragma once

#include "PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tlist_profilesF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tlist_profilesF(QWidget *parent = nullptr);
};
