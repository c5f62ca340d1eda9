#include "Show_clU.h"

#include "../shell/AllWindows.h"
#include "../shell/dmU.h"

#include <ui/Application.h>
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
    : PageWindow(QStringLiteral("Show_clF"), Title::LowerX, parent)
{
    AdvSmoothButton1 = cards::backButton("AdvSmoothButton1", this);
    titleBar()->insertWidget(0, AdvSmoothButton1);

    // Head: the name with its badge, the address under it.
    auto *head = new QWidget(this);
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(4, 2, 4, 6);
    headColumn->setSpacing(2);
    AdvBadgeLabel1 = new BadgeLabel(head);
    AdvBadgeLabel1->setObjectName(QStringLiteral("AdvBadgeLabel1"));
    DBTextAddress = new ui::DBText(head);
    DBTextAddress->setObjectName(QStringLiteral("DBTextAddress"));
    DBTextAddress->setStyleSheet(QStringLiteral("color: #5b6b7b; font-size: 13px;"));
    DBTextAddress->bind(DM->DataSourceSuppliers, QStringLiteral("address"));
    headColumn->addWidget(AdvBadgeLabel1);
    headColumn->addWidget(DBTextAddress);
    body()->addWidget(head);

    // The totals and the number of purchase orders, over every profile.
    auto *totals = new QHBoxLayout;
    totals->setSpacing(10);
    TotalFacture = new AmountTile(QStringLiteral("Total facturé"), QStringLiteral("#2d5c8a"), this);
    TotalFacture->setObjectName(QStringLiteral("TotalFacture"));
    TotalFacture->bind(DM->FR, QStringLiteral("G"));
    TotalPaye = new AmountTile(QStringLiteral("Total payé"), QStringLiteral("#2d7d46"), this);
    TotalPaye->setObjectName(QStringLiteral("TotalPaye"));
    TotalPaye->bind(DM->FR, QStringLiteral("GG"));
    TotalCreance = new AmountTile(QStringLiteral("Total en créance"), QStringLiteral("#c0392b"), this);
    TotalCreance->setObjectName(QStringLiteral("TotalCreance"));
    TotalCreance->bind(DM->FR, QStringLiteral("GGG"));
    NBR = new AmountTile(QStringLiteral("NBR"), QStringLiteral("#6c5b9a"), this);
    NBR->setObjectName(QStringLiteral("NBR"));
    NBR->setToolTip(QStringLiteral("Nombre de bons de commandes, tous profils"));
    NBR->bind(DM->nbr, QStringLiteral("C"), true);
    for (AmountTile *tile : {TotalFacture, TotalPaye, TotalCreance, NBR})
        totals->addWidget(tile, 1);
    body()->addLayout(totals);
    body()->addSpacing(4);

    // The identity, in two columns.
    auto *info = new QGroupBox(QStringLiteral("Informations"), this);
    auto *columns = new QHBoxLayout(info);
    columns->setContentsMargins(14, 16, 14, 10);
    columns->setSpacing(28);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    for (QFormLayout *form : {left, right}) {
        form->setHorizontalSpacing(10);
        form->setVerticalSpacing(6);
        form->setLabelAlignment(Qt::AlignLeft);
    }
    ui::DataSource *source = DM->DataSourceSuppliers;
    cards::addInfoRow(left, QStringLiteral("Code fournisseur:"), source, QStringLiteral("code"), info);
    cards::addInfoRow(left, QStringLiteral("Modifié par:"), source, QStringLiteral("updatedByUser"), info);
    cards::addInfoRow(left, QStringLiteral("Modifié le:"), source, QStringLiteral("updatedAt"), info);
    cards::addInfoRow(right, QStringLiteral("Téléphone:"), source, QStringLiteral("phone"), info);
    cards::addInfoRow(right, QStringLiteral("E-mail:"), source, QStringLiteral("email"), info);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    body()->addWidget(info);

    // Bottom: the active profile's expenses and orders of the supplier.
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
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
    body()->addWidget(AdvPageControl1, 1);

    connect(AdvSmoothButton1, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { AdvSmoothButton1Click(); }); });
}

void TShow_clF::AdvSmoothButton1Click()
{
    DM->Expenses->setFiltered(false);
    DM->FR->setFiltered(false);
    DM->orders->setFiltered(false);
    close();
}
