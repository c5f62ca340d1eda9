#include "List_devisU.h"

TList_devisF::TList_devisF(QWidget *parent)
    : PageWindow(QStringLiteral("List_devisF"), Title::UpperX, parent)
{
}
