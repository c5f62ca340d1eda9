/*
 * Builds the supplier card on top of CardPage. The base's three total tiles sum the supplier's
 * expenses over all profiles, and a fourth tile counts its purchase orders. Five identity rows
 * fill the two columns, and two tabs list the active profile's expenses and orders of the
 * supplier. Every query here is made through partyQuery, so CardPage::showParty rebinds and
 * reopens them all each time a supplier is shown; the constructor itself only builds and binds.
 */
#include "Show_clU.h"

#include "dmU.h"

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
    : CardPage(QStringLiteral("Show_clF"), "AdvSmoothButton1", DM->DataSourceSuppliers,
               QStringLiteral("SELECT sum(amount) as G, sum(m_verse) as GG, sum(m_reste) as GGG, supplierId"
                              " FROM expenses where supplierId = :id group by supplierId"),
               parent)
{
    // The back button the base placed in the title bar under the name passed above; clicking it
    // closes the card.
    AdvSmoothButton1 = backButton();

    // With the totals, the number of purchase orders over every profile.
    NBR = new AmountTile(QStringLiteral("NBR"), QStringLiteral("#6c5b9a"), this);
    NBR->setObjectName(QStringLiteral("NBR"));
    NBR->setToolTip(QStringLiteral("Nombre de bons de commandes, tous profils"));
    // No profile filter, and grouped per supplier, so a supplier without orders gives no row at
    // all.
    NBR->bind(partyQuery(QStringLiteral("nbr"),
                         QStringLiteral("SELECT COUNT(ID) as C, supplierId FROM orders where supplierId = :id"
                                        " group by supplierId")),
              QStringLiteral("C"), true);
    // Stretch 1, like the base's three tiles, so the four tiles share the row's width equally.
    totalsRow()->addWidget(NBR, 1);

    addInfoRow(leftColumn(), QStringLiteral("Code fournisseur:"), QStringLiteral("code"));
    addInfoRow(leftColumn(), QStringLiteral("Modifié par:"), QStringLiteral("updatedByUser"));
    addInfoRow(leftColumn(), QStringLiteral("Modifié le:"), QStringLiteral("updatedAt"));
    addInfoRow(rightColumn(), QStringLiteral("Téléphone:"), QStringLiteral("phone"));
    addInfoRow(rightColumn(), QStringLiteral("E-mail:"), QStringLiteral("email"));
    // Left and right identity columns share the spare width equally.
    setColumnStretch(1, 1);

    // The active profile's expenses and purchase orders of the supplier.
    DBGridEh1 = addDocumentsTab(
        "DBGridEh1", QStringLiteral("Dépenses") + QString(20, QLatin1Char(' ')),
        QStringLiteral("select * from Expenses where profileid like :c and supplierId = :id order by id"),
        {QStringLiteral("reference"), QStringLiteral("amount"), QStringLiteral("stamp"), QStringLiteral("createDate"),
         QStringLiteral("expenseType"), QStringLiteral("amountHT"), QStringLiteral("total_tva"), QStringLiteral("m_verse"),
         QStringLiteral("m_reste")});
    // Both tab queries name :c as well as :id, so showParty also binds the active profile to them.
    DBGridEh2 = addDocumentsTab("DBGridEh2", QStringLiteral("Bons de commandes") + QString(11, QLatin1Char(' ')),
                                QStringLiteral("select * from orders where profileid like :c and supplierId = :id order by id"),
                                {QStringLiteral("reference"), QStringLiteral("createDate")});

    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
}

void TShow_clF::AdvSmoothButton1Click()
{
    close();
}
