#include "show_avoirU.h"

Tshow_avoirF::Tshow_avoirF(QWidget *parent)
    : PageWindow(QStringLiteral("show_avoirF"), Title::UpperX, parent)
{
}
