#include "list_chek_clientU.h"

Tlist_chek_clientF::Tlist_chek_clientF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("list_chek_clientF"));
    setWindowTitle(QStringLiteral("Colonnes"));
}
