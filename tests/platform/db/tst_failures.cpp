// What a failure of the data layer tells: its kind (what the user can do about it), one French
// sentence naming the file, and sqlite's words with the statement behind it. Each situation is
// made for real: a read-only connection, a second connection holding the file, the file's page
// limit for a full disk, a file deleted or damaged under the connection, files that are no
// database at all.

#include "db/Connection.h"
#include "db/Error.h"
#include "db/LockRule.h"
#include "db/Query.h"

#include <LockAfterCommit.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char *const kSchema = R"(
CREATE TABLE clients (id INTEGER, name TEXT NOT NULL, note TEXT);
INSERT INTO clients VALUES (1, 'L''Oasis', '');
)";

const char *const kInsert = "insert into clients (id, name, note) values (2, 'Zeta Import', 'nouveau')";

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestFailures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failureSaysWhatHappened_data();
    void failureSaysWhatHappened();
    void whatIsNoDatabaseIsRefusedUntouched_data();
    void whatIsNoDatabaseIsRefusedUntouched();
    void readOnlyOpenReadsAndRefusesWrites();
    void foreignLockIsWaitedForByActionsOnly();
    void rowStoredButNotReadBackIsKept_data();
    void rowStoredButNotReadBackIsKept();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("bddok.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFailures::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    db::Connection::createFromScript(path(), QString::fromUtf8(kSchema));
}

void TestFailures::cleanup()
{
    m_dir.reset();
}

void TestFailures::failureSaysWhatHappened_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("said");      // in the sentence
    QTest::addColumn<QString>("sqlite");    // sqlite's words, in the detail

    QTest::newRow("read-only connection") << "read-only" << int(db::Error::Kind::ReadOnly) << "est en lecture seule"
                                          << "attempt to write a readonly database";
    QTest::newRow("another connection holds the file")
        << "busy" << int(db::Error::Kind::Busy) << "Un autre programme utilise" << "database is locked";
    QTest::newRow("full disk") << "full" << int(db::Error::Kind::Full) << "est plein" << "database or disk is full";
    QTest::newRow("file deleted under the connection")
        << "deleted" << int(db::Error::Kind::Gone) << "est introuvable" << "attempt to write a readonly database";
    QTest::newRow("damaged file") << "damaged" << int(db::Error::Kind::Damaged) << "est endommagée"
                                  << "database disk image is malformed";
    QTest::newRow("a row the table refuses") << "constraint" << int(db::Error::Kind::General)
                                             << "La base de données a refusé l'opération"
                                             << "NOT NULL constraint failed: clients.name";
    QTest::newRow("a key the table holds already")
        << "duplicate key" << int(db::Error::Kind::General)
        << "la table « clients » a déjà une ligne portant la même clé (id). Rien n'a été enregistré"
        << "UNIQUE constraint failed: clients.id";
}

void TestFailures::failureSaysWhatHappened()
{
    QFETCH(QString, situation);
    QFETCH(int, kind);
    QFETCH(QString, said);
    QFETCH(QString, sqlite);

    db::Connection c;
    c.setDatabaseName(path());
    c.setReadOnly(situation == QLatin1String("read-only"));
    c.open();
    QString statement = QString::fromLatin1(kInsert);
    std::unique_ptr<db::Connection> other;
    if (situation == QLatin1String("busy")) {
        other = std::make_unique<db::Connection>();
        other->setDatabaseName(path());
        other->open();
        other->execute(QStringLiteral("BEGIN IMMEDIATE")); // a write lock, held
    } else if (situation == QLatin1String("full")) {
        c.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(c.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
        statement = QStringLiteral("insert into clients (id, name, note) values (2, 'Zeta', printf('%.*c', 5000, 'x'))");
    } else if (situation == QLatin1String("deleted")) {
        QVERIFY(QFile::remove(path()));
    } else if (situation == QLatin1String("damaged")) {
        c.execute(QStringLiteral("with recursive n(i) as (select 10 union all select i + 1 from n where i < 200) "
                                 "insert into clients (id, name, note) select i, 'n', printf('%.*c', 400, 'x') from n"));
        c.close();
        QByteArray bytes = bytesOf(path());
        for (qsizetype i = 100; i < bytes.size(); ++i)
            bytes[i] = 'A';
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        c.open();
        statement = QStringLiteral("select count(*) from clients where note like '%y%'");
    } else if (situation == QLatin1String("constraint")) {
        statement = QStringLiteral("insert into clients (id, name) values (3, NULL)");
    } else if (situation == QLatin1String("duplicate key")) {
        c.execute(QStringLiteral("CREATE UNIQUE INDEX clients_id ON clients (id)"));
        statement = QStringLiteral("insert into clients (id, name) values (1, 'Zeta Import')");
    }

    QElapsedTimer waited;
    waited.start();
    try {
        c.execute(statement);
        QFAIL("the statement should have failed");
    } catch (const db::Error &e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(e.text().contains(said), qPrintable(e.text()));
        if (e.kind() != db::Error::Kind::General)
            QVERIFY2(e.text().contains(path()), qPrintable(e.text()));
        QVERIFY2(!e.text().contains(sqlite), qPrintable(e.text()));
        QVERIFY2(!e.text().contains(statement), qPrintable(e.text()));
        QVERIFY2(e.detail().startsWith(sqlite), qPrintable(e.detail()));
        QVERIFY2(e.detail().contains(statement), qPrintable(e.detail()));
    }
    // Another program's lock is waited for a moment, not five seconds per write.
    if (situation == QLatin1String("busy")) {
        QVERIFY2(waited.elapsed() >= db::Connection::kBusyWaitMilliseconds - 100, qPrintable(QString::number(waited.elapsed())));
        QVERIFY2(waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
        other.reset();
        c.execute(QString::fromLatin1(kInsert)); // once it lets go, the write goes through
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from clients")).toInt(), 2);
    }
}

void TestFailures::foreignLockIsWaitedForByActionsOnly()
{
    db::Connection c;
    c.setDatabaseName(path());
    c.open();
    const QStringList tables{QStringLiteral("clients")};
    const QString count = QStringLiteral("select count(*) from clients");
    const db::Connection::Mark before = c.mark(tables);
    QVERIFY(before.known);
    QVERIFY(before == c.mark(tables));
    const auto lock = [&] {
        auto other = std::make_unique<db::Connection>();
        other->setDatabaseName(path());
        other->open();
        other->execute(QStringLiteral("BEGIN EXCLUSIVE")); // what the sqlite3 shell or a backup holds
        return other;
    };
    const auto failsBusy = [&] {
        try {
            c.scalar(count);
        } catch (const db::Error &e) {
            return e.kind() == db::Error::Kind::Busy;
        }
        return false;
    };
    QElapsedTimer took;
    auto other = lock();

    // Whether another program changed something is asked without waiting, and without failing:
    // while it holds the file, nobody knows.
    took.start();
    const db::Connection::Mark locked = c.mark(tables);
    QVERIFY2(took.elapsed() < 500, qPrintable(QString::number(took.elapsed())));
    QVERIFY(!locked.known);
    QVERIFY(locked != before);
    QVERIFY(locked != locked);

    // A read waits the moment, then fails; a read only for display right after it fails without
    // waiting (it shows what it holds), and the next action's read waits the moment again.
    took.restart();
    QVERIFY(failsBusy());
    QVERIFY2(took.elapsed() >= db::Connection::kBusyWaitMilliseconds - 100, qPrintable(QString::number(took.elapsed())));
    took.restart();
    {
        const db::DisplayRead paint;
        QVERIFY(failsBusy());
    }
    QVERIFY2(took.elapsed() < 500, qPrintable(QString::number(took.elapsed())));
    took.restart();
    QVERIFY(failsBusy());
    QVERIFY2(took.elapsed() >= db::Connection::kBusyWaitMilliseconds - 100, qPrintable(QString::number(took.elapsed())));

    // Once it lets go, reading works at once, and what it did is known again.
    other.reset();
    QCOMPARE(c.scalar(count).toInt(), 1);
    QVERIFY(c.mark(tables).known);

    // The moment over, a read waits again before it says the file is held.
    other = lock();
    QTest::qWait(db::Connection::kBusyWaitMilliseconds);
    took.restart();
    QVERIFY(failsBusy());
    QVERIFY2(took.elapsed() >= db::Connection::kBusyWaitMilliseconds - 100, qPrintable(QString::number(took.elapsed())));
}

void TestFailures::rowStoredButNotReadBackIsKept_data()
{
    QTest::addColumn<bool>("inserted"); // a new row; else a row edited
    QTest::newRow("new row") << true;
    QTest::newRow("row edited") << false;
}

void TestFailures::rowStoredButNotReadBackIsKept()
{
    // A post outside a transaction is stored when its statement ends; another program taking the
    // file right then keeps the post from reading the row back. The dataset holds the row as
    // written: the next post writes to it, and never stores it a second time.
    QFETCH(bool, inserted);
    db::Connection c;
    c.setDatabaseName(path());
    c.open();
    db::Query clients(c, QStringLiteral("clients"));
    clients.setSql(QStringLiteral("select * from clients order by id"));
    clients.open();
    const quint64 storedBefore = db::Connection::storedChanges();
    if (inserted) {
        clients.insert();
        clients.setValue(QStringLiteral("id"), 2);
        clients.setValue(QStringLiteral("name"), QStringLiteral("Zeta Import"));
    } else {
        clients.first();
        clients.edit();
        clients.setValue(QStringLiteral("name"), QStringLiteral("L'Oasis du Sud"));
    }
    {
        fixture::LockAfterCommit hook(c.handle(), path());
        hook.arm();
        try {
            clients.post();
            QFAIL("the row was read back under the lock");
        } catch (const db::Error &e) {
            QCOMPARE(e.kind(), db::Error::Kind::Busy);
            QVERIFY(e.whileReading());
            QCOMPARE(e.file(), path());
        }
        hook.release();
        QVERIFY(hook.taken());
    }
    QVERIFY(db::Connection::storedChanges() > storedBefore);
    QCOMPARE(clients.state(), db::Query::State::Browse);
    const QString name = inserted ? QStringLiteral("Zeta Import") : QStringLiteral("L'Oasis du Sud");
    QCOMPARE(clients.text(QStringLiteral("name")), name);

    // The user does it again: the same row is written.
    clients.edit();
    clients.setValue(QStringLiteral("note"), QStringLiteral("encore"));
    clients.post();
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from clients")).toInt(), inserted ? 2 : 1);
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from clients where name = :n and note = 'encore'"),
                      {{QStringLiteral("n"), name}}).toInt(), 1);
    clients.refresh();
    QCOMPARE(clients.recordCount(), inserted ? 2 : 1);
}

void TestFailures::whatIsNoDatabaseIsRefusedUntouched_data()
{
    QTest::addColumn<QString>("file"); // "none", "folder", or the bytes the file holds
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("said");

    const int notADatabase = int(db::Error::Kind::NotADatabase);
    QTest::newRow("no file") << "none" << int(db::Error::Kind::Gone) << "est introuvable";
    QTest::newRow("a folder") << "folder" << notADatabase << "n'est pas une base de données";
    QTest::newRow("empty file") << "" << notADatabase << "n'est pas une base de données";
    QTest::newRow("text file") << "nom;prix\nPain;20\n" << notADatabase << "n'est pas une base de données";
    QTest::newRow("shorter than a header") << "SQLite" << notADatabase << "n'est pas une base de données";
}

// sqlite would open an empty file as a new database (and write into it at the first table),
// and a text file until its first statement: each is refused at the open, left as it was.
void TestFailures::whatIsNoDatabaseIsRefusedUntouched()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    QFETCH(QString, said);

    QVERIFY(QFile::remove(path()));
    if (file == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path()));
    } else if (file != QLatin1String("none")) {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    }
    const QByteArray before = bytesOf(path());

    db::Connection c;
    c.setDatabaseName(path());
    bool connected = false;
    c.afterConnect = [&](db::Connection &) { connected = true; };
    try {
        c.open();
        QFAIL("the open should have been refused");
    } catch (const db::Error &e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(e.text().contains(said) && e.text().contains(path()), qPrintable(e.text()));
    }
    QVERIFY(!c.isOpen());
    QVERIFY(!connected);
    QCOMPARE(QFileInfo::exists(path()), file != QLatin1String("none"));
    QCOMPARE(bytesOf(path()), before);
}

void TestFailures::readOnlyOpenReadsAndRefusesWrites()
{
    const QByteArray before = bytesOf(path());
    db::Connection c;
    c.setDatabaseName(path());
    c.setReadOnly(true);
    c.open();
    QVERIFY(c.isReadOnly());
    QCOMPARE(c.scalar(QStringLiteral("select name from clients where id = 1")).toString(), QStringLiteral("L'Oasis"));
    QVERIFY_THROWS_EXCEPTION(db::Error, c.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Item (ShopItem  TEXT NOT NULL)")));
    c.close();
    QCOMPARE(bytesOf(path()), before);

    // The next open of the same connection, asked read-write, writes again.
    c.setReadOnly(false);
    c.open();
    QVERIFY(!c.isReadOnly());
    c.execute(QString::fromLatin1(kInsert));
    QCOMPARE(c.scalar(QStringLiteral("select count(*) from clients")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestFailures)
#include "tst_failures.moc"
