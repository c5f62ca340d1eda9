#pragma once

// A program with two profiles and two suppliers, and what a user does on the purchasing pages:
// orders typed line by line, expenses typed in their page, payments in their dialog.

#include "SalesFixture.h"

#include <PaymentDialog.h>

namespace purchasing {

using sales::choose;
using sales::count;
using sales::currentGridRow;
using sales::typeInCell;

// Profile 1 "Alpha" is active.
inline const QString kSeed = QStringLiteral(
    "insert into profiles (id, name, selected, currency, address, rc, nif) values"
    " (1, 'Alpha', 'Oui', 'DZD', '12 rue Didouche Mourad, Alger', '16/00-1234567B21', '000116123456789'),"
    " (2, 'Beta', 'Non', 'DZD', 'Oran', '', '');"
    "insert into Suppliers (id, name, code, rc, nif, nis, ai, address, email, createdAt, updatedAt) values"
    " (1, 'Papeterie Benali', 'F001', 'RC-BEN', 'NIF-BEN', 'NIS-BEN', 'AI-BEN', 'Blida', 'benali@example.com',"
    " '2025-01-01', '2025-01-01'),"
    " (2, 'L''Étoile du Sud', 'F002', 'RC-ETO', 'NIF-ETO', 'NIS-ETO', '', 'Ghardaïa', NULL, '2025-01-01', '2025-01-01');");

// An order of profile `profile` with its header as stored by the editor.
inline QString orderRow(int id, int no, int profile, const QString &state, double amountHT = 0)
{
    return QStringLiteral("insert into orders (id, No, profileId, reference, supplierId, nom_fournisseur, createDate,"
                          " createdAt, updatedAt, amountHT, etat) values (%1, %2, %3, 'BDC%4/25', 1, 'Papeterie Benali',"
                          " '2025-03-07 09:30:00', '2025-03-07 09:30:00', '2025-03-07 09:30:00', %5, '%6');")
        .arg(id).arg(no).arg(profile).arg(no, 4, 10, QLatin1Char('0')).arg(amountHT).arg(state);
}

inline QString orderLine(int id, int order, const QString &product, double quantity, double price)
{
    return QStringLiteral("insert into R_orders (id, id_commande, date_commande, produit, qte_com, prix, total) values"
                          " (%1, %2, '2025-03-07 09:31:00', '%3', %4, %5, %6);")
        .arg(id).arg(order).arg(product).arg(quantity).arg(price).arg(quantity * price);
}

// An expense of profile 1 owing `amount` (VAT 0), linked to order `order` (0: none).
inline QString expenseRow(int id, int no, double amount, int order = 0, double paid = 0)
{
    const QString state = paid <= 0 ? QStringLiteral("Non payé") : paid < amount ? QStringLiteral("PART PAYÉE") : QStringLiteral("Payé");
    return QStringLiteral("insert into Expenses (id, No, reference, expenseType, supplierId, nom_fournisseur, amountHT, tva,"
                          " total_tva, amount, m_verse, m_reste, etat, createDate, dueDate, createdAt, updatedAt, profileId,"
                          " id_commande, J, M, A) values (%1, %2, 'DEP0%2', 'Achat', 1, 'Papeterie Benali', %3, 0, 0, %3, %4,"
                          " %5, '%6', '2025-03-07 10:00:00', '2025-03-07 10:00:00', '2025-03-07 10:00:00',"
                          " '2025-03-07 10:00:00', 1, %7, '7', '3', '2025');")
        .arg(id).arg(no).arg(amount).arg(paid).arg(amount - paid).arg(state)
        .arg(order == 0 ? QStringLiteral("NULL") : QString::number(order));
}

// What a tile of the expense view shows: its amount and, under it, the currency.
inline QString tileText(const AmountTile *tile)
{
    return tile->value()->text() + QLatin1Char(' ') + tile->currency()->text();
}

inline QVariant value(fixture::Program &program, const QString &table, qint64 id, const QString &column)
{
    return program.scalar(QStringLiteral("select %1 from %2 where id = %3").arg(column, table).arg(id));
}

inline Tlist_comF *openOrderList()
{
    QTest::mouseClick(MenuF->AdvSmoothButton6, Qt::LeftButton); // "Commande"
    return list_comF;
}

inline Tlist_depenceF *openExpenseList()
{
    QTest::mouseClick(MenuF->AdvSmoothButton5, Qt::LeftButton); // "Dépenses"
    return list_depenceF;
}

// "new" on the order list and the supplier chosen: the editor on a stored new order.
inline TC_bcF *newOrderFor(const QString &supplier)
{
    QTest::mouseClick(openOrderList()->newButtons.first(), Qt::LeftButton);
    choose(C_bcF->DBLookupComboboxEh1, supplier);
    return C_bcF;
}

// A line typed through "Ajouter un Article", each cell left with Enter.
inline void typeOrderLine(TC_bcF *editor, const QString &product, const QString &quantity, const QString &price)
{
    QTest::mouseClick(editor->add, Qt::LeftButton);
    const int row = currentGridRow(editor->DBGridEh1);
    typeInCell(editor->DBGridEh1, row, QStringLiteral("produit"), product);
    typeInCell(editor->DBGridEh1, row, QStringLiteral("qte_com"), quantity);
    typeInCell(editor->DBGridEh1, row, QStringLiteral("prix"), price);
}

// The payment dialog answers with `amount` and "Enregistrer" (and "Fermer" when still open).
inline void payWith(const QString &amount)
{
    PaymentDialog::setResponder([amount](PaymentDialog &dialog) {
        fixture::typeOver(dialog.DBEditEh1, amount);
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
}

} // namespace purchasing
