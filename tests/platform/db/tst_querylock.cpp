// Datasets while another program holds the file (a backup tool, the sqlite3 shell after BEGIN
// EXCLUSIVE), the lock taken at the exact statement where it hurts: before a dataset asks whether
// the file changed (PRAGMA data_version), between that and the read of its keys or rows, and
// during the read of a block of values for a cell.
//
// Whatever the moment, a dataset never drops the rows it holds, never takes rows it could not read
// for the file's, tells its views nothing while it read nothing, and tells them once it has read
// rows that differ from what they show. A read only for display (DisplayRead) does not wait: it
// shows what is held, and the connection's FreeWatch reads the dataset again once the file is free,
// with no input; a read of an action waits a moment and fails. Also here: the watcher costs nothing
// on a free file and waits for an open transaction, and what an action runs after storing its
// change (no write; a read waiting for the file through the application's hook).

#include "db/Connection.h"
#include "db/Error.h"
#include "db/FreeWatch.h"
#include "db/LockRule.h"
#include "db/Query.h"
#include "db/Statement.h"

#include <LockBeforeStatement.h>

#include <QElapsedTimer>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using db::Query;
using fixture::LockBeforeStatement;

namespace {

// The program's wait for the lock in these tests; the other program holds the file longer.
constexpr int kLockWait = 100;

// 5 clients, 3 profiles with their logos, and two invoices with 150 lines between them: more
// than a read-only result reads before something needs the rest.
const char *const kSchema = R"(
CREATE TABLE clients (id INTEGER, name TEXT, code TEXT);
INSERT INTO clients VALUES (1, 'Amine', 'A'), (2, 'Bouzid', 'B'), (3, 'L''Oasis', 'C'), (4, 'Dahmani', 'D'), (5, 'Fares', 'E');
CREATE TABLE profiles (id INTEGER, name TEXT, logo BLOB);
INSERT INTO profiles VALUES (1, 'Société Un', x'01010101'), (2, 'Société Deux', x'0202'), (3, 'Société Trois', NULL);
CREATE TABLE Invoices (id INTEGER, reference TEXT, clientId INTEGER);
INSERT INTO Invoices VALUES (1, 'FAC0001/25', 1), (2, 'FAC0002/25', 3);
CREATE TABLE InvoiceProducts (id INTEGER, label TEXT, invoice_id INTEGER);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150)
INSERT INTO InvoiceProducts SELECT i, 'Produit ' || i, 1 + i % 2 FROM n;
)";

const char *const kJoin = "SELECT * FROM Invoices INNER JOIN InvoiceProducts ON Invoices.id = InvoiceProducts.invoice_id "
                          "INNER JOIN clients ON Invoices.clientId = clients.id ORDER BY InvoiceProducts.id";

// What a read-only result reads before anything needs more of it.
constexpr int kFirstRows = 128;

// The three shapes of dataset, each with what another program writes meanwhile (a row before the
// others, a row changed, a row gone) and the statement that reads values for a cell.
struct Shape
{
    QString sql;
    bool keyed;        // rows found by their keys; else read whole
    QString change;    // written by another connection
    std::function<LockBeforeStatement::Match()> fetch;
};

Shape shapeOf(const QString &name)
{
    if (name == QLatin1String("keyed"))
        return {QStringLiteral("select * from clients order by id"), true,
                QStringLiteral("insert into clients values (0, 'Abdou', 'Z');"
                               "update clients set name = 'Bouzid et fils' where id = 2;"
                               "delete from clients where id = 4"),
                [] { return [](const QByteArray &sql) { return sql.contains(".rowid BETWEEN") || sql.contains(".rowid IN ("); }; }};
    if (name == QLatin1String("deferred"))
        return {QStringLiteral("select * from profiles order by id"), true,
                QStringLiteral("insert into profiles values (0, 'Société Zéro', x'00');"
                               "update profiles set logo = x'0b0b0b', name = 'Société Une' where id = 1;"
                               "update profiles set logo = x'0c' where id = 3"),
                // the picture of a row, read when its cell is shown
                [] { return [](const QByteArray &sql) { return sql.contains("WHERE rowid = ?"); }; }};
    return {QString::fromLatin1(kJoin), false,
            QStringLiteral("insert into InvoiceProducts values (0, 'Produit zéro', 1);"
                           "update clients set name = 'Amine SARL' where id = 1;"
                           "delete from InvoiceProducts where id = 5"),
            // the rest of the rows, read after the first ones
            [] {
                return [n = 0](const QByteArray &sql) mutable { return sql.startsWith("SELECT * FROM Invoices") && ++n == 2; };
            }};
}

// Before the dataset asks whether the file changed, between that and its read, or during a fetch.
LockBeforeStatement::Match lockPoint(const QString &at, const Shape &shape)
{
    if (at == QLatin1String("check"))
        return [](const QByteArray &sql) { return sql.startsWith("PRAGMA data_version"); };
    if (at == QLatin1String("read"))
        return [checked = false](const QByteArray &sql) mutable {
            if (sql.startsWith("PRAGMA data_version")) {
                checked = true;
                return false;
            }
            return checked;
        };
    return shape.fetch();
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    if (value.typeId() == QMetaType::QByteArray)
        return QStringLiteral("x'") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('\'');
    return value.toString();
}

using Rows = QMap<int, QStringList>; // row -> its values as text

// Every value of every row, as an action reads them (throws as the action would).
Rows readAll(const Query &q)
{
    Rows rows;
    const int count = q.recordCount();
    for (int row = 0; row < count; ++row) {
        QStringList values;
        for (int field = 0; field < q.fieldNames().size(); ++field)
            values << cellText(q.valueAt(row, field));
        rows.insert(row, values);
    }
    return rows;
}

// What a screen shows of the dataset, cell by cell, as a paint reads it.
struct Shown
{
    int count = -1;     // -1: the number of rows could not be read
    Rows rows;          // the rows shown whole
    QSet<int> busy;     // rows with a value the dataset could not give (another program's lock)
    QString failure;    // anything else thrown
};

Shown show(const Query &q)
{
    const db::DisplayRead display;
    Shown shown;
    try {
        shown.count = q.recordCount();
    } catch (const db::Error &e) {
        if (e.kind() != db::Error::Kind::Busy)
            shown.failure = e.text();
        return shown;
    }
    for (int row = 0; row < shown.count; ++row) {
        QStringList values;
        try {
            for (int field = 0; field < q.fieldNames().size(); ++field)
                values << cellText(q.valueAt(row, field));
            shown.rows.insert(row, values);
        } catch (const db::Error &e) {
            if (e.kind() == db::Error::Kind::Busy)
                shown.busy.insert(row);
            else
                shown.failure = e.text();
        }
    }
    return shown;
}

QString describe(const Rows &rows)
{
    QStringList lines;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it)
        lines << QStringLiteral("%1: %2").arg(it.key()).arg(it->join(QLatin1Char('|')));
    return lines.join(QLatin1Char('\n'));
}

// Counts the timer events of every QTimer of the program: a watcher at rest has none.
class TimerTicks : public QObject
{
public:
    TimerTicks() { QCoreApplication::instance()->installEventFilter(this); }
    ~TimerTicks() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && qobject_cast<QTimer *>(receiver))
            ++count;
        return false;
    }
};

// The program's mistakes said loudly: every qCritical, kept.
QStringList &criticals()
{
    static QStringList said;
    return said;
}

void keepCriticals(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg)
        criticals() << message;
    else if (type == QtFatalMsg)
        abort();
}

} // namespace

class TestQueryLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockComesBeforeTheKthStatement_data();
    void lockComesBeforeTheKthStatement();
    void lockWaitsForAStatementStillReading();

    void datasetUnderLock_data();
    void datasetUnderLock();
    void editedRowStaysTheRowReadAgain_data();
    void editedRowStaysTheRowReadAgain();

    void freeWatchRestsOnAFreeFile();
    void freeWatchWaitsForAnOpenTransaction();

    void writeAfterStoredChangeIsRefused_data();
    void writeAfterStoredChangeIsRefused();
    void readAfterStoredChangeWaitsForTheFile_data();
    void readAfterStoredChangeWaitsForTheFile();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("bddok.db")); }
    // Runs statements separated by ';' through a connection of another program.
    void writeElsewhere(const QString &statements)
    {
        db::Connection other;
        other.setDatabaseName(path());
        other.open();
        for (const QString &statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            other.execute(statement);
    }
    // The client list, open.
    std::unique_ptr<Query> openClients()
    {
        auto clients = std::make_unique<Query>(*m_db, QStringLiteral("clients"));
        clients->setSql(QStringLiteral("select * from clients order by id"));
        clients->open();
        return clients;
    }
    // The rows the file holds now, as a dataset with this SQL gives them.
    Rows fileRows(const QString &sql)
    {
        db::Connection other;
        other.setDatabaseName(path());
        other.open();
        db::Statement statement(other, sql);
        Rows rows;
        while (statement.step()) {
            QStringList values;
            for (int i = 0; i < statement.columnCount(); ++i)
                values << cellText(statement.column(i));
            rows.insert(int(rows.size()), values);
        }
        return rows;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_db;
};

void TestQueryLock::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    db::Connection::createFromScript(path(), QString::fromUtf8(kSchema));
    m_db = std::make_unique<db::Connection>();
    m_db->setDatabaseName(path());
    m_db->open();
    m_db->setLockWait(kLockWait);
}

void TestQueryLock::cleanup()
{
    db::setWaitForTheFile({});
    m_db.reset();
    m_dir.reset();
}

// --- The fixture itself ------------------------------------------------------------------------------

void TestQueryLock::lockComesBeforeTheKthStatement_data()
{
    QTest::addColumn<int>("k");
    for (int k = 1; k <= 3; ++k)
        QTest::addRow("statement %d", k) << k;
}

// The statements an operation runs on a free file, counted; then the lock armed for the k-th of
// them comes just before it, and the statements before it ran.
void TestQueryLock::lockComesBeforeTheKthStatement()
{
    QFETCH(int, k);
    QStringList free;
    {
        const std::unique_ptr<Query> clients = openClients();
        LockBeforeStatement counter(m_db->handle(), path());
        readAll(*clients);
        free = counter.statements();
        QCOMPARE(counter.statementsSeen(), 3); // has the file changed, the keys, the values
        QVERIFY(!counter.taken());
    }
    const std::unique_ptr<Query> clients = openClients();
    LockBeforeStatement lock(m_db->handle(), path());
    lock.arm(k);
    try {
        readAll(*clients);
        QFAIL("read under the lock");
    } catch (const db::Error &e) {
        QCOMPARE(e.kind(), db::Error::Kind::Busy);
    }
    QVERIFY(lock.taken() && lock.takenAtOnce() && lock.holding());
    QCOMPARE(lock.before(), free.value(k - 1));
    QCOMPARE(lock.statements().mid(0, k), free.mid(0, k));
    lock.release();
    QVERIFY(!lock.holding());
    QCOMPARE(readAll(*clients), fileRows(clients->sql()));
}

// A statement of the program still reading when the lock is due: the other program waits for it
// (no new read of the program begins meanwhile), and takes the file once it ends; a release asked
// meanwhile is prompt.
void TestQueryLock::lockWaitsForAStatementStillReading()
{
    const std::unique_ptr<Query> clients = openClients();
    Query::Scan scan(*clients, {QStringLiteral("name")});
    int scanned = 0;
    const auto take = [&](int, const db::RawValue *, int) { ++scanned; };
    QVERIFY(scan.read(1, take)); // its statement holds the file open for reading
    LockBeforeStatement lock(m_db->handle(), path());
    lock.arm();
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from clients")).toInt(), 5);
    QVERIFY(!lock.takenAtOnce());
    QVERIFY(!lock.taken());
    while (scan.read(10, take)) {
    }
    QCOMPARE(scanned, 5);
    QTRY_VERIFY_WITH_TIMEOUT(lock.taken(), 3000);
    QVERIFY_THROWS_EXCEPTION(db::Error, m_db->scalar(QStringLiteral("select count(*) from clients")));
    QElapsedTimer took;
    took.start();
    lock.release();
    QVERIFY2(took.elapsed() < 500, qPrintable(QString::number(took.elapsed())));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from clients")).toInt(), 5);

    // Released before it got the file: it gives up asking at once.
    Query::Scan again(*clients, {QStringLiteral("name")});
    QVERIFY(again.read(1, take));
    LockBeforeStatement given(m_db->handle(), path());
    given.arm();
    m_db->scalar(QStringLiteral("select 1"));
    QVERIFY(!given.taken());
    took.restart();
    given.release();
    QVERIFY2(took.elapsed() < 500, qPrintable(QString::number(took.elapsed())));
    QVERIFY(!given.taken());
}

// --- The table: shape x what is held x where the lock comes x how it is read -------------------------

void TestQueryLock::datasetUnderLock_data()
{
    QTest::addColumn<QString>("shape");  // keyed, joined, deferred (a picture column)
    QTest::addColumn<QString>("held");   // unread, rows (read and held), keys (keys only; a join: its first rows)
    QTest::addColumn<QString>("lockAt"); // check, read, fetch
    QTest::addColumn<QString>("mode");   // display; action (then a paint once free); action, shown (a paint under the lock)
    for (const char *shape : {"keyed", "joined", "deferred"}) {
        for (const char *held : {"unread", "rows", "keys"}) {
            for (const char *lockAt : {"check", "read", "fetch"}) {
                for (const char *mode : {"action", "action, shown", "display"}) {
                    QTest::addRow("%s, %s, lock at %s, %s", shape, held, lockAt, mode) << shape << held << lockAt << mode;
                }
            }
        }
    }
}

void TestQueryLock::datasetUnderLock()
{
    QFETCH(QString, shape);
    QFETCH(QString, held);
    QFETCH(QString, lockAt);
    QFETCH(QString, mode);
    const Shape s = shapeOf(shape);
    const bool unread = held == QLatin1String("unread");
    const bool display = mode == QLatin1String("display");
    const bool shownUnderLock = mode != QLatin1String("action");

    const Rows fileBefore = fileRows(s.sql);
    Query q(*m_db, QStringLiteral("q"));
    q.setSql(s.sql);
    q.open();
    // What the dataset holds before: every row read, or only its keys (a join: its first rows).
    Rows before;
    int heldCount = -1;
    if (held == QLatin1String("rows")) {
        before = readAll(q);
        heldCount = int(before.size());
        q.moveTo(1);
    } else if (held == QLatin1String("keys")) {
        if (s.keyed) {
            heldCount = q.recordCount();
            q.moveTo(1);
        } else {
            const int fields = int(q.fieldNames().size());
            for (int row = 0; row < kFirstRows; ++row) {
                QStringList values;
                for (int field = 0; field < fields; ++field)
                    values << cellText(q.valueAt(row, field));
                before.insert(row, values);
            }
            heldCount = kFirstRows;
        }
    }
    const int cursor = unread ? -1 : q.recNo();
    const QString cursorKey = unread || !s.keyed ? QString() : fileBefore.value(cursor).first();
    const Rows heldBefore = before;
    QHash<QString, QStringList> heldById; // keyed: the values held of each row, by its id
    for (const QStringList &values : heldBefore)
        heldById.insert(values.first(), values);

    writeElsewhere(s.change);
    const Rows file = fileRows(s.sql);
    QSignalSpy rowsChanged(&q, &Query::rowsChanged);
    QSignalSpy currentChanged(&q, &Query::currentChanged);

    LockBeforeStatement lock(m_db->handle(), path());
    lock.armWhen(lockPoint(lockAt, s));
    std::optional<db::Error> failed;
    Shown shown;
    // A paint never waits for the file, however long an action would.
    if (display)
        m_db->setLockWait(3000);
    QElapsedTimer took;
    took.start();
    if (display) {
        const db::DisplayRead paint;
        if (!unread) {
            try {
                q.refresh();
            } catch (const db::Error &e) {
                failed = e;
            }
        }
        shown = show(q);
    } else {
        try {
            if (!unread)
                q.refresh();
            readAll(q);
        } catch (const db::Error &e) {
            failed = e;
        }
    }
    const qint64 tookMs = took.elapsed();
    QVERIFY2(lock.taken(), qPrintable(QStringLiteral("no lock came before: ") + lock.statements().join(QLatin1String(" / "))));
    QVERIFY2(lock.takenAtOnce(), qPrintable(lock.before()));
    if (display)
        QVERIFY2(tookMs < 1500, qPrintable(QString::number(tookMs)));
    else
        QVERIFY2(tookMs >= kLockWait * 9 / 10, qPrintable(QString::number(tookMs)));

    // The refresh read the new keys or rows when the lock came only at a fetch: that, and only
    // that, was told.
    const bool refreshRead = !unread && lockAt == QLatin1String("fetch");
    QCOMPARE(rowsChanged.count(), refreshRead ? 1 : 0);
    if (failed)
        QVERIFY2(failed->kind() == db::Error::Kind::Busy, qPrintable(failed->text()));
    if (!display) {
        // An action waits a moment and fails; and what it could not read stays unread: the next
        // read of an action fails as well, rather than take the rows held for the file's.
        QVERIFY(failed);
        QVERIFY_THROWS_EXCEPTION(db::Error, readAll(q));
        QCOMPARE(rowsChanged.count(), refreshRead ? 1 : 0);
        if (shownUnderLock)
            shown = show(q);
    }

    if (shownUnderLock) {
        // A paint under the lock: what is held shows, the rest is Busy, nothing thrown but that.
        QVERIFY2(shown.failure.isEmpty(), qPrintable(shown.failure));
        if (lockAt != QLatin1String("fetch")) {
            // Nothing new read: exactly the rows held, in their places.
            QCOMPARE(shown.count, heldCount);
            QVERIFY2(shown.rows == heldBefore, qPrintable(describe(shown.rows) + QStringLiteral("\n--- held ---\n") + describe(heldBefore)));
        } else if (s.keyed) {
            // The new keys were read: each row whose values were held shows them (or the file's
            // own, read since); a row not held is Busy.
            QCOMPARE(shown.count, int(file.size()));
            for (int row = 0; row < file.size(); ++row) {
                const QString id = file.value(row).first();
                if (!heldById.contains(id)) {
                    QVERIFY2(shown.busy.contains(row) || shown.rows.value(row) == file.value(row), qPrintable(id));
                    continue;
                }
                QVERIFY2(shown.rows.contains(row), qPrintable(QStringLiteral("the row held of id %1 is not shown").arg(id)));
                const QStringList values = shown.rows.value(row);
                for (int field = 0; field < values.size(); ++field)
                    QVERIFY2(values.at(field) == heldById.value(id).at(field) || values.at(field) == file.value(row).at(field),
                             qPrintable(values.join(QLatin1Char('|'))));
            }
        } else {
            // The first rows of the file were read: they show.
            QCOMPARE(shown.count, kFirstRows);
            QCOMPARE(int(shown.rows.size()), kFirstRows);
            for (int row = 0; row < kFirstRows; ++row)
                QCOMPARE(shown.rows.value(row), file.value(row));
        }
        QVERIFY(m_db->freeWatch().isWatching());
    }
    QCOMPARE(rowsChanged.count(), refreshRead ? 1 : 0);

    // The other program lets the file go. The screen follows with no input: the watcher reads
    // the dataset again and tells; a paint after an action that failed finds the file's rows, and
    // tells when they differ from what was shown.
    const int toldBefore = int(rowsChanged.count());
    const int currentBefore = int(currentChanged.count());
    lock.release();
    if (shownUnderLock) {
        QTRY_VERIFY_WITH_TIMEOUT(rowsChanged.count() > toldBefore, 3000);
        QVERIFY(currentChanged.count() > currentBefore);
    } else {
        const Shown paint = show(q);
        QVERIFY2(paint.failure.isEmpty() && paint.busy.isEmpty(), qPrintable(paint.failure));
        if (!unread && !refreshRead) {
            QTRY_VERIFY_WITH_TIMEOUT(rowsChanged.count() > toldBefore, 3000);
            QVERIFY(currentChanged.count() > currentBefore);
        }
    }
    const Shown after = show(q);
    QVERIFY2(after.failure.isEmpty() && after.busy.isEmpty(), qPrintable(after.failure));
    QCOMPARE(after.count, int(file.size()));
    QVERIFY2(after.rows == file, qPrintable(describe(after.rows) + QStringLiteral("\n--- file ---\n") + describe(file)));
    // The cursor stays on its row.
    if (!cursorKey.isEmpty())
        QCOMPARE(q.text(QStringLiteral("id")), cursorKey);
    else if (!unread)
        QCOMPARE(q.recNo(), cursor);
    QTRY_VERIFY_WITH_TIMEOUT(!m_db->freeWatch().isWatching(), 3000);
}

void TestQueryLock::editedRowStaysTheRowReadAgain_data()
{
    QTest::addColumn<QString>("change"); // what another program wrote meanwhile
    QTest::addColumn<QString>("stored"); // the rows then, by id; empty: the post is refused
    QTest::newRow("a row put before it") << "insert into clients values (0, 'Abdou', 'Z')"
                                         << "0:Abdou, 1:Amine, 2:Bouzid, 3:L'Oasis du Sud, 4:Dahmani, 5:Fares";
    QTest::newRow("the row deleted") << "delete from clients where id = 3" << "";
}

// A row being typed into while the dataset waited for the file: the watcher reads the rows again,
// and the post writes the row being typed, or none when another program deleted it meanwhile.
void TestQueryLock::editedRowStaysTheRowReadAgain()
{
    QFETCH(QString, change);
    QFETCH(QString, stored);
    const std::unique_ptr<Query> owned = openClients();
    Query &q = *owned;
    readAll(q);
    QVERIFY(q.locate(QStringLiteral("id"), 3));
    q.edit();
    q.setValue(QStringLiteral("name"), QStringLiteral("L'Oasis du Sud"));
    {
        // A paint met the lock: the dataset waits on the watcher; the other program writes.
        LockBeforeStatement lock(m_db->handle(), path());
        lock.arm();
        QVERIFY(!m_db->isFree());
        m_db->freeWatch().watch(&q);
    }
    writeElsewhere(change);
    const QString rowsBefore = m_db->scalar(QStringLiteral("select group_concat(id || ':' || name, ', ') from (select * from clients order by id)")).toString();
    QSignalSpy rowsChanged(&q, &Query::rowsChanged);
    QTRY_VERIFY_WITH_TIMEOUT(rowsChanged.count() > 0, 3000);
    QCOMPARE(q.state(), Query::State::Edit);
    QCOMPARE(q.text(QStringLiteral("name")), QStringLiteral("L'Oasis du Sud"));
    const auto rows = [&] {
        return m_db->scalar(QStringLiteral("select group_concat(id || ':' || name, ', ') from (select * from clients order by id)")).toString();
    };
    if (stored.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(db::Error, q.post());
        QCOMPARE(rows(), rowsBefore);
        q.cancel();
        return;
    }
    q.post();
    QCOMPARE(rows(), stored);
    QCOMPARE(q.value(QStringLiteral("id")).toInt(), 3);
}

// --- The watcher --------------------------------------------------------------------------------

void TestQueryLock::freeWatchRestsOnAFreeFile()
{
    const std::unique_ptr<Query> owned = openClients();
    Query &q = *owned;
    LockBeforeStatement counter(m_db->handle(), path(), std::chrono::milliseconds(250));
    {
        const db::DisplayRead paint;
        QCOMPARE(show(q).count, 5);
        q.refresh();
        QCOMPARE(show(q).rows.size(), 5);
    }
    QVERIFY(!m_db->freeWatch().isWatching());
    const auto resting = [&] {
        TimerTicks ticks;
        counter.resetCount();
        QTest::qWait(3 * db::FreeWatch::kLookEveryMilliseconds + 50);
        QCOMPARE(ticks.count, 0);
        QVERIFY2(counter.statementsSeen() == 0, qPrintable(counter.statements().join(QLatin1String(" / "))));
    };
    resting();

    // Once a paint met the lock, the watcher looks at the file until it is free, reads the dataset
    // again, and rests again.
    writeElsewhere(QStringLiteral("update clients set code = 'Q' where id = 1"));
    QSignalSpy rowsChanged(&q, &Query::rowsChanged);
    counter.arm();
    {
        const db::DisplayRead paint;
        QVERIFY_THROWS_EXCEPTION(db::Error, q.refresh());
        QCOMPARE(show(q).rows.value(0).value(2), QStringLiteral("A"));
    }
    QVERIFY(counter.taken());
    QVERIFY(m_db->freeWatch().isWatching());
    QVERIFY(counter.waitForRelease());
    QTRY_VERIFY_WITH_TIMEOUT(rowsChanged.count() > 0, 3000);
    QCOMPARE(show(q).rows.value(0).value(2), QStringLiteral("Q"));
    QVERIFY(!m_db->freeWatch().isWatching());
    resting();
}

// An open transaction (an import walking its rows): what waits on the watcher is not read into
// it, and is read once it is over.
void TestQueryLock::freeWatchWaitsForAnOpenTransaction()
{
    const std::unique_ptr<Query> owned = openClients();
    Query &q = *owned;
    readAll(q);
    writeElsewhere(QStringLiteral("update clients set code = 'Q' where id = 1"));
    QSignalSpy rowsChanged(&q, &Query::rowsChanged);
    {
        LockBeforeStatement lock(m_db->handle(), path());
        lock.arm();
        const db::DisplayRead paint;
        QVERIFY_THROWS_EXCEPTION(db::Error, q.refresh());
        QVERIFY(lock.taken());
        QVERIFY(m_db->freeWatch().isWatching());
    }
    m_db->begin();
    m_db->execute(QStringLiteral("insert into clients values (6, 'Ghali', 'G')"));
    QTest::qWait(4 * db::FreeWatch::kLookEveryMilliseconds);
    QCOMPARE(rowsChanged.count(), 0);
    QVERIFY(m_db->freeWatch().isWatching());
    m_db->rollback();
    QTRY_VERIFY_WITH_TIMEOUT(rowsChanged.count() > 0, 3000);
    QCOMPARE(show(q).rows, fileRows(q.sql()));
    QCOMPARE(show(q).rows.value(0).value(2), QStringLiteral("Q"));
}

// --- What follows an action's stored change --------------------------------------------------------

void TestQueryLock::writeAfterStoredChangeIsRefused_data()
{
    // Steps: "write" (a row stored), "nothing" (a write that changes no row), "post" (a row posted
    // through a dataset), "begin"/"commit", "action" (a new action begins inside), "step" (a part
    // of the current action), "follow-up" (a part that only shows), "end" (leaves the last scope).
    // Each write says whether it is done ("done") or refused ("refused").
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("outcomes");
    QTest::newRow("outside any action") << QStringList{"write", "write"} << QStringList{"done", "done"};
    QTest::newRow("a second write") << QStringList{"action", "write", "write"} << QStringList{"done", "refused"};
    QTest::newRow("a post after a write") << QStringList{"action", "write", "post"} << QStringList{"done", "refused"};
    QTest::newRow("a write after a post") << QStringList{"action", "post", "write"} << QStringList{"done", "refused"};
    QTest::newRow("a write that changed nothing, then one")
        << QStringList{"action", "nothing", "write", "write"} << QStringList{"done", "done", "refused"};
    QTest::newRow("writes of one transaction, then one")
        << QStringList{"action", "begin", "write", "write", "commit", "write"} << QStringList{"done", "done", "refused"};
    QTest::newRow("a step of the same action") << QStringList{"action", "write", "step", "write"} << QStringList{"done", "refused"};
    QTest::newRow("a new action inside") << QStringList{"action", "write", "action", "write", "end", "write"}
                                         << QStringList{"done", "done", "refused"};
    QTest::newRow("a follow-up that only shows") << QStringList{"action", "follow-up", "write"} << QStringList{"refused"};
    QTest::newRow("the next action") << QStringList{"action", "write", "end", "action", "write"} << QStringList{"done", "done"};
}

void TestQueryLock::writeAfterStoredChangeIsRefused()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, outcomes);
    const std::unique_ptr<Query> owned = openClients();
    Query &clients = *owned;
    criticals().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepCriticals);
    auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
    std::vector<std::unique_ptr<db::Action>> scopes;
    QStringList got;
    int next = 10;
    for (const QString &step : steps) {
        if (step == QLatin1String("action"))
            scopes.push_back(std::make_unique<db::Action>(true));
        else if (step == QLatin1String("step"))
            scopes.push_back(std::make_unique<db::Action>(false));
        else if (step == QLatin1String("follow-up"))
            scopes.push_back(std::make_unique<db::Action>(false, db::Action::Writes::Refused));
        else if (step == QLatin1String("end"))
            scopes.pop_back();
        else if (step == QLatin1String("begin"))
            m_db->begin();
        else if (step == QLatin1String("commit"))
            m_db->commit();
        if (step != QLatin1String("write") && step != QLatin1String("nothing") && step != QLatin1String("post"))
            continue;
        const int id = next++;
        const int rowsBefore = m_db->scalar(QStringLiteral("select count(*) from clients")).toInt();
        try {
            if (step == QLatin1String("write")) {
                m_db->execute(QStringLiteral("insert into clients values (%1, 'Client %1', 'K')").arg(id));
            } else if (step == QLatin1String("nothing")) {
                m_db->execute(QStringLiteral("update clients set code = 'K' where id = 999"));
            } else {
                clients.insert();
                clients.setValue(QStringLiteral("id"), id);
                clients.setValue(QStringLiteral("name"), QStringLiteral("Client %1").arg(id));
                clients.post();
            }
            got << QStringLiteral("done");
            if (step != QLatin1String("nothing") && !m_db->inTransaction())
                QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from clients")).toInt(), rowsBefore + 1);
        } catch (const db::Error &e) {
            got << QStringLiteral("refused");
            QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from clients")).toInt(), rowsBefore);
            QVERIFY2(e.text().contains(QStringLiteral("Erreur du programme")), qPrintable(e.text()));
            clients.cancel();
        }
    }
    while (!scopes.empty())
        scopes.pop_back();
    restore.dismiss();
    qInstallMessageHandler(previous);
    QCOMPARE(got, outcomes);
    // Each refusal is said loudly, with the statement refused.
    QCOMPARE(int(criticals().size()), int(outcomes.count(QStringLiteral("refused"))));
    for (const QString &said : criticals())
        QVERIFY2(said.contains(QLatin1String("insert into")), qPrintable(said));
}

void TestQueryLock::readAfterStoredChangeWaitsForTheFile_data()
{
    QTest::addColumn<bool>("stored");   // the action stored a change before the read
    QTest::addColumn<bool>("display");  // the read is only for display
    QTest::addColumn<QString>("hook");  // "waits" for the file, "gives up", or "none" installed
    QTest::addColumn<bool>("dataset");  // read through a dataset; else a statement
    QTest::addColumn<int>("asked");     // times the hook was asked
    QTest::addColumn<bool>("read");     // the read gave the file's rows
    QTest::newRow("after a stored change") << true << false << "waits" << false << 1 << true;
    QTest::newRow("after a stored change, a dataset") << true << false << "waits" << true << 1 << true;
    QTest::newRow("after a stored change, given up") << true << false << "gives up" << false << 1 << false;
    QTest::newRow("after a stored change, no hook") << true << false << "none" << false << 0 << false;
    QTest::newRow("nothing stored") << false << false << "waits" << false << 0 << false;
    QTest::newRow("nothing stored, a dataset") << false << false << "waits" << true << 0 << false;
    QTest::newRow("after a stored change, for display") << true << true << "waits" << false << 0 << false;
    QTest::newRow("after a stored change, a dataset for display") << true << true << "waits" << true << 0 << false;
}

void TestQueryLock::readAfterStoredChangeWaitsForTheFile()
{
    QFETCH(bool, stored);
    QFETCH(bool, display);
    QFETCH(QString, hook);
    QFETCH(bool, dataset);
    QFETCH(int, asked);
    QFETCH(bool, read);
    const std::unique_ptr<Query> owned = openClients();
    Query &clients = *owned;
    QCOMPARE(readAll(clients).size(), 5);

    LockBeforeStatement lock(m_db->handle(), path(), std::chrono::milliseconds(250));
    int calls = 0;
    if (hook != QLatin1String("none")) {
        db::setWaitForTheFile([&](db::Connection &connection, const db::Error &busy) {
            ++calls;
            if (&connection != m_db.get() || busy.kind() != db::Error::Kind::Busy)
                return false;
            if (hook == QLatin1String("gives up"))
                return false;
            // The screen lives meanwhile.
            while (!connection.isFree())
                QTest::qWait(10);
            return true;
        });
    }
    db::Action action;
    if (stored)
        m_db->execute(QStringLiteral("insert into clients values (6, 'Ghali', 'G')"));
    const int rows = stored ? 6 : 5;
    lock.arm();
    std::optional<db::DisplayRead> paint;
    if (display)
        paint.emplace();
    std::optional<db::Error> failed;
    int got = -1;
    try {
        if (dataset) {
            clients.refresh();
            got = readAll(clients).size();
        } else {
            got = m_db->scalar(QStringLiteral("select count(*) from clients")).toInt();
        }
    } catch (const db::Error &e) {
        failed = e;
    }
    paint.reset();
    QVERIFY(lock.taken());
    QCOMPARE(calls, asked);
    if (read) {
        QVERIFY2(!failed, qPrintable(failed ? failed->text() : QString()));
        QCOMPARE(got, rows);
    } else {
        QVERIFY(failed);
        QCOMPARE(failed->kind(), db::Error::Kind::Busy);
        if (dataset) {
            // The rows held stay, as the paint under the lock shows them.
            QCOMPARE(show(clients).rows.size(), 5);
        }
    }
    QVERIFY(lock.waitForRelease());
}

QTEST_GUILESS_MAIN(TestQueryLock)
#include "tst_querylock.moc"
