// pdf: an invoice written as PDF the way the invoice view writes it (its print template, the band
// rules, the report join restricted to the invoice), timed for the whole run and, with --repeat,
// per document in one process.

#include "Bench.h"

#include <DocumentPrintout.h>
#include <dmU.h>

#include <base/Error.h>
#include <db/Connection.h>
#include <report/Report.h>
#include <rules/LinkIndexes.h>
#include <shw_factU.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>

namespace bench {

namespace {

QString ms(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

int pdf(const QStringList &arguments)
{
    QElapsedTimer whole;
    whole.start();
    QStringList positional;
    int repeat = 0;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--repeat") && i + 1 < arguments.size())
            repeat = arguments.at(++i).toInt();
        else
            positional << arguments.at(i);
    }
    bool idOk = false;
    const qint64 id = positional.value(1).toLongLong(&idOk);
    if (positional.size() != 3 || !idOk || repeat < 0) {
        report(QStringLiteral("usage: tarvento-bench pdf DB ID OUT.pdf [--repeat N]"));
        return 2;
    }
    const QString database = positional.at(0);
    const QString out = positional.at(2);
    if (!QFileInfo::exists(database))
        throw platform::Error(QStringLiteral("no database %1").arg(database));

    const auto app = makeApplication();
    const double applicationMs = milliseconds(whole.nsecsElapsed());
    db::Connection connection;
    connection.setDatabaseName(database);
    connection.open();
    rules::ensureLinkIndexes(connection); // as the program does once connected
    // The data module only lends its report join's SQL; nothing of it opens.
    const TDM dataModule;
    DocumentPrintout printout(connection, invoicePrintSpec(dataModule));
    printout.setDocument(id);
    if (!printout.isComplete())
        throw platform::Error(QStringLiteral("invoice %1 has no line, or its client or profile is missing").arg(id));
    const int lines = printout.join().recordCount();
    const double openedMs = milliseconds(whole.nsecsElapsed());
    const report::PreparedReport first = printout.preparePrint();
    const double preparedMs = milliseconds(whole.nsecsElapsed());
    first.writePdf(out);
    const double wholeMs = milliseconds(whole.nsecsElapsed());
    report(QStringLiteral("pdf of invoice %1 (%2 lines, %3 page(s)) to %4")
               .arg(id).arg(lines).arg(first.pageCount()).arg(out));
    report(QStringLiteral("pdf whole run (application, database, prepare, write): %1").arg(ms(wholeMs)));
    report(QStringLiteral("pdf of which application %1, database and invoice read %2, template and layout %3, write %4")
               .arg(ms(applicationMs), ms(openedMs - applicationMs), ms(preparedMs - openedMs), ms(wholeMs - preparedMs)));
    if (repeat == 0)
        return 0;

    // The same document again and again, read afresh each time, as a view printing it does.
    QList<double> each;
    QElapsedTimer all;
    all.start();
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer timer;
        timer.start();
        printout.setDocument(id);
        printout.writePdf(out);
        each << milliseconds(timer.nsecsElapsed());
    }
    const double total = milliseconds(all.nsecsElapsed());
    std::sort(each.begin(), each.end());
    report(QStringLiteral("pdf per document: mean %1, median %2, slowest %3 (%4 runs)")
               .arg(ms(total / repeat), ms(each.at(each.size() / 2)), ms(each.last()))
               .arg(repeat));

    // Where the time goes: reading and laying out, then painting into the PDF file.
    QList<double> prepare, write;
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer timer;
        timer.start();
        printout.setDocument(id);
        const report::PreparedReport pages = printout.preparePrint();
        prepare << milliseconds(timer.nsecsElapsed());
        timer.restart();
        pages.writePdf(out);
        write << milliseconds(timer.nsecsElapsed());
    }
    std::sort(prepare.begin(), prepare.end());
    std::sort(write.begin(), write.end());
    report(QStringLiteral("pdf median read and lay out %1, median write %2")
               .arg(ms(prepare.at(prepare.size() / 2)), ms(write.at(write.size() / 2))));
    return 0;
}

const Subcommand command("pdf", "DB ID OUT.pdf [--repeat N]", "writes an invoice's PDF as the invoice view prints it", pdf);

} // namespace

} // namespace bench
