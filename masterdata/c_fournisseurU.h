#pragma once

#include "../shell/PageWindow.h"

class QLabel;
class QPushButton;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBText;
} // namespace ui

// The supplier edit page: one supplier of `TDM.Suppliers`, opened by the supplier list and by the
// purchase-order editor with the same steps.
class TC_fournisseurF : public PageWindow
{
    Q_OBJECT
public:
    explicit TC_fournisseurF(QWidget *parent = nullptr);

    // What the openers do.
    void NewSupplier();
    void EditSupplier();

    QPushButton *AdvSmoothButton1; // "<"
    QLabel *RzLabel1;              // mode: "insert" or "edit"

    ui::DBEdit *DBEditEh1;         // name
    ui::DBEdit *DBEditEh2;         // code
    ui::DBEdit *DBEditEh3;         // address
    ui::DBEdit *DBEditEh4;         // rc
    ui::DBEdit *DBEditEh5;         // nif
    ui::DBEdit *DBEditEh6;         // nis
    ui::DBEdit *DBEditEh7;         // ai
    ui::DBCheckBox *DBCheckBoxEh1; // tva: "19" / "0"
    ui::DBEdit *DBEditEh9;         // contactName
    ui::DBEdit *DBEditEh10;        // phone
    ui::DBEdit *DBEditEh11;        // email

    QPushButton *RzShapeButton2;   // save
    ui::DBText *XDBText2;          // TDM.comptes.cl, the largest key

public slots:
    void RzShapeButton2Click();
    void AdvSmoothButton1Click();

private:
    void paintNameField(bool missing);
};
