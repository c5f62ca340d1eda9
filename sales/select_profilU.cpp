#include "select_profilU.h"

Tselect_profilF::Tselect_profilF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("select_profilF"));
    setWindowTitle(QStringLiteral("Dupliquer"));
}
