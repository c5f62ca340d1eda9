#include "C_depU.h"

TC_depF::TC_depF(QWidget *parent)
    : PageWindow(QStringLiteral("C_depF"), Title::UpperX, parent)
{
}
