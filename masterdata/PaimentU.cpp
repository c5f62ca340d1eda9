#include "PaimentU.h"

TPaimentF::TPaimentF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("PaimentF"));
    setWindowTitle(QStringLiteral("Paiement"));
}
