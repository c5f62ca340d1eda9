// startup: the program's own start-up on a database file, to the main window shown with its
// datasets open.

#include "Bench.h"

#include <AllWindows.h>
#include <dmU.h>
#include <menuU.h>

#include <QApplication>
#include <QElapsedTimer>

namespace bench {

namespace {

// Times the program's start-up from just before the application object is made until startProgram
// returns, then reports what that start-up left loaded. It returns 2 when the argument count is
// wrong and 0 otherwise.
int startup(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        report(QStringLiteral("usage: tarvento-bench startup DB"));
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const auto app = makeApplication();
    startProgram(arguments.first(), false);
    // The timer stops here, so the dataset counts and window state read below are not part of the
    // measured time.
    const qint64 elapsed = timer.nsecsElapsed();

    int open = 0;
    int rows = 0;
    // Counts the active datasets and sums the rows each holds in memory. With
    // TARVENTO_BENCH_DETAIL set in the environment, each dataset that holds rows is also listed by
    // name.
    for (const db::Query *dataset : DM->allDatasets()) {
        open += dataset->isActive() ? 1 : 0;
        rows += dataset->rowsInMemory();
        if (dataset->rowsInMemory() > 0 && qEnvironmentVariableIsSet("TARVENTO_BENCH_DETAIL"))
            report(QStringLiteral("  %1 holds %2 rows").arg(dataset->name()).arg(dataset->rowsInMemory()));
    }
    report(QStringLiteral("datasets open %1, rows held %2, active profile \"%3\", main window %4")
               .arg(open)
               .arg(rows)
               .arg(DM->activeProfileId(), MenuF->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden")));
    report(QStringLiteral("startup %1 s %2 MiB").arg(seconds(elapsed), 0, 'f', 2).arg(qRound(peakResidentMiB())));
    // Stopped only after the reports, because they read the data module and the main window.
    stopProgram();
    return 0;
}

const Subcommand command("startup", "DB", "start-up to the main window with its datasets open: seconds, peak MiB",
                         startup);

} // namespace

} // namespace bench
