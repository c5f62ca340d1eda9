#pragma once

#include "DocumentViewPage.h"

// The credit-note view: a cancelled invoice as it prints under the title "Facture Avoir", its
// state and the payments recorded on it before it was cancelled; print, e-mail and back only.
class Tshow_avoirF : public DocumentViewPage
{
    Q_OBJECT
public:
    explicit Tshow_avoirF(QWidget *parent = nullptr);
};
