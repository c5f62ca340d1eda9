#pragma once

#include "DocumentViewPage.h"

class QAction;

// The purchase-order view: the order as it prints, printed, mailed to its supplier ("commande"),
// duplicated, converted into an expense, and for a converted order its expense opened. Every
// action acts on the order the view shows, kept by its id: a list or the expense view moving a
// shared dataset's row changes nothing here.
class Tshw_comF : public DocumentViewPage
{
    Q_OBJECT
public:
    explicit Tshw_comF(QWidget *parent = nullptr);

    // Shows the order `id` under "Commandes/" + reference.
    void showOrder(qint64 id) { showDocument(id); }
    qint64 orderId() const { return documentId(); }

    QAction *Ajouterunpaiment1;  // "Convertir en dépense"
    QAction *Consulterladpense1; // "Consulter la dépense"
    QAction *Duplique1;          // "Dupliquer"

public slots:
    void Ajouterunpaiment1Click();  // ConvertOrderToExpense
    void Consulterladpense1Click(); // the order's expense in the expense view
    void Duplique1Click();          // the duplicate dialog

protected:
    void updateMenu() override;

private:
    QString storedState() const;
    qint64 expenseOfOrder() const;
};
