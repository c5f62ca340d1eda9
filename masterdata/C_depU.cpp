/*
 * Builds and drives the expense edit page. The constructor binds every data field to the page's
 * header source, the openers either fill a new numbered expense or put a stored one into Edit
 * mode, and the save validates, posts and leaves. The VAT and the total with tax are recomputed
 * from the typed amount and rate on each keystroke and again at save. Saving posts the header row
 * and stores its settlement, then shows the list, refreshes its tiles, tells the view and closes
 * the page.
 */
#include "C_depU.h"

#include "list_depenceU.h"
#include "shw_depU.h"

#include "OneChange.h"
#include "PageDescriptors.h"
#include "PageHost.h"
#include "MasterdataWindows.h"
#include "dmU.h"

#include <db/Error.h>
#include <db/Values.h>
#include <rules/DocumentKinds.h>
#include <rules/Money.h>
#include <rules/Payments.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>
#include <ui/NumberInput.h>

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// This is the expense kind's description. It supplies the page captions and is the kind the
// settlement is stored under at save.
const rules::DocumentKindInfo &expenseKind()
{
    return rules::kindInfo(rules::DocumentKind::Expense);
}

} // namespace

TC_depF::TC_depF(QWidget *parent)
    : EditPage(QStringLiteral("C_depF"), Title::UpperX, parent),
      DocumentEditor(this, QStringLiteral("C_depF"), expenseKind(), DM->DataSourceExpenses)
{
    PageDescriptor::registerEditor(rules::kindInfo(rules::DocumentKind::Expense), this, this);
    AdvSmoothButton1 = named(new QPushButton(QStringLiteral("<"), this), "AdvSmoothButton1");
    AdvSmoothButton1->setFixedWidth(40);
    AdvSmoothButton1->setToolTip(QStringLiteral("Retour"));
    titleBar()->insertWidget(0, AdvSmoothButton1);

    // Every data field below binds to this one source.
    ui::DataSource *source = m_headerSource;
    QHBoxLayout *columns = addScrolledColumns();
    QWidget *content = columns->parentWidget();

    // Left: what the expense is and what it costs.
    auto *left = new QGroupBox(QStringLiteral("Dépense"), content);
    QFormLayout *leftForm = formOf(left);
    RzComboBox1 = named(new ui::DBComboBox(left), "RzComboBox1");
    RzComboBox1->setEntries({QStringLiteral("Achat"), QStringLiteral("Autres charge"), QStringLiteral("Salaire"),
                             QStringLiteral("Consultant")});
    RzComboBox1->bind(source, QStringLiteral("expenseType"));
    leftForm->addRow(QStringLiteral("Type Dépence"), RzComboBox1);
    DBLookupComboboxEh1 = named(new ui::DBLookupComboBox(left), "DBLookupComboboxEh1");
    DBLookupComboboxEh1->setDropDown(QStringLiteral("Fournisseur"), 260, 5 * 26);
    DBLookupComboboxEh1->setMaxVisibleItems(5);
    DBLookupComboboxEh1->bind(source, QStringLiteral("supplierId"));
    DBLookupComboboxEh1->setList(DM->DataSourceSuppliers, QStringLiteral("id"), QStringLiteral("name"));
    leftForm->addRow(QStringLiteral("Fournisseur"), DBLookupComboboxEh1);
    DBMemoEh1 = named(new ui::DBMemo(left), "DBMemoEh1");
    DBMemoEh1->bind(source, QStringLiteral("description"));
    DBMemoEh1->setFixedHeight(70);
    leftForm->addRow(QStringLiteral("Description"), DBMemoEh1);
    auto *amountRow = new QHBoxLayout;
    DBEditEh3 = named(new ui::DBEdit(left), "DBEditEh3");
    DBEditEh3->bind(source, QStringLiteral("amountHT"));
    DBEditEh3->setAmountDisplay(true);
    amountRow->addWidget(DBEditEh3, 2);
    amountRow->addWidget(new QLabel(QStringLiteral("TVA"), left));
    DBEditEh6 = named(new ui::DBEdit(left), "DBEditEh6");
    DBEditEh6->bind(source, QStringLiteral("total_tva"));
    DBEditEh6->setAmountDisplay(true);
    // The VAT amount is never typed: showComputed writes it whenever the amount or the rate is
    // edited.
    DBEditEh6->setEnabled(false);
    amountRow->addWidget(DBEditEh6, 1);
    leftForm->addRow(QStringLiteral("Total HT"), amountRow);
    DBEditEh4 = named(new ui::DBEdit(left), "DBEditEh4");
    DBEditEh4->bind(source, QStringLiteral("tva"));
    // The rate is limited to two characters, such as 19.
    DBEditEh4->setMaxLength(2);
    DBEditEh4->setMaximumWidth(80);
    leftForm->addRow(QStringLiteral("TVA %"), DBEditEh4);
    columns->addWidget(left, 3, Qt::AlignTop);

    // Right: its number, its dates and the total with tax.
    auto *right = new QGroupBox(QStringLiteral("Référence"), content);
    QFormLayout *rightForm = formOf(right);
    DBEditEh2 = named(new ui::DBEdit(right), "DBEditEh2");
    DBEditEh2->bind(source, QStringLiteral("reference"));
    DBEditEh2->setEnabled(false);
    rightForm->addRow(QStringLiteral("Code"), DBEditEh2);
    DBDateTimeEditEh1 = named(new ui::DBDateTimeEdit(right), "DBDateTimeEditEh1");
    DBDateTimeEditEh1->bind(source, QStringLiteral("createDate"));
    rightForm->addRow(QStringLiteral("Date de la dépense"), DBDateTimeEditEh1);
    DBDateTimeEditEh2 = named(new ui::DBDateTimeEdit(right), "DBDateTimeEditEh2");
    DBDateTimeEditEh2->bind(source, QStringLiteral("dueDate"));
    rightForm->addRow(QStringLiteral("Date d'échéance"), DBDateTimeEditEh2);
    XDBText1 = named(new ui::DBText(right), "XDBText1");
    XDBText1->bind(source, QStringLiteral("amount"));
    XDBText1->setAmountDisplay(true);
    XDBText1->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: #1f2d3d;"));
    auto *total = new QLabel(QStringLiteral("Total TTC"), right);
    total->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: bold;"));
    rightForm->addRow(total, XDBText1);
    columns->addWidget(right, 2, Qt::AlignTop);

    // These hidden fields keep the supplier name, id and number bound to the row.
    // DBLookupComboboxEh1CloseUp fills nom_fournisseur.
    DBEditEh1 = named(new ui::DBEdit(this), "DBEditEh1");
    DBEditEh1->bind(source, QStringLiteral("nom_fournisseur"));
    DBEditEh1->setEnabled(false);
    DBEditEh1->hide();
    DBEditEh5 = named(new ui::DBEdit(this), "DBEditEh5");
    DBEditEh5->bind(source, QStringLiteral("id"));
    DBEditEh5->setEnabled(false);
    DBEditEh5->hide();
    DBEditEh7 = named(new ui::DBEdit(this), "DBEditEh7");
    DBEditEh7->bind(source, QStringLiteral("No"));
    DBEditEh7->setEnabled(false);
    DBEditEh7->hide();

    RzShapeButton2 = addSaveBar().save;

    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
    // All three handlers run guarded. The two textEdited hooks fire only on typing, not when the
    // row itself changes the text.
    onGuarded(DBLookupComboboxEh1, &ui::DBLookupComboBox::closeUp, [this] { DBLookupComboboxEh1CloseUp(); });
    // The VAT and the total with tax follow what is typed.
    onGuarded(DBEditEh3, &QLineEdit::textEdited, [this] { showComputed(); });
    onGuarded(DBEditEh4, &QLineEdit::textEdited, [this] { showComputed(); });
}

// --- What the openers do ---------------------------------------------------------------------------

void TC_depF::startNew(const rules::DocumentNumber &number)
{
    // The header row is started for the new id before any value is set, so the values below go
    // into that row. The type can be chosen only on a new expense.
    startNewHeader(number.id);
    ShowPage(this, expenseKind().newCaption);
    setMode(Mode::Insert);
    paintFields(false);
    RzComboBox1->setEnabled(true);
    db::Query *e = header();
    const QDateTime now = QDateTime::currentDateTime();
    e->setValue(QStringLiteral("id"), number.id);
    e->setValue(QStringLiteral("reference"), number.reference);
    e->setValue(QStringLiteral("No"), number.No);
    // The rate starts at 0, so the computed VAT stays zero until a rate is typed.
    e->setValue(QStringLiteral("tva"), QStringLiteral("0"));
    e->setValue(QStringLiteral("createDate"), now);
    e->setValue(QStringLiteral("dueDate"), now);
    RzComboBox1->setFocus();
}

void TC_depF::openExisting(qint64 id)
{
    // The stored row is loaded first because the caption is built from its reference. The type is
    // locked, and edit() lets the fields and showComputed write into the row straight away.
    openStoredHeader(id);
    db::Query *e = header();
    ShowPage(this, expenseKind().editCaptionFor(e->text(QStringLiteral("reference"))));
    setMode(Mode::Edit);
    paintFields(false);
    RzComboBox1->setEnabled(false);
    e->edit();
}

// --- Handlers --------------------------------------------------------------------------------------

void TC_depF::RzShapeButton2Click()
{
    db::Query *e = header();
    // Whether the row is new is read from the dataset state. An existing expense is saved only in
    // Edit mode, so a press in any other state does nothing.
    const bool inserting = e->state() == db::Query::State::Insert;
    if (!inserting && mode() != Mode::Edit)
        return;
    if (!requireFields())
        return;
    // The save stops at the first of amount and rate that is not a number.
    for (ui::DBEdit *field : {DBEditEh3, DBEditEh4}) {
        if (!ui::requireNumber(field))
            return;
    }
    // The amounts are computed from the typed text rather than from the row, so a keystroke that
    // showComputed skipped still counts.
    const std::optional<rules::ExpenseAmounts> amounts = typedAmounts();
    if (!amounts)
        return;

    // The expense is stored in one change, read back inside it: the page holds the stored row,
    // whatever happens to the file after the commit. What follows (the list, the view, the page
    // closed) reads after the change and waits for the file if another program took it.
    storeTakingFreeKeys({e, listed()}, [&] { postExpense(inserting, *amounts); });
    // Once the store has succeeded, the red marks are cleared.
    paintFields(false);
    // The page closes on the list (or the view) showing the stored expense, the list's tiles read
    // with it.
    const QString caption = expenseKind().editCaptionFor(e->text(QStringLiteral("reference")));
    showInList(false);
    list_depenceF->refreshTiles();
    leave();
    shw_depf->setCaptionPath(caption);
}

void TC_depF::postExpense(bool inserting, const rules::ExpenseAmounts &amounts)
{
    db::Query *e = header();
    const QDateTime now = QDateTime::currentDateTime();
    // Only a new expense gets its state, creation time and owning profile here. An existing
    // expense is put back into edit, after ensureHeaderRow, so the values below land in its row.
    if (inserting) {
        e->setValue(QStringLiteral("etat"), rules::unpaidState());
        e->setValue(QStringLiteral("createdAt"), now);
        e->setValue(QStringLiteral("profileId"), m_profileId);
    } else {
        ensureHeaderRow();
        e->edit();
    }
    // Saved, the expense owes its new total less what its stored payments add up to (all of it
    // once a paid expense was reopened, its payments deleted); its state stays what it was. The
    // amount and the rate are stored as the numbers typed (a decimal comma is not stored as text).
    e->setValue(QStringLiteral("amountHT"), rules::amountFromText(DBEditEh3->text()));
    e->setValue(QStringLiteral("tva"), rules::amountFromText(DBEditEh4->text()));
    e->setValue(QStringLiteral("updatedAt"), now);
    e->setValue(QStringLiteral("total_tva"), amounts.total_tva.toVariant());
    e->setValue(QStringLiteral("amount"), amounts.amount.toVariant());
    // The creation date is split into the columns rules::dateParts returns, so those columns
    // follow createDate on every save.
    for (const auto &[column, value] : rules::dateParts(db::storedDateTime(e->value(QStringLiteral("createDate"))).date()))
        e->setValue(column, value);
    // The row is posted before storeSettlement runs, so the settlement is stored after the row
    // holds its new amount.
    e->post();
    rules::storeSettlement(DM->FDConnection1, expenseKind(), m_documentId);
}

void TC_depF::AdvSmoothButton1Click()
{
    // Back drops the pending changes, clears the red marks and leaves without storing anything.
    header()->cancel();
    paintFields(false);
    leave();
}

void TC_depF::DBLookupComboboxEh1CloseUp()
{
    db::Query *e = header();
    db::Query *suppliers = DM->Suppliers;
    // The name is copied only while the row is being edited and the picked id is found in
    // Suppliers. Locating the id also moves Suppliers onto that supplier, whose name is then read.
    if (!e->isEditing() || !suppliers->locate(QStringLiteral("id"), DBLookupComboboxEh1->keyValue()))
        return;
    e->setValue(QStringLiteral("nom_fournisseur"), suppliers->value(QStringLiteral("name")));
}

// --- Steps ---------------------------------------------------------------------------------------------

bool TC_depF::requireFields()
{
    // Type, amount and rate must all be filled, and an amount or rate of only spaces counts as
    // empty. For example, an amount of two spaces shows the dialog, paints the three fields red
    // and stops the save.
    const bool missing = RzComboBox1->currentText().isEmpty() || DBEditEh3->text().trimmed().isEmpty()
                         || DBEditEh4->text().trimmed().isEmpty();
    if (missing)
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
    paintFields(missing);
    return !missing;
}

std::optional<rules::ExpenseAmounts> TC_depF::typedAmounts() const
{
    bool amountOk = false;
    bool rateOk = false;
    // Each parse reports its own success, so one bad field is enough to give no amounts.
    const double amountHT = rules::amountFromText(DBEditEh3->text(), &amountOk);
    const double tva = rules::amountFromText(DBEditEh4->text(), &rateOk);
    if (!amountOk || !rateOk)
        return std::nullopt;
    return rules::expenseAmounts(amountHT, tva);
}

void TC_depF::showComputed()
{
    db::Query *e = header();
    const std::optional<rules::ExpenseAmounts> amounts = typedAmounts();
    // Nothing is written while the row is not being edited or while either value does not parse.
    // In that case the last computed VAT and total stay shown.
    if (!e->isEditing() || !amounts)
        return;
    e->setValue(QStringLiteral("total_tva"), amounts->total_tva.toVariant());
    e->setValue(QStringLiteral("amount"), amounts->amount.toVariant());
}

void TC_depF::paintFields(bool missing)
{
    // The three required fields are painted together. The supplier's mark is only ever cleared
    // here, never set.
    for (QWidget *field : {static_cast<QWidget *>(RzComboBox1), static_cast<QWidget *>(DBEditEh3),
                           static_cast<QWidget *>(DBEditEh4)})
        paintMissing(field, missing);
    if (!missing)
        paintMissing(DBLookupComboboxEh1, false);
}

void TC_depF::leave()
{
    // The list shows all its rows again and the view the expense as stored (the list's tiles
    // read their sums when it comes on top).
    db::Query *list = listed();
    // The list's filter is dropped only when the list is open, filtered and not being edited, so a
    // list row that is being edited is left alone.
    if (list->isActive() && !list->isEditing() && list->isFiltered())
        list->setFiltered(false);
    RzComboBox1->setEnabled(true);
    // The view is told which expense changed before the page closes.
    shw_depf->expenseChanged(m_documentId);
    close();
}
