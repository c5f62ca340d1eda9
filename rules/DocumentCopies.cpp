/*
 * Writes a new document from an existing one by running a single engine, copyDocument, with one
 * CopyMap for each pair of kinds. Each map lists header columns, each with a rule that computes
 * the new value from a CopyContext (the source header read into a SourceRow, plus `now`). It also
 * lists the line columns to carry over and says whether the source is marked converted.
 * copyDocument reads the source, checks its state for conversions, takes the next number, inserts
 * the header, copies the lines, stores the settlement and marks the source. All of this happens
 * inside one JoiningTransaction that is committed last, and the public functions only pick the map
 * and pass their arguments through.
 */
#include "DocumentCopies.h"

#include "AmountInWords.h"
#include "DocumentKinds.h"
#include "Money.h"
#include "Payments.h"
#include "Totals.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/JoiningTransaction.h>
#include <db/Statement.h>

#include <QHash>
#include <QList>

#include <functional>
#include <stdexcept>

namespace rules {

namespace {

// The source document's header as stored, read by column name in any letter case (the tables
// declare `client` in invoices and `Client` elsewhere).
class SourceRow
{
public:
    // The id the caller asked for. sourceLink rules write this value into the new header, not the
    // rowid.
    qint64 id = 0;
    qint64 rowid = 0; // the row marked "Converti", even in a file holding two rows of one id

    // Keys are stored lower-cased, so `Client` and `client` reach the same entry. A second column
    // whose name differs only in case overwrites the first.
    void set(const QString &column, const QVariant &value) { m_values.insert(column.toLower(), value); }
    QVariant value(const QString &column) const
    {
        // A column the source table lacks throws db::Error instead of returning an invalid
        // QVariant. A map that names a wrong column therefore aborts the whole copy before
        // commit().
        const auto found = m_values.constFind(column.toLower());
        if (found == m_values.cend())
            throw db::Error(QStringLiteral("Colonne introuvable dans le document d'origine : %1").arg(column));
        return *found;
    }
    // Reads the stored value and turns it into Cents. The missing-column rule of value() applies
    // here too.
    Cents amount(const QString &column) const { return Cents::fromStored(value(column)); }

private:
    QHash<QString, QVariant> m_values;
};

// Holds references, not copies: it is built on the stack of one copyDocument call, so a header
// rule must not keep it beyond that call.
struct CopyContext
{
    const SourceRow &source;
    const QDateTime &now;
};

// One column of the new header and where its value comes from.
struct HeaderColumn
{
    QString column;
    // Runs once per copy against the context. Its result is bound unchanged to the INSERT under
    // `column`.
    std::function<QVariant(const CopyContext &)> value;
};
using HeaderColumns = QList<HeaderColumn>;

// What one pair of kinds writes.
struct CopyMap
{
    DocumentKind source;
    DocumentKind target;
    HeaderColumns header;    // besides id, No, reference and profileId
    QStringList lineColumns; // copied from each source line under the same name; none: no lines
    // When true, the source must hold normalState() in etat to be copied, and it is set to
    // convertedState() in the same transaction.
    bool convertsSource = false;
};

QString storedTime(const QDateTime &time)
{
    // One copy formats the same `now` for every stamped column and every line date, so they all
    // hold identical text in the database's shared format.
    return time.toString(QString::fromLatin1(db::kDateTimeFormat));
}

bool holdsValue(const QVariant &value)
{
    // Null, empty and whitespace-only values all count as missing. For example, "  " gives false
    // while "0" gives true.
    return !value.isNull() && !value.toString().trimmed().isEmpty();
}

// --- Column rules ---------------------------------------------------------------------------

// Each named column takes the source's value of the same name.
HeaderColumns copied(const QStringList &columns)
{
    HeaderColumns rules;
    for (const QString &column : columns)
        rules << HeaderColumn{column, [column](const CopyContext &c) { return c.source.value(column); }};
    return rules;
}

// The party's name is `client` in invoices and `Client` in estimates and delivery notes.
HeaderColumn renamed(const QString &column, const QString &from)
{
    // Reads `from` in the source and writes it under `column`. Because SourceRow ignores case, the
    // rename changes only the spelling of the target name.
    return {column, [from](const CopyContext &c) { return c.source.value(from); }};
}

HeaderColumn fixed(const QString &column, const QVariant &value)
{
    // The value is captured once, when the static map that holds the rule is built, and every copy
    // then writes that same value.
    return {column, [value](const CopyContext &) { return value; }};
}

HeaderColumns stamped(const QStringList &columns)
{
    HeaderColumns rules;
    for (const QString &column : columns)
        rules << HeaderColumn{column, [](const CopyContext &c) { return QVariant(storedTime(c.now)); }};
    return rules;
}

HeaderColumn sourceLink(const QString &column)
{
    // Writes the id the caller passed, which points the new header back at its source document.
    return {column, [](const CopyContext &c) { return QVariant(c.source.id); }};
}

// An amount computed from the source, to the cent.
using TotalOf = std::function<Cents(const SourceRow &)>;
HeaderColumn amount(const QString &column, TotalOf value)
{
    // The total is computed from the source row at copy time, not when the map is built, and is
    // stored through Cents::toVariant().
    return {column, [value](const CopyContext &c) { return value(c.source).toVariant(); }};
}

// Day, month and year of the new document's date, without leading zeros ("7", "3", "2025").
HeaderColumns dateParts()
{
    // Each part is built with QString::number, so 1 December 2024 gives "1", "12" and "2024".
    return {{QStringLiteral("J"), [](const CopyContext &c) { return QVariant(QString::number(c.now.date().day())); }},
            {QStringLiteral("M"), [](const CopyContext &c) { return QVariant(QString::number(c.now.date().month())); }},
            {QStringLiteral("A"), [](const CopyContext &c) { return QVariant(QString::number(c.now.date().year())); }}};
}

// What the client owes for an invoice made from an estimate or another invoice: its total to
// pay, or, on a document that never had it computed, its amount plus its stamp.
Cents totalToPay(const SourceRow &source)
{
    // Suppose total_p is empty, amount is 1000.00 and stamp is 10.00: the result is 1010.00. If
    // total_p holds 1200.00, the result is 1200.00 whatever amount and stamp hold.
    if (holdsValue(source.value(QStringLiteral("total_p"))))
        return source.amount(QStringLiteral("total_p"));
    return source.amount(QStringLiteral("amount")) + source.amount(QStringLiteral("stamp"));
}

Cents sourceAmount(const SourceRow &source)
{
    return source.amount(QStringLiteral("amount"));
}

// A new invoice is unpaid whatever its source had paid: it owes its whole total (its m_verse
// and m_reste follow from its own payments, none, once it is written).
HeaderColumns unpaidInvoice(const TotalOf &total)
{
    // The same TotalOf is meant to feed the words rule of the map, so that total_p and footerText
    // describe one amount.
    return {amount(QStringLiteral("total_p"), total), fixed(QStringLiteral("etat"), unpaidState())};
}

// The total in words.
HeaderColumn wordsOf(const TotalOf &total)
{
    return {QStringLiteral("footerText"),
            [total](const CopyContext &c) { return QVariant(documentWords(total(c.source).toDouble())); }};
}

// The source's words, or those of the total when it has none.
HeaderColumn keptWords(const TotalOf &total)
{
    return {QStringLiteral("footerText"), [total](const CopyContext &c) {
                const QVariant words = c.source.value(QStringLiteral("footerText"));
                // A source footerText that is blank or whitespace-only counts as none, so the
                // words are computed from the total instead.
                return holdsValue(words) ? words : QVariant(documentWords(total(c.source).toDouble()));
            }};
}

// A delivery note's total is its amount; it never carries a stamp.
HeaderColumns deliveryTotals()
{
    // total_p takes the source's amount unchanged, and stamp is written as a zero Cents value.
    return {amount(QStringLiteral("total_p"), sourceAmount), fixed(QStringLiteral("stamp"), Cents().toVariant())};
}

HeaderColumns operator+(HeaderColumns a, const HeaderColumn &b)
{
    // Takes the list by value and appends to it. A chain of + therefore keeps each rule in the
    // order written, which is also the column order of the INSERT.
    a << b;
    return a;
}

const QStringList &salesLineColumns()
{
    // Total_tva of delivery-note lines is total_tva: SQLite ignores the letter case of names.
    static const QStringList columns{
        QStringLiteral("label"), QStringLiteral("price"), QStringLiteral("tva"),
        QStringLiteral("quantity"), QStringLiteral("total_HT"), QStringLiteral("totalPrice"),
        QStringLiteral("total_TTC"), QStringLiteral("total_tva"), QStringLiteral("unit"),
        QStringLiteral("taxes"), QStringLiteral("productId"), QStringLiteral("prix"),
        QStringLiteral("valeur")};
    // Position i in this list is the column read at index i in copyLines and written back under
    // the same name, so reads and writes stay aligned by order.
    return columns;
}

const QStringList &orderLineColumns()
{
    static const QStringList columns{QStringLiteral("produit"), QStringLiteral("qte_com"),
                                     QStringLiteral("prix"), QStringLiteral("total")};
    return columns;
}

// kCreated is used by duplicates. kCreatedAndDue adds dueDate for the conversions, which start
// their document with a due date of `now`.
const QStringList kCreated{QStringLiteral("createDate"), QStringLiteral("createdAt"), QStringLiteral("updatedAt")};
const QStringList kCreatedAndDue{QStringLiteral("createdAt"), QStringLiteral("dueDate"),
                                 QStringLiteral("createDate"), QStringLiteral("updatedAt")};

// --- The maps, one per pair of kinds ----------------------------------------------------------

const CopyMap &estimateToInvoice()
{
    // Built on the first call and then reused. The client name is read from `Client`, and both
    // total_p and footerText go through totalToPay, so the words match the amount owed.
    static const CopyMap map{
        DocumentKind::Estimate, DocumentKind::Invoice,
        copied({QStringLiteral("clientId")}) + renamed(QStringLiteral("client"), QStringLiteral("Client"))
            + copied({QStringLiteral("amountHT"), QStringLiteral("totalTVA"), QStringLiteral("amount"),
                      QStringLiteral("taxes"), QStringLiteral("stamp"), QStringLiteral("paymentMode"),
                      QStringLiteral("timbre"), QStringLiteral("taxes_G"), QStringLiteral("discount"),
                      QStringLiteral("commission")})
            + unpaidInvoice(totalToPay) + keptWords(totalToPay) + sourceLink(QStringLiteral("statementId"))
            + stamped(kCreatedAndDue) + dateParts(),
        salesLineColumns(), true};
    return map;
}

const CopyMap &deliveryToInvoice()
{
    // The adjustment columns are set to zero here, not copied, because a delivery note has none.
    // The note's amount alone therefore becomes total_p and the base of the words.
    static const CopyMap map{
        DocumentKind::DeliveryNote, DocumentKind::Invoice,
        copied({QStringLiteral("clientId")}) + renamed(QStringLiteral("client"), QStringLiteral("Client"))
            + copied({QStringLiteral("amountHT"), QStringLiteral("totalTVA"), QStringLiteral("amount"),
                      QStringLiteral("taxes")})
            // A complete invoice: paid on account, no adjustment, no stamp, its total in words
            // (a delivery note holds no words of its own to copy).
            + fixed(QStringLiteral("paymentMode"), defaultPaymentMode())
            + fixed(QStringLiteral("discount"), Cents().toVariant())
            + fixed(QStringLiteral("commission"), Cents().toVariant())
            + fixed(QStringLiteral("taxes_G"), Cents().toVariant())
            + fixed(QStringLiteral("stamp"), Cents().toVariant())
            + unpaidInvoice(sourceAmount) + wordsOf(sourceAmount)
            + sourceLink(QStringLiteral("id_livraison")) + stamped(kCreatedAndDue) + dateParts(),
        salesLineColumns(), true};
    return map;
}

const CopyMap &invoiceToDelivery()
{
    // convertsSource is false, so the invoice's etat is neither checked nor changed, and one
    // invoice can yield any number of notes.
    static const CopyMap map{
        DocumentKind::Invoice, DocumentKind::DeliveryNote,
        copied({QStringLiteral("clientId")}) + renamed(QStringLiteral("Client"), QStringLiteral("client"))
            + copied({QStringLiteral("amountHT"), QStringLiteral("totalTVA"), QStringLiteral("amount"),
                      QStringLiteral("taxes")})
            + deliveryTotals() + sourceLink(QStringLiteral("facture_id"))
            + stamped({QStringLiteral("createdAt"), QStringLiteral("createDate"), QStringLiteral("updatedAt")})
            + fixed(QStringLiteral("etat"), normalState()),
        salesLineColumns(), false};
    return map;
}

const CopyMap &orderToExpense()
{
    // An order without lines has no amount yet: the expense owes 0, not an empty amount.
    const auto orderAmount = [](const SourceRow &order) { return order.amount(QStringLiteral("amountHT")); };
    // The order's amountHT fills both amount and amountHT of the expense. The empty line list
    // makes copyLines write nothing.
    static const CopyMap map{
        DocumentKind::PurchaseOrder, DocumentKind::Expense,
        HeaderColumns{fixed(QStringLiteral("description"), QString(""))}
            + copied({QStringLiteral("supplierId"), QStringLiteral("nom_fournisseur")})
            + fixed(QStringLiteral("total_tva"), Cents().toVariant()) + fixed(QStringLiteral("tva"), 0)
            + fixed(QStringLiteral("expenseType"), QStringLiteral("Achat")) + stamped(kCreatedAndDue)
            + fixed(QStringLiteral("etat"), unpaidState()) + sourceLink(QStringLiteral("id_commande"))
            + amount(QStringLiteral("amount"), orderAmount) + amount(QStringLiteral("amountHT"), orderAmount)
            + dateParts(),
        {}, true};
    return map;
}

const QStringList &salesHeaderColumns()
{
    static const QStringList columns{
        QStringLiteral("clientId"), QStringLiteral("headerText"), QStringLiteral("amount"),
        QStringLiteral("amountHT"), QStringLiteral("totalTVA"), QStringLiteral("taxes")};
    return columns;
}

const QStringList &adjustedHeaderColumns()
{
    static const QStringList columns{
        QStringLiteral("stamp"), QStringLiteral("paymentMode"), QStringLiteral("timbre"),
        QStringLiteral("taxes_G"), QStringLiteral("discount"), QStringLiteral("commission")};
    return columns;
}

const CopyMap &duplicateOf(DocumentKind kind)
{
    // All five maps are built on the first call, whatever kind is asked for. An invoice duplicate
    // recomputes total_p and footerText instead of copying them.
    static const CopyMap invoice{
        DocumentKind::Invoice, DocumentKind::Invoice,
        copied(salesHeaderColumns()) + copied({QStringLiteral("client")}) + copied(adjustedHeaderColumns())
            + unpaidInvoice(totalToPay) + keptWords(totalToPay) + stamped(kCreated) + dateParts(),
        salesLineColumns(), false};
    // Unlike the invoice duplicate, an estimate keeps its total_p and footerText exactly as
    // copied.
    static const CopyMap estimate{
        DocumentKind::Estimate, DocumentKind::Estimate,
        copied(salesHeaderColumns()) + copied({QStringLiteral("Client"), QStringLiteral("footerText"),
                                               QStringLiteral("total_p")})
            + copied(adjustedHeaderColumns()) + fixed(QStringLiteral("etat"), normalState())
            + stamped(kCreated) + dateParts(),
        salesLineColumns(), false};
    static const CopyMap delivery{
        DocumentKind::DeliveryNote, DocumentKind::DeliveryNote,
        copied(salesHeaderColumns()) + copied({QStringLiteral("Client"), QStringLiteral("footerText")})
            + deliveryTotals() + fixed(QStringLiteral("etat"), normalState()) + stamped(kCreated),
        salesLineColumns(), false};
    static const CopyMap order{
        DocumentKind::PurchaseOrder, DocumentKind::PurchaseOrder,
        copied({QStringLiteral("products"), QStringLiteral("supplierId"), QStringLiteral("nom_fournisseur"),
                QStringLiteral("amountHT")})
            + fixed(QStringLiteral("etat"), normalState()) + stamped(kCreated),
        orderLineColumns(), false};
    // Of the duplicates, only the expense also gets dueDate set to `now`.
    static const CopyMap expense{
        DocumentKind::Expense, DocumentKind::Expense,
        copied({QStringLiteral("amount"), QStringLiteral("amountHT"), QStringLiteral("supplierId"),
                QStringLiteral("nom_fournisseur"), QStringLiteral("description"), QStringLiteral("total_tva"),
                QStringLiteral("tva"), QStringLiteral("expenseType")})
            + fixed(QStringLiteral("etat"), unpaidState())
            + stamped(kCreated + QStringList{QStringLiteral("dueDate")}) + dateParts(),
        {}, false};

    // The switch has no default. Each of the five listed kinds returns its map, and any other
    // value falls through to the throw.
    switch (kind) {
    case DocumentKind::Invoice: return invoice;
    case DocumentKind::Estimate: return estimate;
    case DocumentKind::DeliveryNote: return delivery;
    case DocumentKind::PurchaseOrder: return order;
    case DocumentKind::Expense: return expense;
    }
    throw std::invalid_argument("unknown document kind");
}

// --- The engine -----------------------------------------------------------------------------

SourceRow readSource(db::Connection &connection, DocumentKind kind, qint64 id)
{
    // ORDER BY rowid LIMIT 1 picks the earliest row when two share the id. rowid comes first in
    // the result, so the table's own columns start at index 1.
    db::Statement read(connection, QStringLiteral("SELECT rowid, * FROM %1 WHERE id = ? ORDER BY rowid LIMIT 1")
                                       .arg(kindInfo(kind).headerTable));
    read.bindTyped({id});
    // A missing source throws db::Error before anything is written.
    if (!read.step())
        throw db::Error(QStringLiteral("Document introuvable : %1 n° %2").arg(kindInfo(kind).headerTable).arg(id));
    SourceRow row;
    row.id = id;
    // Kept so that the conversion mark can target this exact row later.
    row.rowid = read.column(0).toLongLong();
    for (int i = 1; i < read.columnCount(); ++i)
        row.set(read.columnName(i), read.column(i));
    return row;
}

void insertRow(db::Connection &connection, const QString &table, const ColumnValues &values)
{
    QStringList columns;
    QStringList marks;
    QVariantList bound;
    // Columns, placeholders and values are built in one pass, so position i in each of the three
    // lists belongs to the same column.
    for (const auto &[column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        bound << value;
    }
    // Table and column names are placed into the SQL text; only the values go through binding.
    // Callers always pass at least the id.
    db::Statement insert(connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    insert.bindTyped(bound);
    insert.run();
}

// Copies the source's lines under the new document; returns how many.
int copyLines(db::Connection &connection, const CopyMap &map, qint64 sourceId, qint64 copyId,
              const QDateTime &now)
{
    // Maps without line columns (the expense targets) skip both the read and the writes.
    if (map.lineColumns.isEmpty())
        return 0;

    // Read them all before writing: a duplicate writes into the table it reads.
    db::Statement read(connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                                       .arg(map.lineColumns.join(QStringLiteral(", ")),
                                            kindInfo(map.source).lineTable, kindInfo(map.source).lineLink));
    read.bindTyped({sourceId});
    QList<QVariantList> lines;
    while (read.step()) {
        QVariantList line;
        for (int i = 0; i < map.lineColumns.size(); ++i)
            line << read.column(i);
        lines << line;
    }

    const QString table = kindInfo(map.target).lineTable;
    for (const QVariantList &line : lines) {
        // nextId is read again for each line, after the previous insert, so each line gets its own
        // id. The link points to the new header and the line date is `now`.
        ColumnValues values{{QStringLiteral("id"), nextId(connection, table)},
                            {kindInfo(map.target).lineLink, copyId},
                            {kindInfo(map.target).lineDate, storedTime(now)}};
        for (int i = 0; i < map.lineColumns.size(); ++i)
            values << std::pair{map.lineColumns.at(i), line.at(i)};
        insertRow(connection, table, values);
    }
    return int(lines.size());
}

std::optional<DocumentCopy> copyDocument(db::Connection &connection, const CopyMap &map, qint64 sourceId,
                                         const QString &profileId, const QDateTime &now)
{
    // Checked before the transaction opens, so an empty or blank profile id leaves the database
    // untouched.
    if (profileId.trimmed().isEmpty())
        throw std::invalid_argument("a new document needs the profile it belongs to");

    // Joins a transaction the caller may already hold. commit() is reached only after every write,
    // so a throw anywhere before it skips the commit.
    db::JoiningTransaction transaction(connection);
    // Reading the source inside the transaction keeps the state check and the later mark in one
    // unit. When the check fails and nullopt is returned, only reads have taken place.
    const SourceRow source = readSource(connection, map.source, sourceId);
    // Read inside the transaction that marks it: a source converted once never converts again.
    if (map.convertsSource && source.value(QStringLiteral("etat")).toString() != normalState())
        return std::nullopt;

    // The number is taken for the target kind, in the given profile, for the date of `now`, inside
    // the same transaction as the insert that uses it.
    const DocumentNumber number = NextDocumentNumber(connection, map.target, profileId, now.date());
    ColumnValues header{{QStringLiteral("id"), number.id},
                        {QStringLiteral("No"), number.No},
                        {QStringLiteral("reference"), number.reference},
                        {QStringLiteral("profileId"), profileId}};
    // Every header rule sees the same source and the same `now`.
    const CopyContext context{source, now};
    for (const HeaderColumn &column : map.header)
        header << std::pair{column.column, column.value(context)};
    // The fixed columns id, No, reference and profileId come first, followed by the map's rules in
    // their order.
    insertRow(connection, kindInfo(map.target).headerTable, header);

    // lineCount starts at 0 and is then replaced by the count copyLines returns.
    DocumentCopy copy{map.target, number.id, number.No, number.reference, profileId, 0};
    copy.lineCount = copyLines(connection, map, sourceId, number.id, now);
    // What it has paid and still owes: no payment is copied, so its whole total.
    if (kindInfo(map.target).payments())
        storeSettlement(connection, kindInfo(map.target), number.id);

    // The source is marked last and by rowid, so only the row read earlier changes, and only once
    // the new document and its lines exist.
    if (map.convertsSource) {
        db::Statement mark(connection, QStringLiteral("UPDATE %1 SET etat = ? WHERE rowid = ?").arg(kindInfo(map.source).headerTable));
        mark.bindTyped({convertedState(), source.rowid});
        mark.run();
    }
    transaction.commit();
    return copy;
}

} // namespace

QString normalState()
{
    return QStringLiteral("Normal");
}

QString convertedState()
{
    return QStringLiteral("Converti");
}

std::optional<DocumentCopy> ConvertToInvoice(db::Connection &connection, DocumentKind sourceKind,
                                             qint64 sourceId, const QString &activeProfileId,
                                             const QDateTime &now)
{
    // Only estimates and delivery notes have a map to an invoice; every other kind throws before
    // any database access.
    switch (sourceKind) {
    case DocumentKind::Estimate:
        return copyDocument(connection, estimateToInvoice(), sourceId, activeProfileId, now);
    case DocumentKind::DeliveryNote:
        return copyDocument(connection, deliveryToInvoice(), sourceId, activeProfileId, now);
    default:
        throw std::invalid_argument("only an estimate or a delivery note converts into an invoice");
    }
}

DocumentCopy GenerateDeliveryNote(db::Connection &connection, qint64 invoiceId,
                                  const QString &activeProfileId, const QDateTime &now)
{
    // This map has convertsSource false, so copyDocument returns a value or throws, and the
    // dereference always has a document.
    return *copyDocument(connection, invoiceToDelivery(), invoiceId, activeProfileId, now);
}

DocumentCopy DuplicateDocument(db::Connection &connection, DocumentKind kind, qint64 sourceId,
                               const QString &targetProfileId, const QDateTime &now)
{
    // Every duplicate map has convertsSource false, so the optional is always filled.
    return *copyDocument(connection, duplicateOf(kind), sourceId, targetProfileId, now);
}

std::optional<DocumentCopy> ConvertOrderToExpense(db::Connection &connection, qint64 orderId,
                                                  const QString &activeProfileId, const QDateTime &now)
{
    // May return nullopt when the order is no longer "Normal"; the caller must check it.
    return copyDocument(connection, orderToExpense(), orderId, activeProfileId, now);
}

} // namespace rules
