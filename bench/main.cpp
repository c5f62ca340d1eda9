// tarvento-bench <subcommand> [arguments]: see the table printed by "tarvento-bench help".

#include "Bench.h"

#include <base/Error.h>

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

// Prints each registered subcommand as a row of name, arguments and description, then returns 2,
// so a missing or unknown subcommand exits as a usage error.
int help()
{
    std::printf("usage: tarvento-bench <subcommand> [arguments]\n\n");
    for (const bench::Subcommand *s : bench::subcommands())
        std::printf("  %-9s %-34s %s\n", s->name, s->arguments, s->what);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.isEmpty())
        return help();
    // The subcommand name is taken off the list, so each runner receives only its own arguments.
    const QString name = arguments.takeFirst();
    for (const bench::Subcommand *s : bench::subcommands()) {
        if (name != QLatin1String(s->name))
            continue;
        // The runner's own exit code passes straight through. A thrown error is printed on stderr
        // under the subcommand's name and the program exits with 1.
        try {
            return s->run(arguments);
        } catch (const platform::Error &e) {
            std::fprintf(stderr, "tarvento-bench %s: %s\n", s->name, qPrintable(e.text()));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "tarvento-bench %s: %s\n", s->name, e.what());
        }
        return 1;
    }
    return help();
}
