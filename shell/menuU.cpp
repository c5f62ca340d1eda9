/*
 * Builds and runs the program's main window. The constructor lays out an outer scroll box holding
 * a fixed left panel (navigation group bar, profile chooser, badge) and a right page host that
 * holds the home dashboard, then wires every entry, menu action and the home timer through
 * runHandler. Start-up is split in two. The first non-spontaneous show queues FormShow, which
 * connects, opens the shared datasets and finds the active profile. FormActivate follows; it
 * rebuilds the dashboard by clicking hidden part buttons and, with no profile, shows the settings
 * page and sets the lock. Navigation entries go through navigate, which reads the page before
 * anything on screen changes.
 */
#include "menuU.h"

#include "AllWindows.h"
#include "DocumentViewPage.h"
#include "PageHost.h"

#include <QPointer>

#include <ui/Application.h>
#include <ui/DataControls.h>
#include <ui/Dialogs.h>
#include <ui/GroupBar.h>
#include <ui/Layout.h>
#include <ui/ResponsiveList.h>

#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The page host's background picture, drawn rather than shipped.
QPixmap pageHostBackground()
{
    // Image1 scales this picture to the host (setScaledContents), so the 1200×800 size only sets
    // the resolution it is drawn at.
    QPixmap picture(1200, 800);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0.0, QColor(0xEE, 0xF1, 0xF5));
    gradient.setColorAt(1.0, QColor(0xDF, 0xDF, 0xDF));
    painter.fillRect(picture.rect(), gradient);
    // An alpha of 18 out of 255 makes the name a faint watermark over the gradient.
    painter.setPen(QColor(0, 0, 0, 18));
    QFont font(QStringLiteral("DejaVu Sans"), 96, QFont::Bold);
    painter.setFont(font);
    // The rectangle is shrunk 40 px on the right and 30 px at the bottom, so the bottom-right
    // aligned text sits inset from the corner.
    painter.drawText(picture.rect().adjusted(0, 0, -40, -30), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("Tarvento"));
    return picture;
}

} // namespace

TMenuF::TMenuF(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MenuF"));
    setWindowTitle(QStringLiteral("Tarvento"));
    resize(983, 596);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);

    buildFrame();
    // Must follow buildFrame, which is where ScrollBox2 is created; buildNavigation needs
    // AdvMetroScrollBox1, and buildMenu connects the chooser, both also made there.
    SetPageHost(ScrollBox2);
    buildNavigation();
    buildMenu();
    buildPageHost();

    // What the pages ask of this window: going home from a view, following the active profile.
    DocumentViewPage::setGoHome([menu = QPointer<TMenuF>(this)] {
        // The QPointer becomes null once this window is destroyed, so a page that asks to go home
        // afterwards does nothing.
        if (menu)
            menu->AdvSmoothButton3Click();
    });
    // The seam's first callable follows a stored switch by id, and the second shows the active
    // profile again; both are guarded by the same QPointer test.
    SetActiveProfileSeam({[menu = QPointer<TMenuF>(this)](const QString &id) {
                              if (menu)
                                  menu->followActiveProfile(id);
                          },
                          [menu = QPointer<TMenuF>(this)] {
                              if (menu)
                                  menu->showActiveProfile();
                          }});

    // One tick, about a second after the window was created: the home action, once.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Timer1Timer stops the timer on its first tick, so this 1000 ms interval yields a single
    // call.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { runHandler(&TMenuF::Timer1Timer); });
    Timer1->start();
}

TMenuF::~TMenuF() = default;

// Calls the member-function pointer on this inside ui::Application::runGuarded. The button, menu,
// timer and activation handlers connected in this file go through it. Its result is dropped here;
// showEvent calls runGuarded itself to keep it.
void TMenuF::runHandler(void (TMenuF::*handler)())
{
    ui::Application::runGuarded([this, handler] { (this->*handler)(); });
}

// --- layout ---------------------------------------------------------------------------------

void TMenuF::buildFrame()
{
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // widgetResizable lets the frame follow the viewport, while the frame's minimum size makes
    // scroll bars appear once the window is smaller than that.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    setCentralWidget(ScrollBox1);

    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("frame"));
    // Room for the home page down to the bottom of its chart.
    frame->setMinimumSize(983, 690);
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ScrollBox1->setWidget(frame);
    // Wheel events on the outer viewport are taken in eventFilter and scroll by fixed steps.
    ScrollBox1->viewport()->installEventFilter(this);

    RzPanel2 = new QWidget(frame);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    // With a fixed width here and stretch 1 on RzPanel1 at the end, only the right panel grows
    // when the window widens.
    RzPanel2->setFixedWidth(193);
    RzPanel2->setAttribute(Qt::WA_StyledBackground, true);
    auto *left = new QVBoxLayout(RzPanel2);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    row->addWidget(RzPanel2);

    AdvMetroScrollBox1 = new QScrollArea(RzPanel2);
    AdvMetroScrollBox1->setObjectName(QStringLiteral("AdvMetroScrollBox1"));
    AdvMetroScrollBox1->setWidgetResizable(true);
    AdvMetroScrollBox1->setFrameShape(QFrame::NoFrame);
    AdvMetroScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stretch 1 gives the group bar's scroll box all the height left above the fixed-height
    // chooser panel.
    left->addWidget(AdvMetroScrollBox1, 1);

    RzPanel3 = new QWidget(RzPanel2);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    RzPanel3->setFixedHeight(102);
    left->addWidget(RzPanel3);

    AdvSmoothButton1 = new QPushButton(RzPanel3);
    AdvSmoothButton1->setObjectName(QStringLiteral("AdvSmoothButton1"));
    // The disabled button fills RzPanel3 as a backdrop; the chooser and the badge label are later
    // children of the same panel, so they are stacked above it.
    AdvSmoothButton1->setEnabled(false);
    ui::alignClient(AdvSmoothButton1, RzPanel3);

    RzDBLookupComboBox1 = new ui::DBLookupComboBox(RzPanel3);
    RzDBLookupComboBox1->setObjectName(QStringLiteral("RzDBLookupComboBox1"));
    RzDBLookupComboBox1->setGeometry(28, 32, 141, 22);
    RzDBLookupComboBox1->setDropDown(QStringLiteral("My Profil"), 340, 150);

    AdvBadgeLabel1 = new QLabel(QStringLiteral("          Tarvento          "), RzPanel3);
    AdvBadgeLabel1->setObjectName(QStringLiteral("AdvBadgeLabel1"));
    AdvBadgeLabel1->setGeometry(28, 70, 141, 20);
    AdvBadgeLabel1->setAlignment(Qt::AlignCenter);
    AdvBadgeLabel1->setEnabled(false);
    auto *badge = new QLabel(QStringLiteral("1.02"), AdvBadgeLabel1);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setAlignment(Qt::AlignCenter);
    // x = 141 − 30 = 111 inside the 141-px label, so the 28-px badge ends at 139, just inside its
    // right edge.
    badge->setGeometry(141 - 30, 1, 28, 14);

    RzPanel1 = new QWidget(frame);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *right = new QVBoxLayout(RzPanel1);
    right->setContentsMargins(0, 0, 0, 0);
    row->addWidget(RzPanel1, 1);

    ScrollBox2 = new QWidget(RzPanel1);
    ScrollBox2->setObjectName(QStringLiteral("ScrollBox2"));
    ScrollBox2->setAttribute(Qt::WA_StyledBackground, true);
    // On this filter a resize keeps the notice across the host's width, and the wheel is passed on
    // to the outer scroll box.
    ScrollBox2->installEventFilter(this);
    right->addWidget(ScrollBox2);
}

void TMenuF::buildNavigation()
{
    RzGroupBar2 = new ui::GroupBar;
    RzGroupBar2->setObjectName(QStringLiteral("RzGroupBar2"));
    AdvMetroScrollBox1->setWidget(RzGroupBar2);

    QStyle *s = style();
    RzGroup6 = RzGroupBar2->addGroup(QStringLiteral("RzGroup6"), QStringLiteral("Opérations"));
    AdvSmoothButton3 = RzGroupBar2->addEntry(RzGroup6, QStringLiteral("AdvSmoothButton3"),
                                             QStringLiteral("Accueil"), s->standardIcon(QStyle::SP_DirHomeIcon));
    AdvSmoothButton10 = RzGroupBar2->addEntry(RzGroup6, QStringLiteral("AdvSmoothButton10"),
                                              QStringLiteral("Devis"), s->standardIcon(QStyle::SP_FileDialogContentsView));
    AdvSmoothButton11 = RzGroupBar2->addEntry(RzGroup6, QStringLiteral("AdvSmoothButton11"),
                                              QStringLiteral("Factures"), s->standardIcon(QStyle::SP_FileIcon));
    AdvSmoothButton12 = RzGroupBar2->addEntry(RzGroup6, QStringLiteral("AdvSmoothButton12"),
                                              QStringLiteral("Bon de Livraison"), s->standardIcon(QStyle::SP_ArrowRight));
    AdvSmoothButton13 = RzGroupBar2->addEntry(RzGroup6, QStringLiteral("AdvSmoothButton13"),
                                              QStringLiteral("Facture Avoir"), s->standardIcon(QStyle::SP_BrowserReload));

    RzGroup1 = RzGroupBar2->addGroup(QStringLiteral("RzGroup1"), QStringLiteral("Achats"));
    AdvSmoothButton5 = RzGroupBar2->addEntry(RzGroup1, QStringLiteral("AdvSmoothButton5"),
                                             QStringLiteral("Dépenses"), s->standardIcon(QStyle::SP_DialogDiscardButton));
    AdvSmoothButton6 = RzGroupBar2->addEntry(RzGroup1, QStringLiteral("AdvSmoothButton6"),
                                             QStringLiteral("Commande   "), s->standardIcon(QStyle::SP_FileDialogListView));

    RzGroup5 = RzGroupBar2->addGroup(QStringLiteral("RzGroup5"), QStringLiteral("Codifications"));
    AdvSmoothButton9 = RzGroupBar2->addEntry(RzGroup5, QStringLiteral("AdvSmoothButton9"),
                                             QStringLiteral("Produits"), s->standardIcon(QStyle::SP_DriveFDIcon));
    AdvSmoothButton7 = RzGroupBar2->addEntry(RzGroup5, QStringLiteral("AdvSmoothButton7"),
                                             QStringLiteral("Clients"), s->standardIcon(QStyle::SP_DirOpenIcon));
    AdvSmoothButton8 = RzGroupBar2->addEntry(RzGroup5, QStringLiteral("AdvSmoothButton8"),
                                             QStringLiteral("Fournisseurs  "), s->standardIcon(QStyle::SP_DirLinkIcon));
    AdvSmoothButton4 = RzGroupBar2->addEntry(RzGroup5, QStringLiteral("AdvSmoothButton4"),
                                             QStringLiteral("  Taxes      "), s->standardIcon(QStyle::SP_FileDialogInfoView));

    RzGroup8 = RzGroupBar2->addGroup(QStringLiteral("RzGroup8"), QStringLiteral("Administration"));
    AdvSmoothButton2 = RzGroupBar2->addEntry(RzGroup8, QStringLiteral("AdvSmoothButton2"),
                                             QStringLiteral("Paramètres"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The operations group, whose first entry is the home page, is the one open at start.
    RzGroupBar2->openGroup(RzGroup6);

    // Each navigation entry is paired with its handler, so one loop can connect them all.
    const QList<std::pair<QPushButton *, void (TMenuF::*)()>> entries = {
        {AdvSmoothButton3, &TMenuF::AdvSmoothButton3Click},   {AdvSmoothButton10, &TMenuF::AdvSmoothButton10Click},
        {AdvSmoothButton11, &TMenuF::AdvSmoothButton11Click}, {AdvSmoothButton12, &TMenuF::AdvSmoothButton12Click},
        {AdvSmoothButton13, &TMenuF::AdvSmoothButton13Click}, {AdvSmoothButton5, &TMenuF::AdvSmoothButton5Click},
        {AdvSmoothButton6, &TMenuF::AdvSmoothButton6Click},   {AdvSmoothButton9, &TMenuF::AdvSmoothButton9Click},
        {AdvSmoothButton7, &TMenuF::AdvSmoothButton7Click},   {AdvSmoothButton8, &TMenuF::AdvSmoothButton8Click},
        {AdvSmoothButton4, &TMenuF::AdvSmoothButton4Click},   {AdvSmoothButton2, &TMenuF::AdvSmoothButton2Click}};
    // handler = handler copies the binding into the lambda, because structured bindings cannot be
    // captured directly before C++20.
    for (const auto &[button, handler] : entries)
        connect(button, &QPushButton::clicked, this, [this, handler = handler] { runHandler(handler); });
}

void TMenuF::buildMenu()
{
    // QMainWindow::menuBar creates the bar on its first call and returns that same bar afterwards.
    QMenuBar *AdvMainMenu1 = menuBar();
    AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));

    Fichiers1 = AdvMainMenu1->addMenu(QStringLiteral("Fichiers"));
    Fichiers1->setObjectName(QStringLiteral("Fichiers1"));
    ProfilPrive1 = Fichiers1->addAction(QStringLiteral("Profil Privé"));

    Facturations1 = AdvMainMenu1->addMenu(QStringLiteral("Facturations"));
    Facturations1->setObjectName(QStringLiteral("Facturations1"));
    Factures1 = Facturations1->addAction(QStringLiteral("Factures "));
    DEVIS1 = Facturations1->addAction(QStringLiteral("DEVIS"));
    Facturations1->addSeparator();
    Clients1 = Facturations1->addAction(QStringLiteral("Clients"));
    Produits1 = Facturations1->addAction(QStringLiteral("Produits"));

    Parametres1 = AdvMainMenu1->addMenu(QStringLiteral("Paramétres"));
    Parametres1->setObjectName(QStringLiteral("Parametres1"));
    Luange1 = Parametres1->addAction(QStringLiteral("Luange"));

    Aides1 = AdvMainMenu1->addMenu(QStringLiteral("Aides"));
    Aides1->setObjectName(QStringLiteral("Aides1"));
    Apropos1 = Aides1->addAction(QStringLiteral("A propos"));

    ProfilPrive1->setObjectName(QStringLiteral("ProfilPrive1"));
    Factures1->setObjectName(QStringLiteral("Factures1"));
    DEVIS1->setObjectName(QStringLiteral("DEVIS1"));
    Clients1->setObjectName(QStringLiteral("Clients1"));
    Produits1->setObjectName(QStringLiteral("Produits1"));
    Luange1->setObjectName(QStringLiteral("Luange1"));
    Apropos1->setObjectName(QStringLiteral("Apropos1"));

    connect(Factures1, &QAction::triggered, this, [this] { runHandler(&TMenuF::Factures1Click); });
    connect(DEVIS1, &QAction::triggered, this, [this] { runHandler(&TMenuF::DEVIS1Click); });
    connect(Clients1, &QAction::triggered, this, [this] { runHandler(&TMenuF::Clients1Click); });
    connect(Produits1, &QAction::triggered, this, [this] { runHandler(&TMenuF::Produits1Click); });
    connect(Apropos1, &QAction::triggered, this, [this] { runHandler(&TMenuF::Apropos1Click); });
    // The profile switch is taken when the chooser's drop-down closes up, not on every change of
    // its value.
    connect(RzDBLookupComboBox1, &ui::DBLookupComboBox::closeUp, this,
            [this] { runHandler(&TMenuF::RzDBLookupComboBox1CloseUp); });
}

void TMenuF::buildPageHost()
{
    // Created before every other child of ScrollBox2, the background is stacked below all of them.
    Image1 = new QLabel(ScrollBox2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(pageHostBackground());
    Image1->setScaledContents(true);
    ui::alignClient(Image1, ScrollBox2);

    xdbtext1 = new QLabel(ScrollBox2);
    xdbtext1->setObjectName(QStringLiteral("xdbtext1"));
    xdbtext1->hide();
    Label2 = new QLabel(QStringLiteral("Non payé"), ScrollBox2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    Label3 = new QLabel(QStringLiteral("PART PAYÉE"), ScrollBox2);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->hide();

    // Pointers to the members let one loop create and name the five hidden buttons. The dashboard
    // parts are then run by calling click() on them.
    const QList<std::pair<QPushButton **, const char *>> hidden = {
        {&Button1, "Button1"}, {&Button2, "Button2"}, {&Button3, "Button3"}, {&Button4, "Button4"}, {&n, "n"}};
    for (const auto &[button, name] : hidden) {
        *button = new QPushButton(ScrollBox2);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->hide();
    }
    // The dashboard's parts only show what the file holds: while another program holds it, each
    // keeps what it shows and is built again once the file is free.
    const auto showPart = [this](QPushButton *part, void (TMenuF::*handler)()) {
        // Unlike runHandler, a part runs through showGuarded, which is given the button itself as
        // the part it concerns.
        connect(part, &QPushButton::clicked, this,
                [this, part, handler] { ui::Application::showGuarded(part, [this, handler] { (this->*handler)(); }); });
    };
    showPart(Button1, &TMenuF::Button1Click);
    showPart(Button2, &TMenuF::Button2Click);
    showPart(Button3, &TMenuF::Button3Click);
    showPart(Button4, &TMenuF::Button4Click);
    showPart(n, &TMenuF::nClick);

    buildDashboard();
}

// --- the active profile and the lock -------------------------------------------------------

QString TMenuF::activeProfileId() const
{
    return DM->activeProfileId();
}

void TMenuF::setActiveProfile(const QString &id)
{
    // The hidden label and the chooser are set by key. An empty id clears the chooser with a null
    // QVariant rather than passing an empty key.
    xdbtext1->setText(id);
    RzDBLookupComboBox1->setKeyValue(id.isEmpty() ? QVariant() : QVariant(id));
    DM->setActiveProfileId(id);
    // The tiles follow the profile at once (their datasets were reopened with their year);
    // the chart and the notice wait for the next rebuild.
    if (DM->FDConnection1.isOpen()) {
        // Skipped while the connection is closed, as it is before FormShow connects, when neither
        // the currency nor the statistics can be read.
        showActiveCurrency();
        Button4->click();
    }
}

void TMenuF::followActiveProfile(const QString &id)
{
    // The profile lists are refreshed first, so the chooser can find the newly stored mark.
    // Profilesx is refreshed only when it is open and no row is being edited in it.
    DM->profiles->refresh();
    if (DM->Profilesx->isActive() && !DM->Profilesx->isEditing())
        DM->Profilesx->refresh();
    setActiveProfile(id);
}

void TMenuF::showActiveProfile()
{
    const QString id = DM->activeProfileId();
    xdbtext1->setText(id);
    RzDBLookupComboBox1->setKeyValue(id.isEmpty() ? QVariant() : QVariant(id));
}

void TMenuF::RzDBLookupComboBox1CloseUp()
{
    // The chosen profile is found by its key: names may repeat or hold quotes. It becomes the
    // only profile marked "Oui" in one statement, so no moment leaves the database without one.
    const QVariant key = RzDBLookupComboBox1->keyValue();
    // A chooser closed without a choice (no key, a null key or empty text) leaves the active
    // profile unchanged.
    if (!key.isValid() || key.isNull() || key.toString().isEmpty())
        return;
    SwitchActiveProfile(key.toString());
}

void TMenuF::setNoProfileLock(bool locked)
{
    // AdvSmoothButton3Click reads this flag to decide which pages going home spares.
    m_locked = locked;
    // Parametres1 and Aides1 stay enabled, and so does the right panel. The settings page shown in
    // the page host stays usable, so the lock can be lifted from there.
    Fichiers1->menuAction()->setEnabled(!locked);
    Facturations1->menuAction()->setEnabled(!locked);
    for (QWidget *w : {static_cast<QWidget *>(RzGroupBar2), RzGroup1, RzGroup5, RzGroup6, RzGroup8,
                       static_cast<QWidget *>(AdvMetroScrollBox1), RzPanel2})
        w->setEnabled(!locked);
}

// --- events ----------------------------------------------------------------------------------

void TMenuF::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // m_shown limits start-up to the first show, and spontaneous shows (for example a
    // window-system restore) never start it.
    if (!m_shown && !event->spontaneous()) {
        m_shown = true;
        // Once the window is on the screen: connect and open (a failure's message then has the
        // window behind it), then the first activation, whether or not the window system
        // reports one (not every platform does).
        m_treatedAsActive = true;
        // Queued, the start-up runs after showEvent has returned and the window is on screen.
        // m_treatedAsActive was set first so that an activation message arriving before then does
        // not run FormActivate on its own.
        QMetaObject::invokeMethod(this, [this] {
            m_starting = true;
            // runGuarded returns false when FormShow failed; FormActivate reads that back as
            // m_startFailed and sets the lock.
            m_startFailed = !ui::Application::runGuarded([this] { FormShow(); });
            m_starting = false;
            // FormActivate runs even after a failure, because it is what applies the lock in that
            // case.
            runHandler(&TMenuF::FormActivate);
            // A tick of Timer1 that came while FormShow ran was deferred; the home action runs now
            // that the datasets are open.
            if (m_homePending) {
                m_homePending = false;
                Timer1Timer();
            }
        }, Qt::QueuedConnection);
    }
}

bool TMenuF::event(QEvent *event)
{
    // FormActivate runs when the window becomes active again after another window of the
    // program had the focus, not for every activation message of the window system.
    if (event->type() == QEvent::WindowDeactivate && !m_inNoProfileMessage)
        m_treatedAsActive = false;
    else if (event->type() == QEvent::WindowActivate && m_shown && !m_treatedAsActive
             && !m_inNoProfileMessage && !m_starting)
        runHandler(&TMenuF::FormActivate);
    // Every event still reaches QMainWindow, including the activation messages handled above.
    return QMainWindow::event(event);
}

bool TMenuF::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ScrollBox2 && event->type() == QEvent::Resize) {
        // The notice is aligned to the top of the home page, across its width.
        panola->setGeometry(0, 0, ScrollBox2->width(), 106);
    }
    // DBChart4 starts as nullptr, so the filter may see events before the chart exists. The mouse
    // move is not consumed: it falls through to QMainWindow.
    if (DBChart4 && watched == DBChart4->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        ui::Application::runGuarded([this, position] { DBChart4MouseMove(position); });
    }
    // A wheel on the host or on the outer viewport is consumed (true), so only the fixed-step
    // scrolling below moves the view.
    if (event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (watched == ScrollBox2) {
            ScrollBox2MouseWheel(delta);
            return true;
        }
        if (watched == ScrollBox1->viewport()) {
            ScrollBox1MouseWheel(delta);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMenuF::ScrollBox1MouseWheel(int delta)
{
    QScrollBar *bar = ScrollBox1->verticalScrollBar();
    // The step is 20 px whatever the size of the delta: one notch up (delta 120) moves the value
    // from 200 to 180, and a delta of −240 moves it only to 220. QScrollBar keeps the value within
    // its range.
    bar->setValue(bar->value() + (delta > 0 ? -20 : 20));
}

void TMenuF::ScrollBox2MouseWheel(int delta)
{
    // The page host moves the outer scroll box, not itself.
    ScrollBox1MouseWheel(delta);
}

// --- start-up handlers -------------------------------------------------------------------------

void TMenuF::FormShow()
{
    // FormShow runs under runGuarded from showEvent, so a failure from here on ends it and is
    // stored as m_startFailed.
    DM->connectDatabase();
    // Said once (read-only media, a full disk): every later attempt to save says it again, as a
    // failure.
    const QString notice = DM->startNotice();
    if (!notice.isEmpty())
        ui::Dialogs::warn(notice);

    const QList<db::Query *> sharedDatasets = {
        DM->P, DM->tables, DM->clients, DM->taxes, DM->Products, DM->Conflicts, DM->Deleteds,
        DM->Facture, DM->Devis, DM->sum_valeur, DM->NB, DM->DeviceSettings, DM->EstimateProducts,
        DM->Fields, DM->InvoiceProducts, DM->Notifications, DM->Statements, DM->Suppliers,
        DM->Templates, DM->Users, DM->relation_pro, DM->Paiment, DM->T, DM->paiment_fact, DM->TT,
        DM->Profilesx, DM->profiles, DM->compte1, DM->R_orders, DM->imp_commande,
        DM->DeliveryProducts, DM->imp_livraison, DM->Sum_taxes, DM->imp_devis, DM->imp_facture,
        DM->imp_paiment_fact, DM->CL, DM->FR, DM->nbr};
    // All shared datasets are opened before the chooser's list is bound and the active profile is
    // read from Profilesx.
    TDM::openDatasets(sharedDatasets);

    // The chooser's key is the id column and it shows the name column, so setKeyValue below
    // selects by id.
    RzDBLookupComboBox1->setList(DM->DataSourceprofilesl, QStringLiteral("id"), QStringLiteral("name"));
    // The active profile is the first row marked "Oui" (in the table's order).
    QString activeId;
    if (!DM->Profilesx->isEmpty()) {
        // The filter is switched off, replaced, and switched on again, so the old filter is not
        // left applied. db::quoted turns "Oui" into a quoted literal for the condition.
        DM->Profilesx->setFiltered(false);
        DM->Profilesx->setFilter(QStringLiteral("selected=") + db::quoted(QStringLiteral("Oui")));
        DM->Profilesx->setFiltered(true);
        // With no row marked "Oui", the id read is expected to be empty, and FormActivate then
        // asks for a profile.
        activeId = DM->Profilesx->text(QStringLiteral("id"));
        // By its key: two profiles may bear the same name.
        RzDBLookupComboBox1->setKeyValue(activeId.isEmpty() ? QVariant() : QVariant(activeId));
    }
    // Set even when empty, so FormActivate's test through activeProfileId sees that no profile is
    // active.
    xdbtext1->setText(activeId);
    DM->setActiveProfileId(activeId);

    {
        // Not a change of the user's: the activation that follows builds the home page.
        const QSignalBlocker quiet(RzComboBox1);
        RzComboBox1->setEditText(QString::number(QDate::currentDate().year()));
    }
    // The notice and its labels are shown for the home page that the first activation builds.
    panola->setVisible(true);
    Label5->setVisible(true);
    Label4->setVisible(true);
    // A timer that has already fired stays off, so the home action runs once only; a timer still
    // running is left to tick.
    if (!Timer1->isActive() && !Timer1->property("fired").toBool())
        Timer1->start();
}

void TMenuF::FormActivate()
{
    m_treatedAsActive = true;
    if (m_startFailed) {
        // Not "no profile": the profiles could not be read. Nothing works without the file.
        setNoProfileLock(true);
        return;
    }
    // Each click runs a part through showGuarded: the unpaid notice, the year list, the chart,
    // then the statistics and year filter.
    Button1->click();
    Button3->click();
    Button2->click();
    n->click();
    // Reopening the statistics empties the labels of a year without figures: no tile is left
    // blank after an activation.
    Button4->click();
    // A profile is active, so there is nothing to ask and no lock.
    if (!activeProfileId().isEmpty())
        return;

    // Closing this box activates the window again; that activation must not ask once more.
    m_inNoProfileMessage = true;
    ui::Dialogs::inform(QStringLiteral("Salam ,  Merci de bien vouloir créer votre profil  ! "));
    m_inNoProfileMessage = false;
    // Set again in case the activation produced by closing the box arrives after the flag above is
    // cleared: that activation is then skipped.
    m_treatedAsActive = true;

    // The settings page is shown before the lock, and the lock leaves the right panel enabled, so
    // the profile list can be used.
    showSettingsWithProfileList();
    setNoProfileLock(true);
}

void TMenuF::showSettingsWithProfileList()
{
    // The profile list fills the first tab, the settings page fills the page host, and raise()
    // puts it above the dashboard.
    ui::alignClient(list_profilesF, parametreF->AdvTabSheet1);
    list_profilesF->show();
    list_profilesF->setCaptionPath(QStringLiteral("Profiles/"));
    parametreF->AdvPageControl1->setCurrentWidget(parametreF->AdvTabSheet1);
    ui::alignClient(parametreF, ScrollBox2);
    parametreF->show();
    parametreF->raise();
}

void TMenuF::Timer1Timer()
{
    Timer1->stop();
    // The property is set so that FormShow does not start the timer again once it has fired.
    Timer1->setProperty("fired", true);
    if (m_starting) {
        m_homePending = true; // once the datasets it shows are open
        return;
    }
    if (m_startFailed)
        return; // the home page has nothing to show
    // Pressed even while the lock disables the button: the home action runs regardless.
    AdvSmoothButton3Click();
}

void TMenuF::Apropos1Click()
{
    aproposF->show();
    aproposF->raise();
}

// --- navigation ----------------------------------------------------------------------------------

void TMenuF::hideUnpaidNotice()
{
    // These are the three dashboard widgets that lie over the page host; each navigation away
    // hides them.
    Label5->setVisible(false);
    panola->setVisible(false);
    Label4->setVisible(false);
}

void TMenuF::navigate(PageWindow *page, const QString &captionPath, db::Query *documentList)
{
    // Only document pages pass a list; clients, suppliers, products and taxes pass none, and
    // nothing is reopened for them.
    if (documentList)
        DM->reopenForActiveProfile(documentList);
    // Read before anything changes on the screen: a file another program holds stops the
    // navigation here, with its one message, rather than a page shown half built (no columns,
    // empty tiles) or a home page left without its notice.
    page->readBeforeShowing();
    // The screen changes only after the read has succeeded: the notice is hidden, pending edits
    // are cancelled, then the page is shown.
    hideUnpaidNotice();
    CancelPendingEdits();
    ShowPage(page, captionPath);
}

void TMenuF::AdvSmoothButton10Click() { navigate(List_devisF, QStringLiteral("DEVIS/"), DM->Estimates); }

void TMenuF::AdvSmoothButton11Click()
{
    navigate(list_factF, QStringLiteral("Factures/"), DM->Invoices);
    // The two tiles of the invoice page are filled after it is shown, and each is named by its
    // object name.
    FillEmptyTile(list_factF, "DBText4");
    FillEmptyTile(list_factF, "DBText2");
}

void TMenuF::AdvSmoothButton12Click()
{
    navigate(list_bon_livraisonF, QStringLiteral("Bons de Livraisons/"), DM->Deliveries);
}

void TMenuF::AdvSmoothButton13Click() { navigate(list_avoirF, QStringLiteral("Factures Avoir/"), DM->avoir_fact); }

void TMenuF::AdvSmoothButton5Click()
{
    navigate(list_depenceF, QStringLiteral("Dépenses/"), DM->Expenses);
    FillEmptyTile(list_depenceF, "DBText4");
    FillEmptyTile(list_depenceF, "DBText2");
}

void TMenuF::AdvSmoothButton6Click() { navigate(list_comF, QStringLiteral("Bons de commandes/"), DM->orders); }
void TMenuF::AdvSmoothButton7Click() { navigate(list_clientF, QStringLiteral("Clients/")); }
void TMenuF::AdvSmoothButton8Click() { navigate(list_fourniseurF, QStringLiteral("Fournisseurs/")); }
void TMenuF::AdvSmoothButton9Click() { navigate(produitF, QStringLiteral("Produits/")); }
void TMenuF::AdvSmoothButton4Click() { navigate(list_texesF, QStringLiteral("Taxes/")); }

void TMenuF::AdvSmoothButton2Click()
{
    // Settings go through no document list and no pre-read, so they are shown directly.
    hideUnpaidNotice();
    CancelPendingEdits();
    showSettingsWithProfileList();
}

void TMenuF::Factures1Click() { navigate(list_factF, QStringLiteral("Factures/"), DM->Invoices); }
void TMenuF::DEVIS1Click() { navigate(List_devisF, QStringLiteral("DEVIS/"), DM->Estimates); }
void TMenuF::Clients1Click() { navigate(list_clientF, QStringLiteral("Clients/")); }
void TMenuF::Produits1Click() { navigate(produitF, QStringLiteral("Produits/")); }

void TMenuF::Label4Click()
{
    // Only panola is hidden here. The invoice list is shown without reopening DM->Invoices and
    // without navigate's pre-read.
    panola->setVisible(false);
    ShowPage(list_factF, QStringLiteral("Factures/"));
}

void TMenuF::AdvSmoothButton3Click()
{
    // Going home shows the notice again, then rebuilds the parts in the same order as
    // FormActivate.
    Label5->setVisible(true);
    panola->setVisible(true);
    Label4->setVisible(true);
    Button1->click();
    Button3->click();
    Button2->click();
    n->click();

    // Under the no-profile lock the settings page with the profile list stays, and so does a
    // profile being typed: home would otherwise leave the user nowhere to lift the lock from.
    if (!m_locked)
        CancelPendingEdits();
    // The predicate picks the pages that are spared. It holds only while locked, and only for the
    // settings page, the profile list and the profile editor.
    ClosePages([this](QWidget *page) {
        return m_locked && (page == parametreF || page == list_profilesF || page == C_profilesF);
    });

    // Only datasets already open are closed and opened again, so they read again for the current
    // data; a closed one stays closed.
    for (db::Query *dataset : {DM->S1, DM->SS1, DM->SSS1, DM->S2, DM->SS2, DM->SSS3, DM->NB}) {
        if (dataset->isActive()) {
            dataset->close();
            dataset->open();
        }
    }
    // Run after the reopen, so any tile left blank by a year without figures is filled.
    Button4->click();
}
