/*
 * Sets up the estimate view as an invoice-source view that prints with the estimate kind over the
 * SQL of imp_devis, without a state label.
 */
#include "shw_devisU.h"


#include "dmU.h"

#include <db/Query.h>

namespace {

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("shw_devisF");
    s.print = printSpecOf(rules::kindInfo(rules::DocumentKind::Estimate), DM->imp_devis->sql());
    s.stateLabel = false;
    return s;
}

} // namespace

Tshw_devisF::Tshw_devisF(QWidget *parent)
    : InvoiceSourceView(setup(), parent)
{
}
