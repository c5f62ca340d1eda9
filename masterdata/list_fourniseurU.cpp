#include "list_fourniseurU.h"

Tlist_fourniseurF::Tlist_fourniseurF(QWidget *parent)
    : PageWindow(QStringLiteral("list_fourniseurF"), Title::UpperX, parent)
{
}
