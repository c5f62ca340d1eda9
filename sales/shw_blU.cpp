#include "shw_blU.h"

Tshw_blF::Tshw_blF(QWidget *parent)
    : PageWindow(QStringLiteral("shw_blF"), Title::UpperX, parent)
{
}
