#include "C_utilisateurU.h"

TC_utilisateurF::TC_utilisateurF(QWidget *parent)
    : PageWindow(QStringLiteral("C_utilisateurF"), Title::LowerX, parent)
{
}
