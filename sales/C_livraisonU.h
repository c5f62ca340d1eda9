#pragma once

#include "../shell/PageWindow.h"

// Page that is laid out with the work it belongs to; for now it shows its caption path only.
class TC_livraisonF : public PageWindow
{
    Q_OBJECT
public:
    explicit TC_livraisonF(QWidget *parent = nullptr);
};
