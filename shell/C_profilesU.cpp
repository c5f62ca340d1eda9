#include "C_profilesU.h"

TC_profilesF::TC_profilesF(QWidget *parent)
    : PageWindow(QStringLiteral("C_profilesF"), Title::UpperX, parent)
{
}
