#include "list_clientU.h"

Tlist_clientF::Tlist_clientF(QWidget *parent)
    : PageWindow(QStringLiteral("list_clientF"), Title::UpperX, parent)
{
}
