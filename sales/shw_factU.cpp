#include "shw_factU.h"

Tshw_factF::Tshw_factF(QWidget *parent)
    : PageWindow(QStringLiteral("shw_factF"), Title::UpperX, parent)
{
}
