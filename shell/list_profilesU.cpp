#include "list_profilesU.h"

#include "AllWindows.h"
#include "OneChange.h"
#include "PageHost.h"
#include "dmU.h"

#include <rules/DocumentKinds.h>
#include <db/Filter.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

ListPage::Setup setup()
{
    ListPage::Setup s;
    s.windowName = QStringLiteral("list_profilesF");
    s.source = DM->DataSourceprofilesl;
    s.exportButton = false;
    s.rowButtons = {ListPage::editButton(), ListPage::deleteButton()};
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    return s;
}

} // namespace

Tlist_profilesF::Tlist_profilesF(QWidget *parent)
    : ListPage(setup(), parent), RzShapeButton1(newButtons.at(0)), RzShapeButton5(newButtons.at(1))
{
    DBGridEh1->addColumn(QStringLiteral("name"), QStringLiteral("Nom"), 220);
    DBGridEh1->addColumn(QStringLiteral("entity"), QStringLiteral("Entreprise"), 240);
    DBGridEh1->addColumn(QStringLiteral("rc"), QStringLiteral("Registre de  Commerce"), 180);

    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons1Click(); }, [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_profilesF::RzShapeButton1Click()
{
    // A profile left pending by an earlier "new" or edit is dropped, not posted by the filter
    // switch below. The new row must stay the editor's current row through its saves, whatever
    // filter the dataset had. Read before the page shows: should another program hold the file,
    // nothing is shown half done.
    DM->Profilesx->cancel();
    DM->Profilesx->setFiltered(false);
    DM->Profilesx->insert();
    DM->Profilesx->setValue(QStringLiteral("currency"), QStringLiteral("Dinars algériens"));
    ShowPageIn(C_profilesF, parametreF->AdvTabSheet1, QStringLiteral("Profiles/Nouveau Profile"));
    C_profilesF->setMode(EditPage::Mode::Insert);
    C_profilesF->DBEditEh1->setStyleSheet(QString());
    C_profilesF->DBEditEh1->setFocus();
    C_profilesF->AdvGlassButton1->setChecked(true);
    C_profilesF->AdvGlassButton1Click();
}

void Tlist_profilesF::DBGridEh1Columns0CellButtons1Click()
{
    db::Query *clicked = DM->profiles;
    if (clicked->isEmpty())
        return;
    const QString id = clicked->text(QStringLiteral("id"));
    // As for "new": an abandoned change of another profile goes, it is not stored now.
    DM->Profilesx->cancel();
    DM->Profilesx->setFiltered(false);
    DM->Profilesx->setFilter(QStringLiteral("id=") + db::quoted(id));
    DM->Profilesx->setFiltered(true);
    if (DM->Profilesx->isEmpty())
        return;
    ShowPageIn(C_profilesF, parametreF->AdvTabSheet1,
               QStringLiteral("Profiles/") + DM->Profilesx->text(QStringLiteral("name")) + QStringLiteral("/ Modifier"));
    C_profilesF->setMode(EditPage::Mode::Edit);
    C_profilesF->DBEditEh1->setStyleSheet(QString());
    DM->Profilesx->edit();
    // Shows the profile's kind only: opening it must not change its tax boxes.
    const QVariant type = DM->Profilesx->value(QStringLiteral("type"));
    C_profilesF->showKind(type.isNull() || !type.isValid() ? -1 : type.toInt());
}

void Tlist_profilesF::DBGridEh1Columns0CellButtons2Click()
{
    db::Query *clicked = DM->profiles;
    if (clicked->isEmpty())
        return;
    const QString id = clicked->text(QStringLiteral("id"));
    // A profile's documents are shown by its id alone: deleted under them, they would vanish
    // from every list.
    if (refuseWhileReferenced(id,
                              rules::documentCountSql(QStringLiteral("profileId")),
                              QStringLiteral("Ce profil ne peut pas être supprimé : %1 document(s) (factures, devis, "
                                             "bons de livraison, bons de commande, dépenses) lui sont rattachés.")))
        return;
    if (!ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        return;

    // The profile goes with, when it was the active one, the mark of the first profile left in
    // its place: one change, so that no moment leaves the installation without an active profile.
    QString successor;
    db::Query *profiles = DM->Profilesx;
    profiles->cancel();
    profiles->setFiltered(false);
    StoreAsOneChange({profiles}, [&] {
        if (profiles->locate(QStringLiteral("id"), id))
            profiles->remove();
        profiles->refresh();
        if (!profiles->isEmpty() && id == MenuF->activeProfileId()) {
            profiles->first();
            successor = profiles->text(QStringLiteral("id"));
            StoreActiveProfile(successor);
        }
    });
    DM->profiles->refresh();

    if (profiles->isEmpty()) {
        MenuF->setActiveProfile(QString());
        ui::Dialogs::inform(QStringLiteral("Salam ,  Merci de bien vouloir créer votre profil  ! "));
        ShowPageIn(this, parametreF->AdvTabSheet1, QStringLiteral("Profiles/"));
        parametreF->AdvPageControl1->setCurrentWidget(parametreF->AdvTabSheet1);
        ShowPage(parametreF, QString());
        MenuF->setNoProfileLock(true);
        return;
    }
    // Profiles are left: the installation keeps an active one.
    if (!successor.isEmpty())
        FollowActiveProfile(successor);
    else
        profiles->locate(QStringLiteral("id"), MenuF->activeProfileId());
}
