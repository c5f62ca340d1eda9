#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class Tshow_avoirF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tshow_avoirF(QWidget *parent = nullptr);
};
