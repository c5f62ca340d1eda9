/*
 * Configures PartyListPage as the supplier list: the Suppliers source and column set, the supplier
 * card and edit page, and the VAT value and refusal text it uses.
 */
#include "list_fourniseurU.h"

#include "Show_clU.h"
#include "c_fournisseurU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

namespace {

PartyListPage::Party suppliers()
{
    PartyListPage::Party p;
    p.windowName = QStringLiteral("list_fourniseurF");
    p.source = DM->DataSourceSuppliers;
    p.columnSetKey = QStringLiteral("Suppliers");
    p.newCaption = QStringLiteral("Nouveau fournisseur");
    p.cardCaption = QStringLiteral("Fournisseurs");
    // The card's badge reads "Assujetti" only when the supplier's tva equals "19", the value the
    // supplier edit page stores when its box is ticked.
    p.vatSubject = QStringLiteral("19");
    // Purchase orders and expenses.
    p.partyLink = QStringLiteral("supplierId");
    p.partyTable = QStringLiteral("Suppliers");
    p.refusal = QStringLiteral("Ce fournisseur ne peut pas être supprimé : %1 document(s) (bons de "
                               "commande, dépenses) lui sont rattachés.");
    // The card is fetched through the global Show_clF only when a row's card button is clicked.
    p.card = [] { return Show_clF; };
    p.openNew = [] { C_fournisseurF->NewSupplier(); };
    p.openEdit = [] { C_fournisseurF->EditSupplier(); };
    return p;
}

} // namespace

Tlist_fourniseurF::Tlist_fourniseurF(QWidget *parent)
    : PartyListPage(suppliers(), parent)
{
}
