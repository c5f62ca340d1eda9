/*
 * Builds the invoice list with a coloured state column, white state text and sources for the TTC
 * and HT totals, then binds new, show, edit and delete. Edit and delete read the current row's
 * etat: an invoice in the cancelled state cannot be edited, and deleting it adds a second question
 * about its credit note.
 */
#include "list_factU.h"

#include "c_factU.h"
#include "shw_factU.h"

#include "SalesWindows.h"
#include "dmU.h"

#include <rules/DocumentStore.h>
#include <rules/Payments.h>
#include <ui/DBGrid.h>
#include <ui/Dialogs.h>

namespace {

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("list_factF");
    s.kind = &rules::kindInfo(rules::DocumentKind::Invoice);
    s.source = DM->DataSourceInvoices;
    // The state column comes first among the fixed columns.
    s.fixedColumns = {DocumentListPage::stateColumn(QStringLiteral("Etat "))};
    s.stateText = Qt::white; // white on every state's colour
    // The data sources behind the list's TTC and HT totals.
    s.totalTTC = DM->DataSourceTTC;
    s.totalHT = DM->DataSourceHT;
    return s;
}

} // namespace

Tlist_factF::Tlist_factF(QWidget *parent)
    : DocumentListPage(setup(), parent)
{
    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); }, [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void Tlist_factF::RzShapeButton1Click()
{
    newDocument();
}

void Tlist_factF::DBGridEh1Columns0CellButtons0Click()
{
    // ShowInvoiceView receives the id with the List opener.
    ShowInvoiceView(currentId(), InvoiceViewOpener::List);
}

void Tlist_factF::DBGridEh1Columns0CellButtons1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The state is read from the Invoices current row, which belongs to the id just taken.
    if (DM->Invoices->text(QStringLiteral("etat")) == rules::cancelledState()) {
        ui::Dialogs::inform(QStringLiteral("Cette Facture est Annulée"));
        return;
    }
    // Reopened unpaid: its header is stored again with the reopening, and its lines can be
    // changed at once.
    if (editReopeningPaid(id, {}, HeaderAgain::Stored) == Reopened::Unpaid)
        c_factF->enableLineButtons();
}

void Tlist_factF::DBGridEh1Columns0CellButtons2Click()
{
    DeleteInvoice();
}

void Tlist_factF::DeleteInvoice()
{
    if (currentId() == 0)
        return;
    QStringList questions{kind().deleteQuestion};
    // With a cancelled invoice the user sees both questions in turn; any other state asks only the
    // kind's question.
    if (DM->Invoices->text(QStringLiteral("etat")) == rules::cancelledState())
        questions << QStringLiteral("Si Oui vous etes également supprimé sur Facture Avoir");
    deleteDocument(questions);
}
