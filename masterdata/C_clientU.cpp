#include "C_clientU.h"

TC_clientF::TC_clientF(QWidget *parent)
    : PageWindow(QStringLiteral("C_clientF"), Title::LowerX, parent)
{
}
