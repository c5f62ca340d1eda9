/*
 * Builds the data module: every named query runs on the one sqlite connection `FDConnection1`, is
 * registered for lookup by name, and most are wrapped in a UI data source owned by the module.
 * Before connecting, `FDConnection1BeforeConnect` moves to the program folder and claims the
 * database file with a one-byte open-file-description lock, refusing a second program on the same
 * file. After connecting, `FDConnection1AfterConnect` checks that the file has the program's
 * tables, then adds the missing table and indexes unless the file is read-only or the disk is
 * full. `connectDatabase`, `openNamed` and `claimDatabaseFile` turn failures into French sentences
 * naming the file. State shared across these steps (`m_fileLock`, `m_heldByAnotherTarvento`,
 * `m_diskFull`, `m_keysTwice`) is later read by `startNotice` and by the error rewording.
 */
#include "dmU.h"

#include <db/Error.h>
#include <rules/HomeFigures.h>
#include <rules/LinkIndexes.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// A function-local static, built on first use, so `setProgramFolder` and `programFolder` share one
// value even when called during static initialisation; an empty value means "use the application's
// folder".
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// The byte the claim locks: far past the largest file sqlite can make, so that the claim never
// meets sqlite's own record locks on the file (near one gigabyte) nor any data, on a local disk
// as on a network share, where the server keeps the lock for every computer.
constexpr off_t kClaimedByte = off_t(1) << 62;

// access() answers for the real user and group ids; any failure, including a path that no longer
// exists, counts as not writable, which later turns the claim into a read claim and the connection
// read-only.
bool canWrite(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// No room left on the file system holding `folder` for whoever runs the program.
bool hasNoRoomLeft(const QString &folder)
{
    // Reports full only when statvfs succeeds and shows zero free blocks for this user.
    struct statvfs space;
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return false; // nothing known: the first save says it, if it fails
    // Root may write into the blocks the file system reserves, so it is judged by f_bfree; anyone
    // else by f_bavail. A disk with only reserved blocks left gives f_bavail 0 and f_bfree above
    // 0: full for a user, not for root.
    return (geteuid() == 0 ? space.f_bfree : space.f_bavail) == 0;
}

// Earlier versions kept a lock file beside the database, locked with flock() while they ran.
// One that is still running holds it: the file is its. Otherwise the lock file is what a
// program that has ended left behind (empty after a power cut, or naming a process long gone):
// it holds nothing back and goes.
bool earlierVersionHolds(const QString &lockFile)
{
    // O_NOFOLLOW makes a lock file that is a symbolic link fail to open, and then it counts as not
    // held and is left in place; a missing lock file also returns false.
    const QByteArray native = QFile::encodeName(lockFile);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    // Only a refusal with EWOULDBLOCK means another process holds the flock. If the lock was
    // granted, or flock failed for any other reason, the file is treated as stale.
    const bool held = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // The file is unlinked while this process may still hold the flock it just took; closing the
    // descriptor just after drops that flock.
    if (!held)
        ::unlink(native.constData());
    ::close(descriptor);
    return held;
}
} // namespace

// Returns Taken with the descriptor kept in `m_descriptor`, NotOpened when the file cannot be
// opened in the asked mode, or HeldElsewhere on a conflicting claim; throws when the file system
// cannot lock at all. A write claim needs O_RDWR and a read claim needs read access, which is why
// the open mode follows `forWriting`. Read claims share: two read-only programs may both hold the
// byte, but a writer conflicts with any other claim.
DatabaseFileLock::Claim DatabaseFileLock::take(const QString &file, bool forWriting)
{
    // Any earlier claim is dropped first, so the object never holds more than one descriptor.
    release();
    // Not inherited by the programs this one starts (a spreadsheet application opening an
    // export): the claim ends with this process.
    const int descriptor = ::open(QFile::encodeName(file).constData(),
                                  (forWriting ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY);
    // No lock was tried, so the caller cannot tell this from a free file; `claimDatabaseFile` goes
    // on as if unclaimed.
    if (descriptor < 0)
        return Claim::NotOpened;
    // A lock of the open file description, not of the process: closing another descriptor of the
    // file (sqlite's, a copy being read) does not drop it, and it conflicts with a claim made
    // through any other open of the file, in this process as in another.
    struct flock range = {};
    range.l_type = forWriting ? F_WRLCK : F_RDLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kClaimedByte;
    range.l_len = 1;
    // F_OFD_SETLK never waits: a conflict fails at once instead of blocking start-up.
    if (::fcntl(descriptor, F_OFD_SETLK, &range) == 0) {
        m_descriptor = descriptor;
        return Claim::Taken;
    }
    // errno is saved before close(), which may overwrite it.
    const int error = errno;
    ::close(descriptor);
    // EAGAIN and EACCES are the two codes POSIX allows for a conflicting lock. Any other error,
    // for example a file system that answers that it has no locks, falls through to the throw
    // below.
    if (error == EAGAIN || error == EACCES)
        return Claim::HeldElsewhere;
    throw db::Error(QStringLiteral("La base de données « %1 » ne peut pas être verrouillée : le disque ou le partage "
                                   "qui la contient ne tient pas de verrous, et deux programmes pourraient l'abîmer. "
                                   "Copiez-la sur un disque de cet ordinateur, puis relancez Tarvento.").arg(file),
                    db::Error::Kind::General,
                    QStringLiteral("fcntl(F_OFD_SETLK) : %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

// Safe to call any number of times: -1 marks "no claim", so a second call does nothing.
void DatabaseFileLock::release()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

// The object name "DM" matches the global pointer it is reached through. The two lambdas route the
// connection's connect hooks to this object's handlers; they capture `this`, so the connection
// must not outlive the module, which it does not, being a member.
TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    FDConnection1.beforeConnect = [this](db::Connection &) { FDConnection1BeforeConnect(); };
    FDConnection1.afterConnect = [this](db::Connection &) { FDConnection1AfterConnect(); };
    // The schema's date and time columns, all stored as text.
    FDConnection1.setDateTimeColumns(
        {QStringLiteral("createdAt"), QStringLiteral("updatedAt"), QStringLiteral("deletedAt"),
         QStringLiteral("syncedAt"), QStringLiteral("migratedAt"), QStringLiteral("readAt"),
         QStringLiteral("resolvedAt"), QStringLiteral("createDate"), QStringLiteral("dueDate"),
         QStringLiteral("paidAt"), QStringLiteral("date_commande"), QStringLiteral("date_facture"),
         QStringLiteral("date_devis"), QStringLiteral("date_livraison"), QStringLiteral("date_paiment"),
         QStringLiteral("data_paiment")});

    // Each `makeQuery` call creates a query owned by the module and registered under the given
    // name, which matches the member that holds it. Each query whose text uses `:c` is one of the
    // 21 listed by `profileFilteredDatasets`; a new query filtered by profile must be added there
    // too, or it never gets its parameter.
    clients = makeQuery(QStringLiteral("clients"), {QStringLiteral("select * from clients"), QStringLiteral("order by id")});
    Suppliers = makeQuery(QStringLiteral("Suppliers"), {QStringLiteral("select * from Suppliers")});
    Products = makeQuery(QStringLiteral("Products"), {QStringLiteral("select * from Products"), QStringLiteral("order by id")});
    taxes = makeQuery(QStringLiteral("taxes"), {QStringLiteral("SELECT *"), QStringLiteral("FROM taxes")});
    relation_pro = makeQuery(QStringLiteral("relation_pro"), {QStringLiteral("select * from relation_pro")});
    Profilesx = makeQuery(QStringLiteral("Profilesx"), {QStringLiteral("select * from profiles")});
    profiles = makeQuery(QStringLiteral("profiles"), {QStringLiteral("select * from profiles")});
    Users = makeQuery(QStringLiteral("Users"), {QStringLiteral("select * from Users")});
    tables = makeQuery(QStringLiteral("tables"), {QStringLiteral("select * from tables_"), QStringLiteral("ORDER BY n_")});
    Invoices = makeQuery(QStringLiteral("Invoices"), {QStringLiteral("select * from Invoices"), QStringLiteral("where profileid like :c"), QStringLiteral("order by id")});
    avoir_fact = makeQuery(QStringLiteral("avoir_fact"), {QStringLiteral("select * from Invoices"), QStringLiteral("where etat ='Annulée'"), QStringLiteral("and profileid like :c"), QStringLiteral("order by id")});
    Facture = makeQuery(QStringLiteral("Facture"), {QStringLiteral("select * from Invoices")});
    InvoiceProducts = makeQuery(QStringLiteral("InvoiceProducts"), {QStringLiteral("select * from InvoiceProducts")});
    paiment_fact = makeQuery(QStringLiteral("paiment_fact"), {QStringLiteral("select * from Paiment_fact")});
    Estimates = makeQuery(QStringLiteral("Estimates"), {QStringLiteral("select * from Estimates"), QStringLiteral("where profileid like :c"), QStringLiteral("order by id")});
    Devis = makeQuery(QStringLiteral("Devis"), {QStringLiteral("select * from estimates")});
    EstimateProducts = makeQuery(QStringLiteral("EstimateProducts"), {QStringLiteral("select * from EstimateProducts")});
    Deliveries = makeQuery(QStringLiteral("Deliveries"), {QStringLiteral("select * from Deliveries"), QStringLiteral("where profileid like :c"), QStringLiteral("order by id")});
    DeliveryProducts = makeQuery(QStringLiteral("DeliveryProducts"), {QStringLiteral("select * from DeliveryProducts")});
    orders = makeQuery(QStringLiteral("orders"), {QStringLiteral("select * from orders"), QStringLiteral("where profileid like :c"), QStringLiteral("order by id")});
    R_orders = makeQuery(QStringLiteral("R_orders"), {QStringLiteral("select * from R_orders")});
    Expenses = makeQuery(QStringLiteral("Expenses"), {QStringLiteral("select * from Expenses"), QStringLiteral("where profileid like :c"), QStringLiteral("order by id")});
    Paiment = makeQuery(QStringLiteral("Paiment"), {QStringLiteral("select * from Paiment")});
    upd = makeQuery(QStringLiteral("upd"), {QStringLiteral("update profiles set selected='Non'")});
    imp_facture = makeQuery(QStringLiteral("imp_facture"), {QStringLiteral("SELECT * FROM invoices INNER JOIN invoiceProducts ON invoices.id = invoiceProducts.invoice_id INNER JOIN clients ON invoices.clientId = clients.id INNER JOIN profiles ON invoices.profileId = profiles.id")});
    imp_paiment_fact = makeQuery(QStringLiteral("imp_paiment_fact"), {QStringLiteral("SELECT * FROM invoices INNER JOIN paiment_fact ON invoices.id = paiment_fact.id_fact INNER JOIN clients ON invoices.clientId = clients.id INNER JOIN profiles ON invoices.profileId = profiles.id")});
    imp_devis = makeQuery(QStringLiteral("imp_devis"), {QStringLiteral("SELECT * FROM estimates INNER JOIN estimateProducts ON estimates.id = estimateProducts.estimateId INNER JOIN clients ON estimates.clientId = clients.id INNER JOIN profiles ON estimates.profileId = profiles.id")});
    imp_livraison = makeQuery(QStringLiteral("imp_livraison"), {QStringLiteral("SELECT * FROM deliveries INNER JOIN deliveryProducts ON deliveries.id = deliveryProducts.deliveryId INNER JOIN clients ON deliveries.clientId = clients.id INNER JOIN profiles ON deliveries.profileId = profiles.id")});
    imp_commande = makeQuery(QStringLiteral("imp_commande"), {QStringLiteral("SELECT * FROM orders INNER JOIN R_orders ON orders.id = R_orders.id_commande INNER JOIN profiles ON orders.profileId = profiles.id INNER JOIN suppliers ON orders.supplierId = suppliers.id")});
    S1 = makeQuery(QStringLiteral("S1"), {QStringLiteral("SELECT A, Sum(amount) AS SumOftcc"), QStringLiteral("FROM expenses"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY A")});
    S2 = makeQuery(QStringLiteral("S2"), {QStringLiteral("SELECT A, Sum(total_p) AS SumOftcc"), QStringLiteral("FROM invoices"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY A")});
    SS1 = makeQuery(QStringLiteral("SS1"), {QStringLiteral("SELECT A, Sum(montant) AS SumOftcc"), QStringLiteral("FROM expenses"), QStringLiteral("inner join paiment"), QStringLiteral("on expenses.id=paiment.id_dep"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY  A")});
    SS2 = makeQuery(QStringLiteral("SS2"), {QStringLiteral("SELECT A, Sum(montant) AS SumOftcc"), QStringLiteral("FROM invoices"), QStringLiteral("inner join paiment_fact"), QStringLiteral("on invoices.id=paiment_fact.id_fact"), QStringLiteral("where  etat<>'Annulée'"), QStringLiteral("and profileid like :c"), QStringLiteral("GROUP BY  A")});
    SSS1 = makeQuery(QStringLiteral("SSS1"), {QStringLiteral("SELECT A, Sum(m_reste) AS SumOftcc"), QStringLiteral("FROM expenses"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY  A")});
    SSS3 = makeQuery(QStringLiteral("SSS3"), {QStringLiteral("SELECT A, Sum(m_reste) AS SumOftcc"), QStringLiteral("FROM invoices"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY  A")});
    X2 = makeQuery(QStringLiteral("X2"), {QStringLiteral("SELECT A, Sum(M_reste) AS SumOftcc"), QStringLiteral("FROM invoices"), QStringLiteral("where  etat<>'Annulée'"), QStringLiteral("and profileid like :c"), QStringLiteral("GROUP BY  A")});
    x1 = makeQuery(QStringLiteral("x1"), {QStringLiteral("SELECT A, Sum(M_verse) AS SumOftcc"), QStringLiteral("FROM invoices"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY  A")});
    A = makeQuery(QStringLiteral("A"), {QStringLiteral("SELECT A, Sum(M_reste) AS SumOftcc"), QStringLiteral("FROM expenses"), QStringLiteral("where profileid like :c"), QStringLiteral("GROUP BY  A")});
    retard_fact = makeQuery(QStringLiteral("retard_fact"), {QStringLiteral("SELECT A, Sum(m_reste) AS total_montant"), QStringLiteral("FROM invoices"), QStringLiteral("where  etat<>'Annulée'"), QStringLiteral("and m_reste > 0"), QStringLiteral("and date(createdAt) < date('now', 'localtime')"), QStringLiteral("and profileid like :c"), QStringLiteral("GROUP BY  A")});
    Retard_dep = makeQuery(QStringLiteral("Retard_dep"), {QStringLiteral("SELECT A, Sum(m_reste) AS total_montant"), QStringLiteral("FROM expenses"), QStringLiteral("where date(dueDate) < date('now', 'localtime')"), QStringLiteral("and profileid like :c"), QStringLiteral("GROUP BY  A")});
    TTC = makeQuery(QStringLiteral("TTC"), {QStringLiteral("select sum(total_p) as TTC from invoices"), QStringLiteral("where  etat<>'Annulée'"), QStringLiteral("and profileid like :c")});
    HT = makeQuery(QStringLiteral("HT"), {QStringLiteral("select sum(amountHT) as HT from invoices"), QStringLiteral("where  etat<>'Annulée'"), QStringLiteral("and profileid like :c")});
    TTCD = makeQuery(QStringLiteral("TTCD"), {QStringLiteral("select sum(amount) as TTC from expenses"), QStringLiteral("where profileid like :c")});
    HTD = makeQuery(QStringLiteral("HTD"), {QStringLiteral("select sum(amountHT) as HT from expenses"), QStringLiteral("where profileid like :c")});
    NB = makeQuery(QStringLiteral("NB"), {QStringLiteral("select count(id) as NB from invoices"), QStringLiteral("WHERE etat IN ('PART PAYÉE', 'Non payé');")});
    CL = makeQuery(QStringLiteral("CL"), {QStringLiteral("SELECT sum(amount)as G ,sum(m_verse)as GG, sum(m_reste)as GGG  , clientId"), QStringLiteral("FROM invoices"), QStringLiteral("group by clientId")});
    FR = makeQuery(QStringLiteral("FR"), {QStringLiteral("SELECT sum(amount)as G ,sum(m_verse)as GG, sum(m_reste)as GGG  , supplierId"), QStringLiteral("FROM expenses"), QStringLiteral("group by supplierId")});
    nbr = makeQuery(QStringLiteral("nbr"), {QStringLiteral("SELECT COUNT(ID)as C   , supplierId FROM orders"), QStringLiteral("group by supplierId")});
    T = makeQuery(QStringLiteral("T"), {QStringLiteral("SELECT count(ID) AS MaxDeID_p, id_dep"), QStringLiteral("FROM Paiment"), QStringLiteral("GROUP BY id_dep;")});
    TT = makeQuery(QStringLiteral("TT"), {QStringLiteral("SELECT count(ID) AS MaxDeID_p, id_fact"), QStringLiteral("FROM Paiment_fact"), QStringLiteral("GROUP BY id_fact;")});
    sum_valeur = makeQuery(QStringLiteral("sum_valeur"), {QStringLiteral("select sum(valeur) as VV ,id_produit from relation_pro"), QStringLiteral("group by id_produit")});
    Sum_taxes = makeQuery(QStringLiteral("Sum_taxes"), {QStringLiteral("select sum(total_taxes) as TT ,id_produit from relation_pro"), QStringLiteral("group by id_produit")});
    // These three queries, like `N` and `post_orders` below, get an empty SQL list here, so their
    // text has to be set before they can be opened.
    comptes = makeQuery(QStringLiteral("comptes"), {});
    compte1 = makeQuery(QStringLiteral("compte1"), {QStringLiteral("SELECT max(Expenses.ID) AS CR from Expenses")});
    XX = makeQuery(QStringLiteral("XX"), {QStringLiteral("SELECT  max(No) as F, profileid  from Estimates group by profileid")});
    count_all = makeQuery(QStringLiteral("count_all"), {QStringLiteral("SELECT  count(*) as AD from Expenses")});
    N = makeQuery(QStringLiteral("N"), {});
    sup = makeQuery(QStringLiteral("sup"), {QStringLiteral("SELECT max(Expenses.ID) AS cl , profileId  from Expenses")});
    post_orders = makeQuery(QStringLiteral("post_orders"), {});
    sumx = makeQuery(QStringLiteral("sumx"), {QStringLiteral("select sum(total_TTC) as ttc ,estimateId   from estimateProducts"), QStringLiteral("group by estimateId")});
    Conflicts = makeQuery(QStringLiteral("Conflicts"), {QStringLiteral("select * from Conflicts")});
    Deleteds = makeQuery(QStringLiteral("Deleteds"), {QStringLiteral("select * from Deleteds")});
    DeviceSettings = makeQuery(QStringLiteral("DeviceSettings"), {QStringLiteral("select * from DeviceSettings")});
    Fields = makeQuery(QStringLiteral("Fields"), {QStringLiteral("select * from Fields")});
    Notifications = makeQuery(QStringLiteral("Notifications"), {QStringLiteral("select * from Notifications")});
    Statements = makeQuery(QStringLiteral("Statements"), {QStringLiteral("select * from Statements")});
    Templates = makeQuery(QStringLiteral("Templates"), {QStringLiteral("select * from Templates")});
    P = makeQuery(QStringLiteral("P"), {QStringLiteral("SELECT UPPER(SUBSTRING(name, 1, 2)) AS FirstTwoCharacters"), QStringLiteral("FROM profiles;")});

    // Rows carry stored fields of their own only for clients: these three may not be empty.
    clients->setRequiredColumns({QStringLiteral("name"), QStringLiteral("createdAt"), QStringLiteral("updatedAt")});
    // Two line datasets start with their filter switched on and an empty text.
    paiment_fact->setFiltered(true);
    EstimateProducts->setFiltered(true);

    // Each data source wraps one query for the screens and is parented to the module, so it is
    // destroyed with it. Not every query has one: `Facture`, `Devis`, `upd`, `S1`, `S2`, `SSS1`,
    // `SSS3`, `sumx` and most of the `imp_` joins are reached only through their members or
    // `dataset()`. `DataSource1` wraps `imp_paiment_fact`.
    DataSourceClients = new ui::DataSource(clients, QStringLiteral("DataSourceClients"), this);
    DataSourceSuppliers = new ui::DataSource(Suppliers, QStringLiteral("DataSourceSuppliers"), this);
    DataSourceProducts = new ui::DataSource(Products, QStringLiteral("DataSourceProducts"), this);
    DataSourceTaxes = new ui::DataSource(taxes, QStringLiteral("DataSourceTaxes"), this);
    DataSourcerelation_pro = new ui::DataSource(relation_pro, QStringLiteral("DataSourcerelation_pro"), this);
    DataSourceProfiles = new ui::DataSource(Profilesx, QStringLiteral("DataSourceProfiles"), this);
    DataSourceprofilesl = new ui::DataSource(profiles, QStringLiteral("DataSourceprofilesl"), this);
    DataSourceUsers = new ui::DataSource(Users, QStringLiteral("DataSourceUsers"), this);
    DataSourceTables = new ui::DataSource(tables, QStringLiteral("DataSourceTables"), this);
    DataSourceInvoices = new ui::DataSource(Invoices, QStringLiteral("DataSourceInvoices"), this);
    DataSourceavoir_fact = new ui::DataSource(avoir_fact, QStringLiteral("DataSourceavoir_fact"), this);
    DataSourceInvoiceProducts = new ui::DataSource(InvoiceProducts, QStringLiteral("DataSourceInvoiceProducts"), this);
    DataSourcepaiment_fact = new ui::DataSource(paiment_fact, QStringLiteral("DataSourcepaiment_fact"), this);
    DataSourceEstimates = new ui::DataSource(Estimates, QStringLiteral("DataSourceEstimates"), this);
    DataSourceEstimateProducts = new ui::DataSource(EstimateProducts, QStringLiteral("DataSourceEstimateProducts"), this);
    DataSourceDeliveries = new ui::DataSource(Deliveries, QStringLiteral("DataSourceDeliveries"), this);
    DataSourceDeliveryProducts = new ui::DataSource(DeliveryProducts, QStringLiteral("DataSourceDeliveryProducts"), this);
    DataSourceorders = new ui::DataSource(orders, QStringLiteral("DataSourceorders"), this);
    DataSourceR_orders = new ui::DataSource(R_orders, QStringLiteral("DataSourceR_orders"), this);
    DataSourceExpenses = new ui::DataSource(Expenses, QStringLiteral("DataSourceExpenses"), this);
    DataSourcePaiment = new ui::DataSource(Paiment, QStringLiteral("DataSourcePaiment"), this);
    DataSource1 = new ui::DataSource(imp_paiment_fact, QStringLiteral("DataSource1"), this);
    DataSourceSS1 = new ui::DataSource(SS1, QStringLiteral("DataSourceSS1"), this);
    DataSourceSS2 = new ui::DataSource(SS2, QStringLiteral("DataSourceSS2"), this);
    DataSourceX2 = new ui::DataSource(X2, QStringLiteral("DataSourceX2"), this);
    DataSourceX1 = new ui::DataSource(x1, QStringLiteral("DataSourceX1"), this);
    DataSourceA = new ui::DataSource(A, QStringLiteral("DataSourceA"), this);
    DataSourceRetard = new ui::DataSource(retard_fact, QStringLiteral("DataSourceRetard"), this);
    DataSourceRetard_dep = new ui::DataSource(Retard_dep, QStringLiteral("DataSourceRetard_dep"), this);
    DataSourceTTC = new ui::DataSource(TTC, QStringLiteral("DataSourceTTC"), this);
    DataSourceHT = new ui::DataSource(HT, QStringLiteral("DataSourceHT"), this);
    DataSourceTTCD = new ui::DataSource(TTCD, QStringLiteral("DataSourceTTCD"), this);
    DataSourceHTD = new ui::DataSource(HTD, QStringLiteral("DataSourceHTD"), this);
    DataSourceNB = new ui::DataSource(NB, QStringLiteral("DataSourceNB"), this);
    DataSourceCL = new ui::DataSource(CL, QStringLiteral("DataSourceCL"), this);
    DataSourceFR = new ui::DataSource(FR, QStringLiteral("DataSourceFR"), this);
    DataSourceNBR = new ui::DataSource(nbr, QStringLiteral("DataSourceNBR"), this);
    DataSourceT = new ui::DataSource(T, QStringLiteral("DataSourceT"), this);
    DataSourceTT = new ui::DataSource(TT, QStringLiteral("DataSourceTT"), this);
    DataSourcesum_valeur = new ui::DataSource(sum_valeur, QStringLiteral("DataSourcesum_valeur"), this);
    DataSourceSum_taxes = new ui::DataSource(Sum_taxes, QStringLiteral("DataSourceSum_taxes"), this);
    DataSourceComptes = new ui::DataSource(comptes, QStringLiteral("DataSourceComptes"), this);
    DataSourceCompte1 = new ui::DataSource(compte1, QStringLiteral("DataSourceCompte1"), this);
    DataSourceXX = new ui::DataSource(XX, QStringLiteral("DataSourceXX"), this);
    DataSourceCount_all = new ui::DataSource(count_all, QStringLiteral("DataSourceCount_all"), this);
    DataSourceN = new ui::DataSource(N, QStringLiteral("DataSourceN"), this);
    DataSourcesup = new ui::DataSource(sup, QStringLiteral("DataSourcesup"), this);
    DataSourceConflicts = new ui::DataSource(Conflicts, QStringLiteral("DataSourceConflicts"), this);
    DataSourceDeleteds = new ui::DataSource(Deleteds, QStringLiteral("DataSourceDeleteds"), this);
    DataSourceDeviceSettings = new ui::DataSource(DeviceSettings, QStringLiteral("DataSourceDeviceSettings"), this);
    DataSourceFields = new ui::DataSource(Fields, QStringLiteral("DataSourceFields"), this);
    DataSourceNotifications = new ui::DataSource(Notifications, QStringLiteral("DataSourceNotifications"), this);
    DataSourceStatements = new ui::DataSource(Statements, QStringLiteral("DataSourceStatements"), this);
    DataSourceTemplates = new ui::DataSource(Templates, QStringLiteral("DataSourceTemplates"), this);
    DataSourceP = new ui::DataSource(P, QStringLiteral("DataSourceP"), this);
    DataSourceComptes->setAutoEdit(false);
    DataSourceCompte1->setAutoEdit(false);
}

TDM::~TDM()
{
    // sqlite's own locks on the file are POSIX record locks, which the kernel drops from the
    // whole process as soon as any descriptor of the file is closed: the claim's descriptor is
    // closed only once the connection is.
    FDConnection1.close();
    m_fileLock.release();
}

// The query takes the shared connection and this module as its QObject parent, so the module frees
// it. `m_all` keeps creation order, which is the order `dataset()` searches.
db::Query *TDM::makeQuery(const QString &name, const QStringList &sql)
{
    auto *query = new db::Query(FDConnection1, name, this);
    query->setSql(sql);
    m_all << query;
    return query;
}

// Passing an empty folder restores the default, since `programFolder` treats empty as unset.
void TDM::setProgramFolder(const QString &folder)
{
    programFolderOverride() = folder;
}

QString TDM::programFolder()
{
    // Example: with no override and the program installed in /opt/app/bin, the result is
    // /opt/app/bin, and the database opened is /opt/app/bin/bddok.db.
    return programFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath()
                                             : programFolderOverride();
}

void TDM::FDConnection1BeforeConnect()
{
    // The working directory is changed first because the database name set next is relative:
    // `databasePath` resolves "bddok.db" against it, and so does the claim that follows.
    QDir::setCurrent(programFolder());
    FDConnection1.setDatabaseName(QStringLiteral("bddok.db"));
    // Numbers and keys are the largest stored plus one: only the file's one writer can hand
    // them out safely, so a second program on the file is refused.
    claimDatabaseFile();
}

QString TDM::databasePath() const
{
    return QFileInfo(FDConnection1.databaseName()).absoluteFilePath();
}

// The three flags are reset before anything can fail, so a second connect attempt never reports
// the state of the first.
void TDM::claimDatabaseFile()
{
    m_fileLock.release();
    m_heldByAnotherTarvento = false;
    m_diskFull = false;
    const QString path = databasePath();
    const QFileInfo named(path);
    // A missing file or a directory gets no claim, and the connection's read-only setting is left
    // as it was.
    if (!named.isFile())
        return; // the open says what is there instead
    // Where a link leads, the file itself: sqlite writes its journal beside it.
    const QFileInfo file(named.canonicalFilePath());
    // Both the file and its folder must be writable, because sqlite creates its journal in the
    // folder. Example: a writable file in a read-only folder gives `writable` false, a read claim,
    // and a read-only connection.
    const bool writable = canWrite(file.absoluteFilePath()) && canWrite(file.absolutePath());
    // The claim is taken on the real file, so two programs reaching the same database through
    // different links still conflict.
    const DatabaseFileLock::Claim claim = m_fileLock.take(file.absoluteFilePath(), writable);
    // The new claim is tried first, then the lock file an earlier version would keep beside the
    // real file, then the one beside the link's own name when a link was followed. Any of the
    // three means another copy is running.
    if (claim == DatabaseFileLock::Claim::HeldElsewhere
        || earlierVersionHolds(file.absoluteFilePath() + QStringLiteral(".lock"))
        || (file.absoluteFilePath() != named.absoluteFilePath()
            && earlierVersionHolds(named.absoluteFilePath() + QStringLiteral(".lock")))) {
        // The claim just taken, if any, is dropped so it does not outlive the refusal;
        // `m_heldByAnotherTarvento` tells `connectDatabase` that this Busy error already has its
        // own sentence.
        m_fileLock.release();
        m_heldByAnotherTarvento = true;
        throw db::Error(QStringLiteral("La base de données « %1 » est déjà ouverte par un autre Tarvento. Deux "
                                       "programmes sur un même fichier donneraient le même numéro à deux factures : "
                                       "travaillez dans celui qui est ouvert, ou fermez-le, puis relancez Tarvento.")
                            .arg(path),
                        db::Error::Kind::Busy,
                        file.absoluteFilePath() == path ? QString()
                                                        : QStringLiteral("Fichier : %1").arg(file.absoluteFilePath()));
    }
    // Free space is checked only for a writable file: a read-only one is reported as read-only
    // instead. A full disk does not make the connection read-only; `FDConnection1AfterConnect`
    // only skips its writes.
    m_diskFull = writable && hasNoRoomLeft(file.absolutePath());
    FDConnection1.setReadOnly(!writable);
}

QString TDM::readOnlyNotice() const
{
    return QStringLiteral("La base de données « %1 » ne peut pas être modifiée (fichier ou dossier protégé en "
                          "écriture, ou support en lecture seule) : vous pouvez la consulter, mais rien ne pourra y "
                          "être enregistré. Pour y travailler, copiez-la dans un dossier où vous pouvez écrire, puis "
                          "relancez Tarvento.").arg(databasePath());
}

QString TDM::diskFullNotice() const
{
    return QStringLiteral("Le disque de la base de données « %1 » est plein : vous pouvez la consulter, mais rien ne "
                          "pourra y être enregistré tant que de la place n'y aura pas été libérée. Libérez de la "
                          "place sur ce disque avant de saisir quoi que ce soit.").arg(databasePath());
}

// Empty when no duplicates were found, so `startNotice` then returns nothing. Example: for
// {"clients", "Invoices", "Products"}, `where` becomes "les tables « clients », « Invoices » et «
// Products »" and the last argument "ces tables"; for {"clients"}, "la table « clients »" and
// "cette table".
QString TDM::duplicateKeysNotice() const
{
    if (m_keysTwice.isEmpty())
        return QString();
    QStringList tables;
    for (const QString &table : m_keysTwice)
        tables << QStringLiteral("« %1 »").arg(table);
    const QString where = tables.size() == 1
        ? QStringLiteral("la table %1").arg(tables.first())
        : QStringLiteral("les tables %1 et %2").arg(tables.mid(0, tables.size() - 1).join(QStringLiteral(", ")), tables.last());
    return QStringLiteral("La base de données « %1 » contient des doublons : dans %2, plusieurs lignes portent la même "
                          "clé. Tarvento n'a rien supprimé et fonctionne comme avant ; tant que ces doublons existent, la "
                          "base ne refuse pas d'elle-même un nouveau doublon dans %3. Faites vérifier ces lignes, ou "
                          "remplacez la base par une copie de sauvegarde.")
        .arg(databasePath(), where, tables.size() == 1 ? QStringLiteral("cette table") : QStringLiteral("ces tables"));
}

// One notice at most, in this priority: nothing when not connected, then read-only, then disk
// full, then duplicate keys. Duplicates can only be listed for a writable file with room, since
// `FDConnection1AfterConnect` clears the list and returns early otherwise.
QString TDM::startNotice() const
{
    if (!FDConnection1.isOpen())
        return QString();
    if (FDConnection1.isReadOnly())
        return readOnlyNotice();
    return m_diskFull ? diskFullNotice() : duplicateKeysNotice();
}

void TDM::FDConnection1AfterConnect()
{
    // Another program's database, or an empty one, is not ours to add a table to.
    const QStringList ours = {QStringLiteral("profiles"), QStringLiteral("tables_"), QStringLiteral("clients"),
                              QStringLiteral("Invoices"), QStringLiteral("InvoiceProducts")};
    // Table names are matched without regard to case, as sqlite itself matches them. An empty file
    // lacks all five and is refused the same way as a file of another program, before anything is
    // written.
    QStringList missing;
    for (const QString &table : ours) {
        if (FDConnection1.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                                "and name = :t collate nocase"),
                                 {{QStringLiteral("t"), table}})
                .toInt() == 0)
            missing << table;
    }
    if (!missing.isEmpty())
        throw db::Error(db::Error::sentence(db::Error::Kind::NotADatabase, databasePath()),
                        db::Error::Kind::NotADatabase,
                        QStringLiteral("Tables absentes : %1").arg(missing.join(QStringLiteral(", "))));
    // Read-only media or a full disk: nothing reads Item, the indexes make reading quicker, and
    // nothing can be written twice.
    m_keysTwice.clear();
    if (FDConnection1.isReadOnly() || m_diskFull)
        return;
    FDConnection1.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Item (ShopItem  TEXT NOT NULL)"));
    // Files made before the link indexes get them, so lines are read by their document.
    rules::ensureLinkIndexes(FDConnection1);
    // And a key stored twice is refused by the file itself, where its rows allow it.
    m_keysTwice = rules::ensureKeyIndexes(FDConnection1);
    // And the home page reads what it shows, not whole tables.
    rules::ensureHomeIndexes(FDConnection1);
}

// Every failure leaves the file unclaimed and is rethrown with a sentence naming the file. Kinds
// are handled in this order: not a database, Busy from another program, an error already naming
// the path, and anything else.
void TDM::connectDatabase()
{
    try {
        FDConnection1.open();
    } catch (const db::Error &e) {
        m_fileLock.release(); // not connected (sqlite has let the file go): free for the next start
        const QString path = databasePath();
        if (e.kind() == db::Error::Kind::NotADatabase)
            throw db::Error(QStringLiteral("Le fichier « %1 » n'est pas une base de données Tarvento : il a été laissé "
                                           "tel quel. Remplacez-le par votre base de données bddok.db (ou par une "
                                           "copie de sauvegarde), puis relancez Tarvento.").arg(path),
                            e.kind(), e.detail());
        // A Busy raised by `claimDatabaseFile` after finding another copy of this program skips
        // this branch: its text already contains the path, so the branch below rethrows it
        // unchanged. The same holds for the General error `DatabaseFileLock::take` throws when the
        // disk cannot lock.
        if (e.kind() == db::Error::Kind::Busy && !m_heldByAnotherTarvento)
            throw db::Error(QStringLiteral("La base de données « %1 » est bloquée par un autre programme : Tarvento n'a "
                                           "pas pu l'ouvrir. Fermez cet autre programme, puis relancez Tarvento.")
                                .arg(path),
                            e.kind(), e.detail());
        if (e.text().contains(path))
            throw;
        // Example: an error reading "disk I/O error" becomes "La base de données «
        // /opt/app/bin/bddok.db » n'a pas pu être ouverte. disk I/O error", keeping its kind and
        // detail.
        throw db::Error(QStringLiteral("La base de données « %1 » n'a pas pu être ouverte. %2").arg(path, e.text()),
                        e.kind(), e.detail());
    }
}

namespace {

// Opens one query and, on failure, throws an error that names it as `TDM.<name>`. There are three
// cases: errors about the file pass through unchanged, errors without a detail are the data
// layer's own and are prefixed, and errors with a detail come from sqlite and are read as a
// database of the wrong shape.
void openNamed(db::Query *dataset)
{
    try {
        dataset->open();
    } catch (const db::Error &e) {
        if (e.concernsTheFile())
            throw; // its sentence names the file and what to do
        if (e.detail().isEmpty()) // the data layer's own words (a filter that does not apply)
            throw db::Error(QStringLiteral("Le jeu de données TDM.%1 n'a pas pu être ouvert : %2").arg(dataset->name(), e.text()));
        // sqlite refused the query: a table or a column the program needs is missing.
        throw db::Error(QStringLiteral("Le jeu de données TDM.%1 n'a pas pu être ouvert : la base de données « %2 » n'a "
                                       "pas la forme qu'attend Tarvento (voir les détails). Remplacez-la par votre base "
                                       "de données ou par une copie de sauvegarde, puis relancez Tarvento.")
                            .arg(dataset->name(), QFileInfo(dataset->connection().databaseName()).absoluteFilePath()),
                        e.kind(), e.detail());
    } catch (const std::bad_alloc &) {
        // An allocation failure becomes a NoMemory error whose detail names the query, so the user
        // sees a sentence instead of an unhandled exception.
        throw db::Error(db::Error::sentence(db::Error::Kind::NoMemory, QString()), db::Error::Kind::NoMemory,
                        QStringLiteral("TDM.%1").arg(dataset->name()));
    }
}

} // namespace

// Opens in list order; the first failure throws and stops the loop, leaving the queries before it
// open.
void TDM::openDatasets(const QList<db::Query *> &datasets)
{
    for (db::Query *dataset : datasets)
        openNamed(dataset);
}

// The query is closed before its parameter changes, so it is reopened with the new value and never
// shows rows of the old profile.
void TDM::reopenForProfile(db::Query *dataset, const QString &profileId)
{
    dataset->close();
    // No active profile selects nothing: NULL matches no profileId, where an empty text would
    // match the rows whose profileId is empty.
    dataset->setParam(QStringLiteral("C"), profileId.isEmpty() ? QVariant() : QVariant(profileId));
    openNamed(dataset);
}

// The id is stored even while disconnected, so a later `reopenForActiveProfile` uses it. Only
// while connected are all filtered queries reopened at once, each one throwing through `openNamed`
// on failure and leaving the rest unopened.
void TDM::setActiveProfileId(const QString &id)
{
    m_activeProfileId = id;
    if (!FDConnection1.isOpen())
        return;
    for (db::Query *dataset : profileFilteredDatasets())
        reopenForProfile(dataset, m_activeProfileId);
}

void TDM::reopenForActiveProfile(db::Query *dataset)
{
    // Checked in debug builds only; in release builds any query passed here gets the profile
    // parameter set and is reopened.
    Q_ASSERT(profileFilteredDatasets().contains(dataset));
    reopenForProfile(dataset, m_activeProfileId);
}

// These are the 21 queries whose SQL uses `:c`, the ones `setActiveProfileId` reopens. The list
// has to stay in step with the constructor.
QList<db::Query *> TDM::profileFilteredDatasets() const
{
    return {avoir_fact, A, Retard_dep, retard_fact, TTC, HT, Deliveries, TTCD, HTD, Invoices, Estimates,
            Expenses, orders, S1, S2, SS1, SSS1, SSS3, SS2, X2, x1};
}

// A linear, case-sensitive search by the name given to `makeQuery`, returning the first match in
// creation order. An unknown name, or one differing only in case ("Tables" for "tables"), gives
// nullptr, which callers must check.
db::Query *TDM::dataset(const QString &name) const
{
    for (db::Query *q : m_all) {
        if (q->name() == name)
            return q;
    }
    return nullptr;
}

