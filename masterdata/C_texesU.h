#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class TC_texesF : public PageWindow
{
    Q_OBJECT
public:
    explicit TC_texesF(QWidget *parent = nullptr);
};
