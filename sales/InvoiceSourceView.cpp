#include "InvoiceSourceView.h"

#include "shw_factU.h"

#include "DocumentDuplicate.h"
#include "DocumentListPage.h"
#include "OneChange.h"
#include "PageDescriptors.h"
#include "PageHost.h"
#include "dmU.h"

#include <db/Statement.h>
#include <rules/DocumentCopies.h>
#include <ui/DataControls.h>

#include <QAction>

InvoiceSourceView::InvoiceSourceView(const Setup &setup, QWidget *parent)
    : DocumentViewPage(setup, parent)
{
    Ajouterunpaiment1 = addMenuEntry("Ajouterunpaiment1", QStringLiteral("Convertir en Facture"),
                                     [this] { Ajouterunpaiment1Click(); });
    Consulterladpense1 = addMenuEntry("Consulterladpense1", QStringLiteral("Consulter la Facture"),
                                      [this] { Consulterladpense1Click(); });
    addMenuSeparator();
    Duplique1 = addMenuEntry("Duplique1", QStringLiteral("Dupliquer"), [this] { Duplique1Click(); });
}

qint64 InvoiceSourceView::invoiceMadeFromIt() const
{
    if (documentId() == 0)
        return 0;
    // The link column of the invoices naming this kind (statementId, id_livraison). Two invoices
    // may name the same document (one converted, unlinked, converted again): the newest is the
    // one its "Converti" state speaks of.
    for (const rules::CopyLink &copy : rules::copyLinks(kind())) {
        if (copy.copyTable.compare(QLatin1String("Invoices"), Qt::CaseInsensitive) != 0)
            continue;
        db::Statement newest(DM->FDConnection1, QStringLiteral("SELECT max(id) FROM %1 WHERE %2 = ?")
                                                    .arg(copy.copyTable, copy.linkColumn));
        newest.bindTyped({documentId()});
        if (newest.step() && !newest.column(0).isNull())
            return newest.column(0).toLongLong();
    }
    return 0;
}

void InvoiceSourceView::updateMenu()
{
    // "Normal": it can be converted; otherwise ("Converti") its invoice can be consulted.
    const bool normal = text(QStringLiteral("etat")) == rules::normalState();
    Ajouterunpaiment1->setVisible(normal);
    Consulterladpense1->setVisible(!normal);
    Duplique1->setVisible(true);
}

void InvoiceSourceView::Ajouterunpaiment1Click()
{
    // ConvertToInvoice: a new invoice of the active profile with the document's client, amounts
    // and lines, naming the document, which becomes "Converti" (nothing when it is no longer
    // "Normal": a stale menu cannot convert twice).
    // The invoice editor on the new invoice, its header stored again by the editor's own step, in
    // the same change.
    const rules::DocumentKindInfo &invoices = rules::kindInfo(rules::DocumentKind::Invoice);
    std::optional<rules::DocumentCopy> invoice;
    StoreAndEdit(invoices, [&] {
        invoice = rules::ConvertToInvoice(DM->FDConnection1, kind().kind, documentId(), ActiveProfileId());
        if (invoice)
            OpenCopy(invoices, *invoice);
    });
    // The lists of invoices and of their sources read their rows again; this view its state.
    if (DocumentListPage *list = pageDescriptor(invoices).list())
        list->refreshDocumentSets();
    refresh();
}

void InvoiceSourceView::Consulterladpense1Click()
{
    // The invoice made from the document, shown by its own id: never every invoice that happens
    // to carry the document's id in its link.
    ShowInvoiceView(invoiceMadeFromIt(), InvoiceViewOpener::Consult);
}

void InvoiceSourceView::Duplique1Click()
{
    duplicateDocument();
}
