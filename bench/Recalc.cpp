// recalc: the recalculation of a 20-line invoice as the invoice editor runs it when the user
// validates a line (the line's amounts, the invoice's sums from its lines, the stamp, the total
// to pay and its words, all stored), on a database of any size; with sqlite3's time for the
// same sums, by the invoice's index and over the whole line table, as baselines.

#include "Bench.h"

#include <AllWindows.h>
#include <dmU.h>

#include <base/Error.h>
#include <db/Connection.h>
#include <rules/Numbering.h>
#include <rules/StoredTotals.h>
#include <rules/Totals.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>

namespace bench {

namespace {

constexpr int kLines = 20;
constexpr int kRuns = 60;

// A new invoice of the active profile, paid cash, with kLines lines of their own amounts, written
// into the file before the program opens it. Returns its id.
qint64 writeInvoice(const QString &database)
{
    db::Connection c;
    c.setDatabaseName(database);
    c.open();
    db::Transaction transaction(c);
    const qint64 id = rules::nextId(c, QStringLiteral("Invoices"));
    const QString profile = c.scalar(QStringLiteral("select id from profiles where selected = 'Oui' limit 1")).toString();
    const QString now = QDateTime::currentDateTime().toString(QString::fromLatin1(db::kDateTimeFormat));
    c.execute(QStringLiteral("insert into Invoices (id, No, profileId, reference, clientId, client, createDate, createdAt,"
                             " updatedAt, etat, paymentMode, discount, commission, taxes_G, stamp, m_verse)"
                             " values (:id, :id, :p, 'BENCH/00', (select min(id) from clients), 'Bench', :now, :now,"
                             " :now, 'Non payé', :cash, 0, 0, 0, 0, 0)"),
              {{QStringLiteral("id"), id}, {QStringLiteral("p"), profile}, {QStringLiteral("now"), now},
               {QStringLiteral("cash"), rules::cashPaymentMode()}});
    qint64 line = rules::nextId(c, QStringLiteral("InvoiceProducts"));
    for (int i = 0; i < kLines; ++i, ++line) {
        const double quantity = 1 + i % 5;
        const double price = 125.5 + 10 * i;
        const rules::LineAmounts a = rules::lineAmounts(quantity, price, 19, 2);
        c.execute(QStringLiteral("insert into InvoiceProducts (id, label, quantity, prix, tva, valeur, total_HT, total_tva,"
                                 " taxes, total_TTC, invoice_id, date_facture) values (:l, :label, :q, :prix, 19, 2,"
                                 " :ht, :tva, :taxes, :ttc, :id, :now)"),
                  {{QStringLiteral("l"), line}, {QStringLiteral("label"), QStringLiteral("Article %1").arg(i + 1)},
                   {QStringLiteral("q"), quantity}, {QStringLiteral("prix"), price},
                   {QStringLiteral("ht"), a.total_HT.toDouble()}, {QStringLiteral("tva"), a.total_tva.toDouble()},
                   {QStringLiteral("taxes"), a.taxes.toDouble()}, {QStringLiteral("ttc"), a.total_TTC.toDouble()},
                   {QStringLiteral("id"), id}, {QStringLiteral("now"), now}});
    }
    transaction.commit();
    return id;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QString ms(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

int recalc(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        report(QStringLiteral("usage: tarvento-bench recalc DB"));
        return 2;
    }
    QTemporaryDir work;
    const QString database = copyOfDatabase(arguments.first(), work.path());
    const qint64 id = writeInvoice(database);

    const auto app = makeApplication();
    startProgram(database);
    const qint64 lineCount = DM->FDConnection1.scalar(QStringLiteral("select count(*) from InvoiceProducts")).toLongLong();
    c_factF->openExisting(id);
    settle();
    db::Query *lines = DM->InvoiceProducts;
    if (lines->recordCount() != kLines)
        throw platform::Error(QStringLiteral("the editor shows %1 lines, not %2").arg(lines->recordCount()).arg(kLines));

    // The user changes a line's quantity, then validates it: the timed part is the validation.
    QList<double> editor;
    for (int run = 0; run < kRuns + 3; ++run) {
        lines->moveTo(run % kLines);
        lines->edit();
        lines->setValue(QStringLiteral("quantity"), 1 + (run * 7) % 9);
        QElapsedTimer timer;
        timer.start();
        c_factF->AdvSmoothButton5->click();
        const qint64 elapsed = timer.nsecsElapsed();
        if (run >= 3) // the first runs warm the caches up
            editor << milliseconds(elapsed);
    }
    // What the editor stored is what the rules give for the stored lines.
    const rules::DocumentTotals expected = rules::recalcStoredDocument(DM->FDConnection1, rules::DocumentKind::Invoice, id);
    const QVariant stored = DM->FDConnection1.scalar(QStringLiteral("select total_p from Invoices where id = %1").arg(id));
    if (rules::Cents::fromStored(stored) != expected.total_p)
        throw platform::Error(QStringLiteral("the invoice's total_p %1 is not %2").arg(stored.toString()).arg(expected.total_p.toDouble()));

    // The rules alone: sums by the invoice's index, totals, one UPDATE.
    QList<double> rulesOnly;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        rules::storeDocumentTotals(DM->FDConnection1, id,
                                   rules::recalcStoredDocument(DM->FDConnection1, rules::DocumentKind::Invoice, id));
        rulesOnly << milliseconds(timer.nsecsElapsed());
    }
    stopProgram();

    const QString byIndex = QStringLiteral("select sum(taxes), sum(total_TTC), sum(total_HT), sum(total_tva) from InvoiceProducts"
                                           " where invoice_id = %1;").arg(id);
    QString grouped;
    for (const char *sum : {"sum(taxes) as HT", "sum(total_TTC) as ttc", "sum(total_HT) as HT", "sum(total_tva) as tva"})
        grouped += QStringLiteral("select %1 ,Invoice_id from InvoiceProducts group by Invoice_id;").arg(QLatin1String(sum));
    const double indexSeconds = sqlite3Seconds(database, byIndex);
    const double groupedSeconds = sqlite3Seconds(database, grouped);
    const auto baseline = [](double s) { return s < 0 ? QStringLiteral("no sqlite3") : ms(s * 1000); };

    report(QStringLiteral("recalc of a %1-line invoice among %2 invoice lines").arg(kLines).arg(lineCount));
    report(QStringLiteral("recalc rules only: median %1, slowest %2 (%3 runs)")
               .arg(ms(median(rulesOnly)), ms(*std::max_element(rulesOnly.begin(), rulesOnly.end())))
               .arg(kRuns));
    report(QStringLiteral("sqlite3 sums by the invoice: %1; the four grouped sums over every line: %2")
               .arg(baseline(indexSeconds), baseline(groupedSeconds)));
    report(QStringLiteral("recalc %1 ms median, %2 ms slowest (%3 runs through the editor)")
               .arg(median(editor), 0, 'f', 2)
               .arg(*std::max_element(editor.begin(), editor.end()), 0, 'f', 2)
               .arg(kRuns));
    return 0;
}

const Subcommand command(
    "recalc", "DB",
    "validates a line of a 20-line invoice in the invoice editor, on a copy of DB; prints the median time",
    recalc);

} // namespace

} // namespace bench
