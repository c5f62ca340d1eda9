#pragma once

#include <db/Connection.h>
#include <db/Query.h>
#include <ui/DataSource.h>

#include <QObject>
#include <QString>

// A claim on the database file that the kernel keeps with the file itself, whatever name or
// link reaches it, and drops when the process ends, however it ends: a record lock on one byte
// far past any data sqlite writes, held through an open file description of its own. Two claims
// for writing exclude each other, as does a claim for writing and one for reading; claims for
// reading (media that cannot be written) share the file.
class DatabaseFileLock
{
public:
    DatabaseFileLock() = default;
    ~DatabaseFileLock() { release(); }
    DatabaseFileLock(const DatabaseFileLock &) = delete;
    DatabaseFileLock &operator=(const DatabaseFileLock &) = delete;

    enum class Claim {
        Taken,         // held until release()
        HeldElsewhere, // another program (or another claim in this one) holds the file
        NotOpened,     // the file cannot be opened at all: the connection says why
    };
    // Throws db::Error when the file system keeps no locks (sqlite could not lock it either).
    Claim take(const QString &file, bool forWriting);
    void release();
    bool isHeld() const { return m_descriptor >= 0; }

private:
    int m_descriptor = -1;
};

// The data module: the program's only database connection and every dataset the pages share.
// Pages read and write the database only through these (or a temporary query on the same
// connection that they free at once).
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    db::Connection FDConnection1;

    // The folder of the program: the current directory while connected, where bddok.db lives.
    // Tests point it at a folder of their own.
    static void setProgramFolder(const QString &folder);
    static QString programFolder();

    // Before connecting: the program's folder made current, "bddok.db" named, and the file
    // claimed for this program (a lock on the file itself): a second program on the same file is
    // refused here, before anything is read or written. Where the file or its folder cannot be
    // written the file is opened read-only; a full disk is noted for the start-up notice.
    void FDConnection1BeforeConnect();
    // After connecting: a file that is not a Tarvento database (another program's, one without
    // the program's tables) is refused before anything is written; then the one table of the
    // program and the indexes are created, unless the file cannot be written or the disk is full.
    void FDConnection1AfterConnect();

    // Connects FDConnection1; a failure (a file missing, foreign, damaged, held by another
    // program) is told in one sentence naming the file, sqlite's words in the detail.
    void connectDatabase();
    // Opens the datasets in order; a failure (a table or column missing, no memory left) names
    // the dataset that failed and why.
    static void openDatasets(const QList<db::Query *> &datasets);
    // The absolute path of the database file, as connected (or about to be).
    QString databasePath() const;
    // What start-up says once when the file could only be opened read-only.
    QString readOnlyNotice() const;
    // What start-up says once when the disk holding the file had no room left.
    QString diskFullNotice() const;
    // What start-up says once when tables of the file hold a key twice (their key index could
    // not be made unique); nothing when none does.
    QString duplicateKeysNotice() const;
    // The one of these that applies to the file as connected, or nothing.
    QString startNotice() const;

    // --- the active profile ----------------------------------------------------------------
    // The profile whose documents the lists and statistics show: its id as text, "" while no
    // profile is active. Every profile-filtered dataset is opened with it.
    QString activeProfileId() const { return m_activeProfileId; }
    // Makes `id` the active profile and reopens every profile-filtered dataset for it (start-up,
    // the profile switch). The mark in the profiles table is the caller's.
    void setActiveProfileId(const QString &id);
    // Reopens one profile-filtered dataset for the active profile (navigation to its list).
    void reopenForActiveProfile(db::Query *dataset);
    // The 21 datasets whose SQL carries the profile filter "profileid like :c", in the order
    // they are reopened.
    QList<db::Query *> profileFilteredDatasets() const;
    // Every dataset, in the order they were declared.
    QList<db::Query *> allDatasets() const { return m_all; }
    db::Query *dataset(const QString &name) const;


    // --- datasets (named after their table or role) ---
    db::Query *clients;
    db::Query *Suppliers;
    db::Query *Products;
    db::Query *taxes;
    db::Query *relation_pro;
    db::Query *Profilesx;
    db::Query *profiles;
    db::Query *Users;
    db::Query *tables;
    db::Query *Invoices;
    db::Query *avoir_fact;
    db::Query *Facture;
    db::Query *InvoiceProducts;
    db::Query *paiment_fact;
    db::Query *Estimates;
    db::Query *Devis;
    db::Query *EstimateProducts;
    db::Query *Deliveries;
    db::Query *DeliveryProducts;
    db::Query *orders;
    db::Query *R_orders;
    db::Query *Expenses;
    db::Query *Paiment;
    db::Query *upd;
    db::Query *imp_facture;
    db::Query *imp_paiment_fact;
    db::Query *imp_devis;
    db::Query *imp_livraison;
    db::Query *imp_commande;
    db::Query *S1;
    db::Query *S2;
    db::Query *SS1;
    db::Query *SS2;
    db::Query *SSS1;
    db::Query *SSS3;
    db::Query *X2;
    db::Query *x1;
    db::Query *A;
    db::Query *retard_fact;
    db::Query *Retard_dep;
    db::Query *TTC;
    db::Query *HT;
    db::Query *TTCD;
    db::Query *HTD;
    db::Query *NB;
    db::Query *CL;
    db::Query *FR;
    db::Query *nbr;
    db::Query *T;
    db::Query *TT;
    db::Query *sum_valeur;
    db::Query *Sum_taxes;
    db::Query *comptes;
    db::Query *compte1;
    db::Query *XX;
    db::Query *count_all;
    db::Query *N;
    db::Query *sup;
    db::Query *post_orders;
    db::Query *sumx;
    db::Query *Conflicts;
    db::Query *Deleteds;
    db::Query *DeviceSettings;
    db::Query *Fields;
    db::Query *Notifications;
    db::Query *Statements;
    db::Query *Templates;
    db::Query *P;

    // --- data sources for the data-aware controls ---
    ui::DataSource *DataSourceClients;
    ui::DataSource *DataSourceSuppliers;
    ui::DataSource *DataSourceProducts;
    ui::DataSource *DataSourceTaxes;
    ui::DataSource *DataSourcerelation_pro;
    ui::DataSource *DataSourceProfiles;
    ui::DataSource *DataSourceprofilesl;
    ui::DataSource *DataSourceUsers;
    ui::DataSource *DataSourceTables;
    ui::DataSource *DataSourceInvoices;
    ui::DataSource *DataSourceavoir_fact;
    ui::DataSource *DataSourceInvoiceProducts;
    ui::DataSource *DataSourcepaiment_fact;
    ui::DataSource *DataSourceEstimates;
    ui::DataSource *DataSourceEstimateProducts;
    ui::DataSource *DataSourceDeliveries;
    ui::DataSource *DataSourceDeliveryProducts;
    ui::DataSource *DataSourceorders;
    ui::DataSource *DataSourceR_orders;
    ui::DataSource *DataSourceExpenses;
    ui::DataSource *DataSourcePaiment;
    ui::DataSource *DataSource1;
    ui::DataSource *DataSourceSS1;
    ui::DataSource *DataSourceSS2;
    ui::DataSource *DataSourceX2;
    ui::DataSource *DataSourceX1;
    ui::DataSource *DataSourceA;
    ui::DataSource *DataSourceRetard;
    ui::DataSource *DataSourceRetard_dep;
    ui::DataSource *DataSourceTTC;
    ui::DataSource *DataSourceHT;
    ui::DataSource *DataSourceTTCD;
    ui::DataSource *DataSourceHTD;
    ui::DataSource *DataSourceNB;
    ui::DataSource *DataSourceCL;
    ui::DataSource *DataSourceFR;
    ui::DataSource *DataSourceNBR;
    ui::DataSource *DataSourceT;
    ui::DataSource *DataSourceTT;
    ui::DataSource *DataSourcesum_valeur;
    ui::DataSource *DataSourceSum_taxes;
    ui::DataSource *DataSourceComptes;
    ui::DataSource *DataSourceCompte1;
    ui::DataSource *DataSourceXX;
    ui::DataSource *DataSourceCount_all;
    ui::DataSource *DataSourceN;
    ui::DataSource *DataSourcesup;
    ui::DataSource *DataSourceConflicts;
    ui::DataSource *DataSourceDeleteds;
    ui::DataSource *DataSourceDeviceSettings;
    ui::DataSource *DataSourceFields;
    ui::DataSource *DataSourceNotifications;
    ui::DataSource *DataSourceStatements;
    ui::DataSource *DataSourceTemplates;
    ui::DataSource *DataSourceP;

private:
    db::Query *makeQuery(const QString &name, const QStringList &sql);
    // Close, set the profile parameter `C`, open.
    static void reopenForProfile(db::Query *dataset, const QString &profileId);

    void claimDatabaseFile();

    QList<db::Query *> m_all;
    QString m_activeProfileId;
    // Held while this program has the file; released only once the connection is closed (see
    // the destructor).
    DatabaseFileLock m_fileLock;
    bool m_heldByAnotherTarvento = false; // the last claim found another program on the file
    bool m_diskFull = false;              // the last claim found no room left beside the file
    QStringList m_keysTwice;              // tables the last connect found holding a key twice
};

// The data module, created second at start-up (see the page table); the pages and their bases
// reach the shared datasets through it.
extern TDM *DM;

