#include "paiment_factU.h"

Tpaiment_factF::Tpaiment_factF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("paiment_factF"));
    setWindowTitle(QStringLiteral("Paiement"));
}
