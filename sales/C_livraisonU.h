#pragma once

#include "DocumentEditPage.h"

// The delivery-note editor: a document editor on the delivery notes, their lines and a client,
// without payment mode, adjustments, summary rows or words (its total to pay is its total); its
// save ends on the delivery-note view.
class TC_livraisonF : public DocumentEditPage
{
    Q_OBJECT
public:
    explicit TC_livraisonF(QWidget *parent = nullptr);

public slots:
    void DBGridEh1Columns0CellButtons1Click(); // "Click to delete"
};
