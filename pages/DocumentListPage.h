#pragma once

#include "ListPage.h"

#include <rules/DocumentKinds.h>

#include <db/Connection.h>
#include <ui/DBGrid.h>
#include <ui/FittingLabel.h>

#include <array>
#include <functional>
#include <optional>

class DocumentEditor;


namespace ui {
class DBText;
}

// The list of one kind of document for the active profile (the list-page pattern: column set,
// period filter, export, "Options" row buttons) with what documents add: the kind's editor
// started on a new document numbered in the active profile, or opened on the row's document;
// the deletion with everything that hangs on the document; the totals tiles of the lists that
// have them; the state cells in their colours. A kind's list is this page with a Setup and its
// own row handlers (the checks before an edit, the questions before a deletion).
class DocumentListPage : public ListPage
{
    Q_OBJECT
public:
    struct Setup
    {
        QString windowName;                          // "list_factF"
        const rules::DocumentKindInfo *kind = nullptr;
        ui::DataSource *source = nullptr;            // DM->DataSourceInvoices
        QList<ui::DBGrid::Column> fixedColumns;      // after "Options", before the column set
        QColor stateText;                            // the state cells' text (ListPage::Setup)
        // The totals tiles "Total TTC" (DBText2) and "Total HT" (DBText4), with the active
        // profile's currency under each; none when null.
        ui::DataSource *totalTTC = nullptr;
        ui::DataSource *totalHT = nullptr;
        QStringList moreNewButtons;                  // objectNames of more "new" buttons, same action
    };

    // The fixed state column of the lists of paid documents, centred, its cell in the state's colour.
    static ui::DBGrid::Column stateColumn(const QString &title);

    const rules::DocumentKindInfo &kind() const { return *m_setup.kind; }
    // The shared dataset the list shows (DM->Invoices).
    db::Query *documents() const { return m_setup.source->dataset(); }

    ui::DBText *XDBText1;          // hidden: the current row's id
    ui::DBText *DBText2 = nullptr; // "Total TTC"
    ui::DBText *DBText4 = nullptr; // "Total HT"

    // The id of the row the row buttons act on; 0 when there is none.
    qint64 currentId() const;
    // The id of the row to show: 0 when there is none or when its state is not one the kind's
    // list shows a document in (an estimate whose state is empty is not shown).
    qint64 currentIdToShow() const;
    // The tiles show the sums of the stored rows (read again when the documents changed since
    // they were last read) and the active profile's currency. Runs each time the list comes on
    // top of the page host and after each of its own actions. While another program holds the
    // file a tile keeps its sum, and follows once the file is free.
    void refreshTiles();
    void pageOnTop() override;
    // Datasets over the tables a change of the kind's documents touches read their rows again
    // (the documents, their lines and payments, those they were made from or into), and the tiles.
    void refreshDocumentSets();

protected:
    DocumentListPage(const Setup &setup, QWidget *parent);

    // The kind's editor, as it registered itself (created after the list).
    DocumentEditor *editor() const;
    // "New": the next number of the kind in the active profile, the editor in Insert mode.
    void newDocument();
    // The editor in Edit mode on the document `id`.
    void editDocument(qint64 id);
    // The editor on the document `id`, which is first unlinked from the documents made from it
    // (an estimate converted into an invoice) once the kind's unlink question is answered Yes.
    // With HeaderAgain::Stored, the editor stores the unlinked document's header again (its
    // updatedAt renewed) in the same change.
    enum class Reopened { Refused, AsItWas, Unlinked, Unpaid };
    enum class HeaderAgain { No, Stored };
    Reopened editUnlinkingFirst(qint64 id, HeaderAgain header = HeaderAgain::No);
    // The editor on the document `id`, which is first reopened unpaid when it has payments (they
    // go, it owes its whole total again) once the kind's reopen question is answered Yes; `alongside`
    // is stored in the same change (what else the reopening undoes), and so is the header the
    // editor stores again with HeaderAgain::Stored.
    Reopened editReopeningPaid(qint64 id, const std::function<void()> &alongside = {},
                               HeaderAgain header = HeaderAgain::No);
    // The current row's document deleted with its lines, payments and links, once every
    // question is answered Yes; then every dataset showing the tables concerned reads them again.
    void deleteDocument(const QStringList &questions);
private:
    // `change` and the editor opened on `id` (storing its header again when asked) as one change:
    // a failure leaves the list as it was, the editor not shown.
    void editInOneChange(qint64 id, const std::function<void()> &change, HeaderAgain header);
public:

    void showEvent(QShowEvent *event) override;

private:
    // "0,00" in an empty tile, the active profile's currency under each.
    void showTileTexts();

    Setup m_setup;
    bool m_valuesBound = false;
    ui::FittingLabel *m_currencyTTC = nullptr; // under each tile
    ui::FittingLabel *m_currencyHT = nullptr;
    // Each tile's sum and the state of the documents when it was last read.
    struct TileSum
    {
        ui::DataSource *source = nullptr;
        std::optional<db::Connection::Mark> read;
    };
    std::array<TileSum, 2> m_tileSums; // "Total TTC", "Total HT"; no source: no tiles
};
