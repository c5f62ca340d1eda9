// Totals of sales documents: line amounts, header sums with discount, commission and global tax,
// the cash stamp, the payment-mode change, the summary rows, and the stored documents' sums.

#include "PaidInvariant.h"
#include "TempDatabase.h"

#include <rules/DocumentKinds.h>
#include <rules/HomeFigures.h>
#include <rules/LinkIndexes.h>
#include <rules/StoredTotals.h>
#include <rules/Totals.h>

#include <db/Error.h>
#include <db/Statement.h>

#include <QtTest>

#include <sqlite3.h>

using rules::Adjustment;
using rules::Adjustments;
using rules::Cents;
using rules::DocumentKind;
using rules::LineSums;

// Registering these types lets QTest::addColumn and QFETCH carry them as data columns; the rows of
// documentTotals, adjustmentRefusal and rewriteKeepsWhatIsPaid pass DocumentKind, Adjustments and
// LineSums directly.
Q_DECLARE_METATYPE(DocumentKind)
Q_DECLARE_METATYPE(rules::Adjustments)
Q_DECLARE_METATYPE(rules::LineSums)

namespace {

// Rounds the amount to cents through the same Cents::fromAmount the rounding test checks, half
// away from zero on the decimal, so money(1.005) holds 101 cents.
Cents money(double amount)
{
    return Cents::fromAmount(amount);
}

// Line sums as the lines of the examples give them.
LineSums sums(double ht, double tva, double taxes, std::optional<double> rate = 19, int lines = 1)
{
    // Fills the sums the way readLineSums would for `lines` lines; singleVatRate is left as
    // LineSums sets it, so tests that need a mixed-rate case set it by hand.
    LineSums s;
    s.lineCount = lines;
    s.total_HT = money(ht);
    s.total_tva = money(tva);
    s.taxes = money(taxes);
    // The total with VAT is rounded once from the three parts, so sums(1000, 190, 20) gives 1210
    // and sums(300, 57, 30) gives 387.
    s.total_TTC = money(ht + tva + taxes);
    // The rate defaults to 19; purchase orders pass std::nullopt because their lines carry no VAT.
    s.vatRate = rate;
    return s;
}

Adjustments adjustments(double discount, double commission = 0, double taxes_G = 0)
{
    // Brace order is discount, commission, taxes_G, so adjustments(100) is a discount of 100 alone
    // and adjustments(0, 0, 50) a global tax of 50 alone.
    return {money(discount), money(commission), money(taxes_G)};
}

// Keeps only the names, in order, so a comparison checks both the set of columns and their order.
QStringList columnsOf(const rules::ColumnValues &values)
{
    QStringList columns;
    for (const auto &value : values)
        columns << value.first;
    return columns;
}

// Looks a column up by name in the pairs a rule returns; the first match wins.
QVariant valueOf(const rules::ColumnValues &values, const QString &column)
{
    for (const auto &value : values) {
        if (value.first == column)
            return value.second;
    }
    // The sentinel text tells "column not written" apart from a column written as null or 0, which
    // is what the m_reste, m_verse and discount checks rely on.
    return QStringLiteral("<not written>");
}

// Cash is recognised only by this exact accented text; the stamp rows show "Espece" without the
// accent getting no stamp.
const QString kCash = QStringLiteral("Espèce");
const QString kTerm = QStringLiteral("A terme");

} // namespace

// QtTest calls init before and cleanup after every test function and every data row, so each row
// runs against its own empty database.
class TestTotals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Pure rules
    void lineAmounts_data();
    void lineAmounts();
    void lineColumnsOfEachKind();
    void cashStampDuty_data();
    void cashStampDuty();
    void documentTotals_data();
    void documentTotals();
    void headerColumnsOfEachKind_data();
    void headerColumnsOfEachKind();
    void adjustmentsAccumulate();
    void adjustmentRefusal_data();
    void adjustmentRefusal();
    void paymentModeChange_data();
    void paymentModeChange();
    void summaryRows_data();
    void summaryRows();
    void footerText_data();
    void footerText();
    void newDocumentStartsAtZero();
    void expenseAmounts_data();
    void expenseAmounts();

    // Stored documents
    void sumsReachOnlyTheDocumentsLines_data();
    void sumsReachOnlyTheDocumentsLines();
    void storedInvoiceWithAdjustments();
    void vatRateComesFromTheStoredLines();
    void rewriteKeepsWhatIsPaid_data();
    void rewriteKeepsWhatIsPaid();
    void lastLineDeleted();
    void estimateAndDeliveryNoteOfOneLine();
    void purchaseOrderLines_data();
    void purchaseOrderLines();
    void missingHeaderIsAnError();
    void amountsPastTheLimitAreRefused();
    void linkIndexes();
    void linesAreReadThroughTheIndex();

private:
    // Valid only between init and cleanup, since cleanup destroys the database.
    db::Connection &db() { return m_database->connection(); }
    // Stores a line of `kind` with the amounts the rules give it.
    void addLine(DocumentKind kind, qint64 documentId, double quantity, double prix, double tva = 19,
                 double valeur = 0);
    // Only invoices and estimates store the mode and the adjustments; for other kinds both are
    // dropped.
    void addHeader(DocumentKind kind, qint64 id, const QString &paymentMode = kTerm,
                   const Adjustments &adjustments = {});
    // Reads one column of the document's header row by id.
    QVariant stored(DocumentKind kind, qint64 id, const QString &column);

    std::unique_ptr<TempDatabase> m_database;
    // Line ids stay unique across every line a test adds, whatever the kind or document, and
    // restart at 1 in init.
    qint64 m_nextLineId = 1;
};

void TestTotals::init()
{
    m_database = std::make_unique<TempDatabase>();
    m_nextLineId = 1;
}

void TestTotals::cleanup()
{
    m_database.reset();
}

void TestTotals::addLine(DocumentKind kind, qint64 documentId, double quantity, double prix,
                         double tva, double valeur)
{
    // The stored amounts come from the same rule the application uses, so the stored lines hold
    // exactly what lineAmounts computes for them.
    const rules::LineAmounts amounts = rules::lineAmounts(quantity, prix, tva, valeur);
    // Each line table has its own column linking a line to its document, taken from kindInfo, so
    // one helper can fill all four kinds.
    QStringList columns{QStringLiteral("id"), rules::kindInfo(kind).lineLink, QStringLiteral("prix")};
    QVariantList values{m_nextLineId++, documentId, prix};
    // Purchase order lines have a product and an ordered quantity but no VAT or product-tax
    // columns; the other kinds share label, quantity, tva and valeur.
    if (kind == DocumentKind::PurchaseOrder) {
        columns << QStringLiteral("produit") << QStringLiteral("qte_com");
        values << QStringLiteral("article") << quantity;
    } else {
        columns << QStringLiteral("label") << QStringLiteral("quantity") << QStringLiteral("tva")
                << QStringLiteral("valeur");
        values << QStringLiteral("article") << quantity << tva << valeur;
    }
    // Appends the amount columns under the names each kind uses, such as Total_tva for delivery
    // notes or a single total for purchase orders.
    for (const auto &[column, value] : amounts.lineValues(kind)) {
        columns << column;
        values << value;
    }
    // One "?" per column keeps the placeholders, the columns and the values the same length and
    // order.
    db::Statement insert(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(rules::kindInfo(kind).lineTable, columns.join(QLatin1Char(',')),
                                        QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    // Values bind by position, so they must follow the order of `columns`.
    insert.bindTyped(values);
    insert.run();
}

void TestTotals::addHeader(DocumentKind kind, qint64 id, const QString &paymentMode,
                           const Adjustments &adj)
{
    // Only these two kinds have paymentMode and adjustment columns in their header table.
    if (kind == DocumentKind::Invoice || kind == DocumentKind::Estimate) {
        db::Statement insert(db(), QStringLiteral("INSERT INTO %1 (id, paymentMode, discount, commission, "
                                                  "taxes_G) VALUES (?, ?, ?, ?, ?)")
                                       .arg(rules::kindInfo(kind).headerTable));
        // Cents are stored as doubles, as the application writes them.
        insert.bindTyped({id, paymentMode, adj.discount.toDouble(), adj.commission.toDouble(),
                          adj.taxes_G.toDouble()});
        insert.run();
    } else {
        // Delivery notes and purchase orders get a bare header row, so the cash passed for a
        // delivery note elsewhere never reaches the table.
        db::Statement insert(db(), QStringLiteral("INSERT INTO %1 (id) VALUES (?)").arg(rules::kindInfo(kind).headerTable));
        insert.bindTyped({id});
        insert.run();
    }
}

QVariant TestTotals::stored(DocumentKind kind, qint64 id, const QString &column)
{
    // The column name is put into the SQL text, so it must be a plain column name; the id is
    // bound.
    return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(column, rules::kindInfo(kind).headerTable),
                       {{QStringLiteral("id"), id}});
}

// --- Pure rules -------------------------------------------------------------------------------

void TestTotals::lineAmounts_data()
{
    // One row per line: quantity, unit price, VAT rate and product-tax rate, with the four rounded
    // totals expected.
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("prix");
    QTest::addColumn<double>("tva");
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QList<double>>("expected"); // total_HT, total_tva, taxes, total_TTC

    // The extra taxes count for every unit: 3 x 100 x 10 / 100 = 30.
    QTest::newRow("3 x 100 at 19 %, taxes 10 % of every unit")
        << 3.0 << 100.0 << 19.0 << 10.0 << QList<double>{300, 57, 30, 387};
    // No VAT, and product taxes of 10 % on 32000 give 3200, so TTC is 35200.
    QTest::newRow("ten cans at 3200, taxes 10 %")
        << 10.0 << 3200.0 << 0.0 << 10.0 << QList<double>{32000, 0, 3200, 35200};
    // 1000 at 19 % is 190 and 2 % is 20, 1210 in all; the stored-invoice tests use this same line.
    QTest::newRow("1000 at 19 %, taxes 2 %") << 1.0 << 1000.0 << 19.0 << 2.0 << QList<double>{1000, 190, 20, 1210};
    // 3 x 33.333 is 99.999, rounded to 100.00 only at the end; 19 % of that gives 19.00.
    QTest::newRow("3 x 33.333 used as entered")
        << 3.0 << 33.333 << 19.0 << 0.0 << QList<double>{100, 19, 0, 119};
    // 25.125 as a double lies below the half, yet the rule rounds it up to 25.13.
    QTest::newRow("price 25.125 rounds once") << 1.0 << 25.125 << 0.0 << 0.0 << QList<double>{25.13, 0, 0, 25.13};
    // 2.5 x 10.01 is 25.025, giving 25.03; 9 % of it is 2.25225, giving 2.25; TTC 25.03 + 2.25 =
    // 27.28.
    QTest::newRow("2.5 x 10.01 at 9 %") << 2.5 << 10.01 << 9.0 << 0.0 << QList<double>{25.03, 2.25, 0, 27.28};
    QTest::newRow("1.005 x 1 on the decimal") << 1.0 << 1.005 << 0.0 << 0.0 << QList<double>{1.01, 0, 0, 1.01};
    // Rounded once on the whole quantity: 4 x 99.99 x 2.5 / 100 = 9.999 gives 10.00; 3 x 0.35 x
    // 10 / 100 = 0.105 gives 0.11, where three units' taxes rounded one by one (0.04) make 0.12.
    QTest::newRow("taxes of four units at 2.5 %") << 4.0 << 99.99 << 0.0 << 2.5 << QList<double>{399.96, 0, 10, 409.96};
    QTest::newRow("taxes rounded once, not per unit") << 3.0 << 0.35 << 0.0 << 10.0 << QList<double>{1.05, 0, 0.11, 1.16};
    // Taxes are 3 % of 25.025 = 0.75075, giving 0.75; TTC 25.03 + 2.25 + 0.75 = 28.03.
    QTest::newRow("2.5 x 10.01 at 9 %, taxes 3 %") << 2.5 << 10.01 << 9.0 << 3.0 << QList<double>{25.03, 2.25, 0.75, 28.03};
    // All-zero cells must give zero totals rather than an error.
    QTest::newRow("empty cells") << 0.0 << 0.0 << 0.0 << 0.0 << QList<double>{0, 0, 0, 0};
}

void TestTotals::lineAmounts()
{
    QFETCH(double, quantity);
    QFETCH(double, prix);
    QFETCH(double, tva);
    QFETCH(double, valeur);
    QFETCH(QList<double>, expected);

    const rules::LineAmounts a = rules::lineAmounts(quantity, prix, tva, valeur);
    // Comparing the four amounts as one list shows all of them when a row fails.
    QCOMPARE((QList<double>{a.total_HT.toDouble(), a.total_tva.toDouble(), a.taxes.toDouble(),
                            a.total_TTC.toDouble()}),
             expected);
}

void TestTotals::lineColumnsOfEachKind()
{
    // 3 x 100 at 19 % with 10 % taxes is 300, 57, 30 and 387; only the column names depend on the
    // kind.
    const rules::LineAmounts a = rules::lineAmounts(3, 100, 19, 10);
    const QStringList sales{"total_HT", "total_tva", "taxes", "total_TTC"};
    QCOMPARE(columnsOf(a.lineValues(DocumentKind::Invoice)), sales);
    QCOMPARE(columnsOf(a.lineValues(DocumentKind::Estimate)), sales);
    QCOMPARE(columnsOf(a.lineValues(DocumentKind::DeliveryNote)),
             (QStringList{"total_HT", "Total_tva", "taxes", "total_TTC"}));
    // A purchase order line writes only its total before VAT, 300.
    QCOMPARE(a.lineValues(DocumentKind::PurchaseOrder), (rules::ColumnValues{{"total", 300.0}}));
}

void TestTotals::cashStampDuty_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("stamp");

    // Below 300 the stamp is a flat 5; from 300 it is a percentage rounded to a whole unit, so
    // 299.99 and 300 mark the edge.
    QTest::newRow("299.99") << 299.99 << kCash << 5.0;
    QTest::newRow("300") << 300.0 << kCash << 3.0;
    // 1 % of 29999.99 is 299.9999, rounded to 300; 30000 is the first amount at 1.5 %, giving 450.
    QTest::newRow("29999.99") << 29999.99 << kCash << 300.0;
    QTest::newRow("30000") << 30000.0 << kCash << 450.0;
    // 1.5 % of 99999.99 is 1499.99985, rounded to 1500; 100000 is the first amount at 2 %, giving
    // 2000.
    QTest::newRow("99999.99") << 99999.99 << kCash << 1500.0;
    QTest::newRow("100000") << 100000.0 << kCash << 2000.0;
    // Zero and negative amounts fall in the flat bracket and still pay 5.
    QTest::newRow("0") << 0.0 << kCash << 5.0;
    QTest::newRow("negative") << -50.0 << kCash << 5.0;
    // Whole-unit rounding: 12.1 gives 12, 10.71 gives 11, and 3.5 rounds away from zero to 4.
    QTest::newRow("1210: 12.1") << 1210.0 << kCash << 12.0;
    QTest::newRow("1071: 10.71") << 1071.0 << kCash << 11.0;
    QTest::newRow("350: 3.5 half away") << 350.0 << kCash << 4.0;
    // 1.5 % of 33333.33 is 499.99995, which must round up to 500 even when the product falls just
    // below the half.
    QTest::newRow("33333.33: 499.99995") << 33333.33 << kCash << 500.0;
    // Every mode other than the exact cash text pays no stamp.
    QTest::newRow("A terme") << 1210.0 << kTerm << 0.0;
    QTest::newRow("Chèque") << 1210.0 << QStringLiteral("Chèque") << 0.0;
    QTest::newRow("no accent is not cash") << 1210.0 << QStringLiteral("Espece") << 0.0;
    QTest::newRow("empty mode") << 1210.0 << QString() << 0.0;
}

void TestTotals::cashStampDuty()
{
    QFETCH(double, amount);
    QFETCH(QString, mode);
    QFETCH(double, stamp);
    // The stamp depends only on the amount in cents and the mode text.
    QCOMPARE(rules::CashStampDuty(money(amount), mode).toDouble(), stamp);
}

void TestTotals::documentTotals_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<LineSums>("lines");
    QTest::addColumn<Adjustments>("adj");
    QTest::addColumn<QString>("mode");
    // amountHT, totalTVA, taxes, amount, stamp, total_p
    QTest::addColumn<QList<double>>("expected");
    QTest::addColumn<QString>("words");

    const auto I = DocumentKind::Invoice;
    const auto E = DocumentKind::Estimate;
    // The shared line sums: 1000 before VAT, 190 VAT and 20 product taxes, 1210 in all.
    const LineSums s1210 = sums(1000, 190, 20);

    // On term there is no stamp, so the total to pay equals the amount and the words spell 1210.
    QTest::newRow("invoice 1210 A terme") << I << s1210 << Adjustments() << kTerm
        << QList<double>{1000, 190, 20, 1210, 0, 1210} << "Mille deux cent dix";
    // Cash adds 1 % of 1210 = 12.1, rounded to 12, so 1222 is to pay.
    QTest::newRow("invoice 1210 cash") << I << s1210 << Adjustments() << kCash
        << QList<double>{1000, 190, 20, 1210, 12, 1222} << "Mille deux cent vingt-deux";
    // A discount or commission keeps the product taxes in amount: 900 + 171 + 20.
    QTest::newRow("discount 100 keeps the product taxes") << I << s1210 << adjustments(100) << kTerm
        << QList<double>{900, 171, 20, 1091, 0, 1091} << "Mille quatre-vingt-onze";
    // In cash the stamp is 1 % of 1091 = 10.91, giving 11, and 1102 to pay.
    QTest::newRow("discount 100 cash") << I << s1210 << adjustments(100) << kCash
        << QList<double>{900, 171, 20, 1091, 11, 1102} << "Mille cent deux";
    // 3 x 100 at 19 % with taxes of 10 %, then a discount of 100: 200 + 38 + 30.
    QTest::newRow("3 x 100, discount 100") << I << sums(300, 57, 30) << adjustments(100) << kTerm
        << QList<double>{200, 38, 30, 268, 0, 268} << "Deux cent soixante-huit";
    // 268 is below 300, so cash adds the flat 5.
    QTest::newRow("3 x 100, discount 100, cash") << I << sums(300, 57, 30) << adjustments(100) << kCash
        << QList<double>{200, 38, 30, 268, 5, 273} << "Deux cent soixante-treize";
    // The commission raises the amount before VAT to 1200; 19 % of that is 228, plus the product
    // taxes 20, makes 1448.
    QTest::newRow("commission 200 keeps the product taxes") << I << s1210 << adjustments(0, 200) << kTerm
        << QList<double>{1200, 228, 20, 1448, 0, 1448} << "Mille quatre cent quarante-huit";
    // A discount of 150 leaves 850, and 19 % of that is 161.5; the half unit is spelled "virgule
    // cinquante".
    QTest::newRow("discounts 100 + 50") << I << sums(1000, 190, 0) << adjustments(150) << kTerm
        << QList<double>{850, 161.5, 0, 1011.5, 0, 1011.5} << "Mille onze virgule cinquante";
    // The global tax changes none of the amount before VAT, the VAT or the product taxes; it is
    // added to the amount, 1210 + 50.
    QTest::newRow("global tax 50") << I << s1210 << adjustments(0, 0, 50) << kTerm
        << QList<double>{1000, 190, 20, 1260, 0, 1260} << "Mille deux cent soixante";
    // The discount lowers the base to 900 with 171 VAT; the global tax of 30 adds to the amount,
    // 1101, while the taxes column stays 0.
    QTest::newRow("global tax 30 then discount 100") << I << sums(1000, 190, 0) << adjustments(100, 0, 30) << kTerm
        << QList<double>{900, 171, 0, 1101, 0, 1101} << "Mille cent un";
    QTest::newRow("commission 200") << I << sums(1000, 190, 0) << adjustments(0, 200) << kTerm
        << QList<double>{1200, 228, 0, 1428, 0, 1428} << "Mille quatre cent vingt-huit";
    // A discount of 100 and a commission of 300 give the same figures as a commission of 200
    // alone, 1000 - 100 + 300.
    QTest::newRow("discount and commission") << I << sums(1000, 190, 0) << adjustments(100, 300) << kTerm
        << QList<double>{1200, 228, 0, 1428, 0, 1428} << "Mille quatre cent vingt-huit";
    // With no lines the amount is 0, but cash still pays the flat 5.
    QTest::newRow("no lines, cash") << I << LineSums() << Adjustments() << kCash
        << QList<double>{0, 0, 0, 0, 5, 5} << "Cinq";
    // The words for zero end in a space, as the rule writes them.
    QTest::newRow("no lines, A terme") << I << LineSums() << Adjustments() << kTerm
        << QList<double>{0, 0, 0, 0, 0, 0} << "Zéro ";
    QTest::newRow("estimate 1210 cash") << E << s1210 << Adjustments() << kCash
        << QList<double>{1000, 190, 20, 1210, 12, 1222} << "Mille deux cent vingt-deux";
    QTest::newRow("estimate discount 100 cash") << E << s1210 << adjustments(100) << kCash
        << QList<double>{900, 171, 20, 1091, 11, 1102} << "Mille cent deux";
    QTest::newRow("estimate 3 x 100") << E << sums(300, 57, 30) << Adjustments() << kTerm
        << QList<double>{300, 57, 30, 387, 0, 387} << "Trois cent quatre-vingt-sept";
    // A delivery note takes neither the adjustments nor the stamp, even in cash, and has no words.
    QTest::newRow("delivery note: no stamp, no adjustments")
        << DocumentKind::DeliveryNote << sums(300, 57, 30) << adjustments(100, 0, 50) << kCash
        << QList<double>{300, 57, 30, 387, 0, 387} << "";
    // A purchase order carries only its total before VAT; every other figure stays 0.
    QTest::newRow("purchase order: amountHT only")
        << DocumentKind::PurchaseOrder << sums(600, 0, 0, std::nullopt) << Adjustments() << kCash
        << QList<double>{600, 0, 0, 0, 0, 0} << "";
}

void TestTotals::documentTotals()
{
    QFETCH(DocumentKind, kind);
    QFETCH(LineSums, lines);
    QFETCH(Adjustments, adj);
    QFETCH(QString, mode);
    QFETCH(QList<double>, expected);
    QFETCH(QString, words);

    // The rule works from the line sums, the adjustments and the mode alone, so none of these rows
    // needs a database.
    const rules::DocumentTotals t = rules::RecalcDocumentTotals(kind, lines, adj, mode);
    QCOMPARE((QList<double>{t.amountHT.toDouble(), t.totalTVA.toDouble(), t.taxes.toDouble(),
                            t.amount.toDouble(), t.stamp.toDouble(), t.total_p.toDouble()}),
             expected);
    QCOMPARE(t.footerText, words);
}

void TestTotals::headerColumnsOfEachKind_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QStringList>("columns");

    // The order here is the order headerValues writes the columns.
    QTest::newRow("invoice") << DocumentKind::Invoice
        << QStringList{"amountHT", "totalTVA", "taxes", "amount", "discount", "commission",
                       "taxes_G", "stamp", "total_p", "footerText"};
    QTest::newRow("estimate") << DocumentKind::Estimate
        << QStringList{"amountHT", "totalTVA", "taxes", "amount", "discount", "commission",
                       "taxes_G", "stamp", "total_p", "footerText"};
    QTest::newRow("delivery note") << DocumentKind::DeliveryNote
        << QStringList{"amountHT", "totalTVA", "taxes", "amount", "stamp", "total_p"};
    QTest::newRow("purchase order") << DocumentKind::PurchaseOrder << QStringList{"amountHT"};
}

void TestTotals::headerColumnsOfEachKind()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QStringList, columns);

    // Only the column names matter here; the amounts are any valid sums in cash.
    const rules::DocumentTotals t = rules::RecalcDocumentTotals(kind, sums(300, 57, 10), {}, kCash);
    QCOMPARE(columnsOf(t.headerValues()), columns);
    // Every column named exists in the kind's header table.
    QStringList tableColumns;
    for (const auto &column : db().tableColumns(rules::kindInfo(kind).headerTable))
        tableColumns << column.name;
    for (const QString &column : columns)
        QVERIFY2(tableColumns.contains(column), qPrintable(column));
}

void TestTotals::adjustmentsAccumulate()
{
    // Null cells, as a header whose adjustments were never set, read as zero.
    Adjustments adj = Adjustments::fromStored(QVariant(), QVariant(), QVariant());
    QCOMPARE(adj.discount, Cents());

    // Entries add up: 100 then 50 leave a discount of 150.
    adj.add(Adjustment::Discount, 100);
    adj.add(Adjustment::Discount, 50);
    QCOMPARE(adj.discount, money(150));

    adj.add(Adjustment::GlobalTax, 25.125); // stored rounded, half away from zero
    QCOMPARE(adj.taxes_G.toDouble(), 25.13);
    // Only the global tax is passed: 1210 + 25.13 = 1235.13.
    const rules::DocumentTotals t = rules::RecalcDocumentTotals(DocumentKind::Invoice, sums(1000, 190, 20), {{}, {}, adj.taxes_G}, kTerm);
    QCOMPARE(t.amount.toDouble(), 1235.13);

    // 10.10 - 2.5 leaves a commission of 7.60.
    adj.add(Adjustment::Commission, 10.10);
    adj.add(Adjustment::Commission, -2.5); // a negative entry lowers it
    QCOMPARE(adj.commission.toDouble(), 7.6);

    // Removing one kind of adjustment clears it alone; the commission keeps its 7.60.
    adj.remove(Adjustment::Discount);
    QCOMPARE(adj.discount, Cents());
    QCOMPARE(adj.value(Adjustment::Commission), money(7.6));

    // The adjustment kind texts map to the header columns: remise to discount, commission to
    // commission, taxes to taxes_G.
    QCOMPARE(rules::adjustmentColumn(*rules::adjustmentFromKind("remise")), QStringLiteral("discount"));
    QCOMPARE(rules::adjustmentColumn(*rules::adjustmentFromKind("commission")), QStringLiteral("commission"));
    QCOMPARE(rules::adjustmentColumn(*rules::adjustmentFromKind("taxes")), QStringLiteral("taxes_G"));
    // A text that names no adjustment gives an empty optional.
    QVERIFY(!rules::adjustmentFromKind("facture"));
}

void TestTotals::adjustmentRefusal_data()
{
    QTest::addColumn<LineSums>("lines");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("commission");

    // These are the texts shown when a discount or commission is refused because the lines do not
    // share one VAT rate.
    const QString noDiscount = "Vous devez choisir une seule valeur de TVA pour utiliser la remise générale";
    const QString noCommission = "Vous devez choisir une seule valeur de TVA pour utiliser la commission";
    // The sums helper leaves singleVatRate unset, so the mixed-rate case sets it to false here.
    LineSums mixed = sums(1000, 150, 0);
    mixed.singleVatRate = false;

    // An empty text means the adjustment is allowed.
    QTest::newRow("one rate") << sums(1000, 190, 0) << QString() << QString();
    QTest::newRow("19 and 9") << mixed << noDiscount << noCommission;
    // A document without lines has no rate either, so both adjustments are refused.
    QTest::newRow("no lines") << LineSums() << noDiscount << noCommission;
}

void TestTotals::adjustmentRefusal()
{
    QFETCH(LineSums, lines);
    QFETCH(QString, discount);
    QFETCH(QString, commission);

    QCOMPARE(rules::adjustmentRefusal(Adjustment::Discount, lines), discount);
    QCOMPARE(rules::adjustmentRefusal(Adjustment::Commission, lines), commission);
    // The global tax is allowed in every row, whatever the lines' rates.
    QCOMPARE(rules::adjustmentRefusal(Adjustment::GlobalTax, lines), QString());
}

void TestTotals::paymentModeChange_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("stamp");
    QTest::addColumn<double>("total_p");

    // Moving to cash on 1210 adds the 12 stamp; moving back removes it.
    QTest::newRow("to cash") << DocumentKind::Invoice << kTerm << kCash << 1210.0 << true << 12.0 << 1222.0;
    QTest::newRow("back from cash") << DocumentKind::Invoice << kCash << kTerm << 1210.0 << true << 0.0 << 1210.0;
    // An amount of 0 moved to cash still pays the flat 5.
    QTest::newRow("cash of 0") << DocumentKind::Invoice << kTerm << kCash << 0.0 << true << 5.0 << 5.0;
    // 1 % of 1071 is 10.71, giving 11 and 1082 to pay.
    QTest::newRow("estimate to cash") << DocumentKind::Estimate << QStringLiteral("Virement") << kCash
                                      << 1071.0 << true << 11.0 << 1082.0;
    // No change is returned when the stamp cannot change: term to cheque, cash to cash, or a kind
    // with no payment mode.
    QTest::newRow("term to cheque") << DocumentKind::Invoice << kTerm << QStringLiteral("Chèque") << 1210.0 << false << 0.0 << 0.0;
    QTest::newRow("cash to cash") << DocumentKind::Invoice << kCash << kCash << 1210.0 << false << 0.0 << 0.0;
    QTest::newRow("delivery note has no mode") << DocumentKind::DeliveryNote << kTerm << kCash << 1210.0 << false << 0.0 << 0.0;
}

void TestTotals::paymentModeChange()
{
    QFETCH(DocumentKind, kind);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, amount);
    QFETCH(bool, changes);
    QFETCH(double, stamp);
    QFETCH(double, total_p);

    // A returned change carries the new stamp, the new total to pay and the header columns to
    // write.
    const std::optional<rules::PaymentModeChange> change =
        rules::paymentModeChange(kind, from, to, money(amount));
    QCOMPARE(change.has_value(), changes);
    if (!change)
        return;
    QCOMPARE(change->stamp.toDouble(), stamp);
    QCOMPARE(change->total_p.toDouble(), total_p);
    // The stamp's summary rows are shown only when the new mode is cash.
    QCOMPARE(change->stampRowsShown, to == kCash);
    QCOMPARE(valueOf(change->headerValues, "paymentMode"), QVariant(to));
    QCOMPARE(valueOf(change->headerValues, "stamp"), QVariant(stamp));
    QCOMPARE(valueOf(change->headerValues, "total_p"), QVariant(total_p));
    // The words always follow the total to pay.
    QCOMPARE(valueOf(change->headerValues, "footerText"), QVariant(rules::footerTextFor(total_p)));
    // What remains is not the totals' to say: it follows from the payments stored.
    QCOMPARE(valueOf(change->headerValues, "m_reste"), QVariant("<not written>"));
}

void TestTotals::summaryRows_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("shown");

    // Only a value that reads as zero hides its row; null and empty text stay shown.
    QTest::newRow("null counts as not 0") << QVariant() << true;
    QTest::newRow("empty text counts as not 0") << QVariant(QString()) << true;
    QTest::newRow("0") << QVariant(0.0) << false;
    QTest::newRow("integer 0") << QVariant(qlonglong(0)) << false;
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("12") << QVariant(12.0) << true;
    QTest::newRow("negative") << QVariant(-3.5) << true;
}

void TestTotals::summaryRows()
{
    QFETCH(QVariant, value);
    QFETCH(bool, shown);

    QCOMPARE(rules::summaryRowShown(value), shown);
    // Each row reads its own value; the total to pay follows the stamp.
    const QVariant zero(0.0);
    // The stamp's value drives both the stamp row and the total-to-pay row; the other rows each
    // read their own value.
    const rules::SummaryRows stamp = rules::summaryRows(value, zero, zero, zero, zero);
    QCOMPARE((QList<bool>{stamp.stamp, stamp.totalToPay, stamp.globalTax, stamp.commission,
                          stamp.discount, stamp.productTaxes}),
             (QList<bool>{shown, shown, false, false, false, false}));
    const rules::SummaryRows others = rules::summaryRows(zero, value, value, value, value);
    QCOMPARE((QList<bool>{others.stamp, others.totalToPay, others.globalTax, others.commission,
                          others.discount, others.productTaxes}),
             (QList<bool>{false, false, shown, shown, shown, shown}));
}

void TestTotals::footerText_data()
{
    QTest::addColumn<QVariant>("total_p");
    QTest::addColumn<QString>("words");

    // A total to pay that was never computed is spelled as zero.
    QTest::newRow("not computed reads as 0") << QVariant() << "Zéro ";
    QTest::newRow("1222") << QVariant(1222.0) << "Mille deux cent vingt-deux";
    QTest::newRow("1011.5") << QVariant(1011.5) << "Mille onze virgule cinquante";
}

void TestTotals::footerText()
{
    QFETCH(QVariant, total_p);
    QFETCH(QString, words);
    QCOMPARE(rules::footerTextFor(total_p), words);
}

void TestTotals::newDocumentStartsAtZero()
{
    // A new invoice starts every adjustment and total at 0.
    const rules::ColumnValues invoice = rules::newDocumentValues(DocumentKind::Invoice);
    for (const char *column : {"discount", "commission", "taxes_G", "stamp", "amountHT", "amount", "total_p"})
        QCOMPARE(valueOf(invoice, column), QVariant(0.0));
    // What is paid and what remains follow once it is stored, from its payments.
    for (const char *column : {"m_reste", "m_verse"})
        QCOMPARE(valueOf(invoice, column), QVariant("<not written>"));
    // Its words are those for zero, trailing space included.
    QCOMPARE(valueOf(invoice, "footerText"), QVariant("Zéro "));
    // A delivery note writes a stamp but no discount, since it takes no adjustments.
    const rules::ColumnValues delivery = rules::newDocumentValues(DocumentKind::DeliveryNote);
    QCOMPARE(valueOf(delivery, "stamp"), QVariant(0.0));
    QCOMPARE(valueOf(delivery, "discount"), QVariant("<not written>"));
}

// --- Stored documents -----------------------------------------------------------------------

void TestTotals::sumsReachOnlyTheDocumentsLines_data()
{
    QTest::addColumn<DocumentKind>("kind");
    QTest::newRow("invoice") << DocumentKind::Invoice;
    QTest::newRow("estimate") << DocumentKind::Estimate;
    QTest::newRow("delivery note") << DocumentKind::DeliveryNote;
    QTest::newRow("purchase order") << DocumentKind::PurchaseOrder;
}

void TestTotals::sumsReachOnlyTheDocumentsLines()
{
    QFETCH(DocumentKind, kind);

    // Document 1 beside 10 and 11, whose ids a text match on "1" would also find.
    addLine(kind, 10, 7, 1000, 9);
    // Document 1's lines: 3 x 100 at 19 % with 10 % taxes gives 300, 57, 30, 387; 2 x 0.1 at 19 %
    // gives 0.2, 0.04 (from 0.038), 0, 0.24.
    addLine(kind, 1, 3, 100, 19, 10);
    addLine(kind, 11, 1, 555.55, 0);
    addLine(kind, 1, 2, 0.1, 19, 0);
    // Default VAT 19 beside the other line's 9 gives document 10 two rates, so its singleVatRate
    // is false.
    addLine(kind, 10, 1, 1);

    // Sums: 300 + 0.2 = 300.2 before VAT, 57 + 0.04 = 57.04 VAT, 387.24 in all, over the 2 lines.
    const LineSums s = rules::readLineSums(db(), kind, 1);
    QCOMPARE(s.lineCount, 2);
    QCOMPARE(s.total_HT.toDouble(), 300.2);
    // Purchase order lines carry no VAT, so only the total before VAT is summed and no rate is
    // found.
    if (kind == DocumentKind::PurchaseOrder) {
        QCOMPARE(s.total_TTC, Cents());
        QVERIFY(!s.vatRate);
        return;
    }
    QCOMPARE(s.total_tva.toDouble(), 57.04);
    QCOMPARE(s.taxes.toDouble(), 30.0);
    QCOMPARE(s.total_TTC.toDouble(), 387.24);
    QCOMPARE(s.vatRate, std::optional<double>(19));
    QVERIFY(s.singleVatRate);
    QCOMPARE(rules::readLineSums(db(), kind, 10).singleVatRate, false);
    // A document with no lines gives a count of 0.
    QCOMPARE(rules::readLineSums(db(), kind, 2).lineCount, 0);
}

void TestTotals::storedInvoiceWithAdjustments()
{
    const auto I = DocumentKind::Invoice;
    addHeader(I, 1, kCash);
    // One line of 1000 at 19 % with 2 % taxes, 1210; the line on document 2 has no header of its
    // own and must not be counted.
    addLine(I, 1, 1, 1000, 19, 2);
    addLine(I, 2, 5, 10, 19);

    // Recalculation reads the header and the lines; storing writes the totals back, and with no
    // payments m_reste equals the total to pay.
    rules::storeDocumentTotals(db(), 1, rules::recalcStoredDocument(db(), I, 1));
    QCOMPARE(stored(I, 1, "amount").toDouble(), 1210.0);
    QCOMPARE(stored(I, 1, "stamp").toDouble(), 12.0);
    QCOMPARE(stored(I, 1, "total_p").toDouble(), 1222.0);
    QCOMPARE(stored(I, 1, "m_reste").toDouble(), 1222.0);
    QCOMPARE(stored(I, 1, "footerText").toString(), QStringLiteral("Mille deux cent vingt-deux"));

    // Discount of 100, then 50: each entry rebuilds from the stored lines.
    for (double entry : {100.0, 50.0}) {
        // Each pass reads the adjustments as stored, adds the entry and recomputes from the line
        // sums, so 100 then 50 leave 150 rather than applying a discount twice.
        Adjustments adj = Adjustments::fromStored(stored(I, 1, "discount"), stored(I, 1, "commission"),
                                                  stored(I, 1, "taxes_G"));
        adj.add(Adjustment::Discount, entry);
        rules::storeDocumentTotals(db(), 1, rules::RecalcDocumentTotals(I, rules::readLineSums(db(), I, 1), adj, kCash));
    }
    const QStringList columns{"discount", "amountHT", "totalTVA", "amount", "stamp", "total_p", "m_reste"};
    auto row = [&] {
        QList<double> values;
        for (const QString &column : columns)
            values << stored(I, 1, column).toDouble();
        return values;
    };
    // 850 + 161.5 + the product taxes 20; the stamp 10.315 rounds to 10.
    const QList<double> afterDiscounts{150, 850, 161.5, 1031.5, 10, 1041.5, 1041.5};
    QCOMPARE(row(), afterDiscounts);
    // A following recalculation leaves them as they are.
    rules::storeDocumentTotals(db(), 1, rules::recalcStoredDocument(db(), I, 1));
    QCOMPARE(row(), afterDiscounts);
    QCOMPARE(stored(I, 1, "footerText").toString(), QStringLiteral("Mille quarante et un virgule cinquante"));

    // Removing it rebuilds everything from the lines.
    db().execute("UPDATE Invoices SET discount = 0 WHERE id = 1");
    rules::storeDocumentTotals(db(), 1, rules::recalcStoredDocument(db(), I, 1));
    // With no discount the totals return to 1210, a stamp of 12 and 1222.
    QCOMPARE(row(), (QList<double>{0, 1000, 190, 1210, 12, 1222, 1222}));
}

void TestTotals::rewriteKeepsWhatIsPaid_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<Adjustments>("adj");
    QTest::addColumn<QList<double>>("payments");  // stored on invoice 1
    QTest::addColumn<QList<double>>("storedBefore"); // m_verse, m_reste held before the rewrite
    QTest::addColumn<QList<double>>("expected");  // total_p, m_verse, m_reste

    // The invoice: one line of 1000 at 19 % with 2 % of product taxes, 1210 (1222 in cash).
    QTest::newRow("nothing paid: owes its total") << kTerm << Adjustments() << QList<double>{}
        << QList<double>{0, 0} << QList<double>{1210, 0, 1210};
    QTest::newRow("nothing paid, cash") << kCash << Adjustments() << QList<double>{}
        << QList<double>{0, 0} << QList<double>{1222, 0, 1222};
    // What is paid is the sum of the invoice's payments, and what remains is the total less that:
    // 1210 - 500 = 710.
    QTest::newRow("paid 500") << kTerm << Adjustments() << QList<double>{500}
        << QList<double>{500, 710} << QList<double>{1210, 500, 710};
    // 500 + 210.55 = 710.55, leaving 499.45 to the cent.
    QTest::newRow("paid in two, to the cent") << kTerm << Adjustments() << QList<double>{500, 210.55}
        << QList<double>{710.55, 499.45} << QList<double>{1210, 710.55, 499.45};
    QTest::newRow("paid in full") << kTerm << Adjustments() << QList<double>{1210}
        << QList<double>{1210, 0} << QList<double>{1210, 1210, 0};
    // The two payments sum to 1000.15 in cents, leaving 1222 - 1000.15 = 221.85.
    QTest::newRow("cents that add up: 1000.05 + 0.10 in cash") << kCash << Adjustments() << QList<double>{1000.05, 0.1}
        << QList<double>{1000.15, 221.85} << QList<double>{1222, 1000.15, 221.85};
    // The totals move after the payment: what remains follows the new total.
    QTest::newRow("cash chosen after 500 paid") << kCash << Adjustments() << QList<double>{500}
        << QList<double>{500, 710} << QList<double>{1222, 500, 722};
    // A discount of 100 brings the total to 1091, so 1091 - 300 = 791 remains, not the 910 stored
    // before.
    QTest::newRow("discount 100 after 300 paid") << kTerm << adjustments(100) << QList<double>{300}
        << QList<double>{300, 910} << QList<double>{1091, 300, 791};
    // What a fault left behind is mended from the payments themselves.
    QTest::newRow("stored amounts stale: a payment they miss") << kTerm << Adjustments() << QList<double>{400}
        << QList<double>{0, 1210} << QList<double>{1210, 400, 810};
    // The stored 400 paid has no payment behind it, so the rewrite goes back to 0 paid and 1210
    // remaining.
    QTest::newRow("stored amounts stale: a payment deleted") << kTerm << Adjustments() << QList<double>{}
        << QList<double>{400, 810} << QList<double>{1210, 0, 1210};
}

void TestTotals::rewriteKeepsWhatIsPaid()
{
    QFETCH(QString, mode);
    QFETCH(Adjustments, adj);
    QFETCH(QList<double>, payments);
    QFETCH(QList<double>, storedBefore);
    QFETCH(QList<double>, expected);

    const auto I = DocumentKind::Invoice;
    // Invoice 1 gets the row's mode and adjustments and one line of 1000 at 19 % with 2 % taxes.
    addHeader(I, 1, mode, adj);
    addLine(I, 1, 1, 1000, 19, 2);
    // Invoices 10 and 11 have payments of their own, which invoice 1 never counts.
    addHeader(I, 10);
    addHeader(I, 11);
    // Invoices 10 and 11 hold totals that agree with their own payment of 60 (100 = 60 + 40), so
    // the invariant check at the end holds for them too.
    db().execute("UPDATE Invoices SET total_p = 100, m_verse = 60, m_reste = 40 WHERE id IN (10, 11)");
    qint64 paymentId = 1;
    // paymentId keeps counting across both loops, so every payment id is distinct.
    for (qint64 other : {10, 11})
        db().execute("INSERT INTO paiment_fact (id, label, montant, id_fact) VALUES (:id, 'Tranche 1', 60, :doc)",
                     {{"id", paymentId++}, {"doc", other}});
    for (int i = 0; i < payments.size(); ++i)
        db().execute("INSERT INTO paiment_fact (id, label, montant, id_fact) VALUES (:id, :label, :m, 1)",
                     {{"id", paymentId++}, {"label", QStringLiteral("Tranche %1").arg(i + 1)}, {"m", payments[i]}});
    // The planted values, possibly stale, show that the rewrite recomputes what is paid from the
    // payments rather than keeping what is stored.
    db().execute("UPDATE Invoices SET m_verse = :paid, m_reste = :left WHERE id = 1",
                 {{"paid", storedBefore[0]}, {"left", storedBefore[1]}});

    // The totals rewritten from the stored lines, twice: the second finds nothing to change.
    for (int pass = 0; pass < 2; ++pass) {
        rules::storeDocumentTotals(db(), 1, rules::recalcStoredDocument(db(), I, 1));
        QCOMPARE((QList<double>{stored(I, 1, "total_p").toDouble(), stored(I, 1, "m_verse").toDouble(),
                                stored(I, 1, "m_reste").toDouble()}),
                 expected);
    }
    // Checks the paid invariant over the whole database, as PaidInvariant.h defines it.
    QVERIFY_PAID_INVARIANT(db());
}

void TestTotals::vatRateComesFromTheStoredLines()
{
    // The discount's VAT is at the lines' rate, whatever line an editor has pending.
    const auto E = DocumentKind::Estimate;
    // Lines of 600 and 2 x 200, both at 9 %: 1000, less a discount of 100, leaves 900; 9 % of that
    // is 81, giving 981.
    addHeader(E, 4, kTerm, adjustments(100));
    addLine(E, 4, 1, 600, 9);
    addLine(E, 4, 2, 200, 9);
    const rules::DocumentTotals t = rules::recalcStoredDocument(db(), E, 4);
    QCOMPARE(t.amountHT.toDouble(), 900.0);
    QCOMPARE(t.totalTVA.toDouble(), 81.0);
    QCOMPARE(t.amount.toDouble(), 981.0);
}

void TestTotals::lastLineDeleted()
{
    const auto I = DocumentKind::Invoice;
    // 2 x 500 at the default 19 % is 1190; in cash 1 % is 11.9, rounded to 12.
    addHeader(I, 3, kCash);
    addLine(I, 3, 2, 500);
    rules::storeDocumentTotals(db(), 3, rules::recalcStoredDocument(db(), I, 3));
    QCOMPARE(stored(I, 3, "total_p").toDouble(), 1190.0 + 12);

    // Deleting every line leaves amount 0, but cash still pays the flat 5, spelled "Cinq".
    db().execute("DELETE FROM InvoiceProducts WHERE invoice_id = 3");
    rules::storeDocumentTotals(db(), 3, rules::recalcStoredDocument(db(), I, 3));
    QCOMPARE(stored(I, 3, "amount").toDouble(), 0.0);
    QCOMPARE(stored(I, 3, "stamp").toDouble(), 5.0);
    QCOMPARE(stored(I, 3, "total_p").toDouble(), 5.0);
    QCOMPARE(stored(I, 3, "footerText").toString(), QStringLiteral("Cinq"));
}

void TestTotals::estimateAndDeliveryNoteOfOneLine()
{
    // Both kinds use id 7 in their own tables; the line ids keep counting, so the second kind's
    // line gets a new id.
    for (DocumentKind kind : {DocumentKind::Estimate, DocumentKind::DeliveryNote}) {
        addHeader(kind, 7, kCash);
        addLine(kind, 7, 3, 100, 19, 10);
        rules::storeDocumentTotals(db(), 7, rules::recalcStoredDocument(db(), kind, 7));
        QCOMPARE(stored(kind, 7, "amountHT").toDouble(), 300.0);
        QCOMPARE(stored(kind, 7, "totalTVA").toDouble(), 57.0);
        QCOMPARE(stored(kind, 7, "taxes").toDouble(), 30.0);
        QCOMPARE(stored(kind, 7, "amount").toDouble(), 387.0);
    }
    // 1 % of 387 is 3.87, rounded to 4, giving 391 for the estimate.
    QCOMPARE(stored(DocumentKind::Estimate, 7, "stamp").toDouble(), 4.0); // 3.87
    QCOMPARE(stored(DocumentKind::Estimate, 7, "total_p").toDouble(), 391.0);
    QCOMPARE(stored(DocumentKind::DeliveryNote, 7, "stamp").toDouble(), 0.0);
    QCOMPARE(stored(DocumentKind::DeliveryNote, 7, "total_p").toDouble(), 387.0);
    // A delivery note gets no words at all, so the column stays null.
    QVERIFY(stored(DocumentKind::DeliveryNote, 7, "footerText").isNull());
}

void TestTotals::purchaseOrderLines_data()
{
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<double>("amountHT");

    // 3 x 33.333 is 99.999, stored as 100.
    QTest::newRow("3 x 33.333") << QList<double>{3} << QList<double>{33.333} << 100.0;
    QTest::newRow("100 + 200 + 300") << QList<double>{1, 2, 3} << QList<double>{100, 100, 100} << 600.0;
    QTest::newRow("no line") << QList<double>{} << QList<double>{} << 0.0;
}

void TestTotals::purchaseOrderLines()
{
    QFETCH(QList<double>, quantities);
    QFETCH(QList<double>, prices);
    QFETCH(double, amountHT);

    const auto O = DocumentKind::PurchaseOrder;
    addHeader(O, 2);
    for (int i = 0; i < quantities.size(); ++i)
        addLine(O, 2, quantities[i], prices[i]);
    // Another order's line of 999 must not reach order 2's sum.
    addLine(O, 3, 1, 999); // another order's line
    rules::storeDocumentTotals(db(), 2, rules::recalcStoredDocument(db(), O, 2));
    QCOMPARE(stored(O, 2, "amountHT").toDouble(), amountHT);
    // The sum is stored as a REAL even when it is whole, 600 rather than an integer.
    QCOMPARE(db().scalar("SELECT typeof(amountHT) FROM orders WHERE id = 2").toString(), QStringLiteral("real"));
}

void TestTotals::missingHeaderIsAnError()
{
    // An expense has no document totals, so asking for them is refused.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             rules::RecalcDocumentTotals(DocumentKind::Expense, {}));
    // Invoice 42 has no header row, so the stored recalculation fails with a database error.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::recalcStoredDocument(db(), DocumentKind::Invoice, 42));
}

void TestTotals::amountsPastTheLimitAreRefused()
{
    // One line of 1 x 90 000 000 000 000 000 at 19 %: its total with VAT does not fit in the
    // cents (it wrapped round to -77 367 440 737 095 488).
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::lineAmounts(1, 9e16, 19, 0));
    // 9e16 is 9e18 cents, still inside the qint64 range of about 9.22e18; with 19 % VAT, 1.071e17
    // would be 1.071e19 cents.
    QCOMPARE(rules::lineAmounts(1, 9e16, 0, 0).total_TTC.toDouble(), 9e16); // the largest amounts still fit

    // Two lines of 5e16 each fit, their sum does not: the sums, the recalculation and the check
    // made before a line is stored all refuse it.
    const auto I = DocumentKind::Invoice;
    addHeader(I, 1);
    addLine(I, 1, 1, 5e16);
    const rules::LineAmounts second = rules::lineAmounts(1, 5e16, 19, 0);
    // Checked as a second line (id 2) beside the stored one, the sum passes the limit; taking the
    // stored line's id 1, it replaces it and fits.
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::checkPendingLine(db(), I, 1, {2, second, 19.0}));
    rules::checkPendingLine(db(), I, 1, {1, second, 19.0}); // in place of the stored line: fits
    // With two stored lines of 5e16 at 19 %, the sum with VAT is 1.19e17, which neither the sums
    // nor the recalculation accept.
    addLine(I, 1, 1, 5e16);
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::readLineSums(db(), I, 1));
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::recalcStoredDocument(db(), I, 1));

    // Lines that fit, a commission that takes the total past the limit.
    LineSums lines = sums(5e16, 0, 0, 0);
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange,
                             rules::RecalcDocumentTotals(I, lines, adjustments(0, 5e16), kTerm));
    QVERIFY_THROWS_EXCEPTION(rules::AmountOutOfRange, rules::documentAmounts(I, lines, adjustments(0, 0, 5e16), kTerm));
}

void TestTotals::linkIndexes()
{
    const QString schema = TempDatabase::schemaScript();
    const QStringList links = rules::linkIndexStatements();
    const QStringList keys = rules::keyIndexStatements();
    // The link indexes on the line tables number 6, the unique keys 18.
    QCOMPARE(links.size(), 6);
    QCOMPARE(keys.size(), 18);
    // LIKE matches the prefix as a substring of the index's SQL, so "CREATE INDEX" does not count
    // the unique ones, whose text reads "CREATE UNIQUE INDEX".
    auto indexCount = [this](const char *kind) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql LIKE '%1%'")
                               .arg(QLatin1String(kind))).toInt();
    };
    // A fresh database has them from the schema; one made before them gets them.
    for (const QString &statement : links + keys)
        QVERIFY2(schema.contains(statement), qPrintable(statement));
    // With the home page's own (HomeFigures.h).
    const int others = int(rules::homeIndexStatements().size());
    QCOMPARE(indexCount("CREATE INDEX"), 6 + others);
    QCOMPARE(indexCount("CREATE UNIQUE INDEX"), 18);
    // Drops two link indexes and two unique keys, then recreates Estimates_id as a plain index
    // under the unique key's name.
    db().execute("DROP INDEX InvoiceProducts_invoice_id");
    db().execute("DROP INDEX Paiment_id_dep");
    db().execute("DROP INDEX Invoices_id");
    db().execute("DROP INDEX Estimates_id"); // plain, as files made before the unique keys have it
    db().execute("CREATE INDEX Estimates_id ON Estimates (id)");
    // Four link indexes remain plus the plain Estimates_id; 16 unique keys remain.
    QCOMPARE(indexCount("CREATE INDEX"), 4 + 1 + others);
    QCOMPARE(indexCount("CREATE UNIQUE INDEX"), 16);
    // Called twice: the second call must create nothing new.
    rules::ensureLinkIndexes(db());
    rules::ensureLinkIndexes(db());
    // ensureKeyIndexes returns an empty list on both calls here, and the counts show both unique
    // keys back and the plain Estimates_id gone.
    QCOMPARE(rules::ensureKeyIndexes(db()), QStringList());
    QCOMPARE(rules::ensureKeyIndexes(db()), QStringList());
    QCOMPARE(indexCount("CREATE INDEX"), 6 + others);
    QCOMPARE(indexCount("CREATE UNIQUE INDEX"), 18);
}

// Every statement the sums run searches the line table by its link index, never scans it.
void TestTotals::linesAreReadThroughTheIndex()
{
    // Records the text of every statement prepared while the sums run, with its placeholders,
    // through SQLite's statement trace.
    QStringList ran;
    sqlite3_trace_v2(
        db().handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *context, void *statement, void *) {
            static_cast<QStringList *>(context)->append(
                QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
            return 0;
        },
        &ran);
    for (DocumentKind kind : {DocumentKind::Invoice, DocumentKind::Estimate,
                              DocumentKind::DeliveryNote, DocumentKind::PurchaseOrder})
        rules::readLineSums(db(), kind, 1);
    // The trace is switched off before the plans run, so the EXPLAIN statements are not recorded.
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);

    // One statement per kind; document 1 need not exist, since only the plans are checked.
    QCOMPARE(ran.size(), 4);
    for (const QString &sql : ran) {
        // Each recorded statement has one parameter, the document id, bound to 1; the fourth
        // column of each plan row is its detail text.
        db::Statement plan(db(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        plan.bindTyped({1});
        QStringList details;
        while (plan.step())
            details << plan.column(3).toString();
        // The plan must contain a SEARCH through an index; a full scan of the table would show
        // SCAN instead.
        QVERIFY2(details.join(' ').contains(QRegularExpression("SEARCH \\w+ USING INDEX \\w+")),
                 qPrintable(sql + " -> " + details.join(" | ")));
    }
}

void TestTotals::expenseAmounts_data()
{
    QTest::addColumn<double>("amountHT");
    QTest::addColumn<double>("tva");
    QTest::addColumn<double>("total_tva");
    QTest::addColumn<double>("amount");
    // The rows give the amount before VAT and the rate, with the expected VAT and total.
    QTest::newRow("1000 at 19") << 1000.0 << 19.0 << 190.0 << 1190.0;
    QTest::newRow("500 at 0") << 500.0 << 0.0 << 0.0 << 500.0;
    // 9 % of 333.33 is 29.9997, rounded to 30.00, giving 363.33.
    QTest::newRow("333.33 at 9") << 333.33 << 9.0 << 30.0 << 363.33;
    // 50 % of 1.05 is 0.525, rounded away from zero to 0.53, giving 1.58.
    QTest::newRow("half a cent away from zero") << 1.05 << 50.0 << 0.53 << 1.58;
    // An amount typed with three decimals is used as typed and only the total rounded.
    QTest::newRow("100.005 at 0") << 100.005 << 0.0 << 0.0 << 100.01;
}

void TestTotals::expenseAmounts()
{
    QFETCH(double, amountHT);
    QFETCH(double, tva);
    QFETCH(double, total_tva);
    QFETCH(double, amount);
    // The expected values go through Cents::fromAmount, so the rule's result is compared in cents.
    const rules::ExpenseAmounts a = rules::expenseAmounts(amountHT, tva);
    QCOMPARE(a.total_tva, Cents::fromAmount(total_tva));
    QCOMPARE(a.amount, Cents::fromAmount(amount));
}

// Runs without an application object; the tests need only the database and the rules.
QTEST_APPLESS_MAIN(TestTotals)
#include "tst_totals.moc"
