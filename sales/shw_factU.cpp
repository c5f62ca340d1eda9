#include "shw_factU.h"

#include "C_livraisonU.h"
#include "list_avoirU.h"
#include "list_bon_livraisonU.h"
#include "list_factU.h"
#include "paiment_factU.h"

#include "DocumentDuplicate.h"
#include "OneChange.h"
#include "PageHost.h"
#include "SalesWindows.h"
#include "dmU.h"

#include <db/Query.h>
#include <rules/DocumentCopies.h>
#include <rules/Money.h>
#include <rules/Payments.h>

#include <QAction>
#include <QDialog>

DocumentPrintSpec invoicePrintSpec(const TDM &dm)
{
    return printSpecOf(rules::kindInfo(rules::DocumentKind::Invoice), dm.imp_facture->sql());
}

void ShowInvoiceView(qint64 invoiceId, InvoiceViewOpener opener)
{
    if (invoiceId == 0)
        return;
    shw_factF->setReturnHome(opener == InvoiceViewOpener::Notice);
    shw_factF->showDocument(invoiceId);
}

namespace {

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("shw_factF");
    s.print = invoicePrintSpec(*DM);
    s.paymentButtons = {{QStringLiteral("receipt"), QStringLiteral("Reçu de paiement")},
                        {QStringLiteral("delete"), QStringLiteral("Supprimer le paiement")}};
    return s;
}

} // namespace

Tshw_factF::Tshw_factF(QWidget *parent)
    : DocumentViewPage(setup(), parent)
{
    Ajouterunpaiment1 = addMenuEntry("Ajouterunpaiment1", QStringLiteral("Ajouter un paiement"),
                                     [this] { Ajouterunpaiment1Click(); });
    Consulterladpense1 = addMenuEntry("Consulterladpense1", QStringLiteral("Génerer le bon de livraison"),
                                      [this] { Consulterladpense1Click(); });
    addMenuSeparator();
    Duplique1 = addMenuEntry("Duplique1", QStringLiteral("Dupliquer"), [this] { Duplique1Click(); });
    addMenuSeparator();
    AnnulercetteFacture1 = addMenuEntry("AnnulercetteFacture1", QStringLiteral("Annuler cette Facture"),
                                        [this] { AnnulercetteFacture1Click(); });
}

void Tshw_factF::updateMenu()
{
    // Payment, delivery note and cancellation while the invoice has an amount and something is
    // left to pay, as stored, and is not cancelled; duplication always.
    const bool open = documentId() != 0 && !rules::Cents::fromStored(value(QStringLiteral("amountHT"))).isZero()
                      && !rules::Cents::fromStored(value(QStringLiteral("m_reste"))).isZero()
                      && text(QStringLiteral("etat")) != rules::cancelledState();
    for (QAction *entry : {Ajouterunpaiment1, Consulterladpense1, AnnulercetteFacture1})
        entry->setVisible(open);
    Duplique1->setVisible(true);
}

void Tshw_factF::paymentButton(int button, qint64 paymentId)
{
    if (button == 0)
        DBGridEh1Columns0CellButtons0Click(paymentId);
    else if (button == 1)
        DBGridEh1Columns0CellButtons1Click(paymentId);
}

void Tshw_factF::Ajouterunpaiment1Click()
{
    // The payment dialog on the invoice shown; after a payment its state, colour and grid follow.
    if (paiment_factF->openFor(documentId()) == QDialog::Accepted)
        refresh();
}

void Tshw_factF::DBGridEh1Columns0CellButtons0Click(qint64)
{
    // The receipt lists every payment of the invoice, whichever row was clicked.
    PrintPaymentReceipt(documentId());
}

void Tshw_factF::DBGridEh1Columns0CellButtons1Click(qint64 paymentId)
{
    if (DeleteInvoicePayment(paymentId))
        refresh();
}

void Tshw_factF::Duplique1Click()
{
    duplicateDocument();
}

void Tshw_factF::Consulterladpense1Click()
{
    // GenerateDeliveryNote: a new delivery note of the active profile with the invoice's lines,
    // opened in its editor, its header stored again by the editor's own step.
    StoreAndEdit(rules::kindInfo(rules::DocumentKind::DeliveryNote), [this] {
        const rules::DocumentCopy note = rules::GenerateDeliveryNote(DM->FDConnection1, documentId(), ActiveProfileId());
        C_livraisonF->openExisting(note.id);
        C_livraisonF->storeHeaderAgain();
    });
    list_bon_livraisonF->refreshDocumentSets();
}

void Tshw_factF::AnnulercetteFacture1Click()
{
    // CancelInvoice: the invoice shown becomes a credit note; nothing else about it changes.
    DM->FDConnection1.execute(QStringLiteral("update Invoices set etat = :etat where id = :id"),
                              {{QStringLiteral("etat"), rules::cancelledState()}, {QStringLiteral("id"), documentId()}});
    refresh();
    list_factF->refreshDocumentSets();
    if (DM->avoir_fact->isActive())
        DM->avoir_fact->refresh();
    ShowPage(list_avoirF, rules::creditNoteInfo().listCaption);
}
