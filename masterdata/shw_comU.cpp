#include "shw_comU.h"

#include "../shell/PageHost.h"
#include "../shell/dmU.h"

#include <db/Statement.h>
#include <rules/DocumentKinds.h>

Tshw_comF::Tshw_comF(QWidget *parent)
    : PageWindow(QStringLiteral("shw_comF"), Title::UpperX, parent)
{
}

void Tshw_comF::showOrder(qint64 id)
{
    m_orderId = id;
    db::Statement reference(DM->FDConnection1, QStringLiteral("SELECT reference FROM orders WHERE id = ?"));
    reference.bindTyped({id});
    ShowPage(this, rules::kindInfo(rules::DocumentKind::PurchaseOrder)
                       .viewCaptionFor(reference.step() ? reference.column(0).toString() : QString()));
}
