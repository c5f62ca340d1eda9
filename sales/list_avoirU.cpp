/*
 * Lists the credit notes: it uses the credit-note kind and its own data source with a fixed set of
 * columns, and binds only two row buttons, show and delete. No new button is bound. Each row
 * action reads the current row's id and does nothing for 0.
 */
#include "list_avoirU.h"

#include "show_avoirU.h"

#include "PageHost.h"
#include "SalesWindows.h"
#include "dmU.h"

#include <ui/DBGrid.h>

namespace {

// Builds a plain text column from a field, a title and a width in pixels; amount columns use
// Column::number instead.
ui::DBGrid::Column column(const QString &field, const QString &title, int width)
{
    ui::DBGrid::Column c;
    c.field = field;
    c.title = title;
    c.width = width;
    return c;
}

DocumentListPage::Setup setup()
{
    DocumentListPage::Setup s;
    s.windowName = QStringLiteral("list_avoirF");
    // The kind comes from creditNoteInfo(), not from kindInfo() like the other lists.
    s.kind = &rules::creditNoteInfo();
    s.source = DM->DataSourceavoir_fact;
    // The columns appear in this order and widths; amount, amountHT and totalTVA are shown as
    // numbers.
    s.fixedColumns = {column(QStringLiteral("client"), QStringLiteral("Client"), 200),
                      column(QStringLiteral("reference"), QStringLiteral("Référance"), 120),
                      column(QStringLiteral("createDate"), QStringLiteral("Date Fact"), 140),
                      ui::DBGrid::Column::number(QStringLiteral("amount"), QStringLiteral("TTC"), 110),
                      ui::DBGrid::Column::number(QStringLiteral("amountHT"), QStringLiteral("HT"), 110),
                      ui::DBGrid::Column::number(QStringLiteral("totalTVA"), QStringLiteral("TVA"), 110),
                      column(QStringLiteral("paymentMode"), QStringLiteral("M.Paiment "), 110)};
    return s;
}

} // namespace

Tlist_avoirF::Tlist_avoirF(QWidget *parent)
    : DocumentListPage(setup(), parent)
{
    // Row button 0 shows the credit note and row button 1 deletes it.
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); }, [this] { DBGridEh1Columns0CellButtons1Click(); }});
}

void Tlist_avoirF::DBGridEh1Columns0CellButtons0Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The credit-note view opens on the selected id.
    show_avoirF->showDocument(id);
}

void Tlist_avoirF::DBGridEh1Columns0CellButtons1Click()
{
    // One question whatever the state; the lines and payments go with it and the estimate or
    // delivery note it came from is "Normal" again.
    deleteDocument({kind().deleteQuestion});
}
