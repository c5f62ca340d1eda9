#include "shw_comU.h"

#include "../shell/PageHost.h"

Tshw_comF::Tshw_comF(QWidget *parent)
    : PageWindow(QStringLiteral("shw_comF"), Title::UpperX, parent)
{
}

void Tshw_comF::showOrder(qint64 id)
{
    m_orderId = id;
    ShowPage(this, QStringLiteral("Commandes/"));
}
