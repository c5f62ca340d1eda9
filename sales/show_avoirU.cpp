/*
 * Sets up the credit-note view: it prints with the credit-note kind over the SQL of imp_facture
 * and has no actions menu.
 */
#include "show_avoirU.h"


#include "dmU.h"

namespace {

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("show_avoirF");
    s.print = printSpecOf(rules::creditNoteInfo(), DM->imp_facture->sql());
    s.actionsMenu = false;
    return s;
}

} // namespace

Tshow_avoirF::Tshow_avoirF(QWidget *parent)
    : DocumentViewPage(setup(), parent)
{
}
