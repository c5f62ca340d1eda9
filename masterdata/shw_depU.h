#pragma once

#include "PageWindow.h"

class AmountTile;
class BadgeLabel;
class QAction;
class QMenu;
class QPushButton;
class QScrollArea;

namespace db {
class Query;
}

namespace ui {
class DataSource;
class DBGrid;
class DBText;
} // namespace ui

// The expense view: one expense, kept by its id, with its state in the badge, its payments and
// five tiles of its amounts; payments are added here (the supplier payment dialog) and the
// expense modified from here. The view reads its expense and payments through queries of its
// own, so no list is left filtered or moved by it.
class Tshw_depf : public PageWindow
{
    Q_OBJECT
public:
    explicit Tshw_depf(QWidget *parent = nullptr);

    // Shows the expense `id` under "Depences/" + type + "/" + reference.
    void showExpense(qint64 id);
    // The expense `id` was changed elsewhere (saved, paid, reopened): read it again when shown.
    void expenseChanged(qint64 id);
    qint64 expenseId() const { return m_expenseId; }

    QPushButton *AdvSmoothButton2;   // "<"
    QPushButton *AdvSmoothButton1;   // modify
    QPushButton *RzMenuButton1 = nullptr;      // "Plus d'actions"
    QAction *Ajouterunpaiment1;      // "Ajouter un paiment "
    QAction *Duplique1;              // "Dupliquer"
    BadgeLabel *AdvBadgeLabel1;      // "Depence", the state in the badge
    ui::DBText *DBText12;            // the state, in its colour
    ui::DBText *XDBText1;            // hidden: the expense's id
    ui::DBGrid *DBGridEh1;           // payments
    QScrollArea *ScrollBox1 = nullptr; // the tiles
    AmountTile *TotalHT;
    AmountTile *TotalTVA;
    AmountTile *TotalTTC;
    AmountTile *TotalPaye;
    AmountTile *TotalReste;

public slots:
    void AdvSmoothButton2Click();    // back
    void AdvSmoothButton1Click();    // modify
    void RzMenuButton1MouseMove();   // which entries the menu offers
    void Ajouterunpaiment1Click();   // the supplier payment dialog
    void Duplique1Click();           // the duplicate dialog

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The top bar: "<", "Modifier" and "Plus d'actions" with its menu.
    void buildTopBar();
    // The blue band with the badge.
    void buildBand();
    // The expense's rows at the left, its payments at the right.
    void buildRows();
    // The five amount tiles.
    void buildTiles();
    void readExpense();
    void paintState();

    qint64 m_expenseId = 0;
    db::Query *m_expense;
    db::Query *m_payments;
    ui::DataSource *m_expenseSource;
    ui::DataSource *m_paymentSource;
};
