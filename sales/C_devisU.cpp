#include "C_devisU.h"

TC_devisF::TC_devisF(QWidget *parent)
    : PageWindow(QStringLiteral("C_devisF"), Title::UpperX, parent)
{
}
