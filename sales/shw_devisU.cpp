#include "shw_devisU.h"

Tshw_devisF::Tshw_devisF(QWidget *parent)
    : PageWindow(QStringLiteral("shw_devisF"), Title::UpperX, parent)
{
}
