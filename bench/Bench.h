#pragma once

// tarvento-bench: measurements of the program on a database of any size. Each subcommand lives in
// a file of its own and adds itself to the table with a Subcommand object; main() only looks the
// name up.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QApplication;

namespace bench {

struct Subcommand
{
    const char *name;
    const char *arguments; // as the usage line shows them
    const char *what;      // one line for the help
    std::function<int(const QStringList &arguments)> run;

    // Adds itself to the table (a static object in the subcommand's file).
    Subcommand(const char *name, const char *arguments, const char *what, std::function<int(const QStringList &)> run);
};
const QList<const Subcommand *> &subcommands();

// The program's own application object, offscreen (nothing appears, nothing waits for a user).
std::unique_ptr<QApplication> makeApplication();

// Starts the program on `database` (the file or a copy named bddok.db) the way a user does and
// returns when the main window is shown and the datasets are open. Throws with the message the
// program showed when its start-up failed. Unless `untilHome` is false, it then waits for the
// program's own "home" step (Timer1, a second after the window was made), so that the step does
// not close a page in the middle of a measurement.
void startProgram(const QString &database, bool untilHome = true);
// The program's windows go; the application object stays.
void stopProgram();

// A folder of its own holding a copy of `database` named bddok.db, for work that writes.
QString copyOfDatabase(const QString &database, const QString &folder);

// Figures.
double seconds(qint64 nanoseconds);
double milliseconds(qint64 nanoseconds);
double peakResidentMiB();    // the most this process has held
double residentMiB();        // what it holds now
// Lets the event loop draw what changed.
void settle();

// The sqlite3 command-line shell on `database`: runs `commands` (dot-commands and SQL) and
// returns the wall-clock seconds its statements took (".timer on"), or -1 when sqlite3 is not
// there. Its output goes nowhere.
double sqlite3Seconds(const QString &database, const QString &commands);
// The wall-clock seconds a whole process took, or -1 when it could not run.
double processSeconds(const QString &program, const QStringList &arguments, const QByteArray &input = {});

// Prints a figure line: "name  value" with a newline, flushed at once.
void report(const QString &line);

} // namespace bench
