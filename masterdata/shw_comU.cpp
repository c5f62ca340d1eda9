#include "shw_comU.h"

Tshw_comF::Tshw_comF(QWidget *parent)
    : PageWindow(QStringLiteral("shw_comF"), Title::UpperX, parent)
{
}
