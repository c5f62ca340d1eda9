#include "list_chek_clientU.h"

#include "ListPage.h"
#include "dmU.h"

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
    DBGridEh1->addRowButton(QStringLiteral("down"), style()->standardIcon(QStyle::SP_ArrowDown),
                            QStringLiteral("Descendre"));
    DBGridEh1->addRowButton(QStringLiteral("up"), style()->standardIcon(QStyle::SP_ArrowUp),
                            QStringLiteral("Monter"));
    DBGridEh1->setColumnReadOnly(DBGridEh1->addColumn(QStringLiteral("colums"), QStringLiteral("colums"), 300), true);
    DBGridEh1->addColumn(QStringLiteral("size"), QStringLiteral("size"), 64);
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

    // The list pages' column chooser button: the key into Label1, then shown (not modal).
    ListPage::setColumnChooser([this](const QString &key) {
        Label1->setText(key);
        show();
        raise();
        activateWindow();
    });
}

Tlist_chek_clientF::~Tlist_chek_clientF()
{
    ListPage::setColumnChooser({});
}

QString Tlist_chek_clientF::tableNameOfKey(const QString &key)
{
    return key == QLatin1String("produits") ? QStringLiteral("Products") : key;
}

void Tlist_chek_clientF::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ui::Application::runGuarded([this] { FormShow(); });
}

void Tlist_chek_clientF::FormShow()
{
    db::Query *sets = DM->tables;
    sets->setFiltered(false);
    if (kKeys.contains(Label1->text())) {
        sets->setFilter(QStringLiteral("table_name=") + db::quoted(tableNameOfKey(Label1->text())));
        sets->setFiltered(true);
    }
}

void Tlist_chek_clientF::moveRow(int step)
{
    db::Query *sets = DM->tables;
    sets->checkBrowseMode();
    const int row = sets->recNo();
    const int neighbour = row + step;
    if (row < 0 || neighbour < 0 || neighbour >= sets->recordCount())
        return; // the first row does not go up, nor the last one down

    // Number the rows shown 1, 2, 3 ... in their order first: stored orders may have gaps or
    // repeats, and swapping two equal numbers would move nothing.
    const int orderField = sets->fieldIndex(QStringLiteral("n_"));
    QVector<int> orders;
    for (int i = 0; i < sets->recordCount(); ++i)
        orders << sets->valueAt(i, orderField).toInt();
    bool consecutive = true;
    for (int i = 0; i < orders.size(); ++i)
        consecutive = consecutive && orders.at(i) == orders.value(0) + i;
    if (!consecutive) {
        for (int i = 0; i < sets->recordCount(); ++i) {
            sets->moveTo(i);
            sets->edit();
            sets->setValue(QStringLiteral("n_"), i + 1);
            sets->post();
        }
        for (int i = 0; i < orders.size(); ++i)
            orders[i] = i + 1;
    }

    sets->moveTo(row);
    const QString movedField = sets->text(QStringLiteral("colums"));
    const QString movedSet = sets->text(QStringLiteral("table_name"));
    sets->edit();
    sets->setValue(QStringLiteral("n_"), orders.at(neighbour));
    sets->post();
    sets->moveTo(neighbour);
    sets->edit();
    sets->setValue(QStringLiteral("n_"), orders.at(row));
    sets->post();

    sets->close();
    sets->open();
    // Stay on the row that moved, so it can be moved again.
    for (int i = 0; i < sets->recordCount(); ++i) {
        sets->moveTo(i);
        if (sets->text(QStringLiteral("colums")) == movedField && sets->text(QStringLiteral("table_name")) == movedSet)
            break;
    }
}

void Tlist_chek_clientF::RzShapeButton1Click()
{
    DM->tables->checkBrowseMode();
    // The list page that handed this key over: clients, produits, Suppliers, Deliveries,
    // expenses, orders, estimates or invoices. Another key does nothing.
    ListPage *page = ListPage::pageOfChooserKey(Label1->text());
    if (!page)
        return;
    page->Button1->click();
    close();
}
