/*
 * Sets up the delivery-note view as an invoice-source view that prints with the delivery-note kind
 * over the SQL of imp_livraison, without a state label.
 */
#include "shw_blU.h"


#include "dmU.h"

#include <db/Query.h>

namespace {

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("shw_blF");
    s.print = printSpecOf(rules::kindInfo(rules::DocumentKind::DeliveryNote), DM->imp_livraison->sql());
    s.stateLabel = false;
    return s;
}

} // namespace

Tshw_blF::Tshw_blF(QWidget *parent)
    : InvoiceSourceView(setup(), parent)
{
}
