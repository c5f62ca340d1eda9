/*
 * Sets up the client edit page as a PartyEditPage over the clients table, built from a fixed
 * description of its source, captions, name field, sector field and VAT value. The page exposes
 * the base page's name and sector edits under its own field names, and its openers forward to the
 * base page.
 */
#include "C_clientU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

namespace {

PartyEditPage::Party client()
{
    PartyEditPage::Party p;
    p.windowName = QStringLiteral("C_clientF");
    p.source = DM->DataSourceClients;
    p.table = QStringLiteral("clients");
    p.captionRoot = QStringLiteral("Clients");
    p.newCaption = QStringLiteral("Nouveau Client");
    p.identityTitle = QStringLiteral("Ajouter un Client");
    p.contactTitle = QStringLiteral("Information de Contact");
    p.nameEditName = "DBEditEH1";
    p.sector = true;
    p.vatChecked = QStringLiteral("1");
    return p;
}

} // namespace

TC_clientF::TC_clientF(QWidget *parent)
    : PartyEditPage(client(), parent), DBEditEH1(nameEdit()), DBEditEh8(sectorEdit())
{
}

void TC_clientF::NewClient(const QString &largestIdSql)
{
    openNew(largestIdSql);
}

void TC_clientF::EditClient()
{
    openEdit();
}
