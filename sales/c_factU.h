#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tc_factF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tc_factF(QWidget *parent = nullptr);
};
