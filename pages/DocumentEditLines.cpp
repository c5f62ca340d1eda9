// The lines of the document editor: starting, validating, picking, deleting and sweeping them.

#include "DocumentEditPage.h"

#include "OneChange.h"
#include "dmU.h"

#include <db/Values.h>
#include <rules/Numbering.h>
#include <rules/StoredTotals.h>
#include <ui/Dialogs.h>

#include <QDateTime>

#include <optional>

namespace {

DocumentEditPage::ProductPicker &productPicker()
{
    static DocumentEditPage::ProductPicker picker;
    return picker;
}

} // namespace

void DocumentEditPage::setProductPicker(ProductPicker picker)
{
    productPicker() = std::move(picker);
}

void DocumentEditPage::setLineButtons(bool enabled)
{
    if (m_pickerButton >= 0)
        DBGridEh1->setRowButtonEnabled(m_pickerButton, enabled);
    DBGridEh1->setRowButtonEnabled(m_deleteButton, enabled);
}

void DocumentEditPage::restrictLines()
{
    // The editor's own view of the shared line dataset: this document's lines, by its id.
    db::Query *l = lines();
    const QString filter = QStringLiteral("%1=%2").arg(kind().lineLink).arg(m_documentId);
    if (l->isFiltered() && l->filter() == filter)
        return;
    l->setFiltered(false);
    l->setFilter(filter);
    l->setFiltered(true);
}

QString DocumentEditPage::designation() const
{
    return lines()->text(kind().designationColumn);
}

bool DocumentEditPage::hasCurrentLine() const
{
    const db::Query *l = lines();
    return l->isActive() && (l->state() == db::Query::State::Insert || l->recNo() >= 0);
}

qint64 DocumentEditPage::startLine(bool withDefaults)
{
    // The key first: a line is started whole or not at all.
    const qint64 id = rules::nextId(DM->FDConnection1, kind().lineTable);
    db::Query *l = lines();
    l->insert();
    rules::ColumnValues values{{kind().quantityColumn, 1},
                               {QStringLiteral("id"), id},
                               {kind().lineLink, m_documentId},
                               {kind().lineDate, QDateTime::currentDateTime()}};
    if (withDefaults)
        values << std::pair{QStringLiteral("prix"), QVariant(0)} << std::pair{QStringLiteral("tva"), QVariant(19)}
               << std::pair{QStringLiteral("taxes"), QVariant(0)} << std::pair{QStringLiteral("valeur"), QVariant(0)};
    for (const auto &[column, value] : std::as_const(values)) {
        if (l->hasField(column))
            l->setValue(column, value);
    }
    return id;
}

void DocumentEditPage::computeLineBeforePost()
{
    // Whoever posts a line (the recalculation, the grid moving to another row, the sweep), a line
    // with a designation is stored with its amounts; the totals follow once it is stored.
    db::Query *l = lines();
    m_postedLineDocument.reset();
    if (!l->isEditing() || designation().isEmpty())
        return;
    const rules::LineAmounts amounts = rules::lineAmounts(
        db::numberFromValue(l->value(kind().quantityColumn)), db::numberFromValue(l->value(QStringLiteral("prix"))),
        l->hasField(QStringLiteral("tva")) ? db::numberFromValue(l->value(QStringLiteral("tva"))) : 0.0,
        l->hasField(QStringLiteral("valeur")) ? db::numberFromValue(l->value(QStringLiteral("valeur"))) : 0.0);
    // A line whose document could no longer hold its totals is refused before it is stored
    // (the post fails with "Montant hors limites"), so the document stays as it was.
    const qint64 document = l->value(kind().lineLink).toLongLong();
    rules::PendingLine pending{l->value(QStringLiteral("id")).toLongLong(), amounts, QVariant()};
    if (l->hasField(QStringLiteral("tva")) && !l->value(QStringLiteral("tva")).isNull())
        pending.tva = db::numberFromValue(l->value(QStringLiteral("tva")));
    rules::checkPendingLine(DM->FDConnection1, kind().kind, document, pending);
    for (const auto &[column, value] : amounts.lineValues(kind().kind)) {
        if (l->hasField(column))
            l->setValue(column, value);
    }
    m_postedLineDocument = document;
}

void DocumentEditPage::postLine(const std::function<void()> &store)
{
    // The editor's own steps (Enter, the save, back) store the line in a change of their own and
    // rebuild the totals in it; a line of another document is another page's to store.
    if (m_validating || m_documentId == 0 || lines()->value(kind().lineLink).toLongLong() != m_documentId) {
        store();
        return;
    }
    // A line left by a control (the grid moving to another line, "Ajouter un Article"): the line
    // and the totals it changes are one change. A failure leaves both as the file held them, the
    // line typed still pending, and the user's action says it once.
    storeAsOneChange([&] {
        m_postedLineDocument.reset();
        store();
        const bool withTotals = m_postedLineDocument == m_documentId;
        m_postedLineDocument.reset();
        if (withTotals)
            recalcHeader();
    });
}

void DocumentEditPage::validateLine()
{
    if (!hasCurrentLine())
        return; // no line left: the totals are those of the stored lines
    db::Query *l = lines();
    l->edit();
    l->post();
}

void DocumentEditPage::AdvSmoothButton5Click()
{
    if (hasCurrentLine() && designation().isEmpty()) {
        ui::Dialogs::inform(rules::missingDesignationMessage());
        return;
    }
    // The line and the totals it changes are one change: a refusal of either leaves both as the
    // file held them, with the line typed still pending for the next try.
    storeAsOneChange([this] {
        validateLine();
        recalcHeader();
    });
}

void DocumentEditPage::DBGridEh1KeyPress()
{
    if (lines()->isEditing())
        AdvSmoothButton5Click();
}

void DocumentEditPage::DBGridEh1MouseWheel()
{
    if (lines()->isEditing())
        AdvSmoothButton5Click();
}

void DocumentEditPage::addClick()
{
    if (!headerStored())
        return; // no line goes to a header the file has not stored
    // A line still pending is stored first (with its amounts when it has a designation).
    db::Query *l = lines();
    restrictLines();
    l->checkBrowseMode();
    if (!l->isEmpty())
        l->first();
    startLine(true);
    DBGridEh1->setReadOnly(false);
    setLineButtons(true);
}

void DocumentEditPage::DBGridEh1Columns0CellButtons0Click()
{
    if (m_pickerButton < 0 || !headerStored())
        return;
    lines()->cancel();
    restrictLines();
    m_pickerLineId = startLine(false);
    if (productPicker()) {
        try {
            productPicker()(this);
        } catch (...) {
            // The picker could not be shown: no line is left started for it.
            lines()->cancel();
            m_pickerLineId.reset();
            throw;
        }
    }
    // Once the picker shows (one that could not be opened can be asked for again); the
    // recalculation enables it again.
    DBGridEh1->setRowButtonEnabled(m_pickerButton, false);
    DBGridEh1->setReadOnly(false);
}

bool DocumentEditPage::fillPickedLine(const rules::ColumnValues &values)
{
    db::Query *l = lines();
    if (!isVisible() || !m_pickerLineId || !l->isEditing() || l->value(QStringLiteral("id")).toLongLong() != *m_pickerLineId)
        return false;
    for (const auto &[column, value] : values) {
        if (l->hasField(column))
            l->setValue(column, value);
    }
    DBGridEh1->setFocus();
    showSummaryRows();
    return true;
}

void DocumentEditPage::cancelPickedLine()
{
    db::Query *l = lines();
    if (m_pickerLineId && l->state() == db::Query::State::Insert
        && l->value(QStringLiteral("id")).toLongLong() == *m_pickerLineId)
        l->cancel();
    m_pickerLineId.reset();
    DBGridEh1->setReadOnly(true);
}

void DocumentEditPage::deleteCurrentLine()
{
    if (!hasCurrentLine())
        return;
    if (ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer ! "), QStringLiteral("confirmation"))) {
        // The line goes with the totals it gave, in one change; the totals follow the lines
        // left, whatever line is now current (even none).
        storeAsOneChange([this] {
            lines()->remove();
            recalcHeader();
        });
        return;
    }
    AdvSmoothButton5Click();
}

bool DocumentEditPage::sweepEmptyLines()
{
    db::Query *l = lines();
    restrictLines();
    // A changed pending line is stored here (with its amounts when it has a designation): the
    // totals follow it below.
    const bool pendingStored = l->isEditing() && l->isModified();
    l->checkBrowseMode();
    bool deleted = false;
    int row = 0;
    while (row < l->recordCount()) {
        l->moveTo(row);
        if (designation().isEmpty()) {
            l->remove(); // the next line takes its place
            deleted = true;
        } else {
            ++row;
        }
    }
    if (deleted || pendingStored)
        recalcHeader();
    return deleted;
}
