#include "list_texesU.h"

Tlist_texesF::Tlist_texesF(QWidget *parent)
    : PageWindow(QStringLiteral("list_texesF"), Title::UpperX, parent)
{
}
