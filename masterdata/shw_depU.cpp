/*
 * Builds and runs the expense view. The constructor creates two private queries, one for the
 * expense by :id and one for its payments by id_dep, and wraps them in sources that do not
 * auto-edit. It then lays out the top bar, the coloured band, the rows beside the payments grid
 * and the strip of amount tiles, and wires the buttons and the menu. showExpense stores the id and
 * calls readExpense, which reopens both queries for that id, sets the tiles' currency, paints the
 * state and recomputes the menu entries. readExpense runs again on each show, when expenseChanged
 * names the shown id, and after an accepted payment.
 */
#include "shw_depU.h"

#include "PaimentU.h"
#include "list_depenceU.h"
#include "show_frU.h"


#include "DocumentDuplicate.h"
#include "OneChange.h"
#include "PageHost.h"
#include "StateColours.h"
#include "MasterdataWindows.h"
#include "dmU.h"

#include <db/Values.h>
#include <rules/DocumentKinds.h>
#include <rules/Money.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A grey caption for the form's left column, parented to the page so the page owns it.
QLabel *rowCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: #5b6b7b;"));
    return label;
}

} // namespace

Tshw_depf::Tshw_depf(QWidget *parent)
    : PageWindow(QStringLiteral("shw_depf"), Title::UpperX, parent)
{
    // Both queries belong to this view alone, and their :id stays unset until readExpense binds
    // m_expenseId, so nothing is read at construction.
    m_expense = new db::Query(DM->FDConnection1, QStringLiteral("shw_depf.expense"), this);
    m_expense->setSql(QStringLiteral("select * from Expenses where id = :id"));
    m_payments = new db::Query(DM->FDConnection1, QStringLiteral("shw_depf.payments"), this);
    m_payments->setSql(QStringLiteral("select * from Paiment where id_dep = :id order by id"));
    m_expenseSource = new ui::DataSource(m_expense, QString(), this);
    // Auto-edit is off on both sources; the values here are only displayed, and changes go through
    // the modify button and the payment dialog.
    m_expenseSource->setAutoEdit(false);
    m_paymentSource = new ui::DataSource(m_payments, QString(), this);
    m_paymentSource->setAutoEdit(false);

    // The build order matters: buildTopBar creates RzMenuButton1 and the actions that the
    // connections below use, and buildRows creates DBText12, which paintState recolours.
    buildTopBar();
    buildBand();
    buildRows();
    buildTiles();

    // A hidden text bound to the current expense row's id column.
    XDBText1 = new ui::DBText(this);
    XDBText1->setObjectName(QStringLiteral("XDBText1"));
    XDBText1->bind(m_expenseSource, QStringLiteral("id"));
    XDBText1->hide();

    onClicked(AdvSmoothButton2, [this] { AdvSmoothButton2Click(); });
    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
    // The menu entries are recomputed each time the menu is about to open, so they follow the
    // expense as it is currently stored.
    onGuarded(RzMenuButton1->menu(), &QMenu::aboutToShow, [this] { RzMenuButton1MouseMove(); });
    onGuarded(Ajouterunpaiment1, &QAction::triggered, [this] { Ajouterunpaiment1Click(); });
    onGuarded(Duplique1, &QAction::triggered, [this] { Duplique1Click(); });
}

void Tshw_depf::buildTopBar()
{
    // Top bar: "<" before the caption path, modify and the actions at its right end.
    AdvSmoothButton2 = new QPushButton(QStringLiteral("<"), this);
    AdvSmoothButton2->setObjectName(QStringLiteral("AdvSmoothButton2"));
    AdvSmoothButton2->setFixedWidth(40);
    AdvSmoothButton2->setToolTip(QStringLiteral("Retour"));
    // Inserted at index 0 so "<" sits before the caption path, while the next two buttons are
    // appended at the right end.
    titleBar()->insertWidget(0, AdvSmoothButton2);
    AdvSmoothButton1 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Modifier"), this);
    AdvSmoothButton1->setObjectName(QStringLiteral("AdvSmoothButton1"));
    titleBar()->addWidget(AdvSmoothButton1);
    RzMenuButton1 = new QPushButton(QStringLiteral("Plus d'actions"), this);
    RzMenuButton1->setObjectName(QStringLiteral("RzMenuButton1"));
    auto *menu = new QMenu(RzMenuButton1);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    Ajouterunpaiment1 = menu->addAction(QStringLiteral("Ajouter un paiment "));
    Ajouterunpaiment1->setObjectName(QStringLiteral("Ajouterunpaiment1"));
    Duplique1 = menu->addAction(QStringLiteral("Dupliquer"));
    Duplique1->setObjectName(QStringLiteral("Duplique1"));
    RzMenuButton1->setMenu(menu);
    // Mouse tracking and the event filter let hovering the button recompute the entries as well
    // (see eventFilter).
    RzMenuButton1->setMouseTracking(true);
    RzMenuButton1->installEventFilter(this);
    titleBar()->addWidget(RzMenuButton1);
}

void Tshw_depf::buildBand()
{
    // The blue band with the badge.
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("band"));
    band->setStyleSheet(QStringLiteral("QFrame#band { background: rgb(57, 139, 179); border-radius: 6px; }"));
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(16, 10, 16, 10);
    AdvBadgeLabel1 = new BadgeLabel(band);
    AdvBadgeLabel1->setObjectName(QStringLiteral("AdvBadgeLabel1"));
    AdvBadgeLabel1->setText(QStringLiteral("Depence"));
    AdvBadgeLabel1->setTextColour(Qt::white);
    bandRow->addWidget(AdvBadgeLabel1);
    body()->addWidget(band);
}

void Tshw_depf::buildRows()
{
    // The rows at the left, the payments at the right.
    auto *middle = new QHBoxLayout;
    middle->setSpacing(16);
    auto *rows = new QFormLayout;
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(8);
    // Binds a selectable, word-wrapping bold DBText to one expense column and returns it, so the
    // state row can be kept as DBText12.
    const auto addRow = [&](const QString &caption, const QString &field) {
        auto *value = new ui::DBText(this);
        value->bind(m_expenseSource, field);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        value->setStyleSheet(QStringLiteral("color: #1f2d3d; font-weight: bold;"));
        // For a date-time column, the stored text is rewritten in readable form after each row
        // change and each open, so the first open and later moves are both covered.
        if (DM->FDConnection1.isDateTimeColumn(field)) {
            const auto readable = [value] { value->setText(db::formatStoredDateTime(value->text())); };
            connect(m_expense, &db::Query::currentChanged, value, readable);
            connect(m_expense, &db::Query::opened, value, readable);
        }
        rows->addRow(rowCaption(caption, this), value);
        return value;
    };
    addRow(QStringLiteral("Fournisseur : "), QStringLiteral("nom_fournisseur"));
    addRow(QStringLiteral("Type :"), QStringLiteral("expenseType"));
    addRow(QStringLiteral("Description :"), QStringLiteral("description"));
    addRow(QStringLiteral("Date : "), QStringLiteral("createDate"));
    addRow(QStringLiteral("Date d'échéance : "), QStringLiteral("dueDate"));
    addRow(QStringLiteral("Référence : "), QStringLiteral("reference"));
    DBText12 = addRow(QStringLiteral("INFORMATIONS DE PAIEMENT"), QStringLiteral("etat"));
    DBText12->setObjectName(QStringLiteral("DBText12"));
    // The stretch factors 2 and 3 give the rows two fifths of the middle width and the payments
    // grid three fifths.
    middle->addLayout(rows, 2);

    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(m_paymentSource);
    DBGridEh1->addColumn(QStringLiteral("label"), QStringLiteral("Tranche"), 120);
    DBGridEh1->addColumn(QStringLiteral("data_paiment"), QStringLiteral("Date"), 150);
    DBGridEh1->addColumn(ui::DBGrid::Column::number(QStringLiteral("montant"), QStringLiteral("Montant"), 130));
    DBGridEh1->setReadOnly(true);
    middle->addWidget(DBGridEh1, 3);
    body()->addLayout(middle, 1);
}

void Tshw_depf::buildTiles()
{
    // The five tiles, side by side.
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The fixed 92-pixel height keeps the tiles to one strip, and the viewport's filter takes over
    // the wheel (see eventFilter).
    ScrollBox1->setFixedHeight(92);
    ScrollBox1->viewport()->setAutoFillBackground(false);
    ScrollBox1->viewport()->installEventFilter(this);
    auto *tiles = new QWidget;
    tiles->setAutoFillBackground(false);
    auto *tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 4, 0, 4);
    tileRow->setSpacing(10);
    const auto addTile = [&](const char *name, const QString &caption, const QString &colour, const QString &field) {
        auto *tile = new AmountTile(caption, colour, tiles);
        tile->setObjectName(QString::fromLatin1(name));
        // Each tile binds to the query itself, not to the source; its currency is set on every
        // readExpense.
        tile->bind(m_expense, field);
        tileRow->addWidget(tile, 1);
        return tile;
    };
    TotalHT = addTile("TotalHT", QStringLiteral("Total HT"), QStringLiteral("#2d5c8a"), QStringLiteral("amountHT"));
    TotalTVA = addTile("TotalTVA", QStringLiteral("Total TVA"), QStringLiteral("#6c5b9e"), QStringLiteral("total_tva"));
    TotalTTC = addTile("TotalTTC", QStringLiteral("Total TTC"), QStringLiteral("#1f2d3d"), QStringLiteral("amount"));
    TotalPaye = addTile("TotalPaye", QStringLiteral("Total Payé"), QStringLiteral("#2d7d46"), QStringLiteral("m_verse"));
    TotalReste = addTile("TotalReste", QStringLiteral("Total Resté"), QStringLiteral("#c0392b"), QStringLiteral("m_reste"));
    ScrollBox1->setWidget(tiles);
    body()->addWidget(ScrollBox1);
}

// --- What the openers do ---------------------------------------------------------------------------

void Tshw_depf::showExpense(qint64 id)
{
    // The id is stored first because readExpense binds m_expenseId. The caption is built
    // afterwards from the freshly read row: type "Achat" and reference "D-12" give "Achat/D-12" to
    // viewCaptionFor.
    m_expenseId = id;
    readExpense();
    ShowPage(this, rules::kindInfo(rules::DocumentKind::Expense)
                       .viewCaptionFor(m_expense->text(QStringLiteral("expenseType")) + QLatin1Char('/')
                                       + m_expense->text(QStringLiteral("reference"))));
}

void Tshw_depf::expenseChanged(qint64 id)
{
    // The view rereads only for the expense it shows, and only once it has read it (the query is
    // active); changes to any other id are ignored.
    if (id == m_expenseId && m_expense->isActive())
        readExpense();
}

void Tshw_depf::readExpense()
{
    // Each query is closed, given the id and reopened, so both always show the same expense; an id
    // with no row leaves both empty.
    for (db::Query *query : {m_expense, m_payments}) {
        query->close();
        query->setParam(QStringLiteral("id"), m_expenseId);
        query->open();
    }
    // The currency is taken again from the active profile on every read, so the tiles follow a
    // profile switch.
    const QString currency = ActiveProfileCurrency();
    for (AmountTile *tile : {TotalHT, TotalTVA, TotalTTC, TotalPaye, TotalReste})
        tile->setCurrency(currency);
    // These two steps come after the open because they read the new row's etat, amountHT and
    // m_reste.
    paintState();
    RzMenuButton1MouseMove();
}

void Tshw_depf::paintState()
{
    // The badge and the state label take the colour of the state; another state leaves them.
    const QString state = m_expense->text(QStringLiteral("etat"));
    // For a state that stateColour does not know, the colour is invalid: the badge text still
    // changes, but the badge and DBText12 keep the colours of the last known state.
    const QColor colour = stateColour(state);
    AdvBadgeLabel1->setBadge(state);
    if (!colour.isValid())
        return;
    AdvBadgeLabel1->setBadgeColours(colour, stateTextColour(state));
    DBText12->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(colour.name()));
}

// --- Handlers --------------------------------------------------------------------------------------

void Tshw_depf::showEvent(QShowEvent *event)
{
    PageWindow::showEvent(event);
    // Rereads on every show once an expense has been set, so changes made while the view was
    // hidden appear. Before the first showExpense the id is 0 and nothing is read.
    if (m_expenseId != 0)
        ui::Application::runGuarded([this] { readExpense(); });
}

bool Tshw_depf::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer passing over the menu says nothing (see DocumentViewPage::eventFilter).
    if (RzMenuButton1 && watched == RzMenuButton1 && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove))
        ui::Application::showGuarded([this] { RzMenuButton1MouseMove(); });
    // The tiles scroll by 20 pixels a notch, down for a turn towards the user.
    if (ScrollBox1 && watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        // A negative y means a turn towards the user. Each event moves 20 pixels whatever the
        // delta's size, and returning true keeps the scroll area from scrolling the event a second
        // time.
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        bar->setValue(bar->value() + (delta < 0 ? 20 : -20));
        return true;
    }
    return PageWindow::eventFilter(watched, event);
}

void Tshw_depf::RzMenuButton1MouseMove()
{
    // A payment is offered while the expense has an amount and something is left to pay, as stored.
    const bool hasRow = m_expense->isActive() && m_expense->recNo() >= 0;
    // For example, amountHT 100.00 with m_reste 0 hides the entry (fully paid), and an amount of
    // zero hides it too.
    Ajouterunpaiment1->setVisible(hasRow && !rules::Cents::fromStored(m_expense->value(QStringLiteral("amountHT"))).isZero()
                                  && !rules::Cents::fromStored(m_expense->value(QStringLiteral("m_reste"))).isZero());
}

void Tshw_depf::Ajouterunpaiment1Click()
{
    // An id of 0 means no expense has been shown yet.
    if (m_expenseId == 0)
        return;
    // The dialog's result decides: only Accepted rereads this view and the expense list's document
    // sets, so a cancelled dialog leaves both as they were.
    const int result = PaimentF->openFor(m_expenseId);
    if (result != QDialog::Accepted)
        return;
    readExpense();
    list_depenceF->refreshDocumentSets();
}

void Tshw_depf::Duplique1Click()
{
    // The expense shown, by its id; the dialog opens the copy in the expense page.
    if (m_expenseId != 0)
        OpenDuplicateDialog(rules::kindInfo(rules::DocumentKind::Expense), m_expenseId);
}

void Tshw_depf::AdvSmoothButton1Click()
{
    if (m_expenseId != 0)
        list_depenceF->ModifyExpense(m_expenseId, Tlist_depenceF::From::View);
}

void Tshw_depf::AdvSmoothButton2Click()
{
    // The view closes first and the lists are refreshed afterwards.
    close();
    // The lists show the states this view may have changed (a payment, a reopened order); while
    // another program holds the file they show what they showed, read again when next looked at.
    for (db::Query *dataset : {DM->Expenses, DM->orders}) {
        // Only datasets that are already open are refreshed; an inactive one is not opened here.
        if (dataset->isActive())
            ui::Application::showGuarded([dataset] { dataset->refresh(); });
    }
}
