#include "list_comU.h"

Tlist_comF::Tlist_comF(QWidget *parent)
    : PageWindow(QStringLiteral("list_comF"), Title::UpperX, parent)
{
}
