#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tlist_texesF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tlist_texesF(QWidget *parent = nullptr);
};
