#include "commandeU.h"

TC_bcF::TC_bcF(QWidget *parent)
    : PageWindow(QStringLiteral("C_bcF"), Title::UpperX, parent)
{
}
