/*
 * Provides the shared machinery behind every benchmark subcommand: a name-sorted table that static
 * Subcommand objects fill before main runs, an offscreen application object, start and stop of the
 * program's windows on a chosen database, and helpers that turn clocks, memory and external runs
 * into figures. startProgram pumps the event loop of the object makeApplication returns, so that
 * object must exist first. stopProgram removes only the windows, so the program can be started
 * again on the same application. The two process helpers time the sqlite3 shell or any command,
 * and report prints each figure line.
 */
#include "Bench.h"

#include <AllWindows.h>
#include <Tarvento.h>
#include <Windows.h>
#include <dmU.h>
#include <menuU.h>

#include <base/Error.h>
#include <ui/Application.h>
#include <ui/Dialogs.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

namespace bench {

namespace {

QList<const Subcommand *> &table()
{
    // A function-local static, so the list already exists when a static Subcommand in another file
    // registers itself, whatever order the files' static objects are built in.
    static QList<const Subcommand *> subcommands;
    return subcommands;
}

// Kept at namespace scope because the application object holds on to argc and argv for as long as
// it lives.
int g_argc = 1;
char g_name[] = "tarvento-bench";
char *g_argv[] = {g_name, nullptr};

std::unique_ptr<QDir> g_folder; // where the program's bddok.db lies

} // namespace

Subcommand::Subcommand(const char *name, const char *arguments, const char *what,
                       std::function<int(const QStringList &)> run)
    : name(name), arguments(arguments), what(what), run(std::move(run))
{
    // Inserting at the lower bound keeps the table sorted by name under qstrcmp. A second
    // subcommand with an equal name goes in front of the first.
    auto &subcommands = table();
    auto at = std::lower_bound(subcommands.begin(), subcommands.end(), this,
                               [](const Subcommand *a, const Subcommand *b) { return qstrcmp(a->name, b->name) < 0; });
    subcommands.insert(at, this);
}

const QList<const Subcommand *> &subcommands()
{
    return table();
}

std::unique_ptr<QApplication> makeApplication()
{
    // Set before the application object is built, because the platform plugin is chosen at that
    // point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the offscreen platform says of itself is no figure.
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message.contains(QLatin1String("propagateSizeHints")) || message.contains(QLatin1String("XDG_RUNTIME_DIR")))
                return;
            if (previous)
                previous(type, context, message);
            else
                std::fprintf(stderr, "%s\n", qPrintable(message));
        });
    auto app = std::make_unique<ui::Application>(g_argc, g_argv);
    LoadApplicationLook();
    return app;
}

QString copyOfDatabase(const QString &database, const QString &folder)
{
    // An earlier copy is removed first, because QFile::copy refuses to overwrite an existing file.
    // Owner read and write are then set so that a read-only source still yields a copy the program
    // can write.
    const QString copy = QDir(folder).filePath(QStringLiteral("bddok.db"));
    QFile::remove(copy);
    if (!QFile::copy(database, copy))
        throw platform::Error(QStringLiteral("cannot copy %1 to %2").arg(database, copy));
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

void startProgram(const QString &database, bool untilHome)
{
    const QFileInfo file(database);
    if (!file.exists())
        throw platform::Error(QStringLiteral("%1: no such file").arg(database));
    // The program opens bddok.db in its folder: another name is reached through a link.
    QString folder = file.absolutePath();
    // For any other name, a link named bddok.db is made in a folder tied to this process id, for
    // example tarvento-bench-1234 under the temp folder. A stale link is removed first, because
    // QFile::link fails when the name exists.
    if (file.fileName() != QLatin1String("bddok.db")) {
        folder = QDir::temp().filePath(QStringLiteral("tarvento-bench-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(folder);
        const QString link = QDir(folder).filePath(QStringLiteral("bddok.db"));
        QFile::remove(link);
        if (!QFile::link(file.absoluteFilePath(), link))
            throw platform::Error(QStringLiteral("cannot link %1").arg(link));
    }
    TDM::setProgramFolder(folder);
    // Cleared so a failure reports a dialog from this start, not one left from an earlier run.
    ui::Dialogs::clearShown();
    StartUp();
    // FormShow then FormActivate run once the main window is on the screen.
    QElapsedTimer waited;
    waited.start();
    // Polls in 5 ms slices until dataset x1 is active, a dialog has appeared, or 600000 ms (ten
    // minutes) have passed.
    while (!DM->x1->isActive() && ui::Dialogs::shown().isEmpty() && waited.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    if (!DM->x1->isActive())
        throw platform::Error(ui::Dialogs::shown().isEmpty() ? QStringLiteral("start-up did not end")
                                                             : ui::Dialogs::shown().first().text);
    // Uses the same `waited` clock, so start-up and the wait for Timer1 together get at most ten
    // minutes.
    while (untilHome && MenuF->Timer1->isActive() && waited.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void stopProgram()
{
    DestroyWindows();
}

double seconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e9;
}

double milliseconds(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}

double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in kilobytes, so for example 204800 becomes 200 MiB.
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The line reads like "VmRSS:   123456 kB". Its first number, 123456, divided by 1024 gives
    // about 120.6 MiB. The result is -1 when the file or the line is missing.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

void settle()
{
    // The second pass handles events that the first pass posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

double processSeconds(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    // Only stdout is discarded; stderr is kept so a failure can print it. The clock starts before
    // start(), so process start-up is part of the figure.
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    if (!input.isEmpty())
        process.write(input);
    // Closed even with no input, so a program that reads stdin sees its end instead of waiting.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const qint64 elapsed = timer.nsecsElapsed();
    // A crash or a non-zero exit counts as a failed run, giving -1.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return -1;
    }
    return seconds(elapsed);
}

double sqlite3Seconds(const QString &database, const QString &commands)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), database});
    if (!process.waitForStarted())
        return -1;
    // Rows are written nowhere; ".timer" still reports on stderr-free stdout, so it goes last.
    process.write((QStringLiteral(".output /dev/null\n.timer on\n") + commands + QStringLiteral("\n")).toUtf8());
    process.closeWriteChannel();
    process.waitForFinished(-1);
    // Both streams are searched, so the timing lines are found whichever one they went to.
    const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    static const QRegularExpression runTime(QStringLiteral(R"(Run Time: real ([0-9.]+))"));
    double total = 0;
    bool any = false;
    // Real times of all statements are added up; for example 0.120 and 0.034 give 0.154. With no
    // timing line at all, the first 400 characters are printed and -1 returned.
    for (auto it = runTime.globalMatch(out); it.hasNext();) {
        total += it.next().captured(1).toDouble();
        any = true;
    }
    if (!any)
        std::fprintf(stderr, "sqlite3 gave no timing: %s\n", qPrintable(out.left(400)));
    return any ? total : -1;
}

void report(const QString &line)
{
    // Flushed at once so the lines come out in order even when stdout is a pipe.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace bench
