#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class TShow_clF : public PageWindow
{
    Q_OBJECT
public:
    explicit TShow_clF(QWidget *parent = nullptr);
};
