#pragma once

#include "DocumentListPage.h"

// The delivery-note list: the active profile's delivery notes; new, show, edit (a converted
// note is unlinked from its invoice once confirmed) and delete with its lines.
class Tlist_bon_livraisonF : public DocumentListPage
{
    Q_OBJECT
public:
    explicit Tlist_bon_livraisonF(QWidget *parent = nullptr);

public slots:
    void RzShapeButton1Click();                // new delivery note
    void DBGridEh1Columns0CellButtons0Click(); // show the delivery note
    void DBGridEh1Columns0CellButtons1Click(); // edit the delivery note
    void DBGridEh1Columns0CellButtons2Click(); // delete the delivery note
};
