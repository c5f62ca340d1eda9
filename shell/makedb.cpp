// Lays out a fresh database file from the schema script, unless the file is already there: an
// existing database is never touched.
#include <db/Connection.h>
#include <db/Error.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tarvento-makedb <database file> <schema.sql>\n");
        return 2;
    }
    const QString database = args.at(1);
    if (QFileInfo::exists(database)) {
        std::printf("%s already exists: kept as it is\n", qPrintable(database));
        return 0;
    }
    QFile schema(args.at(2));
    if (!schema.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(2)));
        return 1;
    }
    try {
        db::Connection::createFromScript(database, QString::fromUtf8(schema.readAll()));
    } catch (const db::Error &e) {
        QFile::remove(database);
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    std::printf("%s created\n", qPrintable(database));
    return 0;
}
