/*
 * Builds and drives the document editor page: a party pick, the header fields, a grid of lines and
 * a totals panel, bound to a header query kept by id and to shared line and party datasets.
 * DocumentEditor holds the header query, reopens it by id, and stores work as one change,
 * renumbering a new header or line when another program took its key. The openers startNew and
 * openExisting set up the header and lines; a party pick or the hidden RzShapeButton2 then stores
 * the header. okayClick and the back button sweep empty lines, store and close the page.
 */
#include "DocumentEditPage.h"

#include "OneChange.h"
#include "PageDescriptors.h"
#include "PageHost.h"
#include "dmU.h"

#include <db/Error.h>
#include <db/Values.h>
#include <rules/Numbering.h>
#include <ui/DataControls.h>
#include <ui/DataSource.h>
#include <ui/Dialogs.h>

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A caption label given an object name from Latin-1 text.
QLabel *caption(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

QColor DocumentEditPage::summaryBackground()
{
    return QColor(0xE1, 0xE1, 0xE1); // 14803425, the grey of the totals panel
}

QColor DocumentEditPage::removableHover()
{
    return QColor(255, 0, 0); // 255
}

QList<ui::DBGrid::Column> DocumentEditPage::productLineColumns()
{
    // A plain text column; readOnly defaults to false, so of the columns below only Total and
    // taxes are read-only.
    const auto text = [](const QString &field, const QString &title, int width, bool readOnly = false) {
        ui::DBGrid::Column column;
        column.field = field;
        column.title = title;
        column.width = width;
        column.readOnly = readOnly;
        return column;
    };
    // A number column whose alignment is set to the left instead.
    ui::DBGrid::Column quantity = ui::DBGrid::Column::number(QStringLiteral("quantity"), QStringLiteral("Qte"), 80);
    quantity.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Seven columns in grid order; the TVA column offers the choices 19, 9 and 0, and the total
    // and taxes columns are computed, not typed.
    return {text(QStringLiteral("label"), QStringLiteral("Nom de produit"), 300),
            quantity,
            text(QStringLiteral("unit"), QStringLiteral("Unité"), 80),
            ui::DBGrid::Column::number(QStringLiteral("prix"), QStringLiteral("prix"), 110),
            ui::DBGrid::Column::number(QStringLiteral("tva"), QStringLiteral("TVA"), 70,
                                       {QStringLiteral("19"), QStringLiteral("9"), QStringLiteral("0")}),
            text(QStringLiteral("total_HT"), QStringLiteral("Total"), 120, true),
            text(QStringLiteral("taxes"), QStringLiteral("taxes"), 100, true)};
}

DocumentEditPage::DocumentEditPage(const Setup &setup, QWidget *parent)
    : EditPage(setup.windowName, Title::UpperX, parent),
      DocumentEditor(this, setup.windowName, *setup.kind, setup.list),
      m_setup(setup)
{
    // buildPage and the helpers below use the kind, the list, the lines and the party without
    // checking for null.
    Q_ASSERT(setup.kind && setup.list && setup.lines && setup.party);
    buildPage();
    registerAdjustmentTarget(this);
    // Registered by kind, so the duplicate and copy code finds this editor and its page through
    // the page descriptor.
    PageDescriptor::registerEditor(kind(), this, this);

    db::Query *lineSet = lines();
    // A plain call from post(), not a slot: a line whose amounts cannot be computed is refused
    // where it is posted, and the failure reaches the user's action that posted it.
    lineSet->setBeforePostCheck([this] { computeLineBeforePost(); });
    // Every post of a line, from any caller, goes through postLine, which decides whether the line
    // and its totals form one change of their own.
    lineSet->setPostAround([this](const std::function<void()> &store) { postLine(store); });
    // Once a party page over this one stored or dropped its row, the summary shows the document's
    // party again (the party page leaves the shared list on the row it wrote). Queued: the party
    // page's own steps end first.
    connect(party(), &db::Query::stateChanged, this,
            [this] { ui::Application::runGuarded([this] { showChosenParty(); }); }, Qt::QueuedConnection);

    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
    onClicked(AdvSmoothButton2, [this] { AdvSmoothButton2Click(); });
    onClicked(AdvSmoothButton3, [this] { AdvSmoothButton3Click(); });
    onClicked(okay, [this] { okayClick(); });
    onClicked(add, [this] { addClick(); });
    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(AdvSmoothButton5, [this] { AdvSmoothButton5Click(); });
    onGuarded(DBLookupComboboxEh1, &ui::DBLookupComboBox::closeUp, [this] { DBLookupComboboxEh1Change(); });
    // The payment-mode combo exists only for kinds with a payment mode, so it is connected only
    // then.
    if (RzDBComboBox1)
        connect(RzDBComboBox1, &QComboBox::activated, this,
                [this] { ui::Application::runGuarded([this] { RzDBComboBox1Change(); }); });
    // Both row buttons share one signal; the index it carries picks the picker or the delete, and
    // each runs guarded so a thrown error is shown.
    connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, [this](int button) {
        ui::Application::runGuarded([this, button] {
            if (button == m_pickerButton)
                DBGridEh1Columns0CellButtons0Click();
            else if (button == m_deleteButton)
                deleteCurrentLine();
        });
    });
    onGuarded(DBGridEh1, &ui::DBGrid::enterPressed, [this] { DBGridEh1KeyPress(); });
    onGuarded(DBGridEh1, &ui::DBGrid::wheelTurned, [this] { DBGridEh1MouseWheel(); });
    // The three menu actions are created together for kinds with adjustments, so the first one's
    // presence stands for all three.
    if (Ajouterunpaiment1) {
        onGuarded(Ajouterunpaiment1, &QAction::triggered, [this] { Ajouterunpaiment1Click(); });
        onGuarded(Consulterladpense1, &QAction::triggered, [this] { Consulterladpense1Click(); });
        onGuarded(Ajouteruneremisegnrale1, &QAction::triggered, [this] { Ajouteruneremisegnrale1Click(); });
    }
}

// --- Layout ------------------------------------------------------------------------------------

void DocumentEditPage::buildPage()
{
    // The back button goes first in the title bar.
    AdvSmoothButton1 = named(new QPushButton(QStringLiteral("<"), this), "AdvSmoothButton1");
    AdvSmoothButton1->setFixedWidth(40);
    AdvSmoothButton1->setToolTip(QStringLiteral("Retour"));
    titleBar()->insertWidget(0, AdvSmoothButton1);

    // Hidden helpers: the header post and the recalculation are pressed by code.
    RzShapeButton2 = named(new QPushButton(this), "RzShapeButton2");
    RzShapeButton2->hide();
    AdvSmoothButton5 = named(new QPushButton(this), "AdvSmoothButton5");
    AdvSmoothButton5->hide();

    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // Wheel events on the viewport go to eventFilter, which scrolls the page by a fixed step.
    ScrollBox1->viewport()->installEventFilter(this);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    ScrollBox1->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(buildPartyGroup(), 1);
    top->addWidget(buildHeaderGroup(), 1);
    column->addLayout(top);

    auto *tools = new QHBoxLayout;
    add = named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("Ajouter un Article"),
                                content),
                "add");
    add->setProperty("glass", true);
    // Disabled until a party is chosen and the header stored; setPartyControls turns it on.
    add->setEnabled(false);
    tools->addWidget(add);
    if (kind().adjustments) {
        AdvSmoothButton6 = named(new QPushButton(QStringLiteral("Plus d'actions"), content), "AdvSmoothButton6");
        AdvSmoothButton6->setProperty("glass", true);
        auto *menu = new QMenu(AdvSmoothButton6);
        menu->setObjectName(QStringLiteral("PopupMenu1"));
        Ajouterunpaiment1 = menu->addAction(QStringLiteral("Ajouter une remise générale"));
        Ajouterunpaiment1->setObjectName(QStringLiteral("Ajouterunpaiment1"));
        menu->addSeparator();
        Consulterladpense1 = menu->addAction(QStringLiteral("Ajouter une commission"));
        Consulterladpense1->setObjectName(QStringLiteral("Consulterladpense1"));
        menu->addSeparator();
        Ajouteruneremisegnrale1 = menu->addAction(QStringLiteral("Ajouter un taxe générale"));
        Ajouteruneremisegnrale1->setObjectName(QStringLiteral("Ajouteruneremisegnrale1"));
        AdvSmoothButton6->setMenu(menu);
        AdvSmoothButton6->setEnabled(false);
        tools->addWidget(AdvSmoothButton6);
    }
    tools->addStretch(1);
    column->addLayout(tools);

    DBGridEh1 = named(new ui::DBGrid(content), "DBGridEh1");
    DBGridEh1->setDataSource(m_setup.lines);
    DBGridEh1->setColumns(m_setup.lineColumns);
    DBGridEh1->setSearchPanelVisible(true);
    DBGridEh1->setMinimumHeight(200);
    // Only kinds with a picker mode get the add row button; its index is kept for the click
    // dispatch and setLineButtons.
    if (!kind().pickerMode.isEmpty())
        m_pickerButton = DBGridEh1->addRowButton(QStringLiteral("add"), style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                                 QStringLiteral("Click to Add"));
    m_deleteButton = DBGridEh1->addRowButton(QStringLiteral("delete"), style()->standardIcon(QStyle::SP_TrashIcon),
                                             QStringLiteral("Click to delete"));
    // The row buttons start off; they are turned on once the document has lines or a line is
    // started.
    setLineButtons(false);
    column->addWidget(DBGridEh1, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(buildTotalsPanel());
    column->addLayout(bottom);

    ScrollBox1->setWidget(content);
    body()->addWidget(ScrollBox1, 1);

    auto *saveBar = new QHBoxLayout;
    saveBar->addStretch(1);
    okay = named(new QPushButton(QStringLiteral("SAUVEGARDER"), this), "okay");
    okay->setProperty("primary", true);
    okay->setEnabled(false);
    saveBar->addWidget(okay);
    body()->addLayout(saveBar);

    // Starts with the party-dependent fields hidden and the save and line tools off, as no party
    // is chosen yet.
    setPartyControls(false);
}

QWidget *DocumentEditPage::buildPartyGroup()
{
    auto *group = new QGroupBox(m_setup.partyCaption);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(14, 18, 14, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    grid->addWidget(caption(group, "Label2", m_setup.partyCaption), 0, 0, Qt::AlignRight);
    auto *pick = new QHBoxLayout;
    DBLookupComboboxEh1 = named(new ui::DBLookupComboBox(group), "DBLookupComboboxEh1");
    DBLookupComboboxEh1->setDropDown(m_setup.partyCaption, 260, 5 * 26);
    DBLookupComboboxEh1->setMaxVisibleItems(5);
    DBLookupComboboxEh1->setMinimumWidth(240);
    // The pick writes the chosen party's id into the header's party link and lists the party
    // dataset's names by their id.
    DBLookupComboboxEh1->bind(m_headerSource, kind().partyLink);
    DBLookupComboboxEh1->setList(m_setup.party, QStringLiteral("id"), QStringLiteral("name"));
    pick->addWidget(DBLookupComboboxEh1, 1);
    AdvSmoothButton3 = named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                             QStringLiteral("Ajouter             "), group),
                             "AdvSmoothButton3");
    AdvSmoothButton3->setToolTip(QStringLiteral("Nouveau ") + m_setup.partyCaption.toLower());
    pick->addWidget(AdvSmoothButton3);
    AdvSmoothButton2 = named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), group),
                             "AdvSmoothButton2");
    AdvSmoothButton2->setToolTip(QStringLiteral("Modifier le ") + m_setup.partyCaption.toLower());
    pick->addWidget(AdvSmoothButton2);
    grid->addLayout(pick, 0, 1, 1, 3);
    // The edit button shows only once a party is chosen; the new-party button is never in this
    // list and stays shown.
    m_partyControls << AdvSmoothButton2;

    // The summary in pairs, two to a row, under the pick.
    int index = 0;
    // Each field takes a slot: index 0 goes to row 1 columns 0 and 1, index 1 to row 1 columns 2
    // and 3, index 2 to row 2 columns 0 and 1.
    for (const SummaryField &field : std::as_const(m_setup.partySummary)) {
        QLabel *label = caption(group, field.captionName, field.caption);
        auto *value = named(new ui::DBText(group), field.valueName);
        value->bind(m_setup.party, field.field);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, 1 + index / 2, (index % 2) * 2, Qt::AlignRight);
        grid->addWidget(value, 1 + index / 2, (index % 2) * 2 + 1);
        m_partyControls << label << value;
        ++index;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The stretch goes to the row after the last pair: with 3 fields, rows 1 and 2 hold them and
    // row 3 stretches.
    grid->setRowStretch(1 + (index + 1) / 2, 1);

    // Bound to the header's party name but hidden and disabled: the pick handler writes that
    // column.
    DBEditEh1 = named(new ui::DBEdit(group), "DBEditEh1");
    DBEditEh1->bind(m_headerSource, kind().partyName);
    DBEditEh1->setEnabled(false);
    DBEditEh1->hide();
    return group;
}

QWidget *DocumentEditPage::buildHeaderGroup()
{
    auto *group = new QGroupBox(QStringLiteral("Document"));
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(14, 18, 14, 14);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Fields in pairs, two to a row; the remark and the observation across the group.
    int index = 0;
    // The same two-per-row placement as the party summary, from row 0; these fields also hide and
    // show with the party controls.
    auto addPair = [&](QLabel *label, QWidget *field) {
        grid->addWidget(label, index / 2, (index % 2) * 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(field, index / 2, (index % 2) * 2 + 1);
        m_partyControls << label << field;
        ++index;
    };

    DBEditEh2 = named(new ui::DBEdit(group), "DBEditEh2");
    DBEditEh2->bind(m_headerSource, QStringLiteral("reference"));
    DBEditEh2->setEnabled(false);
    addPair(caption(group, "Label3", QStringLiteral("Référence")), DBEditEh2);

    if (kind().paymentMode) {
        RzDBComboBox1 = named(new ui::DBComboBox(group), "RzDBComboBox1");
        RzDBComboBox1->setEntries({QStringLiteral("A terme"), QStringLiteral("Chèque"), QStringLiteral("Virement"),
                                   rules::cashPaymentMode(), QStringLiteral("Versement")});
        RzDBComboBox1->bind(m_headerSource, QStringLiteral("paymentMode"));
        addPair(caption(group, "Label7", QStringLiteral("Mode de payment")), RzDBComboBox1);
    }

    DBDateTimeEditEh1 = named(new ui::DBDateTimeEdit(group), "DBDateTimeEditEh1");
    DBDateTimeEditEh1->bind(m_headerSource, QStringLiteral("createDate"));
    addPair(caption(group, "Label9", m_setup.createDateCaption), DBDateTimeEditEh1);
    if (!m_setup.createdAtCaption.isEmpty()) {
        DBDateTimeEditEh2 = named(new ui::DBDateTimeEdit(group), "DBDateTimeEditEh2");
        DBDateTimeEditEh2->bind(m_headerSource, QStringLiteral("createdAt"));
        addPair(caption(group, "Label10", m_setup.createdAtCaption), DBDateTimeEditEh2);
    }

    // The memo starts on the first row after the pairs: 3 pairs give row 2, and so do 4.
    int row = (index + 1) / 2;
    DBMemoEh1 = named(new ui::DBMemo(group), "DBMemoEh1");
    DBMemoEh1->bind(m_headerSource, QStringLiteral("headerText"));
    DBMemoEh1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemoEh1->setFixedHeight(48);
    QLabel *remark = caption(group, "Label5", QStringLiteral("Remarque"));
    grid->addWidget(remark, row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(DBMemoEh1, row++, 1, 1, 3);
    m_partyControls << remark << DBMemoEh1;

    // Present only when a hint is given; it spans columns 1 to 3 under the memo, with no caption
    // of its own.
    if (!m_setup.observationHint.isEmpty()) {
        RzDBEdit1 = named(new ui::DBEdit(group), "RzDBEdit1");
        RzDBEdit1->bind(m_headerSource, QStringLiteral("updatedByUser"));
        RzDBEdit1->setPlaceholderText(m_setup.observationHint);
        grid->addWidget(RzDBEdit1, row++, 1, 1, 3);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row, 1);

    // The id and number edits are hidden and disabled, kept only bound to the header.
    DBEditEh5 = named(new ui::DBEdit(group), "DBEditEh5");
    DBEditEh5->bind(m_headerSource, QStringLiteral("id"));
    DBEditEh5->setEnabled(false);
    DBEditEh5->hide();
    DBEditEh7 = named(new ui::DBEdit(group), "DBEditEh7");
    DBEditEh7->bind(m_headerSource, QStringLiteral("No"));
    DBEditEh7->setEnabled(false);
    DBEditEh7->hide();
    return group;
}

void DocumentEditPage::addSummaryRow(QGridLayout *grid, int row, const char *captionName, const QString &text,
                                     ui::DBText *&value, const char *valueName, const QString &field,
                                     const char *currencyName)
{
    // Adds a caption, an amount bound to a header column and a currency caption in one grid row,
    // and records the three widgets in m_summaryRows as one row, so they can be shown or hidden
    // together.
    QWidget *panel = grid->parentWidget();
    QLabel *label = caption(panel, captionName, text);
    value = named(new ui::DBText(panel), valueName);
    value->bind(m_headerSource, field);
    value->setAmountDisplay(true);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(130);
    QLabel *currency = caption(panel, currencyName, QStringLiteral("DZA"));
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    grid->addWidget(currency, row, 2);
    m_summaryRows << QList<QWidget *>{label, value, currency};
}

QWidget *DocumentEditPage::buildTotalsPanel()
{
    auto *panel = new QFrame;
    panel->setObjectName(QStringLiteral("totalsPanel"));
    panel->setStyleSheet(QStringLiteral("QFrame#totalsPanel { background: #e1e1e1; border-radius: 6px; }"
                                        " QLabel { font-weight: bold; font-size: 13px; padding: 1px 4px; }"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);

    // amountHT, totalTVA and amount are always the first rows; TVA and TTC follow the party.
    const auto fixedRow = [&](int row, const char *captionName, const QString &text, ui::DBText *&value,
                              const char *valueName, const QString &field, const char *currencyName) {
        // Built like any summary row, then taken back out of m_summaryRows, so the switching of
        // adjustment rows never hides it; the taxed rows are returned to join the party controls.
        addSummaryRow(grid, row, captionName, text, value, valueName, field, currencyName);
        return m_summaryRows.takeLast();
    };
    // Total HT joins neither list, so nothing on this page hides it.
    fixedRow(0, "Label11", QStringLiteral("Total HT"), DBText5, "DBText5", QStringLiteral("amountHT"), "Label15");
    if (kind().taxTotals) {
        m_partyControls << fixedRow(1, "Label12", QStringLiteral("Total TVA"), DBText7, "DBText7", QStringLiteral("totalTVA"), "Label25");
        m_partyControls << fixedRow(2, "Label13", QStringLiteral("Total TTC\t"), DBText6, "DBText6", QStringLiteral("amount"), "Label26");
    }

    // The six adjustment rows sit on grid rows 3 to 8, but at indices 0 to 5 of m_summaryRows,
    // since the fixed rows were taken out.
    if (kind().paymentMode || kind().adjustments) {
        addSummaryRow(grid, 3, "Label16", QStringLiteral("Timbre"), DBText8, "DBText8", QStringLiteral("stamp"), "Label24");
        addSummaryRow(grid, 4, "Label14", QStringLiteral("Taxe.G"), DBText10, "DBText10", QStringLiteral("taxes_G"), "Label23");
        addSummaryRow(grid, 5, "Label18", QStringLiteral("Commission"), DBText11, "DBText11", QStringLiteral("commission"), "Label22");
        addSummaryRow(grid, 6, "Label17", QStringLiteral("Remise"), DBText9, "DBText9", QStringLiteral("discount"), "Label21");
        addSummaryRow(grid, 7, "Label29", QStringLiteral("Taxe.P"), DBText12, "DBText12", QStringLiteral("taxes"), "Label20");
        addSummaryRow(grid, 8, "Label19", QStringLiteral("Total Paiment"), DBText13, "DBText13", QStringLiteral("total_p"), "Label28");
        // Remise, Taxe.G and Commission get a filled grey background and this page's event filter,
        // which turns them red under the pointer and removes them on a double click.
        for (ui::DBText *removable : {DBText9, DBText10, DBText11}) {
            removable->setAutoFillBackground(true);
            QPalette palette = removable->palette();
            palette.setColor(QPalette::Window, summaryBackground());
            removable->setPalette(palette);
            removable->setToolTip(QStringLiteral("Double-cliquer pour supprimer"));
            removable->setMouseTracking(true);
            removable->installEventFilter(this);
        }
        // Each adjustment row starts hidden.
        for (int row = 0; row < m_summaryRows.size(); ++row)
            setSummaryRow(row, false);
    }
    return panel;
}

bool DocumentEditPage::eventFilter(QObject *watched, QEvent *event)
{
    // The page scrolls by 20 pixels a notch, down for a delta of 0 or less.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        bar->setValue(bar->value() + (delta <= 0 ? 20 : -20));
        // Returning true keeps the scroll area from applying its own wheel step as well.
        return true;
    }
    // The three removable values: red under the pointer, removed by a double click.
    for (ui::DBText *removable : {DBText9, DBText10, DBText11}) {
        // The three values are null on kinds without adjustments, and the filter also sees the
        // viewport, so anything else is skipped.
        if (!removable || watched != removable)
            continue;
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
        case QEvent::Leave: {
            QPalette palette = removable->palette();
            // Leave puts the grey back; Enter and each move paint the hover red.
            palette.setColor(QPalette::Window, event->type() == QEvent::Leave ? summaryBackground() : removableHover());
            removable->setPalette(palette);
            break;
        }
        case QEvent::MouseButtonDblClick:
            ui::Application::runGuarded([this, removable] {
                if (removable == DBText9)
                    DBText9DblClick();
                else if (removable == DBText10)
                    DBText10DblClick();
                else
                    DBText11DblClick();
            });
            // The double click is consumed, so the label's own handling does not see it.
            return true;
        default:
            break;
        }
    }
    // Every other event goes on to the base page's filter.
    return EditPage::eventFilter(watched, event);
}

// --- The header, kept by id (DocumentEditor's: the expense page keeps its expense so too) ---------

DocumentEditor::DocumentEditor(QObject *owner, const QString &windowName, const rules::DocumentKindInfo &kind,
                               ui::DataSource *list)
    : m_header(new db::Query(DM->FDConnection1, windowName + QStringLiteral(".header"), owner)),
      m_headerSource(new ui::DataSource(m_header, QString(), owner)),
      m_kind(kind),
      m_list(list)
{
    // Each editor reads at most one header row, the one whose id is bound as the parameter when
    // the query is opened.
    m_header->setSql(QStringLiteral("select * from %1 where id = :id").arg(kind.headerTable));
}

void DocumentEditor::startNewHeader(qint64 id)
{
    // A pending header edit is dropped first; opening by the new id finds no stored row, and the
    // insert starts the new one. The profile is the one active now.
    m_header->cancel();
    m_documentId = id;
    m_profileId = ActiveProfileId();
    openHeader();
    m_header->insert();
}

void DocumentEditor::openStoredHeader(qint64 id)
{
    m_header->cancel();
    m_documentId = id;
    openHeader();
    ensureHeaderRow();
    // A stored document keeps the profile it was stored in, read once the row is sure to be there.
    m_profileId = m_header->text(QStringLiteral("profileId"));
}

void DocumentEditor::openHeader()
{
    // Cancels before closing so a pending edit is not lost in an unclear state, and reopens with
    // the current id; first() puts the query on its row when there is one.
    m_header->cancel();
    m_header->close();
    m_header->setParam(QStringLiteral("id"), m_documentId);
    m_header->open();
    m_header->first();
}

db::Query *DocumentEditor::listed() const
{
    return m_list->dataset();
}

void DocumentEditor::showInList(bool unfiltered)
{
    // A row another page is typing into is left to that page.
    db::Query *list = listed();
    // An inactive list has nothing to show.
    if (!list->isActive() || list->isEditing())
        return;
    // With unfiltered, any filter on the list is switched off before the refresh, so each stored
    // row is listed.
    if (unfiltered && list->isFiltered())
        list->setFiltered(false);
    // The list beneath only shows what is stored: while another program holds the file it keeps
    // what it showed, read again when next looked at.
    ui::Application::showGuarded([list] { list->refresh(); });
}

db::Query *DocumentEditPage::lines() const
{
    return m_setup.lines->dataset();
}

db::Query *DocumentEditPage::party() const
{
    return m_setup.party->dataset();
}

void DocumentEditor::ensureHeaderRow()
{
    db::Query *h = header();
    if (h->state() == db::Query::State::Insert)
        return; // the new document, not stored yet
    // Reopens only when the query is closed, off a row or on another id; a reopen that finds no
    // row throws, naming the table and the id.
    if (h->isActive() && h->recNo() >= 0 && h->value(QStringLiteral("id")).toLongLong() == m_documentId)
        return;
    openHeader();
    if (h->isEmpty())
        throw db::Error(QStringLiteral("Document introuvable : %1 n° %2").arg(m_kind.headerTable).arg(m_documentId));
}

void DocumentEditPage::writeHeader(const rules::ColumnValues &values)
{
    // The row is made current, only the columns the query has are set, and the row is posted; a
    // column the table lacks is skipped without error.
    ensureHeaderRow();
    db::Query *h = header();
    h->edit();
    for (const auto &[column, value] : values) {
        if (h->hasField(column))
            h->setValue(column, value);
    }
    h->post();
}

rules::ColumnValues DocumentEditPage::dateParts(const QString &column) const
{
    // No date-parts column for this step: nothing is written.
    if (column.isEmpty())
        return {};
    return rules::dateParts(db::storedDateTime(header()->value(column)).date());
}

bool DocumentEditPage::requireParty()
{
    const bool chosen = !DBLookupComboboxEh1->currentText().isEmpty();
    if (!chosen)
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
    // Marks the pick when it is empty and clears the mark once a party is chosen.
    paintMissing(DBLookupComboboxEh1, !chosen);
    return chosen;
}

void DocumentEditor::storeTakingFreeKeys(const QList<db::Query *> &shown, const std::function<void()> &work,
                                         const std::function<void()> &afterFailure)
{
    // Another program may take a key more than once while the user works: a few tries, then
    // the refusal is said.
    constexpr int kTries = 4;
    // Only a new header can be renumbered; its reference before the store is kept to tell the user
    // when a retry changed it.
    const bool newDocument = m_header->state() == db::Query::State::Insert;
    const QString shownReference = newDocument ? m_header->text(QStringLiteral("reference")) : QString();
    // Example: with 4 tries, three duplicate-key refusals each renumber and retry, and the fourth
    // refusal is thrown.
    for (int attempt = 1;; ++attempt) {
        try {
            StoreAsOneChange(shown, work);
            break;
        } catch (const db::Error &e) {
            // The caller's cleanup runs after each failed try, before the retry is decided.
            if (afterFailure)
                afterFailure();
            // Part of a larger change still open: that change decides.
            if (attempt == kTries || e.duplicateKeyTable().isEmpty() || DM->FDConnection1.inTransaction())
                throw;
            bool took = false;
            try {
                took = takeFreeKey(e.duplicateKeyTable());
            } catch (const db::Error &) {
                // Throws the original duplicate-key error, not the failure to read the next key.
                throw e; // the next free key cannot be read now: the refusal is what is said
            }
            // A table this editor cannot renumber: the refusal goes up unchanged.
            if (!took)
                throw;
        }
    }
    // The user is told only when a new header was stored (no longer in Insert) under a reference
    // other than the one shown.
    if (!newDocument || m_header->state() == db::Query::State::Insert)
        return;
    const QString storedReference = m_header->text(QStringLiteral("reference"));
    if (storedReference != shownReference)
        ui::Dialogs::inform(QStringLiteral("Le document a été enregistré sous la référence %1 : la référence %2 a été "
                                           "prise entre-temps par un autre programme.")
                                .arg(storedReference, shownReference));
}

bool DocumentEditor::takeFreeKey(const QString &table)
{
    // Only a duplicate in the header table, ignoring case, while the header is still being
    // inserted, is renumbered here.
    if (table.compare(m_kind.headerTable, Qt::CaseInsensitive) != 0 || m_header->state() != db::Query::State::Insert)
        return false;
    // A new document not stored yet, without lines: numbered again in its profile.
    const rules::DocumentNumber number = rules::NextDocumentNumber(DM->FDConnection1, m_kind.kind, m_profileId);
    m_documentId = number.id;
    m_header->setParam(QStringLiteral("id"), number.id); // read by its new id from now on
    m_header->setValue(QStringLiteral("id"), number.id);
    m_header->setValue(QStringLiteral("No"), number.No);
    m_header->setValue(QStringLiteral("reference"), number.reference);
    return true;
}

bool DocumentEditor::headerStored() const
{
    // A header in Insert is still pending; any other state counts as stored.
    return header()->state() != db::Query::State::Insert;
}

void DocumentEditPage::setPartyControls(bool chosen)
{
    // The party-dependent fields and totals show and hide together.
    for (QWidget *control : std::as_const(m_partyControls))
        control->setVisible(chosen);
    // The save stays offered (it stores a header the file refused before); lines and adjustments
    // go to a stored header only.
    okay->setEnabled(chosen);
    // Example: a new header the file refused stays in Insert, so the save is enabled while
    // "Ajouter un Article" and "Plus d'actions" stay off.
    const bool takesLines = chosen && headerStored();
    add->setEnabled(takesLines);
    if (AdvSmoothButton6)
        AdvSmoothButton6->setEnabled(takesLines);
}

bool DocumentEditPage::locateChosenParty()
{
    // No document yet, or the header is not open: nothing to locate.
    if (m_documentId == 0 || !header()->isActive())
        return false;
    ensureHeaderRow();
    const QVariant key = header()->value(kind().partyLink);
    db::Query *p = party();
    // A null or blank link, an inactive party list, or one another page is editing leaves the
    // party list on its row.
    if (key.isNull() || key.toString().trimmed().isEmpty() || !p->isActive() || p->isEditing())
        return false;
    return p->locate(QStringLiteral("id"), key);
}

void DocumentEditPage::showChosenParty()
{
    // Runs from the queued stateChanged connection, and only while the page is shown and the party
    // list is not being edited.
    if (isVisible() && !party()->isEditing())
        locateChosenParty();
}

// --- What the openers do ---------------------------------------------------------------------------

void DocumentEditPage::startNew(const rules::DocumentNumber &number)
{
    // A pending line is dropped so the new document does not take it over; the header then opens
    // on the new id in Insert.
    lines()->cancel();
    startNewHeader(number.id);
    m_pickerLineId.reset();
    ShowPage(this, kind().newCaption);
    setMode(Mode::Insert);
    paintMissing(DBLookupComboboxEh1, false);
    setLineButtons(false);
    // No line can be typed until the header is stored.
    DBGridEh1->setReadOnly(true);

    db::Query *h = header();
    const QDateTime now = QDateTime::currentDateTime();
    rules::ColumnValues values{{QStringLiteral("id"), number.id},
                               {QStringLiteral("No"), number.No},
                               {QStringLiteral("reference"), number.reference},
                               {QStringLiteral("createDate"), now}};
    if (DBDateTimeEditEh2)
        values << std::pair{QStringLiteral("createdAt"), QVariant(now)};
    // A new header holds 0 in its adjustments and totals, so the first entry adds to 0.
    values << rules::newDocumentValues(kind().kind);
    if (kind().paymentMode)
        values << std::pair{QStringLiteral("paymentMode"), QVariant(rules::defaultPaymentMode())};
    // Columns this table lacks are skipped, so one list of values serves each kind.
    for (const auto &[column, value] : std::as_const(values)) {
        if (h->hasField(column))
            h->setValue(column, value);
    }
    restrictLines();
    // Runs the pick handler for what the pick now shows; an empty pick hides the party controls
    // and turns off the save.
    DBLookupComboboxEh1Change();
    showSummaryRows();
    DBLookupComboboxEh1->setFocus();
}

void DocumentEditPage::openExisting(qint64 id)
{
    lines()->cancel();
    m_pickerLineId.reset();
    openStoredHeader(id);
    restrictLines();
    // The grid is writable and its row buttons on only when the document already has lines.
    const bool hasLines = !lines()->isEmpty();
    setLineButtons(hasLines);
    DBGridEh1->setReadOnly(!hasLines);
    showSummaryRows();
    ShowPage(this, kind().editCaptionFor(header()->text(QStringLiteral("reference"))));
    setMode(Mode::Edit);
    paintMissing(DBLookupComboboxEh1, false);
    // The stored header stays in edit while the editor is open, the state the failure path of
    // storeAsOneChange puts back.
    header()->edit();
    // Moves the shared party list to the document's party, so the summary shows it.
    party()->locate(QStringLiteral("id"), header()->value(kind().partyLink));
    // The party controls follow whether the pick shows a name.
    setPartyControls(!DBLookupComboboxEh1->currentText().isEmpty());
}

void DocumentEditPage::enableLineButtons()
{
    setLineButtons(true);
}

// --- Handlers --------------------------------------------------------------------------------------

void DocumentEditPage::DBLookupComboboxEh1Change()
{
    // An emptied pick hides the party-dependent fields and turns off the save and the line tools.
    if (DBLookupComboboxEh1->currentText().isEmpty()) {
        setPartyControls(false);
        return;
    }
    // The party summary and the party page read the chosen row of the party list.
    db::Query *p = party();
    // The shared party list moves to the picked party before its name is copied below.
    p->locate(QStringLiteral("id"), DBLookupComboboxEh1->keyValue());
    db::Query *h = header();
    ensureHeaderRow();
    if (!h->isEditing())
        h->edit();
    // The party's name is copied into the header only when the header has that column.
    if (h->hasField(kind().partyName))
        h->setValue(kind().partyName, p->value(QStringLiteral("name")));
    setPartyControls(true);
    if (mode() == Mode::Insert) {
        // The new header is stored at once. When the file refuses it, the pick's guard says so,
        // once, and the document takes no line until its header is stored (a new pick or the save).
        const auto offerWhatTheHeaderTakes = qScopeGuard([this] { setPartyControls(true); });
        RzShapeButton2Click();
    }
}

void DocumentEditPage::RzShapeButton2Click()
{
    // Two independent steps: a pending new header is stored, then an edited one renewed. What
    // they write is one change, read back inside it: the editor holds the stored row, whatever
    // happens to the file after the commit. The list beneath reads it after the change.
    const bool inserting = header()->state() == db::Query::State::Insert;
    const bool editing = mode() == Mode::Edit;
    // Outside Insert and Edit there is nothing to store.
    if (!inserting && !editing)
        return;
    // An empty pick stops here with its message, storing nothing.
    if (!requireParty())
        return;
    storeAsOneChange([&] {
        if (inserting)
            postNewHeader();
        if (editing)
            postEditedHeader();
        settleHeader();
    }, LinePosts::Own);
    // After the change, the list is read again with its filter off, so the stored header shows in
    // it.
    showInList(true);
}

void DocumentEditPage::postNewHeader()
{
    // The grid is filtered on this header's id as it stands before the post, which a renumbering
    // may have changed.
    restrictLines();
    db::Query *h = header();
    const QDateTime now = QDateTime::currentDateTime();
    h->setValue(QStringLiteral("updatedAt"), now);
    h->setValue(QStringLiteral("etat"), kind().newState);
    h->setValue(QStringLiteral("createdAt"), now);
    h->setValue(QStringLiteral("profileId"), m_profileId);
    // Only the date parts the kind names for an insert are written; an empty name writes none.
    for (const auto &[column, value] : dateParts(kind().datePartsAtInsert))
        h->setValue(column, value);
    h->post();
}

void DocumentEditPage::postEditedHeader()
{
    restrictLines();
    rules::ColumnValues values{{QStringLiteral("updatedAt"), QDateTime::currentDateTime()}};
    ensureHeaderRow();
    values << dateParts(kind().datePartsAtEdit);
    writeHeader(values);
}

void DocumentEditPage::storeAsOneChange(const std::function<void()> &work, LinePosts linePosts)
{
    // The work posts lines itself and rebuilds the totals once, inside the change: no
    // recalculation of its own follows each line's post (unless a line posted in it is the
    // line's own change, with its totals).
    const bool wasValidating = m_validating;
    // InTheWork tells postLine to store each line directly, without a change or recalculation of
    // its own; a call nested in another keeps the outer setting.
    m_validating = linePosts == LinePosts::InTheWork || wasValidating;
    const auto afterFailure = [&] {
        m_validating = wasValidating;
        // The editor keeps its stored header in edit, as it opened it. The change's failure is
        // the one message: should the header not be read either, it is read at the next step.
        try {
            if (header()->isActive() && header()->state() == db::Query::State::Browse && m_documentId != 0) {
                ensureHeaderRow();
                header()->edit();
            }
            showSummaryRows();
        } catch (const db::Error &) {
        }
    };
    // Puts the flag back on every exit, success or throw.
    const auto restore = qScopeGuard([&] { m_validating = wasValidating; });
    // The header, the lines and the list are passed as the datasets shown by the change; after
    // each failed try the flag is reset and set again, so a retry runs as the first try did.
    storeTakingFreeKeys({header(), lines(), listed()}, work, [&] {
        afterFailure();
        m_validating = linePosts == LinePosts::InTheWork || wasValidating; // as for the first try
    });
}

bool DocumentEditPage::takeFreeKey(const QString &table)
{
    db::Query *l = lines();
    if (table.compare(kind().lineTable, Qt::CaseInsensitive) == 0 && l->state() == db::Query::State::Insert) {
        // A picked line keeps being tracked under its new id, or fillPickedLine would no longer
        // recognise it.
        const bool picked = m_pickerLineId && *m_pickerLineId == l->value(QStringLiteral("id")).toLongLong();
        const qint64 id = rules::nextId(DM->FDConnection1, kind().lineTable);
        l->setValue(QStringLiteral("id"), id);
        if (picked)
            m_pickerLineId = id;
        return true;
    }
    // Otherwise only the header may be renumbered; the lines' filter then follows the new id.
    if (!DocumentEditor::takeFreeKey(table))
        return false;
    restrictLines();
    return true;
}

void DocumentEditPage::okayClick()
{
    // One change: the pending line is stored with its amounts, lines without designation go, the
    // header is renewed, and the totals and words are rebuilt from what is stored. A failure
    // leaves the document as it was stored and the editor open on it.
    storeAsOneChange([this] {
        // Empty lines go first, so the totals are rebuilt from the lines that remain.
        sweepEmptyLines();
        RzShapeButton2Click();
        recalcHeader();
    });
    // Then the document's view, on the stored document.
    const qint64 id = m_documentId;
    showInList(false);
    setLineButtons(false);
    okay->setEnabled(false);
    close();
    if (m_setup.showSaved)
        m_setup.showSaved(id);
}

void DocumentEditPage::AdvSmoothButton1Click()
{
    // What the user changed in the header is dropped before the sweep stores the lines' totals.
    header()->cancel();
    storeAsOneChange([this] { sweepEmptyLines(); });
    header()->cancel();
    lines()->cancel();
    paintMissing(DBLookupComboboxEh1, false);
    // Each dataset listed for the back button loses its filter, so the views beneath show all
    // their rows again.
    for (db::Query *dataset : std::as_const(m_setup.unfilteredOnBack)) {
        if (dataset->isActive() && dataset->isFiltered())
            dataset->setFiltered(false);
    }
    showInList(false);
    DBGridEh1->setReadOnly(false);
    close();
}

void DocumentEditPage::AdvSmoothButton2Click()
{
    // The document's own party, whatever row another page (a party saved meanwhile) left the
    // shared party list on.
    if (!locateChosenParty())
        return;
    // editParty and newParty are optional: without them these buttons do nothing.
    if (m_setup.editParty)
        m_setup.editParty();
}

void DocumentEditPage::AdvSmoothButton3Click()
{
    if (m_setup.newParty)
        m_setup.newParty();
}
