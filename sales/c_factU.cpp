#include "c_factU.h"

Tc_factF::Tc_factF(QWidget *parent)
    : PageWindow(QStringLiteral("c_factF"), Title::UpperX, parent)
{
}
