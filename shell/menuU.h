#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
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
    // mark in the database is the caller's: see markActiveProfile().
    void setActiveProfile(const QString &id);
    // Marks `id` "Oui" and every other profile "Non" in one statement, then setActiveProfile().
    // The one profile switch: the chooser's, and the duplicate dialog's into another profile.
    void markActiveProfile(const QString &id);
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
    QListWidget *ResponsiveList1;
    QLabel *Label4;          // "Voir toutes les factures "
    QComboBox *RzComboBox1;  // the dashboard's year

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

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildNavigation();
    void buildMenu();
    void buildPageHost();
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
};
