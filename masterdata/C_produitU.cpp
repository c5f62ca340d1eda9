#include "C_produitU.h"

TC_produitF::TC_produitF(QWidget *parent)
    : PageWindow(QStringLiteral("C_produitF"), Title::LowerX, parent)
{
}
