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
    s.print = printSpecOf(rules::kindInfo(rules::DocumentKind::DeliveryNote), DM->imp_livraison->sql());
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
