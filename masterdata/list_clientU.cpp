/*
 * Configures PartyListPage as the client list: the Clients source and column set, the client card
 * and edit page, and the VAT value and refusal text it uses.
 */
#include "list_clientU.h"

#include "C_clientU.h"
#include "show_frU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

namespace {

PartyListPage::Party clients()
{
    PartyListPage::Party p;
    p.windowName = QStringLiteral("list_clientF");
    p.source = DM->DataSourceClients;
    p.columnSetKey = QStringLiteral("clients");
    p.newCaption = QStringLiteral("Nouveau client");
    p.cardCaption = QStringLiteral("Clients");
    // The card's badge reads "Assujetti" only when the client's tva equals "1"; the supplier list
    // passes "19" instead.
    p.vatSubject = QStringLiteral("1");
    // Invoices (credit notes included), estimates and delivery notes.
    p.partyLink = QStringLiteral("clientId");
    p.partyTable = QStringLiteral("clients");
    // %1 is replaced by the number of documents that name the client.
    p.refusal = QStringLiteral("Ce client ne peut pas être supprimé : %1 document(s) (factures, devis, "
                               "bons de livraison) lui sont rattachés.");
    p.card = [] { return show_frF; };
    p.openNew = [] { C_clientF->NewClient(); };
    p.openEdit = [] { C_clientF->EditClient(); };
    return p;
}

} // namespace

Tlist_clientF::Tlist_clientF(QWidget *parent)
    : PartyListPage(clients(), parent)
{
}
