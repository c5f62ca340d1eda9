#include "UtilisateurU.h"

#include "AllWindows.h"
#include "PageHost.h"
#include "dmU.h"

#include <ui/Application.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TUtilisateurF::TUtilisateurF(QWidget *parent)
    : PageWindow(QStringLiteral("UtilisateurF"), Title::UpperX, parent)
{
    auto *toolbar = new QHBoxLayout;
    RzShapeButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Nouvel utilisateur"), this);
    RzShapeButton1->setObjectName(QStringLiteral("RzShapeButton1"));
    RzShapeButton1->setProperty("primary", true);
    RzShapeButton2 = new QPushButton(QStringLiteral("+"), this);
    RzShapeButton2->setObjectName(QStringLiteral("RzShapeButton2"));
    RzShapeButton2->setToolTip(QStringLiteral("Nouvel utilisateur"));
    toolbar->addWidget(RzShapeButton1);
    toolbar->addWidget(RzShapeButton2);
    toolbar->addStretch(1);
    body()->addLayout(toolbar);

    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(DM->DataSourceUsers);
    DBGridEh1->setSearchPanelVisible(true);
    DBGridEh1->addRowButton(QStringLiteral("edit"), style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                            QStringLiteral("Click to Edit"));
    DBGridEh1->addRowButton(QStringLiteral("delete"), style()->standardIcon(QStyle::SP_TrashIcon),
                            QStringLiteral("Click to Delete"));
    DBGridEh1->addColumn(QStringLiteral("username"), QStringLiteral("Nom d'utilisateur"), 260);
    DBGridEh1->addColumn(QStringLiteral("createdAt"), QStringLiteral("Date de Création"), 160);
    body()->addWidget(DBGridEh1, 1);

    const auto newUser = [this] { ui::Application::runGuarded([this] { RzShapeButton1Click(); }); };
    connect(RzShapeButton1, &QPushButton::clicked, this, newUser);
    connect(RzShapeButton2, &QPushButton::clicked, this, newUser);
    connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, [this](int button) {
        ui::Application::runGuarded([this, button] {
            if (button == 0)
                DBGridEh1Columns0CellButtons1Click();
            else
                DBGridEh1Columns0CellButtons2Click();
        });
    });
}

void TUtilisateurF::RzShapeButton1Click()
{
    if (ActiveProfileId().isEmpty()) {
        ui::Dialogs::inform(QStringLiteral("Merci de bien vouloir créer votre profil  ! "));
        return;
    }
    ShowPageIn(C_utilisateurF, parametreF->AdvTabSheet2, QStringLiteral("Utilisateurs/Nouveau Utilisateur"));
    C_utilisateurF->RzLabel1->setText(QStringLiteral("insert"));
    C_utilisateurF->DBEditEh1->setStyleSheet(QString());
    C_utilisateurF->DBEditEh1->setFocus();
    DM->Users->insert();
}

void TUtilisateurF::DBGridEh1Columns0CellButtons1Click()
{
    if (DM->Users->isEmpty())
        return;
    ShowPageIn(C_utilisateurF, parametreF->AdvTabSheet2,
               QStringLiteral("Utilisateurs/") + DM->Users->text(QStringLiteral("username")) + QStringLiteral("/ Modifier"));
    C_utilisateurF->RzLabel1->setText(QStringLiteral("edit"));
    C_utilisateurF->DBEditEh1->setStyleSheet(QString());
    DM->Users->edit();
}

void TUtilisateurF::DBGridEh1Columns0CellButtons2Click()
{
    if (DM->Users->isEmpty())
        return;
    if (ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        DM->Users->remove();
}
