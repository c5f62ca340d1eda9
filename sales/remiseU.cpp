#include "remiseU.h"

TremiseF::TremiseF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("remiseF"));
    setWindowTitle(QStringLiteral("Montant"));
}
