#include "DocumentListPage.h"

#include "DocumentEditor.h"
#include "DocumentDuplicate.h"
#include "OneChange.h"
#include "PageDescriptors.h"
#include "PageHost.h"
#include "dmU.h"

#include <rules/DocumentStore.h>
#include <rules/Payments.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>
#include <ui/PeriodFilter.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace {

ListPage::Setup listSetup(const DocumentListPage::Setup &setup)
{
    const rules::DocumentKindInfo &kind = *setup.kind;
    ListPage::Setup s =
        ListPage::documentList(setup.windowName, setup.source, kind.columnSetKey, int(setup.fixedColumns.size()));
    // A kind without an editor of its own (credit notes) is shown and deleted only.
    if (kind.newCaption.isEmpty()) {
        s.rowButtons = {ListPage::showButton(), ListPage::deleteButton()};
        s.newButtons.clear();
    }
    s.newButtons << setup.moreNewButtons;
    s.stateText = setup.stateText;
    return s;
}

// A tile: the sum in large type with the active profile's currency under it.
QWidget *tile(QWidget *parent, const QString &title, ui::DBText *&value, const char *valueName, ui::FittingLabel *&currency)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("tile"));
    box->setStyleSheet(QStringLiteral("QFrame#tile { background: white; border: 1px solid #d3d9e0; border-radius: 6px; }"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(0);
    auto *caption = new QLabel(title, box);
    caption->setStyleSheet(QStringLiteral("color: #5a6b7d; font-weight: bold;"));
    value = new ui::DBText(box);
    value->setObjectName(QString::fromLatin1(valueName));
    value->setAmountDisplay(true); // bound to its sum when the page is first shown
    value->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f2d3d;"));
    value->setMinimumWidth(150); // room for millions: the tile does not jump as the sum grows
    currency = new ui::FittingLabel(box);
    currency->setObjectName(QString::fromLatin1(valueName) + QStringLiteral("Currency"));
    currency->setStyleSheet(QStringLiteral("color: #5a6b7d;"));
    layout->addWidget(caption);
    layout->addWidget(value);
    layout->addWidget(currency);
    // A sum of 12 digits or a long currency in a narrow window: smaller type, never cut.
    value->setShrinkToFit(true);
    currency->setShrinkToFit(true);
    return box;
}

} // namespace

DocumentListPage::DocumentListPage(const Setup &setup, QWidget *parent)
    : ListPage(listSetup(setup), parent), m_setup(setup)
{
    PageDescriptor::registerList(kind(), this);
    for (const ui::DBGrid::Column &column : setup.fixedColumns)
        DBGridEh1->addColumn(column);

    XDBText1 = new ui::DBText(this);
    XDBText1->setObjectName(QStringLiteral("XDBText1"));
    XDBText1->hide();

    if (setup.totalTTC && setup.totalHT) {
        auto *bar = static_cast<QHBoxLayout *>(bottomBar()->layout());
        const int at = periodFilter ? 1 : 0;
        bar->insertWidget(at, tile(bottomBar(), QStringLiteral("Total TTC"), DBText2, "DBText2", m_currencyTTC));
        bar->insertWidget(at + 1, tile(bottomBar(), QStringLiteral("Total HT"), DBText4, "DBText4", m_currencyHT));
        // What the documents were when each sum was read (opened at start, reopened for another
        // profile): a sum is read again only once they changed.
        m_tileSums = {TileSum{setup.totalTTC, std::nullopt}, TileSum{setup.totalHT, std::nullopt}};
        for (TileSum &sum : m_tileSums)
            connect(sum.source->dataset(), &db::Query::opened, this,
                    [this, &sum] { sum.read = DM->FDConnection1.mark({kind().headerTable}); });
    }
}

void DocumentListPage::showEvent(QShowEvent *event)
{
    // The id and the tiles follow their datasets once the page was on the screen: a page never
    // shown (at start-up, every list) sums nothing and reads no row.
    if (!m_valuesBound) {
        m_valuesBound = true;
        XDBText1->bind(m_setup.source, QStringLiteral("id"));
        if (DBText2) {
            DBText2->bind(m_setup.totalTTC, QStringLiteral("TTC"));
            DBText4->bind(m_setup.totalHT, QStringLiteral("HT"));
            // Connected after the values' own bindings, so these run once the values show the
            // sums read: after a refresh, or a reopen for another profile (its currency with them).
            for (ui::DataSource *source : {m_setup.totalTTC, m_setup.totalHT})
                connect(source->dataset(), &db::Query::currentChanged, this, [this] { showTileTexts(); });
        }
    }
    ListPage::showEvent(event);
}

ui::DBGrid::Column DocumentListPage::stateColumn(const QString &title)
{
    ui::DBGrid::Column state;
    state.field = QStringLiteral("etat");
    state.title = title;
    state.width = 90;
    state.alignment = Qt::AlignCenter;
    return state;
}

qint64 DocumentListPage::currentId() const
{
    if (!hasCurrentRow())
        return 0;
    return DBGridEh1->dataset()->value(QStringLiteral("id")).toLongLong();
}

qint64 DocumentListPage::currentIdToShow() const
{
    const qint64 id = currentId();
    if (id == 0 || kind().shownStates.isEmpty())
        return id;
    return kind().shownStates.contains(DBGridEh1->dataset()->text(QStringLiteral("etat"))) ? id : 0;
}

void DocumentListPage::refreshTiles()
{
    if (!DBText2 || !m_valuesBound)
        return; // no tiles, or never shown: nothing is summed
    // Read again whenever the documents changed since the sums were last read (a save, a line
    // stored before "<", a conversion, a copy, a cancellation, a deletion), wherever that was done.
    const db::Connection::Mark now = DM->FDConnection1.mark({kind().headerTable});
    for (TileSum &sum : m_tileSums) {
        if (!sum.source || !sum.source->dataset()->isActive() || sum.read == now)
            continue;
        // A tile shows a value: while another program holds the file it keeps its sum, and its
        // dataset reads it again once the file is free.
        if (ui::Application::showGuarded([&sum] { sum.source->dataset()->refresh(); }))
            sum.read = now;
    }
    showTileTexts();
}

void DocumentListPage::showTileTexts()
{
    // No document sums to nothing, shown as 0.
    for (ui::DBText *value : {DBText2, DBText4}) {
        if (value->text().isEmpty())
            value->setText(QStringLiteral("0,00"));
    }
    ui::Application::showGuarded([this] {
        const QString currency = ActiveProfileCurrency();
        for (ui::FittingLabel *label : {m_currencyTTC, m_currencyHT})
            label->setText(currency);
    });
}

void DocumentListPage::pageOnTop()
{
    refreshTiles();
}

void DocumentListPage::newDocument()
{
    const rules::DocumentNumber number = rules::NextDocumentNumber(DM->FDConnection1, kind().kind, ActiveProfileId());
    editor()->startNew(number);
}

DocumentEditor *DocumentListPage::editor() const
{
    DocumentEditor *found = pageDescriptor(kind()).editor();
    Q_ASSERT(found);
    return found;
}

void DocumentListPage::editDocument(qint64 id)
{
    editor()->openExisting(id);
}

DocumentListPage::Reopened DocumentListPage::editUnlinkingFirst(qint64 id, HeaderAgain header)
{
    if (rules::copyCount(DM->FDConnection1, kind(), id) == 0) {
        editDocument(id);
        return Reopened::AsItWas;
    }
    if (!ui::Dialogs::confirm(kind().unlinkQuestion, QStringLiteral("confirmation")))
        return Reopened::Refused;
    // Final once confirmed: the invoice loses its link and the document is "Normal" again
    // before the editor shows.
    editInOneChange(id, [&] { rules::UnlinkCopies(DM->FDConnection1, kind(), id); }, header);
    return Reopened::Unlinked;
}

void DocumentListPage::editInOneChange(qint64 id, const std::function<void()> &change, HeaderAgain header)
{
    StoreAndEdit(kind(), [&] {
        change();
        editDocument(id);
        if (header == HeaderAgain::Stored)
            editor()->storeHeaderAgain();
    });
    refreshDocumentSets();
}

DocumentListPage::Reopened DocumentListPage::editReopeningPaid(qint64 id, const std::function<void()> &alongside,
                                                               HeaderAgain header)
{
    if (rules::paymentCount(DM->FDConnection1, kind(), id) == 0) {
        editDocument(id);
        return Reopened::AsItWas;
    }
    if (!ui::Dialogs::confirm(kind().reopenPaidQuestion, QStringLiteral("confirmation")))
        return Reopened::Refused;
    // Final once confirmed: payments gone, unpaid, owing its whole total, before the editor shows.
    editInOneChange(id, [&] {
        if (alongside)
            alongside();
        rules::ReopenPaidDocument(DM->FDConnection1, kind(), id);
    }, header);
    return Reopened::Unpaid;
}

void DocumentListPage::deleteDocument(const QStringList &questions)
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    for (const QString &question : questions) {
        if (!ui::Dialogs::confirm(question, QStringLiteral("confirmation")))
            return;
    }
    rules::DeleteDocument(DM->FDConnection1, kind(), id);
    refreshDocumentSets();
}

void DocumentListPage::refreshDocumentSets()
{
    QSet<QString> tables{kind().headerTable.toLower()};
    if (kind().hasLines())
        tables << kind().lineTable.toLower();
    if (kind().payments())
        tables << kind().paymentTable.toLower();
    for (const rules::SourceLink &source : kind().sources)
        tables << source.sourceTable.toLower();
    for (const rules::CopyLink &copy : rules::copyLinks(kind()))
        tables << copy.copyTable.toLower();
    // What they show is read again; while another program holds the file they keep what they
    // showed, read again when next looked at.
    for (db::Query *dataset : DM->allDatasets()) {
        if (dataset->isActive() && tables.contains(dataset->updateTable().toLower()))
            ui::Application::showGuarded([dataset] { dataset->refresh(); });
    }
    refreshTiles();
}
