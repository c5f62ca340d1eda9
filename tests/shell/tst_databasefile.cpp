// The database file as the running program holds it: one program at a time on it (a lock on the
// file itself, checked with two real program processes), read-only media, a full disk, another
// program's lock met by a save, and what the user is told each time.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <ui/DataControls.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <cstring>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const QString kProfile = QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
                                        "insert into clients (id, name, createdAt, updatedAt) values "
                                        "(1, 'L''Oasis', '2024-01-01 08:00:00', '2024-01-01 08:00:00');");
// A file made before the program's indexes: opening it read-write creates them.
const QString kOlderFile = QStringLiteral("DROP INDEX InvoiceProducts_invoice_id; DROP INDEX paiment_fact_id_fact;");

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes a file or a folder refuse writes to whoever runs the tests, as read-only media does
// (access() says it cannot be written, an open for writing fails): its permissions for an
// ordinary user; for root, whom permissions do not stop, a read-only bind mount of the path over
// itself, in a mount namespace private to this test process (the machine's mounts are left
// alone). Undone when it goes.
class WriteProtection
{
public:
    // Once per process, before the first protection: root gets its private mount namespace.
    static QString prepare()
    {
        if (geteuid() != 0)
            return QString();
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("root without a mount namespace of its own: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return QString();
    }

    explicit WriteProtection(const QString &path) : m_path(path), m_native(QFile::encodeName(path))
    {
        if (geteuid() == 0) {
            m_mounted = mount(m_native.constData(), m_native.constData(), nullptr, MS_BIND, nullptr) == 0
                && mount(nullptr, m_native.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        } else {
            m_permissions = QFile::permissions(path);
            QFile::setPermissions(path, m_permissions & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                          | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        }
    }
    ~WriteProtection()
    {
        if (m_mounted)
            umount(m_native.constData());
        else if (geteuid() != 0)
            QFile::setPermissions(m_path, m_permissions);
    }
    // Whether writing is really refused now (what the program's own check, access(), says).
    bool holds() const { return access(m_native.constData(), W_OK) != 0; }

private:
    QString m_path;
    QByteArray m_native;
    bool m_mounted = false;
    QFileDevice::Permissions m_permissions;
};

// A file system of a few megabytes of its own (tmpfs) mounted over a folder, in the mount
// namespace private to this test process (WriteProtection::prepare), with the folder's files
// copied in, then filled to its last byte, as a full disk is. Only root may mount (the root of a
// user namespace too, runAsRootOfAUserNamespace); the mount goes with the object, and with the
// process's namespace whatever happens to the test.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder) : m_native(QFile::encodeName(folder))
    {
        QHash<QString, QByteArray> files;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
            files.insert(file.fileName(), bytesOf(file.absoluteFilePath()));
        m_mounted = mount("tarvento-test", m_native.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m") == 0;
        if (!m_mounted) {
            m_refusal = QString::fromLocal8Bit(strerror(errno));
            return;
        }
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            QFile copy(folder + QLatin1Char('/') + it.key());
            if (!copy.open(QIODevice::WriteOnly) || copy.write(it.value()) != it.value().size())
                return;
        }
        m_filler = m_native + "/remplissage";
        const int descriptor = ::open(m_filler.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const QByteArray block(4096, 'x');
        while (descriptor >= 0 && ::write(descriptor, block.constData(), block.size()) == block.size()) {
        }
        if (descriptor >= 0)
            ::close(descriptor);
    }
    ~FullDisk()
    {
        if (m_mounted)
            umount2(m_native.constData(), MNT_DETACH);
    }
    // Whether not one block is left.
    bool holds() const
    {
        struct statvfs space;
        return m_mounted && statvfs(m_native.constData(), &space) == 0 && space.f_bfree == 0;
    }
    // The user deletes a big file.
    void makeRoom() { ::unlink(m_filler.constData()); }
    // Why the kernel would not mount it, if it would not.
    QString refusal() const { return m_refusal; }

private:
    QByteArray m_native;
    QByteArray m_filler;
    bool m_mounted = false;
    QString m_refusal;
};

// Set in the child that runAsRootOfAUserNamespace starts: the child runs the test itself, and
// never starts another.
constexpr char kInUserNamespace[] = "TARVENTO_TEST_IN_USER_NAMESPACE";
constexpr int kNamespaceRefused = 125;

// Writes `text` to the file at `path` (a file of /proc), with system calls only.
bool writeProcFile(const char *path, const QByteArray &text)
{
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, text.constData(), size_t(text.size())) == text.size();
    return ::close(descriptor) == 0 && written;
}

// Runs the test function `function` alone in a child process of this test program that is root
// of a user namespace of its own, with a mount namespace the user namespace owns: there an
// ordinary user mounts and fills a small file system as root does, and the machine's mounts are
// left alone. The child's verdict is this test's; when the kernel refuses the namespaces, the
// test is skipped and says why (`rootRefusal`: why root's own way was refused, if it was tried).
void runAsRootOfAUserNamespace(const char *function, const QString &rootRefusal)
{
    const QString rootTried = rootRefusal.isEmpty() ? QString() : rootRefusal + QStringLiteral("; ");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kInUserNamespace), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Root in the namespace is this user outside it; groups cannot be mapped unless setgroups is
    // denied first.
    const QByteArray uidMap = "0 " + QByteArray::number(geteuid()) + " 1\n";
    const QByteArray gidMap = "0 " + QByteArray::number(getegid()) + " 1\n";
    child.setChildProcessModifier([uidMap, gidMap] {
        // Between fork and exec: system calls only. A step refused is told as its name and
        // errno, and the test program is not run.
        const auto refused = [](const char *step) {
            const int error = errno;
            char text[64] = "namespace refused: ";
            size_t n = strlen(text);
            for (const char *c = step; *c && n < 40; ++c)
                text[n++] = *c;
            text[n++] = ' ';
            char digits[12];
            int d = 0;
            for (int e = error; d == 0 || e > 0; e /= 10)
                digits[d++] = char('0' + e % 10);
            while (d > 0)
                text[n++] = digits[--d];
            text[n++] = '\n';
            [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, text, n);
            _exit(kNamespaceRefused);
        };
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            refused("unshare");
        if (!writeProcFile("/proc/self/setgroups", "deny"))
            refused("setgroups");
        if (!writeProcFile("/proc/self/uid_map", uidMap))
            refused("uid_map");
        if (!writeProcFile("/proc/self/gid_map", gidMap))
            refused("gid_map");
    });
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(function)});
    QVERIFY2(child.waitForFinished(100000), "the child running the test did not end");
    const QString said = QString::fromLocal8Bit(child.readAll());

    static const QRegularExpression refusal(QStringLiteral("namespace refused: (\\w+) (\\d+)"));
    if (const QRegularExpressionMatch m = refusal.match(said); child.exitCode() == kNamespaceRefused && m.hasMatch()) {
        const QString why = QString::fromLocal8Bit(strerror(m.captured(2).toInt()));
        QSKIP(qPrintable(QStringLiteral("%1the kernel refuses this user a user and mount namespace (%2: %3): nothing to "
                                        "mount a small file system in").arg(rootTried, m.captured(1), why)));
    }
    static const QRegularExpression skipped(QStringLiteral("^SKIP   : TestDatabaseFile::(\\w+)\\(\\) (.*)$"),
                                            QRegularExpression::MultilineOption);
    for (auto it = skipped.globalMatch(said); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) == QLatin1String(function))
            QSKIP(qPrintable(rootTried + QStringLiteral("in a user namespace: ") + m.captured(2)));
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && said.contains(QStringLiteral("PASS   : TestDatabaseFile::%1()").arg(QLatin1String(function))),
             qPrintable(QStringLiteral("in a user namespace:\n") + said));
}

// The client list's "new", a name typed, "SAUVEGARDER", as a user saves a client.
void saveNewClient(const QString &name)
{
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    QTest::mouseClick(list_clientF->RzShapeButton1, Qt::LeftButton);
    QVERIFY(C_clientF->isVisible());
    fixture::typeAtStart(C_clientF->DBEditEH1, name);
    QTest::mouseClick(C_clientF->RzShapeButton2, Qt::LeftButton);
}

// --- the program itself, started as a process -------------------------------------------------

// A copy of the program (a hard link where the file system allows it) in a folder of its own,
// beside its bddok.db, as it is installed.
QString installProgram(const QString &folder)
{
    const QString program = folder + QStringLiteral("/tarvento");
    if (::link(TARVENTO_PROGRAM, QFile::encodeName(program).constData()) != 0)
        QFile::copy(QStringLiteral(TARVENTO_PROGRAM), program);
    return program;
}

// Starts the program without a screen; what it would show goes to its standard error.
void startProgram(QProcess &process, const QString &program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, {});
}

// Waits until the program has written `text` to its standard error; returns all it wrote.
QString waitForMessage(QProcess &process, const QString &text, int milliseconds = 30000)
{
    QString said;
    QElapsedTimer timer;
    timer.start();
    while (!said.contains(text) && timer.elapsed() < milliseconds && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(200);
        said += QString::fromUtf8(process.readAllStandardError());
    }
    said += QString::fromUtf8(process.readAllStandardError());
    return said;
}

void stop(QProcess &process)
{
    process.kill();
    process.waitForFinished(10000);
}

} // namespace

class TestDatabaseFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_protection = WriteProtection::prepare(); }

    void secondProgramIsRefusedBeforeWriting_data();
    void secondProgramIsRefusedBeforeWriting();
    void twoProgramProcessesOnOneFile_data();
    void twoProgramProcessesOnOneFile();
    void readOnlyMediaOpensForReading_data();
    void readOnlyMediaOpensForReading();
    void fullDiskAtStartIsToldAsSuch();
    void anotherProgramsLockIsToldAfterAMoment();
    void startUpMessageLetsNothingRunUnderIt_data();
    void startUpMessageLetsNothingRunUnderIt();

private:
    QString m_protection; // why files cannot be write-protected here, if they cannot
};

void TestDatabaseFile::secondProgramIsRefusedBeforeWriting_data()
{
    QTest::addColumn<bool>("earlierVersion"); // the other program keeps a lock file, as earlier versions did
    QTest::newRow("another Tarvento") << false;
    QTest::newRow("an earlier Tarvento still running") << true;
}

// Another program has the file: start-up says so in one sentence naming the file, and neither
// reads nor writes the database (an older file, which an open would add indexes to). No lock
// file lies beside the file while the program runs, nor after it.
void TestDatabaseFile::secondProgramIsRefusedBeforeWriting()
{
    QFETCH(bool, earlierVersion);
    fixture::Program program;
    program.seed(kProfile + kOlderFile);
    const QString lockFile = program.databasePath() + QStringLiteral(".lock");
    const QString refusal = QStringLiteral("La base de données « %1 » est déjà ouverte par un autre Tarvento. Deux "
                                           "programmes sur un même fichier donneraient le même numéro à deux "
                                           "factures : travaillez dans celui qui est ouvert, ou fermez-le, puis "
                                           "relancez Tarvento.");
    auto other = std::make_unique<TDM>();
    QLockFile earlier(lockFile);
    if (earlierVersion)
        QVERIFY(earlier.tryLock(0));
    else
        other->connectDatabase();
    const QByteArray before = bytesOf(program.databasePath());

    program.start(fixture::Program::HomeTimer::LeftRunning);

    const QList<ui::Dialogs::Message> shown = ui::Dialogs::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, ui::Dialogs::Kind::Error);
    QCOMPARE(shown.first().text, refusal.arg(program.databasePath()));
    QVERIFY(!DM->FDConnection1.isOpen());
    QVERIFY(!DM->Profilesx->isActive());
    QVERIFY(!MenuF->RzPanel2->isEnabled()); // nothing to work on
    QTRY_VERIFY_WITH_TIMEOUT(!MenuF->Timer1->isActive(), 3000);
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(bytesOf(program.databasePath()), before);
    QVERIFY(!QFile::exists(program.databasePath() + QStringLiteral("-journal")));

    // Once the other program has ended, the next start opens the file and holds it.
    other.reset();
    earlier.unlock();
    DestroyWindows();
    ui::Dialogs::clearShown();
    program.start();
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join('\n')));
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    QVERIFY(!QFile::exists(lockFile));
    {
        TDM third;
        QVERIFY_THROWS_EXCEPTION(db::Error, third.connectDatabase());
    }
    // The program's end frees the file, and leaves nothing beside it.
    DestroyWindows();
    QVERIFY(!QFile::exists(lockFile));
    {
        TDM third;
        third.connectDatabase();
    }

    // Reached through a link, the file is the same file: this start is refused too, in the one
    // sentence naming the file as the program reaches it.
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("bddok.db"));
    QVERIFY(QFile::rename(program.databasePath(), real));
    QVERIFY(QFile::link(real, program.databasePath()));
    other = std::make_unique<TDM>();
    other->connectDatabase();
    ui::Dialogs::clearShown();
    program.start(fixture::Program::HomeTimer::LeftRunning);
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().first().text, refusal.arg(program.databasePath()));
    QVERIFY(!DM->FDConnection1.isOpen());
    QVERIFY(!QFile::exists(lockFile));
    DestroyWindows();
}

void TestDatabaseFile::twoProgramProcessesOnOneFile_data()
{
    QTest::addColumn<QByteArray>("leftLockFile"); // a lock file an earlier version left, or none
    QTest::addColumn<bool>("folderRenamed");      // renamed by hand while the first program runs
    QTest::addColumn<bool>("hardLink");           // the second program's bddok.db is a hard link in its folder
    QTest::newRow("same file") << QByteArray() << false << false;
    QTest::newRow("folder renamed while it runs") << QByteArray() << true << false;
    QTest::newRow("hard link in another folder") << QByteArray() << false << true;
    QTest::newRow("empty lock file of an earlier version") << QByteArray("") << false << false;
    QTest::newRow("lock file of an earlier version on another computer")
        << QByteArray("4242\ntarvento\nautre-poste\n") << false << false;
}

// Two copies of the real program on one bddok.db, however the second reaches it: the second is
// refused with the message and writes nothing; no lock file lies beside the file, and one that
// an earlier version left holds nothing back; once the first is killed, the next start opens
// the file. The lock is the open file's, not its path's: the user may rename the program's
// folder while it runs ("Tarvento" to "Tarvento 2024") and start the program again from there.
void TestDatabaseFile::twoProgramProcessesOnOneFile()
{
    QFETCH(QByteArray, leftLockFile);
    QFETCH(bool, folderRenamed);
    QFETCH(bool, hardLink);

    QTemporaryDir place;
    QString folder = place.filePath(QStringLiteral("Tarvento"));
    QVERIFY(QDir().mkpath(folder));
    QString program = installProgram(folder);
    QVERIFY(QFileInfo(program).isExecutable());
    QString database = folder + QStringLiteral("/bddok.db");
    QString lockFile = database + QStringLiteral(".lock");
    db::Connection::createFromScript(database, fixture::schemaScript());
    if (!leftLockFile.isNull()) {
        QFile left(lockFile);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write(leftLockFile);
    }
    QTemporaryDir otherFolder;
    QString secondProgram = program;
    QString secondDatabase = database;
    if (hardLink) {
        secondProgram = installProgram(otherFolder.path());
        secondDatabase = otherFolder.filePath(QStringLiteral("bddok.db"));
        QCOMPARE(::link(QFile::encodeName(database).constData(), QFile::encodeName(secondDatabase).constData()), 0);
    }

    // No profile yet: the program asks for one once it has started, which says it is ready; it
    // then holds the file.
    const QString ready = QStringLiteral("Merci de bien vouloir créer votre profil");
    const auto startHolding = [&](QProcess &process) {
        startProgram(process, program);
        const QString said = waitForMessage(process, ready);
        QVERIFY2(said.contains(ready), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("[erreur]")), qPrintable(said));
        QVERIFY(!QFile::exists(lockFile));
    };
    QProcess first;
    startHolding(first);
    if (QTest::currentTestFailed())
        return stop(first);
    if (folderRenamed) {
        const QString renamed = place.filePath(QStringLiteral("Tarvento 2024"));
        QVERIFY(QDir().rename(folder, renamed));
        folder = renamed;
        program = secondProgram = folder + QStringLiteral("/tarvento");
        database = secondDatabase = folder + QStringLiteral("/bddok.db");
        lockFile = database + QStringLiteral(".lock");
        QCOMPARE(first.state(), QProcess::Running);
    }
    const QByteArray before = bytesOf(database);
    QVERIFY(!before.isEmpty());

    QProcess second;
    startProgram(second, secondProgram);
    const QString refusal = QStringLiteral("La base de données « %1 » est déjà ouverte par un autre Tarvento.").arg(secondDatabase);
    const QString secondSaid = waitForMessage(second, refusal);
    stop(second);
    QVERIFY2(secondSaid.contains(QStringLiteral("[erreur] ") + refusal), qPrintable(secondSaid));
    QVERIFY(!secondSaid.contains(ready));
    QCOMPARE(bytesOf(database), before);

    // Killed, the first program holds the next one back no longer.
    stop(first);
    QProcess third;
    startHolding(third);
    stop(third);
}

void TestDatabaseFile::readOnlyMediaOpensForReading_data()
{
    QTest::addColumn<bool>("folder"); // the folder is protected, else the file
    QTest::newRow("read-only file") << false;
    QTest::newRow("folder that cannot be written") << true;
}

// An older file on media that cannot be written: it opens for reading (what cannot be written,
// the Item table and the indexes, is left out), start-up says once that nothing can be saved, a
// save says the file is read-only, and the rest goes on working.
void TestDatabaseFile::readOnlyMediaOpensForReading()
{
    QFETCH(bool, folder);
    if (!m_protection.isEmpty())
        QSKIP(qPrintable(m_protection));

    fixture::Program program;
    program.seed(kProfile + kOlderFile);
    const QByteArray before = bytesOf(program.databasePath());
    WriteProtection protection(folder ? program.folder() : program.databasePath());
    QVERIFY(protection.holds());

    program.start();

    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Warning);
    QCOMPARE(ui::Dialogs::shownTexts().first(), DM->readOnlyNotice());
    QVERIFY(DM->readOnlyNotice().contains(program.databasePath()));
    QVERIFY(DM->readOnlyNotice().contains(QStringLiteral("rien ne pourra y être enregistré")));
    QVERIFY(DM->FDConnection1.isReadOnly());
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    for (db::Query *dataset : DM->profileFilteredDatasets())
        QVERIFY2(dataset->isActive(), qPrintable(dataset->name()));
    QVERIFY(!QFile::exists(program.databasePath() + QStringLiteral(".lock")));

    // A save says the file is read-only, with sqlite's words behind.
    ui::Dialogs::clearShown();
    saveNewClient(QStringLiteral("Zeta Import"));
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    const ui::Dialogs::Message refusal = ui::Dialogs::shown().first();
    QCOMPARE(refusal.kind, ui::Dialogs::Kind::Error);
    QCOMPARE(refusal.text, db::Error::sentence(db::Error::Kind::ReadOnly, program.databasePath()));
    QVERIFY2(refusal.detail.startsWith(QStringLiteral("attempt to write a readonly database")), qPrintable(refusal.detail));

    // Nothing else breaks: the lists still open and show what the file holds.
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    QVERIFY(list_factF->isVisible());
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    QCOMPARE(fixture::gridColumn(list_clientF->DBGridEh1, QStringLiteral("name")), QStringList{QStringLiteral("L'Oasis")});
    QCOMPARE(ui::Dialogs::shown().size(), 1);

    DestroyWindows();
    QCOMPARE(bytesOf(program.databasePath()), before);
}

// The disk holding bddok.db has no room left at start: the file opens for writing all the same
// (an older file, whose indexes wait), and start-up says at once that the disk is full and that
// nothing can be saved until room is made. A save then says the disk is full and stores nothing;
// once room is made, the same save goes through.
void TestDatabaseFile::fullDiskAtStartIsToldAsSuch()
{
    // Only root mounts the small file system that is filled: anyone else (or root the kernel
    // gives no mount namespace) runs this test as root of a user namespace.
    if (!qEnvironmentVariableIsSet(kInUserNamespace) && (geteuid() != 0 || !m_protection.isEmpty()))
        return runAsRootOfAUserNamespace("fullDiskAtStartIsToldAsSuch", m_protection);
    if (!m_protection.isEmpty())
        QSKIP(qPrintable(m_protection));

    fixture::Program program;
    program.seed(kProfile + kOlderFile);
    FullDisk disk(program.folder());
    if (!disk.refusal().isEmpty())
        QSKIP(qPrintable(QStringLiteral("the kernel refuses root a tmpfs mount: %1").arg(disk.refusal())));
    QVERIFY(disk.holds());
    const QByteArray before = bytesOf(program.databasePath());

    program.start();

    QCOMPARE(ui::Dialogs::shown().size(), 1);
    const ui::Dialogs::Message notice = ui::Dialogs::shown().first();
    QCOMPARE(notice.kind, ui::Dialogs::Kind::Warning);
    for (const QString &named : {QStringLiteral("« %1 »").arg(program.databasePath()), QStringLiteral("est plein"),
                                 QStringLiteral("rien ne pourra y être enregistré tant que de la place n'y aura pas "
                                                "été libérée")})
        QVERIFY2(notice.text.contains(named), qPrintable(notice.text));
    QVERIFY2(!notice.text.contains(QStringLiteral("protégé")), qPrintable(notice.text));
    QVERIFY(!DM->FDConnection1.isReadOnly());
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    QCOMPARE(bytesOf(program.databasePath()), before);

    ui::Dialogs::clearShown();
    saveNewClient(QStringLiteral("Zeta Import"));
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Error);
    QCOMPARE(ui::Dialogs::shown().first().text, db::Error::sentence(db::Error::Kind::Full, program.databasePath()));
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from clients")).toInt(), 1);

    disk.makeRoom();
    ui::Dialogs::clearShown();
    QTest::mouseClick(C_clientF->RzShapeButton2, Qt::LeftButton); // "SAUVEGARDER" again
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join('\n')));
    QCOMPARE(program.scalar(QStringLiteral("select name from clients where id = 2")).toString(), QStringLiteral("Zeta Import"));
    DestroyWindows();
}

// Another program holds a write lock while the user saves: after a moment (not five seconds per
// write) the user is told who is in the way and what to do; nothing is stored, and the same save
// goes through once the other program lets go.
void TestDatabaseFile::anotherProgramsLockIsToldAfterAMoment()
{
    fixture::Program program;
    program.seed(kProfile);
    program.start();
    db::Connection other;
    other.setDatabaseName(program.databasePath());
    other.open();
    other.execute(QStringLiteral("BEGIN IMMEDIATE"));

    QElapsedTimer waited;
    waited.start();
    saveNewClient(QStringLiteral("Zeta Import"));
    const qint64 elapsed = waited.elapsed();

    QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    const ui::Dialogs::Message busy = ui::Dialogs::shown().first();
    QCOMPARE(busy.kind, ui::Dialogs::Kind::Error);
    QCOMPARE(busy.text, db::Error::sentence(db::Error::Kind::Busy, program.databasePath()));
    QVERIFY2(busy.detail.startsWith(QStringLiteral("database is locked")), qPrintable(busy.detail));
    other.rollback();
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from clients")).toInt(), 1);

    ui::Dialogs::clearShown();
    QTest::mouseClick(C_clientF->RzShapeButton2, Qt::LeftButton); // "SAUVEGARDER" again
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join('\n')));
    QCOMPARE(program.scalar(QStringLiteral("select name from clients where id = 2")).toString(), QStringLiteral("Zeta Import"));
}

void TestDatabaseFile::startUpMessageLetsNothingRunUnderIt_data()
{
    QTest::addColumn<bool>("readOnly"); // else the file is held by another program
    QTest::newRow("another program's file") << false;
    QTest::newRow("read-only notice") << true;
}

// A message box at start-up (a refusal, the read-only notice) runs events while the user reads
// it; the one-second home timer fires then. The home action must not run on datasets start-up
// has not opened (each would add a message of its own): it waits for start-up to end.
void TestDatabaseFile::startUpMessageLetsNothingRunUnderIt()
{
    QFETCH(bool, readOnly);
    if (readOnly && !m_protection.isEmpty())
        QSKIP(qPrintable(m_protection));

    fixture::Program program;
    program.seed(kProfile);
    QLockFile other(program.databasePath() + QStringLiteral(".lock"));
    std::unique_ptr<WriteProtection> protection;
    if (readOnly)
        protection = std::make_unique<WriteProtection>(program.folder());
    else
        QVERIFY(other.tryLock(0));
    // The user takes a second and a half to read each box, as a modal box would run events.
    ui::Dialogs::setResponder([](const ui::Dialogs::Message &) {
        QTest::qWait(1500);
        return ui::Dialogs::Answer::Ok;
    });

    program.start(fixture::Program::HomeTimer::LeftRunning);
    QTRY_VERIFY_WITH_TIMEOUT(MenuF->Timer1->property("fired").toBool(), 5000);
    QTest::qWait(100);

    QCOMPARE(ui::Dialogs::shown().size(), 1);
    if (readOnly) {
        QCOMPARE(ui::Dialogs::shownTexts().first(), DM->readOnlyNotice());
        // Start-up went on once the box was closed, and the home action after it.
        QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
        QVERIFY(MenuF->RzPanel2->isEnabled());
        QVERIFY(MenuF->panola->isVisible());
    } else {
        QVERIFY(ui::Dialogs::shownTexts().first().contains(QStringLiteral("déjà ouverte par un autre Tarvento")));
        QVERIFY(!MenuF->RzPanel2->isEnabled());
    }
    ui::Dialogs::setResponder({});
}

TARVENTO_TEST_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
