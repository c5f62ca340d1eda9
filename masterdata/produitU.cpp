#include "produitU.h"

TproduitF::TproduitF(QWidget *parent)
    : PageWindow(QStringLiteral("produitF"), Title::UpperX, parent)
{
}
