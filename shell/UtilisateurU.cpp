/*
 * The user list of the settings page, built as a ListPage over the users data source with two grid
 * columns. "New" and the row's edit button open the user editor inside the settings page's second
 * tab, set its mode, then put the Users dataset into insert or edit. The delete button asks for
 * confirmation, then removes the current user. "New" is refused while no active profile id is set.
 */
#include "UtilisateurU.h"

#include "AllWindows.h"
#include "PageHost.h"
#include "dmU.h"

#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QLabel>
#include <QPushButton>

namespace {

// The constructor takes newButtons at indices 0 and 1, so this list must keep at least two names.
ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("UtilisateurF");
    s.source = DM->DataSourceUsers;
    s.exportButton = false;
    s.rowButtons = {ListPage::editButton(), ListPage::deleteButton()};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton2")};
    return s;
}

} // namespace

// setup() runs before the ListPage base is built and reads DM, so the data module must already
// exist when this page is created.
TUtilisateurF::TUtilisateurF(QWidget *parent)
    : ListPage(setup(), parent), RzShapeButton1(newButtons.at(0)), RzShapeButton2(newButtons.at(1))
{
    DBGridEh1->addColumn(QStringLiteral("username"), QStringLiteral("Nom d'utilisateur"), 260);
    DBGridEh1->addColumn(QStringLiteral("createdAt"), QStringLiteral("Date de Création"), 160);

    onNew([this] { RzShapeButton1Click(); });
    // The handlers follow the order of rowButtons in setup(): the first is edit, the second is
    // delete.
    onRowButtons({[this] { DBGridEh1Columns0CellButtons1Click(); }, [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void TUtilisateurF::RzShapeButton1Click()
{
    if (ActiveProfileId().isEmpty()) {
        ui::Dialogs::inform(QStringLiteral("Merci de bien vouloir créer votre profil  ! "));
        return;
    }
    // The editor is shown and its mode set before the dataset enters insert, so the page is in
    // place when the new row appears.
    ShowPageIn(C_utilisateurF, parametreF->AdvTabSheet2, QStringLiteral("Utilisateurs/Nouveau Utilisateur"));
    C_utilisateurF->setMode(EditPage::Mode::Insert);
    C_utilisateurF->DBEditEh1->setStyleSheet(QString());
    C_utilisateurF->DBEditEh1->setFocus();
    DM->Users->insert();
}

void TUtilisateurF::DBGridEh1Columns0CellButtons1Click()
{
    // With no user row there is nothing to edit, so nothing is shown.
    if (DM->Users->isEmpty())
        return;
    ShowPageIn(C_utilisateurF, parametreF->AdvTabSheet2,
               QStringLiteral("Utilisateurs/") + DM->Users->text(QStringLiteral("username")) + QStringLiteral("/ Modifier"));
    C_utilisateurF->setMode(EditPage::Mode::Edit);
    C_utilisateurF->DBEditEh1->setStyleSheet(QString());
    DM->Users->edit();
}

void TUtilisateurF::DBGridEh1Columns0CellButtons2Click()
{
    // An empty list has no row to delete, so no confirmation is asked.
    if (DM->Users->isEmpty())
        return;
    if (ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        DM->Users->remove();
}
