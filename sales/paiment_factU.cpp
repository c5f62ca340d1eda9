#include "paiment_factU.h"

#include "list_factU.h"

#include "SalesWindows.h"
#include "dmU.h"

#include <db/Query.h>
#include <report/PreviewWindow.h>
#include <report/Report.h>
#include <rules/Payments.h>
#include <ui/Dialogs.h>

namespace {

PaymentDialog::Setup setup()
{
    PaymentDialog::Setup s;
    s.windowName = QStringLiteral("paiment_factF");
    s.title = QStringLiteral("Marquer la Facture comme payée");
    s.book = &rules::clientPayments();
    s.size = QSize(318, 471);
    return s;
}

// The lists, tiles and dashboard sets that show invoices and their payments read them again.
void refreshInvoiceSets()
{
    list_factF->refreshDocumentSets();
}

} // namespace

Tpaiment_factF::Tpaiment_factF(QWidget *parent)
    : PaymentDialog(setup(), parent)
{
}

void Tpaiment_factF::paymentRecorded()
{
    refreshInvoiceSets();
}

bool PrintPaymentReceipt(qint64 invoiceId)
{
    // The report join of the invoice with its payments, client and profile, read through a query
    // of its own: one row per payment, in the order they were made.
    db::Query payments(DM->FDConnection1, QStringLiteral("paiment_factF.receipt"));
    payments.setSql(QStringLiteral("SELECT * FROM invoices INNER JOIN paiment_fact ON invoices.id = paiment_fact.id_fact"
                                   " INNER JOIN clients ON invoices.clientId = clients.id"
                                   " INNER JOIN profiles ON invoices.profileId = profiles.id"
                                   " WHERE invoices.id = :id ORDER BY paiment_fact.id"));
    payments.setParam(QStringLiteral("id"), invoiceId);
    payments.open();
    if (payments.recordCount() == 0) {
        ui::Dialogs::inform(QStringLiteral("Livraison Incomplète !!!"));
        return false;
    }
    report::Report receipt = report::Report::load(QStringLiteral("payment-receipt"));
    receipt.setDataset(QStringLiteral("frxDBDataset3"), payments);
    report::PreviewWindow::showReport(receipt.prepare());
    return true;
}

bool DeleteInvoicePayment(qint64 paymentId)
{
    if (paymentId == 0)
        return false;
    if (!ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        return false;
    rules::deletePayment(DM->FDConnection1, rules::clientPayments(), paymentId);
    refreshInvoiceSets();
    return true;
}
