#include "shw_comU.h"

#include "list_comU.h"
#include "shw_depU.h"

#include "PageHost.h"
#include "MasterdataWindows.h"
#include "dmU.h"

#include <db/Query.h>
#include <db/Statement.h>
#include <rules/DocumentCopies.h>

#include <QAction>

namespace {

const rules::DocumentKindInfo &orderKind()
{
    return rules::kindInfo(rules::DocumentKind::PurchaseOrder);
}

DocumentViewPage::Setup setup()
{
    DocumentViewPage::Setup s;
    s.windowName = QStringLiteral("shw_comF");
    s.print = printSpecOf(orderKind(), DM->imp_commande->sql());
    // The order fills the page under the top bar: no state strip.
    s.stateLabel = false;
    return s;
}

} // namespace

Tshw_comF::Tshw_comF(QWidget *parent)
    : DocumentViewPage(setup(), parent)
{
    Ajouterunpaiment1 = addMenuEntry("Ajouterunpaiment1", QStringLiteral("Convertir en dépense"),
                                     [this] { Ajouterunpaiment1Click(); });
    Consulterladpense1 = addMenuEntry("Consulterladpense1", QStringLiteral("Consulter la dépense"),
                                      [this] { Consulterladpense1Click(); });
    addMenuSeparator();
    Duplique1 = addMenuEntry("Duplique1", QStringLiteral("Dupliquer"), [this] { Duplique1Click(); });
}

// --- Handlers --------------------------------------------------------------------------------------

void Tshw_comF::updateMenu()
{
    // A "Normal" order can be converted; any other has its expense to consult. The state is read
    // as stored: the expense view beneath may have given the order back meanwhile.
    const bool normal = documentId() != 0 && storedState() == rules::normalState();
    Ajouterunpaiment1->setVisible(normal);
    Consulterladpense1->setVisible(documentId() != 0 && !normal);
    Duplique1->setVisible(true);
}

void Tshw_comF::Ajouterunpaiment1Click()
{
    // ConvertOrderToExpense: the order becomes an expense of the active profile owing its
    // amountHT, and "Converti". An order no longer "Normal" (a menu left open after it was
    // converted) converts nothing.
    const std::optional<rules::DocumentCopy> expense =
        rules::ConvertOrderToExpense(DM->FDConnection1, documentId(), ActiveProfileId());
    refresh();
    if (!expense)
        return;
    list_comF->refreshDocumentSets();
    // The new expense in its view: "Depences/Achat/" + reference, its state in the badge.
    shw_depf->showExpense(expense->id);
}

void Tshw_comF::Consulterladpense1Click()
{
    if (const qint64 expense = expenseOfOrder())
        shw_depf->showExpense(expense);
}

void Tshw_comF::Duplique1Click()
{
    duplicateDocument();
}

// --- Steps -----------------------------------------------------------------------------------------

QString Tshw_comF::storedState() const
{
    db::Statement state(DM->FDConnection1, QStringLiteral("SELECT etat FROM orders WHERE id = ?"));
    state.bindTyped({documentId()});
    return state.step() ? state.column(0).toString() : QString();
}

qint64 Tshw_comF::expenseOfOrder() const
{
    db::Statement expense(DM->FDConnection1, QStringLiteral("SELECT id FROM Expenses WHERE id_commande = ? ORDER BY id LIMIT 1"));
    expense.bindTyped({documentId()});
    return expense.step() ? expense.column(0).toLongLong() : 0;
}
