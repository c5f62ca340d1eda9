#include "shw_depU.h"

Tshw_depf::Tshw_depf(QWidget *parent)
    : PageWindow(QStringLiteral("shw_depf"), Title::UpperX, parent)
{
}
