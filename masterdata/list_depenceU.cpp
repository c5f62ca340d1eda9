#include "list_depenceU.h"

Tlist_depenceF::Tlist_depenceF(QWidget *parent)
    : PageWindow(QStringLiteral("list_depenceF"), Title::UpperX, parent)
{
}
