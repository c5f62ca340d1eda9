#include "list_profilesU.h"

Tlist_profilesF::Tlist_profilesF(QWidget *parent)
    : PageWindow(QStringLiteral("list_profilesF"), Title::UpperX, parent)
{
}
