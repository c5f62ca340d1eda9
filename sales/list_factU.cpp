#include "list_factU.h"

Tlist_factF::Tlist_factF(QWidget *parent)
    : PageWindow(QStringLiteral("list_factF"), Title::UpperX, parent)
{
}
