#pragma once

#include "DocumentViewPage.h"

class TDM;

// Who opens the invoice view: the invoice list's show button, the invoice editor's save, the
// home page's unpaid-invoice notice (then "<" goes home), or "Consulter la Facture" of the
// estimate and delivery-note views.
enum class InvoiceViewOpener { List, Editor, Notice, Consult };

// Shows the invoice `invoiceId` in the invoice view: everything that opens an invoice ends here.
void ShowInvoiceView(qint64 invoiceId, InvoiceViewOpener opener);

// How an invoice prints: the invoice templates over the data module's invoice report join,
// with the summary band rules.
DocumentPrintSpec invoicePrintSpec(const TDM &dm);

// The invoice view: one invoice as it prints, its state in its colour, its payments, and the
// actions its state allows (a payment, a delivery note, a duplicate, the cancellation into a
// credit note).
class Tshw_factF : public DocumentViewPage
{
    Q_OBJECT
public:
    explicit Tshw_factF(QWidget *parent = nullptr);

    QAction *Ajouterunpaiment1;    // "Ajouter un paiement"
    QAction *Consulterladpense1;   // "Génerer le bon de livraison"
    QAction *Duplique1;            // "Dupliquer"
    QAction *AnnulercetteFacture1; // "Annuler cette Facture"

public slots:
    void Ajouterunpaiment1Click();
    void Consulterladpense1Click();    // GenerateDeliveryNote
    void Duplique1Click();
    void AnnulercetteFacture1Click();  // CancelInvoice
    void DBGridEh1Columns0CellButtons0Click(qint64 paymentId); // the payment receipt
    void DBGridEh1Columns0CellButtons1Click(qint64 paymentId); // delete an instalment

protected:
    void updateMenu() override;
    void paymentButton(int button, qint64 paymentId) override;
};
