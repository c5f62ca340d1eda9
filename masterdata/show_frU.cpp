#include "show_frU.h"

Tshow_frF::Tshow_frF(QWidget *parent)
    : PageWindow(QStringLiteral("show_frF"), Title::LowerX, parent)
{
}
