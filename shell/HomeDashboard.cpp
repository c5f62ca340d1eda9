// The home dashboard of the main window: the unpaid-invoice notice, the sales and expense tiles,
// the year box and the monthly chart, with the hidden buttons that build them.

#include "menuU.h"

#include "AllWindows.h"
#include "PageHost.h"
#include "dmU.h"

#include <shw_factU.h>

#include <db/Error.h>
#include <db/Filter.h>
#include <db/Values.h>
#include <rules/HomeFigures.h>
#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/ResponsiveList.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const QStringList kMonths = {QStringLiteral("Jan"), QStringLiteral("Fév"), QStringLiteral("Mar"),
                             QStringLiteral("Avr"), QStringLiteral("Mai"), QStringLiteral("Jui"),
                             QStringLiteral("Juil"), QStringLiteral("Aoû"), QStringLiteral("Sep"),
                             QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Déc")};

// The chart's scale: 100000 at least, else the largest month rounded up to a round figure, so
// that no bar runs beyond the top.
constexpr double kAxisFloor = 100000;
constexpr double kBarWidth = 0.6;

double axisTop(double largest)
{
    if (largest <= kAxisFloor)
        return kAxisFloor;
    const double magnitude = std::pow(10.0, std::floor(std::log10(largest)));
    const double step = magnitude / 2;
    return std::ceil(largest / step) * step;
}

// A caption written upwards along the right edge of a tile panel.
class VerticalCaption : public QLabel
{
public:
    VerticalCaption(const QString &text, QWidget *parent) : QLabel(text, parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.translate(0, height());
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

// A tile's amount: centred, in large type, made smaller when a long amount would not fit.
class TileAmount : public ui::DBText
{
public:
    explicit TileAmount(QWidget *parent) : ui::DBText(parent)
    {
        QFont large = font();
        large.setPixelSize(18);
        large.setBold(true);
        setFont(large);
        setShrinkToFit(true);
    }
};

// One metro tile: caption at the top, the amount in the middle, the currency under it.
QFrame *metroTile(QWidget *parent, const char *name, const QString &caption, const QString &colour,
                  ui::DBText *&amount, const char *amountName, QLabel *&currency, const char *currencyName)
{
    auto *tile = new QFrame(parent);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setFixedSize(175, 94);
    tile->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }"
                                       "QLabel { color: white; background: transparent; }")
                            .arg(QString::fromLatin1(name), colour));
    auto *column = new QVBoxLayout(tile);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(0);
    auto *title = new QLabel(caption, tile);
    title->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
    title->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold;"));
    amount = new TileAmount(tile);
    amount->setObjectName(QString::fromLatin1(amountName));
    amount->setAlignment(Qt::AlignCenter);
    auto *fittingCurrency = new ui::FittingLabel(tile);
    fittingCurrency->setShrinkToFit(true); // "Bolívar vénézuélien fort (ancien)" too
    currency = fittingCurrency;
    currency->setObjectName(QString::fromLatin1(currencyName));
    currency->setAlignment(Qt::AlignCenter);
    currency->setStyleSheet(QStringLiteral("font-size: 11px;"));
    column->addWidget(title);
    column->addStretch(1);
    column->addWidget(amount);
    column->addWidget(currency);
    column->addStretch(1);
    return tile;
}

// A white panel of three tiles with its caption on the right.
QFrame *tilePanel(QWidget *parent, const char *name, int y, QLabel *&caption, const char *captionName,
                  const QString &captionText, const QList<QFrame *> &tiles)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(6, y, 547, 94);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; }").arg(QString::fromLatin1(name)));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QFrame *tile : tiles) {
        tile->setParent(panel);
        row->addWidget(tile);
    }
    caption = new VerticalCaption(captionText, panel);
    caption->setObjectName(QString::fromLatin1(captionName));
    caption->setStyleSheet(QStringLiteral("color: #2d5c8a; font-weight: bold; font-size: 13px;"));
    caption->setFixedWidth(547 - 3 * 175);
    row->addWidget(caption);
    return panel;
}

} // namespace

// --- layout --------------------------------------------------------------------------------------

void TMenuF::buildDashboard()
{
    // The unpaid-invoice notice across the top of the home page.
    panola = new QWidget(ScrollBox2);
    panola->setObjectName(QStringLiteral("panola"));
    panola->setAttribute(Qt::WA_StyledBackground, true);
    panola->setGeometry(0, 0, 790, 106);
    auto *notice = new QVBoxLayout(panola);
    notice->setContentsMargins(10, 2, 10, 1);
    notice->setSpacing(0);
    auto *headline = new QHBoxLayout;
    Label5 = new QLabel(QStringLiteral("Vous avez des factures non payées "), panola);
    Label5->setObjectName(QStringLiteral("Label5"));
    DBText1 = new ui::DBText(panola);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    headline->addWidget(Label5);
    headline->addWidget(DBText1);
    headline->addStretch(1);
    notice->addLayout(headline);
    ResponsiveList1 = new ui::ResponsiveList(panola);
    ResponsiveList1->setObjectName(QStringLiteral("ResponsiveList1"));
    ResponsiveList1->setFixedHeight(72);
    ResponsiveList1->setCursor(Qt::PointingHandCursor);
    ResponsiveList1->setWheelStep(20);
    notice->addWidget(ResponsiveList1);
    Label4 = new QLabel(QStringLiteral("<a href=\"#\">Voir toutes les factures </a>"), panola);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setCursor(Qt::PointingHandCursor);
    connect(Label4, &QLabel::linkActivated, this, [this] { runHandler(&TMenuF::Label4Click); });
    notice->addWidget(Label4);

    // Sales and expense tiles.
    const QString collected = QStringLiteral("#2e8b57");
    const QString due = QStringLiteral("#2d6fb0");
    const QString late = QStringLiteral("#c0392b");
    QFrame *sold = metroTile(ScrollBox2, "AdvMetroPanel2", QStringLiteral("Encaissé"), collected, DBText4, "DBText4",
                             DBText5, "DBText5");
    QFrame *owed = metroTile(ScrollBox2, "AdvMetroPanel1", QStringLiteral("Créances courantes"), due, DBText2,
                             "DBText2", DBText3, "DBText3");
    QFrame *overdue = metroTile(ScrollBox2, "AdvMetroPanel3", QStringLiteral("Créances en retard"), late, DBText7,
                                "DBText7", DBText13, "DBText13");
    AdvMetroPanel2 = sold;
    AdvMetroPanel1 = owed;
    AdvMetroPanel3 = overdue;
    AdvPanel1 = tilePanel(ScrollBox2, "AdvPanel1", 131, RzLabel1, "RzLabel1", QStringLiteral("Ventes"),
                          {sold, owed, overdue});
    AdvMetroPanel6 = metroTile(ScrollBox2, "AdvMetroPanel6", QStringLiteral("Encaissé"), collected, DBText11,
                               "DBText11", DBText12, "DBText12");
    AdvMetroPanel5 = metroTile(ScrollBox2, "AdvMetroPanel5", QStringLiteral("Créances courantes"), due, DBText9,
                               "DBText9", DBText10, "DBText10");
    AdvMetroPanel4 = metroTile(ScrollBox2, "AdvMetroPanel4", QStringLiteral("Créances en retard"), late, DBText6,
                               "DBText6", DBText8, "DBText8");
    AdvPanel2 = tilePanel(ScrollBox2, "AdvPanel2", 250, RzLabel2, "RzLabel2", QStringLiteral("Dépences"),
                          {AdvMetroPanel6, AdvMetroPanel5, AdvMetroPanel4});

    // The year: typed or picked, digits only.
    RzComboBox1 = new QComboBox(ScrollBox2);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    RzComboBox1->setGeometry(430, 366, 123, 24);
    RzComboBox1->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), RzComboBox1));
    connect(RzComboBox1, &QComboBox::editTextChanged, this, [this] { runHandler(&TMenuF::RzComboBox1Change); });

    // The monthly chart.
    Series7 = new QBarSet(QStringLiteral("Ventes"));
    Series7->setObjectName(QStringLiteral("Series7"));
    Series7->setColor(QColor(0, 240, 240));
    Series7->setBorderColor(QColor(0, 190, 190));
    Series5 = new QBarSet(QStringLiteral("Dépences"));
    Series5->setObjectName(QStringLiteral("Series5"));
    Series5->setColor(Qt::red);
    Series5->setBorderColor(QColor(190, 0, 0));
    for (int month = 0; month < 12; ++month) {
        *Series7 << 0;
        *Series5 << 0;
    }
    auto *bars = new QBarSeries;
    bars->append(Series7);
    bars->append(Series5);
    bars->setBarWidth(kBarWidth);
    bars->setLabelsVisible(false);

    m_chart = new QChart;
    m_chart->addSeries(bars);
    m_chart->legend()->hide();
    m_chart->setTitle(QString());
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    auto *months = new QBarCategoryAxis;
    months->append(kMonths);
    m_chart->addAxis(months, Qt::AlignBottom);
    bars->attachAxis(months);
    m_valueAxis = new QValueAxis;
    m_valueAxis->setRange(0, kAxisFloor);
    // No figures on the axis; they stay laid out (in no colour) so that its title has its room.
    m_valueAxis->setLabelsBrush(Qt::transparent);
    m_valueAxis->setLabelFormat(QStringLiteral(" "));
    m_valueAxis->setTitleText(QStringLiteral("Total des Ventes/Dépences"));
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
    bars->attachAxis(m_valueAxis);

    DBChart4 = new QChartView(m_chart, ScrollBox2);
    DBChart4->setObjectName(QStringLiteral("DBChart4"));
    DBChart4->setGeometry(6, 396, 547, 274);
    DBChart4->setRenderHint(QPainter::Antialiasing);
    DBChart4->setRubberBand(QChartView::NoRubberBand);
    DBChart4->setMouseTracking(true);
    DBChart4->viewport()->setMouseTracking(true);
    DBChart4->viewport()->installEventFilter(this);
}

void TMenuF::bindDashboard()
{
    DBText1->bind(DM->DataSourceNB, QStringLiteral("NB"));
    const QList<std::tuple<ui::DBText *, ui::DataSource *, const char *>> tiles = {
        {DBText4, DM->DataSourceSS2, "SumOftcc"},       {DBText2, DM->DataSourceX2, "SumOftcc"},
        {DBText7, DM->DataSourceRetard, "total_montant"}, {DBText11, DM->DataSourceSS1, "SumOftcc"},
        {DBText9, DM->DataSourceA, "SumOftcc"},         {DBText6, DM->DataSourceRetard_dep, "total_montant"}};
    for (const auto &[label, source, field] : tiles) {
        label->bind(source, QString::fromLatin1(field));
        label->setAmountDisplay(true);
    }
    // A figure read again later (once another program let the file go) empties a tile of a year
    // without figures as its first reading did: "0,00" goes back in, as Button4 puts it after each
    // reading. Connected after the tiles' own bindings, so it runs once they show what was read.
    for (const auto &tile : tiles)
        connect(std::get<1>(tile)->dataset(), &db::Query::currentChanged, this, [this] { Button4Click(); });
}

void TMenuF::showActiveCurrency()
{
    // Only shown: while another program holds the file the tiles keep the currency they show,
    // and take the active profile's once it is free.
    ui::Application::showGuarded(DBText5, [this] {
        const QString currency = ActiveProfileCurrency();
        for (QLabel *label : {DBText5, DBText3, DBText13, DBText12, DBText10, DBText8})
            label->setText(currency);
    });
}

// --- hidden buttons ------------------------------------------------------------------------------

bool TMenuF::stillRead(const HomeRead &read, const QString &key, const QStringList &tables, db::Connection::Mark &mark)
{
    mark = DM->FDConnection1.mark(tables);
    // While another program holds the file nobody knows what it did: what was read stays shown
    // (read again at the next rebuild), rather than a message at every activation.
    return read.valid && read.key == key && (read.mark == mark || !mark.known);
}

void TMenuF::Button1Click()
{
    ResponsiveList1->clearItems();

    // The count beside the notice is read again with it.
    if (DM->NB->isActive()) {
        DM->NB->close();
        DM->NB->open();
    }

    // Read through a query of its own: TDM.Invoices stays where the invoice view or editor left
    // it, whatever dialog closing rebuilt the notice.
    const QString unpaidKey = activeProfileId() + QChar(1) + Label2->text() + QChar(1) + Label3->text();
    db::Connection::Mark unpaidMark;
    if (!stillRead(m_unpaidRead, unpaidKey, {QStringLiteral("Invoices")}, unpaidMark)) {
        m_unpaidRead.valid = false;
        m_unpaid = rules::unpaidInvoices(DM->FDConnection1, activeProfileId(), {Label2->text(), Label3->text()});
        m_unpaidRead = {unpaidKey, unpaidMark, true};
    }
    const QVector<rules::UnpaidInvoice> &invoices = m_unpaid;
    QVector<ui::ResponsiveList::Item> items;
    items.reserve(invoices.size());
    for (const rules::UnpaidInvoice &invoice : invoices) {
        ui::ResponsiveList::Item item;
        item.headerText = invoice.reference + QStringLiteral(" | ") + invoice.state;
        item.headerTextColor = QColor(255, 255, 255);
        item.headerColor = invoice.state == Label2->text() ? QColor(255, 128, 0) : QColor(0, 0, 255);
        item.content = invoice.client + QStringLiteral("| Montant : ") + db::formatNumber(invoice.total)
            + QStringLiteral(" DZD");
        item.footerText = invoice.reference;
        item.width = 300;
        item.key = invoice.id;
        items << item;
    }
    ResponsiveList1->setItems(std::move(items));

    connect(ResponsiveList1, &ui::ResponsiveList::itemClicked, this, &TMenuF::ResponsiveList1ItemClick2,
            Qt::UniqueConnection);
    const bool any = ResponsiveList1->count() > 0;
    Label5->setVisible(any);
    Label4->setVisible(any);
}

void TMenuF::Button3Click()
{
    // Setting the list and the text is no change by the user.
    const QSignalBlocker quiet(RzComboBox1);
    RzComboBox1->clear();
    db::Connection::Mark yearsMark;
    if (!stillRead(m_yearsRead, QString(), {QStringLiteral("Invoices")}, yearsMark)) {
        m_yearsRead.valid = false;
        m_years = rules::invoiceYears(DM->FDConnection1);
        m_yearsRead = {QString(), yearsMark, true};
    }
    RzComboBox1->addItems(m_years);
    if (RzComboBox1->count() > 0)
        RzComboBox1->setCurrentIndex(0);
    RzComboBox1->setEditText(QString::number(QDate::currentDate().year()));
}

void TMenuF::Button2Click()
{
    const QString year = RzComboBox1->currentText();
    const QString chartKey = activeProfileId() + QChar(1) + year;
    db::Connection::Mark chartMark;
    if (!stillRead(m_chartRead, chartKey, {QStringLiteral("Invoices"), QStringLiteral("Expenses")}, chartMark)) {
        m_chartRead.valid = false;
        m_sales = rules::monthlySales(DM->FDConnection1, activeProfileId(), year);
        m_expenses = rules::monthlyExpenses(DM->FDConnection1, activeProfileId(), year);
        m_chartRead = {chartKey, chartMark, true};
    }

    double largest = 0;
    for (int month = 0; month < 12; ++month) {
        Series7->replace(month, m_sales[month].toDouble());
        Series5->replace(month, m_expenses[month].toDouble());
        largest = std::max({largest, m_sales[month].toDouble(), m_expenses[month].toDouble()});
    }
    m_valueAxis->setRange(0, axisTop(largest));
}

void TMenuF::Button4Click()
{
    for (QLabel *tile : {DBText4, DBText11, DBText2, DBText9, DBText7, DBText6}) {
        if (tile->text().isEmpty())
            tile->setText(QStringLiteral("0,00"));
    }
}

void TMenuF::nClick()
{
    const QList<db::Query *> statistics = {DM->A,  DM->x1,   DM->X2,   DM->S1,          DM->S2,        DM->SS1,
                                           DM->SSS1, DM->SSS3, DM->SS2, DM->retard_fact, DM->Retard_dep};
    const QList<db::Query *> yearFiltered = {DM->A,  DM->retard_fact, DM->Retard_dep, DM->x1,  DM->X2,  DM->S1,
                                             DM->S2, DM->SS1,         DM->SS2,        DM->SSS1, DM->SSS3};
    // The tiles read each dataset once, when its year is set, not at every step on the way.
    std::vector<std::unique_ptr<db::Query::Batch>> quiet;
    for (db::Query *dataset : yearFiltered)
        quiet.push_back(std::make_unique<db::Query::Batch>(*dataset));

    // Every statistic, the overdue ones included, for the profile active now, however it was
    // switched.
    for (db::Query *dataset : statistics)
        DM->reopenForActiveProfile(dataset);
    const QString yearFilter = QStringLiteral("A=") + db::quoted(RzComboBox1->currentText());
    for (db::Query *dataset : yearFiltered) {
        dataset->setFiltered(false);
        dataset->setFilter(yearFilter);
        dataset->setFiltered(true);
    }
    quiet.clear();
    // The tiles are bound once their datasets have the profile and the year: each reads its
    // figure once, never first over every year.
    if (!m_dashboardBound) {
        m_dashboardBound = true;
        bindDashboard();
    }
    showActiveCurrency();
}

void TMenuF::RzComboBox1Change()
{
    Button2->click();
    n->click();
    Button4->click();
}

// --- the chart's hint -----------------------------------------------------------------------------

QString TMenuF::SeriesGetMarkText(double value)
{
    return value == 0 ? QString() : db::formatAmount(value);
}

QString TMenuF::SeriesGetMarkText1(double value)
{
    return SeriesGetMarkText(value);
}

QPoint TMenuF::chartBarCentre(int series, int month) const
{
    const QAbstractSeries *bars = m_chart->series().constFirst();
    const double value = (series == 0 ? m_sales : m_expenses)[month].toDouble();
    // Each month's slot holds the two bars side by side, sales first, over kBarWidth of it.
    const double offset = (series == 0 ? -1 : 1) * kBarWidth / 4;
    const QPointF middle = m_chart->mapToPosition(QPointF(month + offset, value / 2), const_cast<QAbstractSeries *>(bars));
    return DBChart4->mapFromScene(m_chart->mapToScene(middle));
}

QString TMenuF::chartHintAt(const QPoint &position) const
{
    auto *bars = const_cast<QAbstractSeries *>(m_chart->series().constFirst());
    const QPointF value = m_chart->mapToValue(m_chart->mapFromScene(DBChart4->mapToScene(position)), bars);
    const int month = qRound(value.x());
    if (month < 0 || month > 11)
        return {};
    const double across = value.x() - month; // -0.5 .. 0.5 across the month's slot
    if (std::abs(across) > kBarWidth / 2)
        return {};
    const int series = across < 0 ? 0 : 1;
    const rules::Cents amount = (series == 0 ? m_sales : m_expenses)[month];
    if (amount.isZero() || value.y() < 0 || value.y() > amount.toDouble())
        return {};
    return series == 0 ? SeriesGetMarkText(amount.toDouble()) + QStringLiteral(" Vente")
                       : SeriesGetMarkText1(amount.toDouble()) + QStringLiteral(" Depence");
}

void TMenuF::DBChart4MouseMove(const QPoint &position)
{
    const QString hint = chartHintAt(position);
    DBChart4->setToolTip(hint);
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(DBChart4->viewport()->mapToGlobal(position), hint, DBChart4);
}

// --- the notice's items --------------------------------------------------------------------------

void TMenuF::ResponsiveList1ItemClick2(int index)
{
    if (index < 0 || index >= ResponsiveList1->count())
        return;
    panola->setVisible(false);
    // By its id: the view keeps it, whatever the shared invoice dataset does next; "<" goes home.
    // The user's click starts here: a failure to show the invoice is shown here.
    const qint64 id = ResponsiveList1->item(index).key.toLongLong();
    ui::Application::runGuarded([id] { ShowInvoiceView(id, InvoiceViewOpener::Notice); });
}
