/*
 * Turns DocumentListPage into the expense list, with a state column, the HT and TTC total tiles
 * and a second new button, and wires the row buttons. ModifyExpense serves both the list and the
 * expense view. Only the call from the view also unlinks the order the expense came from.
 */
#include "list_depenceU.h"

#include "C_depU.h"
#include "shw_depU.h"

#include "MasterdataWindows.h"
#include "dmU.h"

#include <rules/DocumentStore.h>
#include <ui/DBGrid.h>

namespace {

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("list_depenceF");
    s.kind = &rules::kindInfo(rules::DocumentKind::Expense);
    s.source = DM->DataSourceExpenses;
    s.fixedColumns = {DocumentListPage::stateColumn(QStringLiteral("Etat"))};
    s.totalTTC = DM->DataSourceTTCD;
    s.totalHT = DM->DataSourceHTD;
    s.moreNewButtons = {QStringLiteral("RzShapeButton2")};
    return s;
}

} // namespace

Tlist_depenceF::Tlist_depenceF(QWidget *parent)
    : DocumentListPage(setup(), parent)
{
    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); }, [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_depenceF::RzShapeButton1Click()
{
    newDocument();
}

void Tlist_depenceF::DBGridEh1Columns0CellButtons0Click()
{
    if (const qint64 id = currentId())
        shw_depf->showExpense(id);
}

void Tlist_depenceF::DBGridEh1Columns0CellButtons1Click()
{
    // From the list, ModifyExpense passes no unlink step, so the source order stays linked.
    if (const qint64 id = currentId())
        ModifyExpense(id, From::List);
}

void Tlist_depenceF::DBGridEh1Columns0CellButtons2Click()
{
    deleteDocument({kind().deleteQuestion});
}

void Tlist_depenceF::ModifyExpense(qint64 id, From from)
{
    // From the view, the order it was converted from is given back in the same change.
    const auto unlinkSources = [this, id] { rules::UnlinkSources(DM->FDConnection1, kind(), id); };
    // An empty function means nothing extra runs in the change. Only a result of Reopened::Unpaid
    // makes the expense view refresh that expense.
    if (editReopeningPaid(id, from == From::View ? std::function<void()>(unlinkSources) : std::function<void()>())
        == Reopened::Unpaid)
        shw_depf->expenseChanged(id);
}
