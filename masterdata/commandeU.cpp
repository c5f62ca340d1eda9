/*
 * Configures the generic document editor as the purchase-order editor: the orders and their lines,
 * a supplier with four identity rows, four line columns, and the view the save ends on. The
 * supplier buttons and the saved-order view go through the globals C_fournisseurF and shw_comF.
 * These are read only when the lambdas run, not while the setup is built.
 */
#include "commandeU.h"

#include "c_fournisseurU.h"
#include "shw_comU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

namespace {

QList<ui::DBGrid::Column> orderLineColumns()
{
    ui::DBGrid::Column designation;
    designation.field = QStringLiteral("produit");
    designation.title = QStringLiteral("Nom de Produit");
    designation.width = 360;
    // Quantity is a number column but left-aligned, unlike the price column, which keeps number's
    // own alignment.
    ui::DBGrid::Column quantity = ui::DBGrid::Column::number(QStringLiteral("qte_com"), QStringLiteral("Qte"), 90);
    quantity.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    ui::DBGrid::Column total = ui::DBGrid::Column::number(QStringLiteral("total"), QStringLiteral("Total"), 140);
    // Total is shown only; the user types the designation, quantity and price.
    total.readOnly = true;
    return {designation, quantity, ui::DBGrid::Column::number(QStringLiteral("prix"), QStringLiteral("prix"), 120), total};
}

DocumentEditPage::Setup setup()
{
    DocumentEditPage::Setup s;
    s.windowName = QStringLiteral("C_bcF");
    s.kind = &rules::kindInfo(rules::DocumentKind::PurchaseOrder);
    s.list = DM->DataSourceorders;
    s.lines = DM->DataSourceR_orders;
    s.party = DM->DataSourceSuppliers;
    s.partyCaption = QStringLiteral("Fournisseur");
    // The supplier's identity as the order prints it.
    s.partySummary = {{"Label1", "DBText1", QStringLiteral("Code :"), QStringLiteral("code")},
                      {"Label4", "DBText2", QStringLiteral("RC :"), QStringLiteral("rc")},
                      {"Label6", "DBText3", QStringLiteral("NIF :"), QStringLiteral("nif")},
                      {"Label8", "DBText4", QStringLiteral("NIS :"), QStringLiteral("nis")}};
    // The same two openers the supplier list uses, so both callers reach the edit page by the same
    // steps.
    s.newParty = [] { C_fournisseurF->NewSupplier(); };
    s.editParty = [] { C_fournisseurF->EditSupplier(); };
    s.lineColumns = orderLineColumns();
    s.createDateCaption = QStringLiteral("Date Commande");
    // These queries go back to unfiltered when the editor is left: the orders and their lines,
    // plus the expense, payment and invoice queries.
    s.unfilteredOnBack = {DM->orders, DM->R_orders, DM->Expenses, DM->Paiment, DM->paiment_fact, DM->sumx, DM->Invoices};
    // Receives the saved order's id and opens it in the order view.
    s.showSaved = [](qint64 id) { shw_comF->showOrder(id); };
    return s;
}

} // namespace

TC_bcF::TC_bcF(QWidget *parent)
    : DocumentEditPage(setup(), parent)
{
}
