/*
 * Builds the party cards. Free helpers in cards make the back button, the read-only identity rows
 * and the document grids; CardPage lays out the common card, and Tshow_frF fills it as the client
 * card. CardPage's constructor builds the head, the three total tiles, the two identity columns
 * and an empty tab widget. Subclasses then add rows, tiles and tabs through addInfoRow, partyQuery
 * and addDocumentsTab. Each query made through partyQuery is kept in m_queries, and showParty
 * reopens all of them for the party before the page is shown, so later tabs and tiles are
 * refreshed too.
 */
#include "show_frU.h"

#include "PageHost.h"
#include "dmU.h"

#include <db/Values.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// --- shared pieces ---------------------------------------------------------------------------------

namespace cards {

QPushButton *backButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("<"), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QStringLiteral("Retour"));
    button->setFixedWidth(40);
    // White text on a translucent white fill, a little brighter on hover.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255, 255, 255, 30); border: 1px solid rgba(255, 255, 255, 90);"
        " border-radius: 4px; padding: 4px; font-weight: bold; font-size: 15px; margin-left: 8px; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 60); }"));
    return button;
}

ui::DBText *addInfoRow(QFormLayout *form, const QString &caption, ui::DataSource *source, const QString &column,
                       QWidget *parent)
{
    auto *value = new ui::DBText(parent);
    // Named DBText_ followed by the column, for example DBText_phone.
    value->setObjectName(QStringLiteral("DBText_") + column);
    // The value can be selected with the mouse to copy it, but is never editable.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setStyleSheet(QStringLiteral("color: #1f2d3d; font-weight: bold;"));
    value->bind(source, column);
    auto *label = new QLabel(caption, parent);
    label->setStyleSheet(QStringLiteral("color: #5b6b7b;"));
    form->addRow(label, value);
    // Only columns the connection reports as date-times get the reformatting below.
    if (source->dataset()->connection().isDateTimeColumn(column)) {
        // A stored date-time reads as the grids show it; the binding has just written it raw.
        const auto readable = [value] { value->setText(db::formatStoredDateTime(value->text())); };
        // Qt calls slots in the order they were connected, so these run after any slot bind
        // attached to the same signals. Using the value widget as context removes them together
        // with it.
        QObject::connect(source->dataset(), &db::Query::currentChanged, value, readable);
        QObject::connect(source->dataset(), &db::Query::stateChanged, value, readable);
        // Applied once now, for the row that is already current.
        readable();
    }
    return value;
}

ui::DBGrid *documentGrid(const char *name, ui::DataSource *source, const QStringList &columns, QWidget *parent)
{
    auto *grid = new ui::DBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    // One column per name follows, each titled with its own field name; reference and createDate
    // are 135 pixels wide, every other column 105.
    grid->setDataSource(source);
    for (const QString &column : columns)
        grid->addColumn(column, column,
                        column == QLatin1String("reference") || column == QLatin1String("createDate") ? 135 : 105);
    return grid;
}

} // namespace cards

// --- CardPage ------------------------------------------------------------------------------------

CardPage::CardPage(const QString &windowName, const char *backName, ui::DataSource *source, const QString &totalsSql,
                   QWidget *parent)
    : PageWindow(windowName, Title::LowerX, parent), m_source(source)
{
    // Made first through partyQuery, so it joins m_queries with the tab queries and is reopened by
    // showParty. The tiles below bind its G, GG and GGG columns, which every totalsSql must name.
    db::Query *totals = partyQuery(QStringLiteral("totals"), totalsSql);
    m_back = cards::backButton(backName, this);
    titleBar()->insertWidget(0, m_back);

    // Head: the name with its badge, the address under it.
    auto *head = new QWidget(this);
    auto *headColumn = new QVBoxLayout(head);
    headColumn->setContentsMargins(4, 2, 4, 6);
    headColumn->setSpacing(2);
    AdvBadgeLabel1 = new BadgeLabel(head);
    AdvBadgeLabel1->setObjectName(QStringLiteral("AdvBadgeLabel1"));
    DBTextAddress = new ui::DBText(head);
    DBTextAddress->setObjectName(QStringLiteral("DBTextAddress"));
    DBTextAddress->setStyleSheet(QStringLiteral("color: #5b6b7b; font-size: 13px;"));
    // Bound to the party source itself, so it follows the current party without any query.
    DBTextAddress->bind(source, QStringLiteral("address"));
    headColumn->addWidget(AdvBadgeLabel1);
    headColumn->addWidget(DBTextAddress);
    body()->addWidget(head);

    // The totals, over every profile.
    m_totals = new QHBoxLayout;
    m_totals->setSpacing(10);
    TotalFacture = new AmountTile(QStringLiteral("Total facturé"), QStringLiteral("#2d5c8a"), this);
    TotalFacture->setObjectName(QStringLiteral("TotalFacture"));
    // G, GG and GGG are the amount billed, paid and still owed, as both cards' SQL sums amount,
    // m_verse and m_reste.
    TotalFacture->bind(totals, QStringLiteral("G"));
    TotalPaye = new AmountTile(QStringLiteral("Total payé"), QStringLiteral("#2d7d46"), this);
    TotalPaye->setObjectName(QStringLiteral("TotalPaye"));
    TotalPaye->bind(totals, QStringLiteral("GG"));
    TotalCreance = new AmountTile(QStringLiteral("Total en créance"), QStringLiteral("#c0392b"), this);
    TotalCreance->setObjectName(QStringLiteral("TotalCreance"));
    TotalCreance->bind(totals, QStringLiteral("GGG"));
    // Equal stretch, so a tile a subclass adds to this row, such as the supplier's order count,
    // shares the width equally.
    for (AmountTile *tile : {TotalFacture, TotalPaye, TotalCreance})
        m_totals->addWidget(tile, 1);
    body()->addLayout(m_totals);
    body()->addSpacing(4);

    // The identity, in two columns.
    m_info = new QGroupBox(QStringLiteral("Informations"), this);
    // Holds m_left at index 0 and m_right at index 1, the order setColumnStretch relies on.
    m_columns = new QHBoxLayout(m_info);
    m_columns->setContentsMargins(14, 16, 14, 10);
    m_columns->setSpacing(28);
    m_left = new QFormLayout;
    m_right = new QFormLayout;
    for (QFormLayout *form : {m_left, m_right}) {
        form->setHorizontalSpacing(10);
        form->setVerticalSpacing(6);
        form->setLabelAlignment(Qt::AlignLeft);
        m_columns->addLayout(form);
    }
    body()->addWidget(m_info);

    // Bottom: the active profile's documents of the party.
    AdvPageControl1 = new QTabWidget(this);
    AdvPageControl1->setObjectName(QStringLiteral("AdvPageControl1"));
    // Stretch 1: the tabs take whatever height the head, totals and identity box leave.
    body()->addWidget(AdvPageControl1, 1);
}

void CardPage::addInfoRow(QFormLayout *column, const QString &caption, const QString &field)
{
    // Rows always read from the card's own source and sit inside the Informations box.
    cards::addInfoRow(column, caption, m_source, field, m_info);
}

void CardPage::setColumnStretch(int left, int right)
{
    // For example, (3, 2) gives the left column three fifths of the spare width and the right
    // column two fifths.
    m_columns->setStretch(0, left);
    m_columns->setStretch(1, right);
}

db::Query *CardPage::partyQuery(const QString &name, const QString &sql)
{
    // Named from the card's object name, a dot and the given name, and parented to the card, so it
    // is deleted with it.
    auto *query = new db::Query(DM->FDConnection1, objectName() + QLatin1Char('.') + name, this);
    // Only the SQL is set here; the query stays closed until showParty binds its parameters and
    // opens it.
    query->setSql(sql);
    m_queries << query;
    return query;
}

ui::DBGrid *CardPage::addDocumentsTab(const char *gridName, const QString &title, const QString &sql,
                                      const QStringList &columns)
{
    db::Query *documents = partyQuery(QString::fromLatin1(gridName), sql);
    auto *source = new ui::DataSource(documents, QString(), this);
    // Auto-edit is off, since the documents are only listed on the card.
    source->setAutoEdit(false);
    // The grid is parented to the tab widget and added under the given title, which the cards pad
    // with spaces to widen the tab.
    ui::DBGrid *grid = cards::documentGrid(gridName, source, columns, AdvPageControl1);
    AdvPageControl1->addTab(grid, title);
    return grid;
}

void CardPage::showParty(const QString &captionRoot, db::Query *party, const QString &subjectValue)
{
    // The party is read from the given query's current row, so that row must be the one to show.
    const QString id = party->text(QStringLiteral("id"));
    for (db::Query *query : std::as_const(m_queries)) {
        // Each query is closed before rebinding, so that each open runs with the new parameters.
        query->close();
        query->setParam(QStringLiteral("id"), id);
        // Only queries whose SQL names :c get the active profile, and it is bound as null when no
        // profile is active.
        if (query->sql().contains(QLatin1String(":c")))
            query->setParam(QStringLiteral("c"), DM->activeProfileId().isEmpty() ? QVariant() : QVariant(DM->activeProfileId()));
        query->open();
    }
    // Read before the card shows: a file another program holds stops it here, with one message,
    // rather than a card of empty totals.
    for (db::Query *query : std::as_const(m_queries))
        query->recordCount();

    const QString name = party->text(QStringLiteral("name"));
    // The caption is the root, a slash and the name: for example "Clients/" followed by the
    // client's name.
    ShowPage(this, captionRoot + QLatin1Char('/') + name);
    AdvBadgeLabel1->setText(name);
    // subjectValue is "1" from the client list and "19" from the supplier list.
    const QString tva = party->text(QStringLiteral("tva"));
    // Every party gets its own badge: an empty tva (older rows) is not subject to VAT.
    AdvBadgeLabel1->setBadge(tva == subjectValue ? QStringLiteral("Assujetti à la tva")
                                                 : QStringLiteral(" Non Assujetti à la tva"));
}

// --- Tshow_frF -------------------------------------------------------------------------------------

Tshow_frF::Tshow_frF(QWidget *parent)
    : CardPage(QStringLiteral("show_frF"), "xez", DM->DataSourceClients,
               QStringLiteral("SELECT sum(amount) as G, sum(m_verse) as GG, sum(m_reste) as GGG, clientId"
                              " FROM invoices where clientId = :id group by clientId"),
               parent)
{
    // The back button the base made under the name xez; clicking it only closes the card.
    xez = backButton();

    addInfoRow(leftColumn(), QStringLiteral("Code client"), QStringLiteral("code"));
    addInfoRow(leftColumn(), QStringLiteral("Registre de commerce"), QStringLiteral("rc"));
    addInfoRow(leftColumn(), QStringLiteral("Numéro d'identification fiscale:"), QStringLiteral("nif"));
    addInfoRow(leftColumn(), QStringLiteral("Numéro d'identification statistique:"), QStringLiteral("nis"));
    addInfoRow(leftColumn(), QStringLiteral("Article d'imposition:"), QStringLiteral("ai"));
    addInfoRow(leftColumn(), QStringLiteral("Activité principale:"), QStringLiteral("sector"));
    addInfoRow(rightColumn(), QStringLiteral("Modifié par:"), QStringLiteral("updatedByUser"));
    addInfoRow(rightColumn(), QStringLiteral("Modifié le:"), QStringLiteral("updatedAt"));
    addInfoRow(rightColumn(), QStringLiteral("Contact:"), QStringLiteral("contactName"));
    addInfoRow(rightColumn(), QStringLiteral("Téléphone:"), QStringLiteral("phone"));
    addInfoRow(rightColumn(), QStringLiteral("E-mail:"), QStringLiteral("email"));
    // The left column, with six rows, gets three fifths of the spare width.
    setColumnStretch(3, 2);

    // One column set serves both the invoice tab and the estimate tab.
    const QStringList columnsShown = {QStringLiteral("reference"), QStringLiteral("amount"), QStringLiteral("amountHT"),
                                      QStringLiteral("stamp"),     QStringLiteral("totalTVA"), QStringLiteral("createDate"),
                                      QStringLiteral("taxes"),     QStringLiteral("commission"), QStringLiteral("discount")};
    // The active profile's documents of the client, credit notes included.
    DBGridEh1 = addDocumentsTab("DBGridEh1", QStringLiteral("FACTURES") + QString(11, QLatin1Char(' ')),
                                QStringLiteral("select * from Invoices where profileid like :c and clientId = :id order by id"),
                                columnsShown);
    // Like the invoice tab, it names :c and :id, so showParty fills it for the active profile and
    // the shown client.
    DBGridEh2 = addDocumentsTab("DBGridEh2", QStringLiteral("DEVIS") + QString(25, QLatin1Char(' ')),
                                QStringLiteral("select * from Estimates where profileid like :c and clientId = :id order by id"),
                                columnsShown);

    onClicked(xez, [this] { xezClick(); });
}

void Tshow_frF::xezClick()
{
    // Closing leaves the queries open; the next showParty reopens them.
    close();
}
