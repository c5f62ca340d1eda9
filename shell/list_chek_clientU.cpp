/*
 * The column chooser edits the column sets held in DM->tables through a grid with up and down row
 * buttons, four columns and a validation button. At construction it registers itself with ListPage
 * as the column chooser; the destructor clears that registration. openFor stores the list's key
 * and shows the dialog. Each show centres it and runs FormShow, which filters the sets to that
 * key's table. moveRow swaps the order number of the current column with its neighbour's,
 * renumbering the whole set within one transaction. Validation triggers the owning page's Button1
 * and closes the dialog.
 */
#include "list_chek_clientU.h"

#include "ListPage.h"
#include "dmU.h"

#include <db/Connection.h>
#include <db/Filter.h>
#include <ui/Application.h>
#include <ui/DBGrid.h>

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Only these keys filter the sets; any other key shows every row of every list unfiltered.
const QStringList kKeys = {QStringLiteral("clients"), QStringLiteral("produits"), QStringLiteral("Suppliers"),
                           QStringLiteral("Deliveries"), QStringLiteral("expenses"), QStringLiteral("orders"),
                           QStringLiteral("estimates"), QStringLiteral("invoices")};

} // namespace

Tlist_chek_clientF::Tlist_chek_clientF(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("list_chek_clientF"));
    setWindowTitle(QStringLiteral("Séléctionner les colonnes que vous désirez"));
    setModal(false);
    resize(720, 460);

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();

    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(DM->DataSourceTables);
    DBGridEh1->setReadOnly(false);
    DBGridEh1->setOptionsTitle(QStringLiteral("Option"));
    // "down" is added first, so it is button 0; the lambda below maps 0 to +1 and any other button
    // to -1.
    DBGridEh1->addRowButton(QStringLiteral("down"), style()->standardIcon(QStyle::SP_ArrowDown),
                            QStringLiteral("Descendre"));
    DBGridEh1->addRowButton(QStringLiteral("up"), style()->standardIcon(QStyle::SP_ArrowUp),
                            QStringLiteral("Monter"));
    // Field names can't be edited here; only width, shown state and title can.
    DBGridEh1->setColumnReadOnly(DBGridEh1->addColumn(QStringLiteral("colums"), QStringLiteral("colums"), 300), true);
    ui::DBGrid::Column width = ui::DBGrid::Column::number(QStringLiteral("size"), QStringLiteral("size"), 64);
    width.wholeNumber = true; // a width in pixels; anything else would hide the column
    DBGridEh1->addColumn(width);
    ui::DBGrid::Column shown;
    shown.field = QStringLiteral("etat");
    shown.title = QStringLiteral("etat");
    shown.width = 50;
    shown.kind = ui::DBGrid::Column::Kind::CheckBox;
    DBGridEh1->addColumn(shown);
    DBGridEh1->addColumn(QStringLiteral("label"), QStringLiteral("Titre"), 173);
    layout->addWidget(DBGridEh1, 1);

    RzShapeButton1 = new QPushButton(QStringLiteral("Valider"), this);
    RzShapeButton1->setObjectName(QStringLiteral("RzShapeButton1"));
    RzShapeButton1->setProperty("primary", true);
    layout->addWidget(RzShapeButton1, 0, Qt::AlignRight);

    connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, [this](int button) {
        ui::Application::runGuarded([this, button] { moveRow(button == 0 ? 1 : -1); });
    });
    connect(RzShapeButton1, &QPushButton::clicked, this,
            [this] { ui::Application::runGuarded([this] { RzShapeButton1Click(); }); });

    // The lambda captures this, so the destructor clears the registration to keep ListPage from
    // calling into a deleted dialog.
    ListPage::setColumnChooser([this](const QString &key) { openFor(key); });
}

void Tlist_chek_clientF::openFor(const QString &key)
{
    // The key replaces the previous one on each call; Label1 holds it but stays hidden.
    m_key = key;
    Label1->setText(key);
    show();
    raise();
    activateWindow();
}

Tlist_chek_clientF::~Tlist_chek_clientF()
{
    ListPage::setColumnChooser({});
}

QString Tlist_chek_clientF::tableNameOfKey(const QString &key)
{
    // Example: "clients" stays "clients", while "produits" becomes "Products".
    return key == QLatin1String("produits") ? QStringLiteral("Products") : key;
}

void Tlist_chek_clientF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring follows the base showEvent and repeats on every show, not just the first.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui::Application::runGuarded([this] { FormShow(); });
}

void Tlist_chek_clientF::FormShow()
{
    db::Query *sets = DM->tables;
    // The filter is removed first, so an unknown key leaves all rows visible. "produits" gives
    // table_name= followed by db::quoted("Products").
    sets->setFiltered(false);
    if (kKeys.contains(m_key)) {
        sets->setFilter(QStringLiteral("table_name=") + db::quoted(tableNameOfKey(m_key)));
        sets->setFiltered(true);
    }
}

void Tlist_chek_clientF::moveRow(int step)
{
    db::Query *sets = DM->tables;
    // The dataset is returned to browse mode before its current row is read.
    sets->checkBrowseMode();
    const int row = sets->recNo();
    const int neighbour = row + step;
    // Example: row 0 with step -1 gives -1, so nothing moves; the last of 4 rows (row 3) with step
    // +1 gives 4, which is not below 4.
    if (row < 0 || neighbour < 0 || neighbour >= sets->recordCount())
        return; // the first row does not go up, nor the last one down
    const QString key = sets->text(QStringLiteral("table_name"));
    const QString moved = sets->text(QStringLiteral("colums"));
    // On the early return below, the cursor stays on the neighbour.
    sets->moveTo(neighbour);
    const QString other = sets->text(QStringLiteral("colums"));
    if (sets->text(QStringLiteral("table_name")) != key)
        return; // the neighbour shown belongs to another list's set

    // The rows shown may be only some of the set's (a list shown meanwhile leaves the visible
    // ones), and stored orders may have gaps or repeats: the whole set is numbered 1, 2, 3 ... in
    // its order first, so no two of its columns share a number, then the two neighbours shown
    // exchange theirs. All of it is stored or nothing.
    db::Connection &connection = DM->FDConnection1;
    db::Transaction transaction(connection);
    db::Query set(connection, QStringLiteral("columnSetOrder"));
    // Ties in n_ fall back to rowid. Example: n_ values 2, 2, 5 are renumbered 1, 2, 3.
    set.setSql(QStringLiteral("select rowid as r, colums from tables_ where table_name = :t order by n_, rowid"));
    set.setParam(QStringLiteral("t"), key);
    set.open();
    QHash<QString, int> orderOf;
    QHash<QString, qint64> rowIdOf;
    int order = 0;
    for (set.first(); !set.eof(); set.next()) {
        const QString field = set.text(QStringLiteral("colums"));
        const qint64 rowId = set.value(QStringLiteral("r")).toLongLong();
        connection.execute(QStringLiteral("update tables_ set n_ = :n where rowid = :r"),
                           {{QStringLiteral("n"), ++order}, {QStringLiteral("r"), rowId}});
        // When a field name repeats, only its first row in order is kept for the swap.
        if (!rowIdOf.contains(field)) {
            rowIdOf.insert(field, rowId);
            orderOf.insert(field, order);
        }
    }
    // The two numbers are exchanged. Example: moved has 2 and other has 3, so moved becomes 3 and
    // other becomes 2.
    connection.execute(QStringLiteral("update tables_ set n_ = :n where rowid = :r"),
                       {{QStringLiteral("n"), orderOf.value(other)}, {QStringLiteral("r"), rowIdOf.value(moved)}});
    connection.execute(QStringLiteral("update tables_ set n_ = :n where rowid = :r"),
                       {{QStringLiteral("n"), orderOf.value(moved)}, {QStringLiteral("r"), rowIdOf.value(other)}});
    transaction.commit();

    // Reopening shows the new order but loses the current position, hence the search below.
    sets->close();
    sets->open();
    // Stay on the row that moved, so it can be moved again.
    for (int i = 0; i < sets->recordCount(); ++i) {
        // If the moved row isn't found, the cursor ends on the last row.
        sets->moveTo(i);
        if (sets->text(QStringLiteral("colums")) == moved && sets->text(QStringLiteral("table_name")) == key)
            break;
    }
}

void Tlist_chek_clientF::RzShapeButton1Click()
{
    // Any pending grid change is settled before the page acts on the sets.
    DM->tables->checkBrowseMode();
    // The list page that handed this key over: clients, produits, Suppliers, Deliveries,
    // expenses, orders, estimates or invoices. Another key does nothing.
    ListPage *page = ListPage::pageOfChooserKey(m_key);
    if (!page)
        return;
    // click() runs whatever handler the page's Button1 has, as if the user had pressed it.
    page->Button1->click();
    // The dialog closes only when a page matched; with an unknown key it stays open.
    close();
}
