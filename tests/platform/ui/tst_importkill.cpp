// The import killed at random moments (SIGKILL, as a power cut or a crash would stop it): after
// each kill the file holds every row of the file or none, and is sound. The import runs in a
// child process, this same executable started again with TARVENTO_IMPORT_CHILD set.

#include "db/Connection.h"
#include "db/Query.h"
#include "ui/ImportWizard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

namespace {

constexpr int kRows = 20000;
const char *const kChildVariable = "TARVENTO_IMPORT_CHILD";

// In the child: imports the CSV into the clients table of the database, says when it starts
// storing and when it is done.
int runImportChild(const QString &database, const QString &csvFile)
{
    db::Connection connection;
    connection.setDatabaseName(database);
    connection.open();
    db::Query clients(connection, QStringLiteral("clients"));
    clients.setSql(QStringLiteral("select * from clients"));
    clients.open();
    ui::ImportWizard wizard(&clients, QStringLiteral("clients"));
    ui::ImportWizard::Options options;
    options.separator = QLatin1Char(';');
    std::printf("importing\n");
    std::fflush(stdout);
    const ui::ImportWizard::Result result =
        wizard.importFile(csvFile, options, {QStringLiteral("name"), QStringLiteral("address")});
    std::printf(result.ok() ? "done %d\n" : "failed %d\n", result.imported);
    std::fflush(stdout);
    return result.ok() ? 0 : 1;
}

} // namespace

class TestImportKill : public QObject
{
    Q_OBJECT

private slots:
    void killedImportLeavesAllOrNothing();
};

void TestImportKill::killedImportLeavesAllOrNothing()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("bddok.db"));
    db::Connection::createFromScript(database, QStringLiteral("CREATE TABLE clients (id INTEGER, name TEXT, address TEXT);"
                                                              "INSERT INTO clients VALUES (1, 'L''Oasis', 'Oran');"));
    const QString csvFile = dir.filePath(QStringLiteral("clients.csv"));
    {
        QFile csv(csvFile);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("name;address\n");
        for (int i = 0; i < kRows; ++i)
            csv.write(QStringLiteral("Client %1;%1 boulevard de l'ALN, Alger\n").arg(i).toUtf8());
    }

    const auto startChild = [&](QProcess &child) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), database + QLatin1Char('\n') + csvFile);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(10000));
    };
    // What the file holds once opened again (sqlite rolls back what a killed run left half
    // written): how many clients, and whether it is sound.
    const auto stored = [&](int *count) {
        db::Connection c;
        c.setDatabaseName(database);
        c.open();
        QCOMPARE(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        *count = c.scalar(QStringLiteral("select count(*) from clients")).toInt();
    };

    // One whole run first: how long the storing takes.
    QElapsedTimer timer;
    QProcess whole;
    startChild(whole);
    QVERIFY(whole.waitForReadyRead(20000));
    timer.start();
    QVERIFY(whole.waitForFinished(60000));
    const qint64 runMilliseconds = qMax<qint64>(timer.elapsed(), 20);
    QCOMPARE(whole.exitCode(), 0);
    int count = 0;
    stored(&count);
    QCOMPARE(count, 1 + kRows);

    QRandomGenerator random(20260119);
    int expected = count;
    int killedWhileStoring = 0;
    for (int run = 0; run < 30; ++run) {
        QProcess child;
        startChild(child);
        QVERIFY(child.waitForReadyRead(20000)); // "importing": the run has begun
        QTest::qSleep(int(random.bounded(runMilliseconds + runMilliseconds / 4)));
        const bool finished = child.state() == QProcess::NotRunning || child.readAll().contains("done");
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        const QByteArray said = child.readAll();
        stored(&count);
        if (count == expected + kRows) {
            expected = count; // the run had committed
        } else {
            QVERIFY2(count == expected, qPrintable(QStringLiteral("run %1: %2 clients, expected %3 or %4")
                                                       .arg(run).arg(count).arg(expected).arg(expected + kRows)));
            if (!finished && !said.contains("done"))
                ++killedWhileStoring;
        }
    }
    qInfo("%d of 30 runs killed while storing (%lld ms per run)", killedWhileStoring, runMilliseconds);
    QVERIFY(killedWhileStoring >= 5); // the kills did land in the middle of runs
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QApplication app(argc, argv);
        const QStringList paths = qEnvironmentVariable(kChildVariable).split(QLatin1Char('\n'));
        return runImportChild(paths.value(0), paths.value(1));
    }
    QApplication app(argc, argv);
    TestImportKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importkill.moc"
