#include "Show_clU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TShow_clF::TShow_clF(QWidget *parent)
    : CardPage(QStringLiteral("Show_clF"), "AdvSmoothButton1", DM->DataSourceSuppliers, DM->FR, parent)
{
    AdvSmoothButton1 = backButton();

    // With the totals, the number of purchase orders over every profile.
    NBR = new AmountTile(QStringLiteral("NBR"), QStringLiteral("#6c5b9a"), this);
    NBR->setObjectName(QStringLiteral("NBR"));
    NBR->setToolTip(QStringLiteral("Nombre de bons de commandes, tous profils"));
    NBR->bind(DM->nbr, QStringLiteral("C"), true);
    totalsRow()->addWidget(NBR, 1);

    addInfoRow(leftColumn(), QStringLiteral("Code fournisseur:"), QStringLiteral("code"));
    addInfoRow(leftColumn(), QStringLiteral("Modifié par:"), QStringLiteral("updatedByUser"));
    addInfoRow(leftColumn(), QStringLiteral("Modifié le:"), QStringLiteral("updatedAt"));
    addInfoRow(rightColumn(), QStringLiteral("Téléphone:"), QStringLiteral("phone"));
    addInfoRow(rightColumn(), QStringLiteral("E-mail:"), QStringLiteral("email"));
    setColumnStretch(1, 1);

    DBGridEh1 = cards::documentGrid(
        "DBGridEh1", DM->DataSourceExpenses,
        {QStringLiteral("reference"), QStringLiteral("amount"), QStringLiteral("stamp"), QStringLiteral("createDate"),
         QStringLiteral("expenseType"), QStringLiteral("amountHT"), QStringLiteral("total_tva"), QStringLiteral("m_verse"),
         QStringLiteral("m_reste")},
        AdvPageControl1);
    DBGridEh2 = cards::documentGrid("DBGridEh2", DM->DataSourceorders,
                                    {QStringLiteral("reference"), QStringLiteral("createDate")}, AdvPageControl1);
    AdvPageControl1->addTab(DBGridEh1, QStringLiteral("Dépenses") + QString(20, QLatin1Char(' ')));
    AdvPageControl1->addTab(DBGridEh2, QStringLiteral("Bons de commandes") + QString(11, QLatin1Char(' ')));

    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
}

void TShow_clF::AdvSmoothButton1Click()
{
    leave({DM->Expenses, DM->FR, DM->orders});
}
