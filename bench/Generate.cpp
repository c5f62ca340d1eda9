// generate: a database as a busy business fills it over the years, every size a parameter.

#include "Bench.h"

#include <base/Error.h>
#include <db/Connection.h>
#include <rules/AmountInWords.h>

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <random>
#include <sqlite3.h>

namespace bench {

namespace {

// Default counts before scaling. Only the nine record counts are multiplied by --scale; logoKiB,
// years and seed are used as given.
struct Sizes
{
    qint64 clients = 20000;
    qint64 suppliers = 2000;
    qint64 products = 5000;
    qint64 invoices = 100000;
    qint64 invoiceLines = 1000000;
    qint64 payments = 110000;
    qint64 estimates = 30000;
    qint64 estimateLines = 90000;
    qint64 expenses = 50000;
    qint64 logoKiB = 69;
    qint64 years = 10;
    qint64 seed = 1;
};

// Word pools that Random::pick draws from to build names, addresses and product labels.
const char *const kFirstNames[] = {"Amine", "Karim", "Nadia", "Samira", "Yacine", "Lynda", "Mourad", "Sofiane",
                                   "Hakim", "Fatima", "Rachid", "Meriem", "Walid", "Sabrina", "Nassim", "Leïla",
                                   "Farid", "Amel", "Réda", "Hélène", "Ahmed", "Chérif", "Zoé", "Mohamed"};
const char *const kLastNames[] = {"Benali", "Bouzid", "Haddad", "Mansouri", "Belkacem", "Cherif", "Lefèvre",
                                  "Saïdi", "Rahmani", "Khelifi", "Meziane", "Boudiaf", "Ould Ali", "Zerrouki",
                                  "Hamidi", "Aït Ahmed", "Brahimi", "Djebbar", "Ferhat", "Guendouz", "Kaci",
                                  "Larbi", "Touati", "Yahiaoui"};
const char *const kForms[] = {"SARL", "EURL", "SPA", "Ets", "SNC", ""};
const char *const kTrades[] = {"Matériaux", "Distribution", "Import-Export", "Travaux", "Équipements", "Alimentation",
                               "Pharmacie", "Transport", "Électricité", "Quincaillerie", "Boulangerie", "Services"};
const char *const kCities[] = {"Alger", "Oran", "Constantine", "Annaba", "Blida", "Sétif", "Tlemcen", "Béjaïa",
                               "Batna", "Biskra", "Tizi Ouzou", "Mostaganem", "Skikda", "Chlef", "Médéa", "Ghardaïa"};
const char *const kStreets[] = {"rue Didouche Mourad", "boulevard Mohamed V", "rue Larbi Ben M'hidi", "cité 1000 logements",
                                "zone industrielle", "rue des Frères Bouadou", "avenue de l'ALN", "lotissement El Nasr"};
const char *const kGoods[] = {"Ciment CPJ 42,5", "Rond à béton", "Peinture blanche", "Carrelage", "Câble électrique",
                              "Tube PVC", "Robinet mitigeur", "Plâtre", "Brique creuse", "Sable lavé", "Gravier",
                              "Vis inox", "Disjoncteur", "Lampe LED", "Huile moteur", "Farine", "Sucre", "Café",
                              "Papier A4", "Toner", "Clavier", "Écran 24 pouces", "Chaise de bureau", "Bureau"};
const char *const kVariants[] = {"", " 10", " 12", " 25 kg", " 50 kg", " 1 m", " 2,5 mm²", " premium", " éco", " pro"};
const char *const kUnits[] = {"U", "kg", "m", "m²", "sac", "boîte", "L"};
const char *const kPaymentModes[] = {"Espèce", "Chèque", "Virement", "À terme"};

// Wraps a seeded 64-bit Mersenne Twister. The same seed and the same order of calls give the same
// draws.
class Random
{
public:
    explicit Random(quint64 seed) : m_engine(seed) {}
    // Both bounds are included. A fresh distribution is built on each call, so calls keep no state
    // beyond the engine.
    qint64 between(qint64 low, qint64 high) { return std::uniform_int_distribution<qint64>(low, high)(m_engine); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_engine) < p; }
    // Draws a uniform index over the whole array, 0 to N - 1.
    template<std::size_t N>
    const char *pick(const char *const (&list)[N]) { return list[between(0, N - 1)]; }

private:
    std::mt19937_64 m_engine;
};

// Two decimals, as stored amounts have them.
double cents(double value)
{
    // Example: 3.14159 × 100 = 314.159, which rounds to 314 and gives 3.14.
    return std::round(value * 100.0) / 100.0;
}

QByteArray stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

// One prepared INSERT, bound by position, run once per row.
class Insert
{
public:
    // Builds "INSERT INTO t (a, b) VALUES (?, ?)" with one placeholder per column. It throws when
    // the statement cannot be prepared, for example when a column is unknown.
    Insert(sqlite3 *db, const char *table, const QList<QByteArray> &columns) : m_db(db)
    {
        QByteArray sql = QByteArray("INSERT INTO ") + table + " (" + columns.join(", ") + ") VALUES (";
        for (int i = 0; i < columns.size(); ++i)
            sql += i ? ", ?" : "?";
        sql += ")";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_stmt, nullptr) != SQLITE_OK)
            throw platform::Error(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }
    // Each << binds the next parameter, counting from 1. The order of the << calls must therefore
    // follow the column list exactly. An int goes through the 64-bit overload.
    Insert &operator<<(qint64 v) { sqlite3_bind_int64(m_stmt, ++m_at, v); return *this; }
    Insert &operator<<(int v) { return *this << qint64(v); }
    Insert &operator<<(double v) { sqlite3_bind_double(m_stmt, ++m_at, v); return *this; }
    Insert &operator<<(const QByteArray &v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so binding a temporary QByteArray is
        // allowed.
        sqlite3_bind_text(m_stmt, ++m_at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // A C string is bound as text. Passing nullptr binds SQL NULL instead.
    Insert &operator<<(const char *v) { return *this << QByteArray(v); }
    Insert &operator<<(const QString &v) { return *this << v.toUtf8(); }
    Insert &operator<<(std::nullptr_t) { sqlite3_bind_null(m_stmt, ++m_at); return *this; }
    // Binds raw bytes as a blob instead of text, counting as the next parameter like <<.
    Insert &blob(const QByteArray &v)
    {
        sqlite3_bind_blob(m_stmt, ++m_at, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Runs the statement once, then resets it and sets the counter back to 0, so the next row
    // binds from the first column again. A step that does not finish, for example on a constraint
    // failure, throws with SQLite's message.
    void row()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw platform::Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(m_stmt);
        m_at = 0;
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    int m_at = 0;
};

// A company logo of about `kib` KiB, kept as a bitmap as the profile page stores pictures.
QByteArray logo(qint64 kib)
{
    // RGB888 takes three bytes per pixel, so kib × 1024 / 3 pixels fill the target size. For 69
    // KiB that is 23552 pixels, so height 117 at width 200. Each BMP row is then 600 bytes, about
    // 70200 bytes plus a small header.
    const int pixels = int(kib * 1024 / 3);
    const int width = 200;
    const int height = qMax(1, pixels / width);
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    // A circle as tall as the image minus margins on the left, and the name centred in the space
    // to its right.
    painter.drawEllipse(QRect(10, 10, height - 20, height - 20));
    painter.drawText(QRect(height, 0, width - height, height), Qt::AlignCenter, QStringLiteral("Atlas"));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // BMP keeps the pixels uncompressed, so the stored size follows `kib`.
    image.save(&buffer, "BMP");
    return bytes;
}

QString schema()
{
    // The schema script comes from the Qt resource system; it throws when that resource is not
    // compiled in.
    QFile file(QStringLiteral(":/bench/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("the schema is not built into tarvento-bench"));
    return QString::fromUtf8(file.readAll());
}

// sqlite3_exec runs every statement in `sql`. The error text it allocates is copied, then freed,
// before the throw.
void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString reason = QString::fromUtf8(message);
        sqlite3_free(message);
        throw platform::Error(reason);
    }
}

// A party's name: a person's or a company's.
// A party's name, the same wherever it is written (its own row, the documents that name it):
// drawn from the party's kind and id alone.
enum class Party : quint64 { Client = 1, Supplier = 2 };

// The generator is seeded only from the kind and id, so the same party gets the same name in every
// table, and the shared Random is not advanced. About 40% are person names; the rest are
// companies, with a legal form unless the empty form is drawn. About 20% get a suffix of id % 97,
// for example id 200 gives " 6".
QByteArray partyName(Party party, qint64 id)
{
    Random r(quint64(id) * 0x9E3779B97F4A7C15ULL + quint64(party));
    QByteArray name;
    if (r.chance(0.4)) {
        name = QByteArray(r.pick(kFirstNames)) + ' ' + r.pick(kLastNames);
    } else {
        const QByteArray form = r.pick(kForms);
        name = (form.isEmpty() ? QByteArray() : form + ' ') + r.pick(kTrades) + ' ' + r.pick(kLastNames);
    }
    if (r.chance(0.2))
        name += ' ' + QByteArray::number(id % 97);
    return name;
}

void parties(sqlite3 *db, Random &r, const char *table, qint64 count, const QDateTime &first)
{
    // Exact match on "clients": any other table name, such as "Suppliers", gets the F code prefix
    // and a tva column instead of sector.
    const bool clients = qstrcmp(table, "clients") == 0;
    QList<QByteArray> columns{"id", "name", "code", "address", "rc", "nif", "nis", "ai", "email", "phone",
                              "contactName", "createdAt", "updatedAt"};
    columns << (clients ? "sector" : "tva");
    Insert insert(db, table, columns);
    for (qint64 id = 1; id <= count; ++id) {
        const QByteArray name = partyName(clients ? Party::Client : Party::Supplier, id);
        // Creation dates fall within the first three years of the period.
        const QDateTime created = first.addSecs(r.between(0, 3600LL * 24 * 365 * 3));
        // Codes are padded to five digits, for example id 42 gives "C00042". rightJustified does
        // not cut longer numbers, so id 123456 gives "C123456".
        insert << id << name << QByteArray(clients ? "C" : "F") + QByteArray::number(id).rightJustified(5, '0')
               << QByteArray::number(r.between(1, 120)) + ' ' + r.pick(kStreets) + ", " + r.pick(kCities)
               << QByteArray::number(r.between(1, 48)).rightJustified(2, '0') + "/00-" + QByteArray::number(r.between(1000000, 9999999)) + "B"
                      + QByteArray::number(r.between(10, 24))
               << QByteArray::number(r.between(100000000000000LL, 999999999999999LL))
               << QByteArray::number(r.between(100000000000000LL, 999999999999999LL))
               << QByteArray::number(r.between(10000000000LL, 99999999999LL))
               << QByteArray("contact") + QByteArray::number(id) + "@exemple.dz"
               << "0" + QByteArray::number(r.between(5, 7)) + QByteArray::number(r.between(10000000, 99999999))
               << QByteArray(r.pick(kFirstNames)) + ' ' + r.pick(kLastNames) << stamp(created) << stamp(created)
               << (clients ? QByteArray(r.pick(kTrades)) : QByteArray("1"));
        insert.row();
    }
}

// Kept in memory so document lines can copy label, price and rate without reading the Products
// table back.
struct Product
{
    QByteArray label;
    QByteArray reference;
    QByteArray unit;
    double price = 0;
    int tva = 19;
    bool stampFree = false;
};

QList<Product> products(sqlite3 *db, Random &r, qint64 count, const QDateTime &first)
{
    QList<Product> list;
    Insert insert(db, "Products", {"id", "label", "reference", "description", "unit", "prix", "tva",
                                    "notApplicableToStamp", "createdAt", "updatedAt"});
    Insert extra(db, "relation_pro", {"id_relation", "id_produit", "id_taxes", "label", "valeur", "total_taxes"});
    qint64 extraId = 0;
    for (qint64 id = 1; id <= count; ++id) {
        Product p;
        p.label = QByteArray(r.pick(kGoods)) + r.pick(kVariants);
        p.reference = "REF-" + QByteArray::number(id).rightJustified(5, '0');
        p.unit = r.pick(kUnits);
        // Prices range from 0.50 to 25000.00.
        p.price = cents(double(r.between(50, 2500000)) / 100.0);
        // 70% of products carry 19%, and the rest split evenly between 9% and 0%, so 15% each.
        p.tva = r.chance(0.7) ? 19 : (r.chance(0.5) ? 9 : 0);
        p.stampFree = r.chance(0.1);
        const QDateTime created = first.addSecs(r.between(0, 3600LL * 24 * 365 * 2));
        insert << id << p.label << p.reference << p.label + " (" + p.unit + ")" << p.unit << p.price
               << QByteArray::number(p.tva) << (p.stampFree ? "1" : "0") << stamp(created) << stamp(created);
        insert.row();
        // About one product in ten gets a relation_pro row. The row ties it to tax id 3, worth 2%
        // of its price, and uses its own id counter.
        if (r.chance(0.1)) {
            extra << ++extraId << id << qint64(3) << "TAP" << qint64(2) << cents(p.price * 2 / 100);
            extra.row();
        }
        list << p;
    }
    Insert taxes(db, "taxes", {"id", "label", "value", "tva", "createdAt", "updatedAt"});
    const QByteArray now = stamp(first);
    // The three taxes rows are written after the products. Only ids 1 and 2 get "1" in their tva
    // column.
    for (const auto &[id, label, value] : {std::tuple{1, "TVA 19", 19}, std::tuple{2, "TVA 9", 9}, std::tuple{3, "TAP", 2}}) {
        taxes << qint64(id) << label << qint64(value) << (id < 3 ? "1" : "0") << now << now;
        taxes.row();
    }
    return list;
}

struct Document
{
    double ht = 0;
    double tva = 0;
};

// Lines of one sales document, and its totals.
Document lines(Insert &insert, Random &r, const QList<Product> &catalogue, qint64 &lineId, qint64 documentId,
               int count, const QByteArray &date)
{
    Document d;
    // Each line draws a product id from 1 to the catalogue size and reads entry id - 1. The
    // catalogue must therefore hold every inserted product in id order.
    for (int n = 1; n <= count; ++n) {
        const qint64 productId = r.between(1, catalogue.size());
        const Product &p = catalogue.at(productId - 1);
        const double quantity = double(r.between(1, 40));
        // Example: price 12.50 × quantity 3 gives HT 37.50. At 19% that is 7.125 of tax, which
        // rounds to 7.13; TTC is 44.63.
        const double ht = cents(p.price * quantity);
        const double tva = cents(ht * p.tva / 100);
        d.ht += ht;
        d.tva += tva;
        // lineId is shared by reference, so line ids keep counting across all documents of one
        // table.
        insert << ++lineId << p.label << p.label << (p.stampFree ? "1" : "0") << qint64(p.tva) << qint64(quantity) << ht
               << ht << cents(ht + tva) << tva << p.reference << p.unit << qint64(n) << date << productId << p.price
               << documentId;
        insert.row();
    }
    // The totals add up rounded line values, then are rounded again to strip floating-point drift.
    d.ht = cents(d.ht);
    d.tva = cents(d.tva);
    return d;
}

// The n-th of `count` documents spread evenly over the years, with its client.
struct Dated
{
    QDateTime created;
    QByteArray date;
    qint64 clientId = 0;
};

Dated dated(Random &r, const QDateTime &first, qint64 span, qint64 n, qint64 count, qint64 clients)
{
    Dated d;
    // Document n of `count` sits at span × (n - 1) / count seconds, plus up to an hour of jitter.
    // With ten years (about 315360000 s) and 100000 invoices, n = 50001 lands about five years in.
    d.created = first.addSecs(span * (n - 1) / count + r.between(0, 3600));
    d.date = stamp(d.created);
    d.clientId = r.between(1, clients);
    return d;
}

// How many lines each of `documents` gets so that they add up to `total` (at least one each).
// `fixed` documents, spread evenly over the years, get exactly `fixedLines` lines when the total
// allows it: the PDF benchmark prints one of them, and a random spread almost never makes one.
QList<int> spread(Random &r, qint64 documents, qint64 total, qint64 fixed = 0, int fixedLines = 0)
{
    // Fixed documents are dropped when none are asked for, when no others would remain, or when
    // the rest could not get one line each. For 100000 documents, 1000000 lines and 5 × 30: the
    // 99995 others start at 1 line each. The 899855 remaining lines go one at a time to random
    // documents.
    if (fixed <= 0 || documents <= fixed || total - fixed * fixedLines < documents - fixed)
        fixed = 0;
    const qint64 others = documents - fixed;
    QList<int> counts(others, 1);
    for (qint64 left = total - fixed * fixedLines - others; left > 0; --left)
        ++counts[r.between(0, others - 1)];
    // Positions k × documents / (fixed + 1) rise with k, so earlier inserts do not shift later
    // ones. For 100000 documents and 5 fixed, they sit at indexes 16666, 33333, 50000, 66666 and
    // 83333, that is invoices 16667, 33334 and so on.
    for (qint64 k = 1; k <= fixed; ++k)
        counts.insert(k * documents / (fixed + 1), fixedLines);
    return counts;
}

// A word without "--" is the path, and the last one wins. --scale applies after the loop, and only
// to counts not given by their own option. So "--scale 0.1 --invoices 500" gives 500 invoices and
// 2000 clients. A --scale that does not parse reads as 0, which turns each scaled count into 1.
QString parseSizes(const QStringList &arguments, Sizes &sizes, QString &path)
{
    double scale = 1.0;
    const QList<std::pair<QString, qint64 *>> options = {
        {"--clients", &sizes.clients},       {"--suppliers", &sizes.suppliers}, {"--products", &sizes.products},
        {"--invoices", &sizes.invoices},     {"--invoice-lines", &sizes.invoiceLines},
        {"--payments", &sizes.payments},     {"--estimates", &sizes.estimates},
        {"--estimate-lines", &sizes.estimateLines}, {"--expenses", &sizes.expenses},
        {"--logo-kib", &sizes.logoKiB},      {"--years", &sizes.years},         {"--seed", &sizes.seed}};
    QList<qint64 *> given;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (!a.startsWith(QLatin1String("--"))) {
            path = a;
            continue;
        }
        if (i + 1 >= arguments.size())
            return QStringLiteral("%1 needs a value").arg(a);
        const QString value = arguments.at(++i);
        if (a == QLatin1String("--scale")) {
            scale = value.toDouble();
            continue;
        }
        const auto it = std::find_if(options.cbegin(), options.cend(), [&](const auto &o) { return o.first == a; });
        if (it == options.cend())
            return QStringLiteral("unknown option %1").arg(a);
        bool ok = false;
        *it->second = value.toLongLong(&ok);
        // Zero is accepted as a count; negative values and text are not.
        if (!ok || *it->second < 0)
            return QStringLiteral("%1 %2: not a count").arg(a, value);
        given << it->second;
    }
    for (qint64 *count : {&sizes.clients, &sizes.suppliers, &sizes.products, &sizes.invoices, &sizes.invoiceLines,
                          &sizes.payments, &sizes.estimates, &sizes.estimateLines, &sizes.expenses}) {
        if (!given.contains(count))
            *count = qMax<qint64>(1, qint64(double(*count) * scale));
    }
    // Lines are raised to at least one per document, which spread needs so each document gets a
    // line.
    sizes.invoiceLines = qMax(sizes.invoiceLines, sizes.invoices);
    sizes.estimateLines = qMax(sizes.estimateLines, sizes.estimates);
    return path.isEmpty() ? QStringLiteral("no database file named") : QString();
}

// Returns 2 on bad arguments and 1 when the file already exists, which is then left untouched.
// Otherwise it returns 0 after writing every table in one transaction.
int generate(const QStringList &arguments)
{
    Sizes sizes;
    QString path;
    const QString problem = parseSizes(arguments, sizes, path);
    if (!problem.isEmpty()) {
        report(QStringLiteral("generate: %1").arg(problem));
        return 2;
    }
    if (QFileInfo::exists(path)) {
        report(QStringLiteral("generate: %1 exists; it is kept as it is").arg(path));
        return 1;
    }
    const auto app = makeApplication(); // the logo is drawn with a font
    QElapsedTimer timer;
    timer.start();
    // The schema is created through the program's own connection code. The file is then reopened
    // with the plain SQLite API for the bulk inserts.
    db::Connection::createFromScript(path, schema());
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw platform::Error(QStringLiteral("cannot open %1").arg(path));
    // Closes the handle on every way out, a throw included.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(db, sqlite3_close);
    // No journal and no syncing, with all inserts in one transaction that is committed at the end.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;");
    // The table the program creates on its first connect, long since there.
    exec(db, "CREATE TABLE IF NOT EXISTS Item (ShopItem  TEXT NOT NULL)");

    // Dates are anchored to the current time, so one seed gives the same rows but shifted dates on
    // different days. Every later draw depends on the calls below keeping their order.
    Random r(quint64(sizes.seed));
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime first = now.addYears(-int(sizes.years));
    const qint64 span = first.secsTo(now);

    // One profile, id 1, which every invoice, estimate and expense names through profileId.
    Insert profile(db, "profiles", {"id", "name", "username", "invoicePrefix", "estimatePrefix", "currency", "address",
                                    "tva", "regime", "wilaya", "legal_form", "activitySector", "nif", "ai", "rc", "nis",
                                    "logo", "createdAt", "updatedAt", "selected", "email", "mobile", "capital", "bankAccount"});
    profile << qint64(1) << "SARL Atlas Distribution" << "atlas" << "FAC" << "DEV" << "DZD"
            << "Zone industrielle, lot 12, Rouiba, Alger" << "1" << "Réel" << "Alger" << "SARL" << "Distribution"
            << "000116001234567" << "16011234567" << "16/00-1234567B10" << "000116001234567";
    // The logo is bound between the other values because it is the 17th column in the list.
    profile.blob(logo(sizes.logoKiB));
    profile << stamp(first) << stamp(first) << "Oui" << "contact@atlas.dz" << "0550 12 34 56" << "10 000 000,00 DA"
            << "BNA 00100123456789012345";
    profile.row();

    parties(db, r, "clients", sizes.clients, first);
    parties(db, r, "Suppliers", sizes.suppliers, first);
    const QList<Product> catalogue = products(db, r, sizes.products, first);

    // Invoices over the years, in order, with their lines and payments.
    {
        Insert header(db, "Invoices", {"id", "No", "profileId", "reference", "amount", "amountHT", "stamp", "totalTVA",
                                       "paymentMode", "dueDate", "createDate", "createdAt", "updatedAt", "clientId",
                                       "etat", "client", "m_reste", "m_verse", "J", "M", "A", "timbre", "total_p",
                                       "footerText"});
        Insert line(db, "InvoiceProducts", {"id", "label", "description", "price", "tva", "quantity", "total_HT",
                                            "totalPrice", "total_TTC", "total_tva", "reference", "unit", "number",
                                            "date_facture", "productId", "prix", "invoice_id"});
        Insert payment(db, "paiment_fact", {"id", "label", "date_paiment", "ref_paiment", "montant", "id_fact", "type"});
        // Five invoices, spread over the years, get exactly 30 lines when the sizes allow it.
        const QList<int> lineCounts = spread(r, sizes.invoices, sizes.invoiceLines, 5, 30);
        // Payments: one per paid invoice first, the rest as further instalments.
        qint64 paymentsLeft = sizes.payments;
        qint64 lineId = 0;
        qint64 paymentId = 0;
        for (qint64 id = 1; id <= sizes.invoices; ++id) {
            const Dated d = dated(r, first, span, id, sizes.invoices, sizes.clients);
            const Document totals = lines(line, r, catalogue, lineId, id, lineCounts.at(id - 1), d.date);
            const QDateTime &created = d.created;
            const QByteArray &date = d.date;
            const qint64 clientId = d.clientId;
            const double ttc = cents(totals.ht + totals.tva);
            // About 30% of invoices are paid in cash and carry a stamp duty of 1% of TTC, at least
            // 5. So TTC 200 gives 5, and TTC 12000 gives 120.
            const bool cash = r.chance(0.3);
            const double stampDuty = cash ? cents(qMax(5.0, ttc / 100)) : 0;
            const double toPay = cents(ttc + stampDuty);
            // Older invoices are paid; the last months still owe.
            const double age = double(id) / double(sizes.invoices);
            QByteArray state = "Payé";
            if (r.chance(0.02))
                state = "Annulée";
            else if (age > 0.97 && r.chance(0.5))
                state = r.chance(0.5) ? "Non payé" : "PART PAYÉE";
            const qint64 remainingInvoices = sizes.invoices - id + 1;
            // Paid and partly paid invoices get one instalment. A second comes with a 10% chance,
            // and only while more payments are left than invoices remain, so later invoices still
            // get theirs.
            int instalments = state == "Payé" ? 1 : (state == "PART PAYÉE" ? 1 : 0);
            if (instalments && paymentsLeft > remainingInvoices && r.chance(0.1))
                instalments = 2;
            // The cap keeps the number of payment rows from going above sizes.payments.
            instalments = int(qMin<qint64>(instalments, paymentsLeft));
            double paid = 0;
            for (int k = 1; k <= instalments; ++k) {
                // A paid invoice is split evenly over its instalments. A partly paid one pays a
                // third per instalment: toPay 100.00 gives 33.33, so 66.67 is still owed.
                const double amount = state == "Payé" ? cents(toPay / instalments) : cents(toPay / 3);
                paid += amount;
                ++paymentId;
                payment << paymentId << (k == 1 ? QByteArray("Tranche 1") : "Tranche " + QByteArray::number(k))
                        << stamp(created.addDays(k * 10)) << "P" + QByteArray::number(paymentId) << amount << id
                        << r.pick(kPaymentModes);
                payment.row();
            }
            paymentsLeft -= instalments;
            // Paid invoices record exactly toPay, so cent rounding of split instalments leaves
            // nothing owing.
            paid = cents(state == "Payé" ? toPay : paid);
            // For example, invoice 42 from a year ending in 19 gives "FAC0042/19". Ids above 9999
            // keep all their digits.
            const QByteArray reference = "FAC" + QByteArray::number(id).rightJustified(4, '0') + "/"
                + QByteArray::number(created.date().year() % 100).rightJustified(2, '0');
            header << id << id << qint64(1) << reference << ttc << totals.ht << stampDuty << totals.tva
                   << (cash ? QByteArray("Espèce") : QByteArray(r.pick(kPaymentModes))) << stamp(created.addDays(30))
                   << date << date << date << clientId << state << partyName(Party::Client, clientId) << cents(toPay - paid) << paid
                   << QByteArray::number(created.date().day()) << QByteArray::number(created.date().month())
                   << QByteArray::number(created.date().year()) << (cash ? "1" : "0") << toPay
                   << rules::documentWords(toPay).toUtf8();
            header.row();
        }
        // Payments beyond one per invoice go to random paid invoices as further instalments.
        for (; paymentsLeft > 0; --paymentsLeft) {
            ++paymentId;
            payment << paymentId << "Tranche 2" << stamp(now) << "P" + QByteArray::number(paymentId) << 100.0
                    << r.between(1, sizes.invoices) << "Espèce";
            payment.row();
        }
    }

    {
        Insert header(db, "Estimates", {"id", "No", "profileId", "reference", "amount", "amountHT", "totalTVA",
                                        "createDate", "createdAt", "updatedAt", "clientId", "etat", "Client", "J",
                                        "M", "A", "total_p"});
        Insert line(db, "EstimateProducts", {"id", "label", "description", "price", "tva", "quantity", "total_HT",
                                             "totalPrice", "total_TTC", "total_tva", "reference", "unit", "number",
                                             "date_devis", "productId", "prix", "estimateId"});
        // Estimates use no fixed-size documents, just the random spread.
        const QList<int> lineCounts = spread(r, sizes.estimates, sizes.estimateLines);
        qint64 lineId = 0;
        for (qint64 id = 1; id <= sizes.estimates; ++id) {
            const Dated d = dated(r, first, span, id, sizes.estimates, sizes.clients);
            const Document totals = lines(line, r, catalogue, lineId, id, lineCounts.at(id - 1), d.date);
            const QDateTime &created = d.created;
            const QByteArray &date = d.date;
            const qint64 clientId = d.clientId;
            const double ttc = cents(totals.ht + totals.tva);
            // total_p equals TTC here, since estimates carry no stamp duty. About 40% are marked
            // "Converti".
            header << id << id << qint64(1)
                   << "DEV" + QByteArray::number(id).rightJustified(4, '0') + "/"
                          + QByteArray::number(created.date().year() % 100).rightJustified(2, '0')
                   << ttc << totals.ht << totals.tva << date << date << date << clientId
                   << (r.chance(0.4) ? "Converti" : "Normal") << partyName(Party::Client, clientId)
                   << QByteArray::number(created.date().day()) << QByteArray::number(created.date().month())
                   << QByteArray::number(created.date().year()) << ttc;
            header.row();
        }
    }

    {
        Insert expense(db, "Expenses", {"id", "No", "reference", "description", "supplierId", "nom_fournisseur",
                                        "expenseType", "amountHT", "tva", "total_tva", "amount", "stamp", "m_verse",
                                        "m_reste", "etat", "createDate", "dueDate", "createdAt", "updatedAt",
                                        "profileId", "J", "M", "A"});
        for (qint64 id = 1; id <= sizes.expenses; ++id) {
            // Expenses are spread evenly over the years the same way as dated(), but without a
            // client.
            const QDateTime created = first.addSecs(span * (id - 1) / sizes.expenses + r.between(0, 3600));
            const qint64 supplierId = r.between(1, sizes.suppliers);
            const double ht = cents(double(r.between(1000, 5000000)) / 100.0);
            const double tva = cents(ht * 0.19);
            const double amount = cents(ht + tva);
            // The first 97% of expenses are paid; the newest ones are paid with a 50% chance.
            const bool paid = id < sizes.expenses * 97 / 100 || r.chance(0.5);
            // Id 1 gives "DEP01", and every other id gets "DEP0" before it, so id 2 gives "DEP02"
            // and id 123 gives "DEP0123".
            expense << id << id << (id == 1 ? QByteArray("DEP01") : "DEP0" + QByteArray::number(id)) << "Achat de marchandises"
                    << supplierId << partyName(Party::Supplier, supplierId) << r.pick(kTrades) << ht << qint64(19) << tva << amount << 0.0
                    << (paid ? amount : 0.0) << (paid ? 0.0 : amount) << (paid ? "Payé" : "Non payé") << stamp(created)
                    << stamp(created.addDays(30)) << stamp(created) << stamp(created) << qint64(1)
                    << QByteArray::number(created.date().day()) << QByteArray::number(created.date().month())
                    << QByteArray::number(created.date().year());
            expense.row();
        }
    }

    // Commits the single transaction, then sets the journal back to the rollback mode before the
    // handle closes.
    exec(db, "COMMIT; PRAGMA journal_mode=DELETE;");
    report(QStringLiteral("generated %1: %2 clients, %3 suppliers, %4 products, %5 invoices with %6 lines, "
                          "%7 payments, %8 estimates with %9 lines, %10 expenses, logo %11 KiB, in %12 s")
               .arg(path)
               .arg(sizes.clients)
               .arg(sizes.suppliers)
               .arg(sizes.products)
               .arg(sizes.invoices)
               .arg(sizes.invoiceLines)
               .arg(sizes.payments)
               .arg(sizes.estimates)
               .arg(sizes.estimateLines)
               .arg(sizes.expenses)
               .arg(sizes.logoKiB)
               .arg(seconds(timer.nsecsElapsed()), 0, 'f', 1));
    return 0;
}

// A static object, so "generate" joins the subcommand table before main runs.
const Subcommand command(
    "generate", "FILE [--scale X] [--clients N ...]",
    "lays out a database of ten busy years (sizes: --clients --suppliers --products --invoices --invoice-lines "
    "--payments --estimates --estimate-lines --expenses --logo-kib --years --seed; --scale multiplies the counts)",
    generate);

} // namespace

} // namespace bench
