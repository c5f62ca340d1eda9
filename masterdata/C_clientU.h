#pragma once

#include "../shell/PageWindow.h"

class QLabel;
class QPushButton;

namespace ui {
class DBCheckBox;
class DBEdit;
class DBText;
} // namespace ui

// The client edit page: one client of `TDM.clients`, opened by the client list and by the sales
// document editors, which write only its mode label and let it close itself.
class TC_clientF : public PageWindow
{
    Q_OBJECT
public:
    explicit TC_clientF(QWidget *parent = nullptr);

    // What the openers do. The sales editors read the largest key with a query text of their own.
    void NewClient(const QString &largestIdSql = QStringLiteral("SELECT max(clients.ID) AS cl from clients"));
    void EditClient();

    QPushButton *AdvSmoothButton1; // "<"
    QLabel *RzLabel1;              // mode: "insert" or "edit"

    ui::DBEdit *DBEditEH1;         // name
    ui::DBEdit *DBEditEh2;         // code
    ui::DBEdit *DBEditEh3;         // address
    ui::DBEdit *DBEditEh4;         // rc
    ui::DBEdit *DBEditEh5;         // nif
    ui::DBEdit *DBEditEh6;         // nis
    ui::DBEdit *DBEditEh7;         // ai
    ui::DBEdit *DBEditEh8;         // sector
    ui::DBCheckBox *DBCheckBoxEh1; // tva: 1 / 0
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
