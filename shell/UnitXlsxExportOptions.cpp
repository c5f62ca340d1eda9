/*
 * Builds an empty dialog whose only settings are its object name and title.
 */
#include "UnitXlsxExportOptions.h"

TFormXlsxExportOptions::TFormXlsxExportOptions(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormXlsxExportOptions"));
    setWindowTitle(QStringLiteral("Export Options"));
}
