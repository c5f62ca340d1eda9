#include "C_livraisonU.h"

TC_livraisonF::TC_livraisonF(QWidget *parent)
    : PageWindow(QStringLiteral("C_livraisonF"), Title::UpperX, parent)
{
}
