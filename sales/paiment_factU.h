#pragma once

#include "PaymentDialog.h"

// The client payment dialog, opened by "Ajouter un paiement" of the invoice view on the invoice
// it shows (openFor(invoiceId)): its "Enregistrer" is RecordInvoicePayment, the one payment
// routine with the client book (paiment_fact tied by id_fact; "PART PAYÉE" while something is
// left to pay, "Payé" with dueDate once nothing is).
class Tpaiment_factF : public PaymentDialog
{
    Q_OBJECT
public:
    explicit Tpaiment_factF(QWidget *parent = nullptr);

protected:
    void paymentRecorded() override;
};

// The buttons of the invoice view's payments grid.

// The payment receipt of the invoice `invoiceId` in a preview window of its own: every payment
// of the invoice with their sum, its total and what it still owes. An invoice without a payment
// (or whose client or profile is gone) gets "Livraison Incomplète !!!" and no window; false then.
bool PrintPaymentReceipt(qint64 invoiceId);

// Deletes the instalment `paymentId` once the user confirms ("voulez-vous vraiment supprimer",
// "confirmation"): its amount goes back to the invoice, whose state becomes what its amounts now
// say ("Non payé", "PART PAYÉE" or "Payé"; dueDate cleared when no longer paid; a credit note
// stays "Annulée"). True when it was deleted; false for no payment (0) or a No.
bool DeleteInvoicePayment(qint64 paymentId);
