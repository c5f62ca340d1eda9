#pragma once

#include "DocumentViewPage.h"

class QAction;

// The view of a document that becomes an invoice: an estimate or a delivery note. Its menu holds
// "Convertir en Facture" while the document is "Normal", "Consulter la Facture" once it is
// converted, and "Dupliquer". Tshw_devisF and Tshw_blF are this view with their templates and
// mail kind.
class InvoiceSourceView : public DocumentViewPage
{
    Q_OBJECT
public:
    QAction *Ajouterunpaiment1;  // "Convertir en Facture"
    QAction *Consulterladpense1; // "Consulter la Facture"
    QAction *Duplique1;          // "Dupliquer"

    // The invoice made from the shown document: the newest invoice naming it, 0 for none.
    qint64 invoiceMadeFromIt() const;

public slots:
    void Ajouterunpaiment1Click();  // ConvertToInvoice
    void Consulterladpense1Click(); // the invoice made from the document
    void Duplique1Click();          // the duplicate dialog

protected:
    InvoiceSourceView(const Setup &setup, QWidget *parent);
    void updateMenu() override;
};
