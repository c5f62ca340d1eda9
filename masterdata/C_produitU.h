#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class TC_produitF : public PageWindow
{
    Q_OBJECT
public:
    explicit TC_produitF(QWidget *parent = nullptr);
};
