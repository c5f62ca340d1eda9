#pragma once

#include "EditPage.h"

#include <ui/DataControls.h>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {
class DBGrid;
}

// The product edit page: one product of `TDM.Products` with its VAT rate and stamp flag, and
// below it the product's tax lines (`TDM.relation_pro`), each a tax copied from the tax list
// with its amount fixed for the product's price.
class TC_produitF : public EditPage
{
    Q_OBJECT
public:
    explicit TC_produitF(QWidget *parent = nullptr);

    // Row buttons of the tax grid, in order.
    enum TaxLineButton { AddLine = 0, SaveLine = 1, DeleteLine = 2, CancelLine = 3 };

    // The tax grid's buttons as they are with no pending line: add and delete enabled, save and
    // cancel disabled.
    void resetTaxLineButtons();
    // The tax lines as a product starts with them: "Ajouter une taxe sur produit" and the grid
    // hidden, editing off, the row buttons reset.
    void resetTaxLines();
    void paintLabelField(bool missing);

    QPushButton *AdvSmoothButton1;  // "<": back
    ui::DBEdit *DBEditEh1;          // label
    ui::DBEdit *DBEditEh2;          // reference
    ui::DBEdit *DBEditEh3;          // unit
    ui::DBMemo *DBMemoEh1;            // description
    ui::DBEdit *DBEditEh4;          // prix
    ui::DBCheckBox *RzDBCheckBox3;  // tva "19%"
    ui::DBCheckBox *RzDBCheckBox2;  // tva "9%"
    ui::DBCheckBox *RzDBCheckBox1;  // tva "Non assujetti à la tva"
    ui::DBCheckBox *RzDBCheckBox4;  // notApplicableToStamp, checked "0"
    QPushButton *AdvSmoothButton2;  // "Ajouter une taxe sur produit"
    ui::DBGrid *DBGridEh1;          // the product's tax lines
    QToolButton *emptyRowAdd;       // "Click to Add" while the grid has no line to hold it
    ui::DBText *XDBText1;           // TDM.Products.id
    QPushButton *RzShapeButton2;    // save

public slots:
    void RzDBCheckBox1Click();
    void RzDBCheckBox2Click();
    void RzDBCheckBox3Click();
    void RzShapeButton2Click();
    void AdvSmoothButton1Click();
    void AdvSmoothButton2Click();
    void DBGridEh1Columns0CellButtons0Click(); // add a tax line (opens the tax picker)
    void DBGridEh1Columns0CellButtons1Click(); // save the pending tax line
    void DBGridEh1Columns0CellButtons2Click(); // delete a tax line
    void DBGridEh1Columns0CellButtons3Click(); // cancel the pending tax line

private:
    // "<" in the title bar and the hidden id.
    void buildTitleBar();
    // "Ajouter un produit": the product's fields, its VAT and stamp, the add-a-tax button.
    QGroupBox *buildProductGroup();
    // The product's tax lines with their row buttons, and the add button of an empty grid.
    void buildTaxGrid();
    void connectHandlers();
    void vatBoxChecked(ui::DBCheckBox *box);
    void takeVatFromBoxes();
    void storePriceAsNumber();
    void showTaxLinesOf(const QString &productId);
    void recomputeTaxLines(const QString &productId);
    void updateEmptyRowAdd();
};
