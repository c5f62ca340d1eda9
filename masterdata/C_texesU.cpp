#include "C_texesU.h"

TC_texesF::TC_texesF(QWidget *parent)
    : PageWindow(QStringLiteral("C_texesF"), Title::LowerX, parent)
{
}
