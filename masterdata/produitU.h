#pragma once

#include "ListPage.h"

#include <QPointer>

class DocumentEditPage;

// The product list: every product with its edit and delete buttons, the "new" buttons and the
// column set. The sales editors also open it as their product picker (Label3 holds the
// picker mode, GG is the picker's back button).
class TproduitF : public ListPage
{
    Q_OBJECT
public:
    explicit TproduitF(QWidget *parent = nullptr);

    QLabel *Label3;      // shows the picker mode of the last caller
    QPushButton *GG;     // "<": back out of the picker

    // The product picker of a document editor: shown over it in the page host, in the picker
    // mode of its kind ("pour facture"), with GG to go back.
    void pickFor(DocumentEditPage *caller);

public slots:
    void DBGridEh1DblClick(); // pick the product into the caller's pending line
    void GGClick();           // back to the caller, its pending line dropped
    void RzShapeButton1Click();
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked product
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked product and its tax lines

private:
    // The editor that opened the picker last; its kind gives the picker mode. Kept for the rest
    // of the run, as the mode is.
    QPointer<DocumentEditPage> m_caller;
};
