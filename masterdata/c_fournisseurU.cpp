#include "c_fournisseurU.h"

TC_fournisseurF::TC_fournisseurF(QWidget *parent)
    : PageWindow(QStringLiteral("C_fournisseurF"), Title::LowerX, parent)
{
}
