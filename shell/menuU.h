#pragma once

#include <db/Connection.h>
#include <rules/HomeFigures.h>

#include <QMainWindow>

class QAction;
class QBarSet;
class QChart;
class QChartView;
class QFrame;
class QValueAxis;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;
class QWidget;
class PageWindow;

namespace db {
class Query;
}

namespace ui {
class DBLookupComboBox;
class DBText;
class GroupBar;
class ResponsiveList;
} // namespace ui

// The main window: the navigation bar and the active-profile chooser on the left, the page host
// on the right with the home dashboard lying in it.
class TMenuF : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMenuF(QWidget *parent = nullptr);
    ~TMenuF() override;

    // The active profile's id as text; empty while no profile is active. The data module keeps
    // it: which row the profile editor has current does not change it.
    QString activeProfileId() const;
    // Makes `id` the active profile as this window shows it (the chooser its name, the hidden
    // label its id) and has the data module reopen the profile-filtered datasets for it. The
    // mark in the database is the caller's: see SwitchActiveProfile().
    void setActiveProfile(const QString &id);
    // This window and the datasets following a switch once it is stored (the profile seam's
    // `follow`).
    void followActiveProfile(const QString &id);
    // The chooser and the hidden label show the active profile again, by its key (after a page
    // put something else in them); nothing is reopened.
    void showActiveProfile();
    bool noProfileLock() const { return m_locked; }
    // Sets or lifts the no-profile lock: exactly the first two menus, the navigation bar with
    // its groups, its scroll box and the left panel are disabled, or enabled again.
    void setNoProfileLock(bool locked);

    // --- outer frame ---
    QScrollArea *ScrollBox1;
    QWidget *RzPanel2;           // left panel
    QWidget *RzPanel3;           // chooser panel at its bottom
    QPushButton *AdvSmoothButton1;
    ui::DBLookupComboBox *RzDBLookupComboBox1;
    QLabel *AdvBadgeLabel1;
    QScrollArea *AdvMetroScrollBox1;
    ui::GroupBar *RzGroupBar2;
    QWidget *RzGroup6;           // "Opérations"
    QWidget *RzGroup1;           // "Achats"
    QWidget *RzGroup5;           // "Codifications"
    QWidget *RzGroup8;           // "Administration"
    QWidget *RzPanel1;           // right panel
    QWidget *ScrollBox2;         // the page host

    // --- navigation entries ---
    QPushButton *AdvSmoothButton3;  // "Accueil"
    QPushButton *AdvSmoothButton10; // "Devis"
    QPushButton *AdvSmoothButton11; // "Factures"
    QPushButton *AdvSmoothButton12; // "Bon de Livraison"
    QPushButton *AdvSmoothButton13; // "Facture Avoir"
    QPushButton *AdvSmoothButton5;  // "Dépenses"
    QPushButton *AdvSmoothButton6;  // "Commande   "
    QPushButton *AdvSmoothButton9;  // "Produits"
    QPushButton *AdvSmoothButton7;  // "Clients"
    QPushButton *AdvSmoothButton8;  // "Fournisseurs  "
    QPushButton *AdvSmoothButton4;  // "  Taxes      "
    QPushButton *AdvSmoothButton2;  // "Paramètres"

    // --- main menu ---
    QMenu *Fichiers1;
    QMenu *Facturations1;
    QMenu *Parametres1;
    QMenu *Aides1;
    QAction *ProfilPrive1;
    QAction *Factures1;
    QAction *DEVIS1;
    QAction *Clients1;
    QAction *Produits1;
    QAction *Luange1;
    QAction *Apropos1;

    // --- page host content: the home dashboard and hidden helpers ---
    QLabel *Image1;
    QLabel *xdbtext1;        // the active profile's id
    QLabel *Label2;          // "Non payé"
    QLabel *Label3;          // "PART PAYÉE"
    QPushButton *Button1;    // unpaid-invoice notice
    QPushButton *Button2;    // monthly chart
    QPushButton *Button3;    // year list
    QPushButton *Button4;    // empty tiles to "0,00"
    QPushButton *n;          // statistics and year filter
    QWidget *panola;         // unpaid-invoice notice
    QLabel *Label5;
    ui::DBText *DBText1;
    ui::ResponsiveList *ResponsiveList1;
    QLabel *Label4;          // "Voir toutes les factures "
    QComboBox *RzComboBox1;  // the dashboard's year

    // Sales tiles
    QFrame *AdvPanel1;
    QLabel *RzLabel1;        // "Ventes"
    QFrame *AdvMetroPanel2;  // "Encaissé"
    ui::DBText *DBText4;
    QLabel *DBText5;
    QFrame *AdvMetroPanel1;  // "Créances courantes"
    ui::DBText *DBText2;
    QLabel *DBText3;
    QFrame *AdvMetroPanel3;  // "Créances en retard"
    ui::DBText *DBText7;
    QLabel *DBText13;
    // Expense tiles
    QFrame *AdvPanel2;
    QLabel *RzLabel2;        // "Dépences"
    QFrame *AdvMetroPanel6;  // "Encaissé"
    ui::DBText *DBText11;
    QLabel *DBText12;
    QFrame *AdvMetroPanel5;  // "Créances courantes"
    ui::DBText *DBText9;
    QLabel *DBText10;
    QFrame *AdvMetroPanel4;  // "Créances en retard"
    ui::DBText *DBText6;
    QLabel *DBText8;

    // Monthly chart: sales and expenses side by side, one slot per month
    QChartView *DBChart4 = nullptr;
    QBarSet *Series7;        // sales
    QBarSet *Series5;        // expenses
    // The month totals the chart shows, as read (the hint writes them).
    const rules::MonthTotals &chartSales() const { return m_sales; }
    const rules::MonthTotals &chartExpenses() const { return m_expenses; }
    // The hint the chart shows with the mouse at `position` (in the chart view's viewport), ""
    // where no bar lies.
    QString chartHintAt(const QPoint &position) const;
    // Where the middle of a month's bar lies in the chart view's viewport (series 0: sales).
    QPoint chartBarCentre(int series, int month) const;

    QTimer *Timer1;

public slots:
    void FormShow();
    void FormActivate();
    void Timer1Timer();
    void Apropos1Click();
    void RzDBLookupComboBox1CloseUp(); // SwitchActiveProfile

    // Navigation
    void AdvSmoothButton3Click(); // GoHome
    void AdvSmoothButton10Click();
    void AdvSmoothButton11Click();
    void AdvSmoothButton12Click();
    void AdvSmoothButton13Click();
    void AdvSmoothButton5Click();
    void AdvSmoothButton6Click();
    void AdvSmoothButton7Click();
    void AdvSmoothButton8Click();
    void AdvSmoothButton9Click();
    void AdvSmoothButton4Click();
    void AdvSmoothButton2Click();
    void Factures1Click();
    void DEVIS1Click();
    void Clients1Click();
    void Produits1Click();
    void Label4Click();

    // Dashboard parts
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void nClick();
    void RzComboBox1Change();
    void DBChart4MouseMove(const QPoint &position);
    void ResponsiveList1ItemClick2(int index);
    // Mark texts of the two series: the value as "#,##0.00", nothing for 0.
    static QString SeriesGetMarkText(double value);
    static QString SeriesGetMarkText1(double value);

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildNavigation();
    void buildMenu();
    void buildPageHost();
    void buildDashboard();
    void bindDashboard();
    // The active profile's currency into the six currency labels of the tiles.
    void showActiveCurrency();
    void ScrollBox1MouseWheel(int delta);
    void ScrollBox2MouseWheel(int delta);
    void hideUnpaidNotice();
    // A navigation entry: hide the notice, reopen the document list for the active profile (when
    // there is one), cancel pending edits, show the page with its caption path.
    void navigate(PageWindow *page, const QString &captionPath, db::Query *documentList = nullptr);
    void showSettingsWithProfileList();
    void runHandler(void (TMenuF::*handler)());

    bool m_shown = false;
    bool m_locked = false;
    bool m_inNoProfileMessage = false;
    bool m_treatedAsActive = false;
    // Start-up failed (the database or a dataset could not be opened): its message was shown,
    // and nothing else is asked of the user or written.
    bool m_startFailed = false;
    // FormShow is running. A message box it shows (a failure, the read-only notice) lets events
    // and timers run: the first activation and the home action wait for it to end.
    bool m_starting = false;
    bool m_homePending = false; // the home timer fired while FormShow was running
    bool m_dashboardBound = false; // the tiles follow their statistics (from the first rebuild)

    QChart *m_chart = nullptr;
    QValueAxis *m_valueAxis = nullptr;
    rules::MonthTotals m_sales{};
    rules::MonthTotals m_expenses{};

    // What a part of the home page last read, and from what: a rebuild (each activation, each
    // visit home) reads again only what changed since.
    struct HomeRead
    {
        QString key;
        db::Connection::Mark mark;
        bool valid = false;
    };
    // True when `read` still holds what `key` reads from `tables`; else false, with the mark to
    // store once the new reading succeeded.
    static bool stillRead(const HomeRead &read, const QString &key, const QStringList &tables,
                          db::Connection::Mark &mark);
    HomeRead m_unpaidRead;
    HomeRead m_yearsRead;
    HomeRead m_chartRead;
    QVector<rules::UnpaidInvoice> m_unpaid;
    QStringList m_years;
};
