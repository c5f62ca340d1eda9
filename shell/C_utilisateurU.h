#pragma once

#include "EditPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DBComboBox;
class DBEdit;
} // namespace ui

// The user editor of the settings page: a name, a password and a role.
class TC_utilisateurF : public EditPage
{
    Q_OBJECT
public:
    explicit TC_utilisateurF(QWidget *parent = nullptr);

    ui::DBEdit *DBEditEh1;          // username
    ui::DBEdit *DBEditEh3;          // password
    QLineEdit *RzEdit1;             // confirmation, never stored
    ui::DBComboBox *AdvDBComboBox1; // permissions
    QCheckBox *RzCheckBox1;         // "Aficher le mot de passe "
    QPushButton *RzShapeButton1;    // back
    QPushButton *RzShapeButton2;    // save

public slots:
    void RzCheckBox1Click();
    void RzShapeButton2Click();
    void RzShapeButton1Click();
};
