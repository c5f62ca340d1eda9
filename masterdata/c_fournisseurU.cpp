/*
 * Configures the shared PartyEditPage for the Suppliers table and forwards the two opener calls to
 * it.
 */
#include "c_fournisseurU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

namespace {

PartyEditPage::Party supplier()
{
    PartyEditPage::Party p;
    p.windowName = QStringLiteral("C_fournisseurF");
    p.source = DM->DataSourceSuppliers;
    p.table = QStringLiteral("Suppliers");
    p.captionRoot = QStringLiteral("Fournisseur");
    p.newCaption = QStringLiteral("Nouveau Fournisseur");
    p.identityTitle = QStringLiteral("Ajouter un fournisseur");
    p.contactTitle = QStringLiteral("Informations de contact");
    p.nameEditName = "DBEditEh1";
    // Written to tva when the VAT box is ticked; the supplier list hands the card the same "19"
    // for its badge.
    p.vatChecked = QStringLiteral("19");
    return p;
}

} // namespace

// The base is built first, so the edit named DBEditEh1 in supplier() already exists when
// nameEdit() hands it to the member.
TC_fournisseurF::TC_fournisseurF(QWidget *parent)
    : PartyEditPage(supplier(), parent), DBEditEh1(nameEdit())
{
}

void TC_fournisseurF::NewSupplier()
{
    // openNew gets the SQL for the table's largest id.
    openNew(largestIdSql());
}

void TC_fournisseurF::EditSupplier()
{
    openEdit();
}
