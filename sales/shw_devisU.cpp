#include "shw_devisU.h"

#include "List_devisU.h"

#include "Windows.h"
#include "dmU.h"

#include <db/Query.h>

namespace {

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("shw_devisF");
    s.print = printSpecOf(rules::kindInfo(rules::DocumentKind::Estimate), DM->imp_devis->sql());
    s.stateLabel = false;
    // The estimate list shows the states this view may have changed.
    s.afterBack = [] { List_devisF->refreshDocumentSets(); };
    return s;
}

} // namespace

Tshw_devisF::Tshw_devisF(QWidget *parent)
    : InvoiceSourceView(setup(), parent)
{
}
