#include "list_avoirU.h"

Tlist_avoirF::Tlist_avoirF(QWidget *parent)
    : PageWindow(QStringLiteral("list_avoirF"), Title::UpperX, parent)
{
}
