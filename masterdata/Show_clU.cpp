#include "Show_clU.h"

TShow_clF::TShow_clF(QWidget *parent)
    : PageWindow(QStringLiteral("Show_clF"), Title::LowerX, parent)
{
}
