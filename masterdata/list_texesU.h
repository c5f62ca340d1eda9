#pragma once

#include "PageWindow.h"

class QLabel;
class QPushButton;

namespace ui {
class DBGrid;
}

// The tax list: every tax with its edit and delete buttons and the "new" buttons. The product
// edit page also opens it as its tax picker (pickForProduct): a double click then copies the tax
// into the product's pending tax line.
class Tlist_texesF : public PageWindow
{
    Q_OBJECT
public:
    explicit Tlist_texesF(QWidget *parent = nullptr);

    ui::DBGrid *DBGridEh1;
    QPushButton *RzShapeButton1; // new
    QPushButton *RzShapeButton5; // new
    QLabel *Label3;              // shows the picker mode: "pour taxas" once the product page used it
    QPushButton *GG;             // "<": back out of the picker

    // The product edit page's tax picker: GG shown and the picker mode set. The mode stays for
    // the rest of the run, so a later double click still picks (into a pending line only).
    void pickForProduct();

public slots:
    void RzShapeButton1Click();
    void DBGridEh1Columns0CellButtons0Click(); // edit the clicked tax
    void DBGridEh1Columns0CellButtons1Click(); // delete the clicked tax
    void DBGridEh1DblClick();                  // picker choice
    void GGClick();                            // picker back

private:
    bool m_picker = false; // the product page opened the list as its picker at least once
};
