#include "sendU.h"

TsendF::TsendF(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("sendF"));
    setWindowTitle(QStringLiteral("Send"));
}
