#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tshw_devisF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tshw_devisF(QWidget *parent = nullptr);
};
