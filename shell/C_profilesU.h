#pragma once

#include "PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class TC_profilesF : public PageWindow
{
    Q_OBJECT
public:
    explicit TC_profilesF(QWidget *parent = nullptr);
};
