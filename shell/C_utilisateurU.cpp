/*
 * Edits one row of the users data source: a name, a password with a confirmation box, and a role
 * chosen from three. The constructor binds the fields and wires three handlers: the show-password
 * box, save and back. Save and back pass the Users dataset and the name edit to the base page's
 * saveRow and cancelAndClose.
 */
#include "C_utilisateurU.h"

#include "ShellWindows.h"
#include "dmU.h"

#include <ui/DataControls.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

TC_utilisateurF::TC_utilisateurF(QWidget *parent)
    : EditPage(QStringLiteral("C_utilisateurF"), Title::LowerX, parent)
{
    auto *group = new QGroupBox(QStringLiteral("Ajouter un utilisateur"), this);
    group->setMaximumWidth(620);
    auto *form = new QFormLayout(group);
    DBEditEh1 = new ui::DBEdit(group);
    DBEditEh1->setObjectName(QStringLiteral("DBEditEh1"));
    // Bound to username; the edit is handed to saveRow and cancelAndClose below along with the
    // dataset.
    DBEditEh1->bind(DM->DataSourceUsers, QStringLiteral("username"));
    form->addRow(QStringLiteral("Nom un utilisateur"), DBEditEh1);
    DBEditEh3 = new ui::DBEdit(group);
    DBEditEh3->setObjectName(QStringLiteral("DBEditEh3"));
    DBEditEh3->setEchoMode(QLineEdit::Password);
    DBEditEh3->bind(DM->DataSourceUsers, QStringLiteral("password"));
    form->addRow(QStringLiteral("Mot de passe"), DBEditEh3);
    // A plain QLineEdit, not bound, so its text never reaches the data source.
    RzEdit1 = new QLineEdit(group);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Confirmation"), RzEdit1);
    RzCheckBox1 = new QCheckBox(QStringLiteral("Aficher le mot de passe "), group);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    form->addRow(QString(), RzCheckBox1);
    AdvDBComboBox1 = new ui::DBComboBox(group);
    AdvDBComboBox1->setObjectName(QStringLiteral("AdvDBComboBox1"));
    // Three captions shown to the user paired, in order, with three texts bound to permissions.
    AdvDBComboBox1->setEntries({QStringLiteral("Admin"), QStringLiteral("Utilisateur"), QStringLiteral("Gérant")},
                               {QStringLiteral("admin"), QStringLiteral("user"), QStringLiteral("keyuser")});
    AdvDBComboBox1->bind(DM->DataSourceUsers, QStringLiteral("permissions"));
    form->addRow(QStringLiteral("Roles"), AdvDBComboBox1);
    body()->addWidget(group);
    body()->addStretch(1);

    const SaveBar bar = addSaveBar(true);
    RzShapeButton1 = bar.back;
    RzShapeButton2 = bar.save;

    // Connected to clicked, so only the user's clicks toggle the echo modes.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [this] { RzCheckBox1Click(); });
    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(RzShapeButton1, [this] { RzShapeButton1Click(); });
}

void TC_utilisateurF::RzCheckBox1Click()
{
    // Both password boxes take the same mode, so the password and its confirmation are shown or
    // hidden together.
    const QLineEdit::EchoMode mode = RzCheckBox1->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    DBEditEh3->setEchoMode(mode);
    RzEdit1->setEchoMode(mode);
}

void TC_utilisateurF::RzShapeButton2Click()
{
    saveRow(DM->Users, QStringLiteral("Users"), DBEditEh1);
}

void TC_utilisateurF::RzShapeButton1Click()
{
    cancelAndClose(DM->Users, DBEditEh1);
}
