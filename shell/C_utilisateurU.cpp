#include "C_utilisateurU.h"

#include "Windows.h"
#include "dmU.h"

#include <sales/Numbering.h>

#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

TC_utilisateurF::TC_utilisateurF(QWidget *parent)
    : PageWindow(QStringLiteral("C_utilisateurF"), Title::LowerX, parent)
{
    RzLabel1 = new QLabel(QStringLiteral("insert"), this);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->hide();

    auto *group = new QGroupBox(QStringLiteral("Ajouter un utilisateur"), this);
    group->setMaximumWidth(620);
    auto *form = new QFormLayout(group);
    DBEditEh1 = new ui::DBEdit(group);
    DBEditEh1->setObjectName(QStringLiteral("DBEditEh1"));
    DBEditEh1->bind(DM->DataSourceUsers, QStringLiteral("username"));
    form->addRow(QStringLiteral("Nom un utilisateur"), DBEditEh1);
    DBEditEh3 = new ui::DBEdit(group);
    DBEditEh3->setObjectName(QStringLiteral("DBEditEh3"));
    DBEditEh3->setEchoMode(QLineEdit::Password);
    DBEditEh3->bind(DM->DataSourceUsers, QStringLiteral("password"));
    form->addRow(QStringLiteral("Mot de passe"), DBEditEh3);
    RzEdit1 = new QLineEdit(group);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Confirmation"), RzEdit1);
    RzCheckBox1 = new QCheckBox(QStringLiteral("Aficher le mot de passe "), group);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    form->addRow(QString(), RzCheckBox1);
    AdvDBComboBox1 = new ui::DBComboBox(group);
    AdvDBComboBox1->setObjectName(QStringLiteral("AdvDBComboBox1"));
    AdvDBComboBox1->setEntries({QStringLiteral("Admin"), QStringLiteral("Utilisateur"), QStringLiteral("Gérant")},
                               {QStringLiteral("admin"), QStringLiteral("user"), QStringLiteral("keyuser")});
    AdvDBComboBox1->bind(DM->DataSourceUsers, QStringLiteral("permissions"));
    form->addRow(QStringLiteral("Roles"), AdvDBComboBox1);
    body()->addWidget(group);
    body()->addStretch(1);

    auto *bar = new QHBoxLayout;
    RzShapeButton1 = new QPushButton(QStringLiteral("<  Retour"), this);
    RzShapeButton1->setObjectName(QStringLiteral("RzShapeButton1"));
    RzShapeButton2 = new QPushButton(QStringLiteral("SAUVEGARDER"), this);
    RzShapeButton2->setObjectName(QStringLiteral("RzShapeButton2"));
    RzShapeButton2->setProperty("primary", true);
    bar->addWidget(RzShapeButton1);
    bar->addStretch(1);
    bar->addWidget(RzShapeButton2);
    body()->addLayout(bar);

    connect(RzCheckBox1, &QCheckBox::clicked, this, [this] { RzCheckBox1Click(); });
    connect(RzShapeButton2, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { RzShapeButton2Click(); }); });
    connect(RzShapeButton1, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { RzShapeButton1Click(); }); });
}

void TC_utilisateurF::RzCheckBox1Click()
{
    const QLineEdit::EchoMode mode = RzCheckBox1->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    DBEditEh3->setEchoMode(mode);
    RzEdit1->setEchoMode(mode);
}

void TC_utilisateurF::RzShapeButton2Click()
{
    db::Query *users = DM->Users;
    const auto nameMissing = [this] {
        if (!DBEditEh1->text().trimmed().isEmpty())
            return false;
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
        DBEditEh1->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0);"));
        return true;
    };

    if (users->state() == db::Query::State::Insert) {
        if (nameMissing())
            return;
        DBEditEh1->setStyleSheet(QString());
        const QDateTime now = QDateTime::currentDateTime();
        users->setValue(QStringLiteral("id"), sales::nextId(DM->FDConnection1, QStringLiteral("Users")));
        users->setValue(QStringLiteral("createdAt"), now);
        users->setValue(QStringLiteral("updatedAt"), now);
        users->post();
        close();
    }

    if (RzLabel1->text() == QLatin1String("edit")) {
        if (nameMissing())
            return;
        DBEditEh1->setStyleSheet(QString());
        users->edit();
        users->setValue(QStringLiteral("updatedAt"), QDate::currentDate());
        users->post();
        close();
    }
}

void TC_utilisateurF::RzShapeButton1Click()
{
    DM->Users->cancel();
    DBEditEh1->setStyleSheet(QString());
    close();
}
