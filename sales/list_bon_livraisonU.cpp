#include "list_bon_livraisonU.h"

Tlist_bon_livraisonF::Tlist_bon_livraisonF(QWidget *parent)
    : PageWindow(QStringLiteral("list_bon_livraisonF"), Title::UpperX, parent)
{
}
