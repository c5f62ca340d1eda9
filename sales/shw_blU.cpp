#include "shw_blU.h"

#include "list_bon_livraisonU.h"

#include "Windows.h"
#include "dmU.h"

#include <db/Query.h>

namespace {

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("shw_blF");
    s.print.kind = &rules::kindInfo(rules::DocumentKind::DeliveryNote);
    s.print.previewTemplate = QStringLiteral("delivery-note-preview");
    s.print.printTemplate = QStringLiteral("delivery-note-print");
    s.print.joinSql = DM->imp_livraison->sql();
    s.mailKind = QStringLiteral("livraison");
    s.stateLabel = false;
    // The delivery-note list shows the states this view may have changed.
    s.afterBack = [] { list_bon_livraisonF->refreshDocumentSets(); };
    return s;
}

} // namespace

Tshw_blF::Tshw_blF(QWidget *parent)
    : InvoiceSourceView(setup(), parent)
{
}
