#include "UtilisateurU.h"

TUtilisateurF::TUtilisateurF(QWidget *parent)
    : PageWindow(QStringLiteral("UtilisateurF"), Title::UpperX, parent)
{
}
