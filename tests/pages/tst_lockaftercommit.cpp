// Every page of the page table and each of its actions that store something, with another program
// (a backup tool, the sqlite3 shell after BEGIN EXCLUSIVE) taking the file just before the k-th
// statement the program begins after the action's commit, for every k until the program is idle:
// the moment no user can aim at, each one in turn. The program waits for the file a short while
// here (kLockWait instead of 1.5 s) and the other program holds it just past that wait (kHeld), so
// that both ways of meeting the lock come: a read for display that keeps what it shows and follows
// once the file is free, and a read after the stored change that says so once and waits.
//
// For every k: at most one message besides those of the same action on a free file, and none
// saying that the change was not done (it was stored); no warning; the file as the free run left
// it (timestamps aside), no key stored twice, every document's paid and remaining amounts those of
// its payments; within 3 s of the release, with no input, the screen as the free run left it;
// what a user does again then (SAUVEGARDER on an editor still open) stores nothing twice.
//
// The rows are the storing actions of the page table (PageTable.h) and a few the users reported
// (a CSV import of the supplier list, a click while the program waits after a save, SAUVEGARDER
// right after Enter on a line).
// Each executable runs every LOCKAFTER_PARTS-th of them, from the LOCKAFTER_PART-th, so that they
// run side by side: most of their time goes waiting for the lock.

#include "PageTable.h"

#include <KeysStoredTwice.h>
#include <LockAfterCommit.h>
#include <PaidInvariant.h>

#include <ui/Application.h>
#include <ui/ImportWizard.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

using fixture::LockAfterCommit;
using namespace pagetable;

namespace {

// How long the program waits for the file here, and how long the other program holds it.
constexpr int kLockWait = 150;
constexpr std::chrono::milliseconds kHeld(300);
// How soon after the release the screen shows what a free file gives, with no input.
constexpr int kFollowWithin = 3000;
// How long the program begins no statement before it counts as idle.
constexpr int kIdleAfter = 300;

// Every invoice's and expense's paid amount is the sum of its payments, and what remains the rest
// (tests/common/PaidInvariant.h).
QStringList paidAmountsWrong(const QString &databasePath)
{
    return fixture::paidInvariantViolations(databasePath);
}

// One row: an action, what a user does again after it when it looks undone, and what the user
// then does to look at the result (each described screen is compared with the free run's).
struct Row
{
    Action action;
    std::function<void()> again;
    QList<std::function<void()>> looks;
};

// An action of the page table, which the rows below build on.
const Action *actionOf(const QString &page, const QString &name)
{
    for (const Action &action : std::as_const(table())) {
        if (action.page == page && action.name == name)
            return &action;
    }
    qFatal("the page table has no action \"%s\" on %s", qPrintable(name), qPrintable(page));
}

// --- the rows the users reported -----------------------------------------------------------------

// A file of suppliers as a user exports it from another program: a title line, then one supplier
// per line.
QString suppliersFile()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fournisseurs.csv"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            QByteArray text = "name;code;address\n";
            for (int i = 1; i <= 300; ++i)
                text += QStringLiteral("Fournisseur %1;FI%1;Route %1, Blida\n").arg(i, 3, 10, QLatin1Char('0')).toUtf8();
            file.write(text);
        }
    }
    return path;
}

// "Importer" on the supplier list: the file chosen, its splitting and columns as the wizard
// offers them, "Importer".
void importSuppliers()
{
    const QString path = suppliersFile();
    ui::Dialogs::setFileResponder([path](const QString &) { return path; });
    ui::ImportWizard::setDriver([](ui::ImportWizard *w) {
        QTest::mouseClick(w->browseButton, Qt::LeftButton);
        QTest::mouseClick(w->nextButton, Qt::LeftButton);
        QTest::mouseClick(w->nextButton, Qt::LeftButton);
        QTest::mouseClick(w->importButton, Qt::LeftButton);
    });
    click(list_fourniseurF->RzShapeButton2);
    ui::ImportWizard::setDriver({});
    ui::Dialogs::setFileResponder({});
}

// What the user does to look for an imported supplier: its name typed into the list's search.
void searchSupplier()
{
    QLineEdit *search = list_fourniseurF->DBGridEh1->searchEdit();
    QVERIFY2(search && search->isVisible(), "no search panel");
    fixture::typeOver(search, QStringLiteral("Fournisseur 250"));
}

// How many times the user's hand clicked while the program waited for the file.
int &clicksWhileWaiting()
{
    static int clicks = 0;
    return clicks;
}

// Does `act`, and clicks once, as soon as the program waits for the file meanwhile, where
// `button` was before: a click through the application's events, given to whatever is there then
// (the program holds it while it waits).
std::function<void()> clickingWhileWaiting(std::function<QWidget *()> button, std::function<void()> act)
{
    return [button, act] {
        // The window as wide as a screen shows it, the button inside it.
        MenuF->resize(1280, 800);
        settle();
        QWidget *target = button();
        QVERIFY2(target && target->isVisible(), "nothing to click");
        const QPoint at = target->mapTo(MenuF, target->rect().center());
        QTimer hand;
        hand.setInterval(15);
        bool clicked = false;
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (clicked || !ui::Application::waitingForTheFile())
                return;
            clicked = true;
            ++clicksWhileWaiting();
            if (QWidget *under = MenuF->childAt(at))
                QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(MenuF, at));
        });
        hand.start();
        act();
    };
}

QList<Row> &rows()
{
    static QList<Row> all;
    return all;
}

// An editor still open after its SAUVEGARDER looks unsaved: the user saves again.
std::function<void()> saveAgain(const Action &save)
{
    return [page = save.page, act = save.act] {
        if (QWidget *editor = pageNamed(page); editor && editor->isVisible() && topPage() == editor)
            act();
    };
}

// The storing actions of the page table and the reported ones, each with what a user does again.
void buildRows()
{
    if (!rows().isEmpty())
        return;
    buildTable();
    for (const Action &action : std::as_const(table())) {
        if (action.stores)
            rows() << Row{action, action.name.startsWith(QLatin1String("SAUVEGARDER")) ? saveAgain(action) : nullptr, {}};
    }

    // 300 suppliers imported: the list shows them, its search finds them, and so does a revisit.
    const Action *openSuppliers = actionOf(QStringLiteral("list_fourniseurF"), QStringLiteral("opened from the bar"));
    rows() << Row{{QStringLiteral("list_fourniseurF"), QStringLiteral("import of a CSV file of 300 suppliers"),
                   openSuppliers->act, importSuppliers, QString(), true},
                  {},
                  {searchSupplier, openSuppliers->act}};

    // Saved, and clicked again while the program waits for the file after the save ("<" on the
    // expense page, SAUVEGARDER once more on the invoice): the program holds the click (it is no
    // action inside the save); once the file is free the screen is the save's, and nothing is
    // stored twice.
    const Action *saveExpense = actionOf(QStringLiteral("C_depF"), QStringLiteral("SAUVEGARDER of an edited one"));
    rows() << Row{{saveExpense->page, saveExpense->name + QStringLiteral(", < clicked while the program waits"),
                   saveExpense->prepare, clickingWhileWaiting([] { return C_depF->AdvSmoothButton1; }, saveExpense->act),
                   QString(), true},
                  saveAgain(*saveExpense), {}};
    const Action *saveInvoice = actionOf(QStringLiteral("c_factF"), QStringLiteral("SAUVEGARDER"));
    rows() << Row{{saveInvoice->page, saveInvoice->name + QStringLiteral(", clicked again while the program waits"),
                   saveInvoice->prepare, clickingWhileWaiting([] { return c_factF->okay; }, saveInvoice->act),
                   QString(), true},
                  saveAgain(*saveInvoice), {}};

    // A line validated with Enter and SAUVEGARDER clicked at once, before anything the line's
    // change left to do has run: the lock comes after the save's commit.
    const Action *enter = actionOf(QStringLiteral("c_factF"), QStringLiteral("line validated with Enter"));
    rows() << Row{{QStringLiteral("c_factF"), QStringLiteral("SAUVEGARDER right after Enter on a line"), enter->prepare,
                   [enter = enter->act] {
                       enter();
                       click(c_factF->okay);
                   },
                   QString(), true},
                  saveAgain(*saveInvoice), {}};
}

// --- what one run leaves --------------------------------------------------------------------------

struct Outcome
{
    QString rows;        // every table, as the file holds it
    QString screen;      // the whole screen, grids read from the file
    QStringList said;    // the messages (not the questions answered)
    QStringList looked;  // the screen after each look
    QString rowsAgain;   // the file once the user did it again
};

QStringList saidTexts()
{
    QStringList texts;
    for (const ui::Dialogs::Message &m : reports())
        texts << m.text;
    return texts;
}

// Runs the event loop until the program begins no statement for a while (or 5 s), or until
// `enough`.
void untilIdle(const LockAfterCommit &hook, const std::function<bool()> &enough = {})
{
    QElapsedTimer quiet, total;
    quiet.start();
    total.start();
    qsizetype seen = hook.statementsAfterCommit().size();
    while (quiet.elapsed() < kIdleAfter && total.elapsed() < 5000 && !(enough && enough())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        if (hook.statementsAfterCommit().size() != seen) {
            seen = hook.statementsAfterCommit().size();
            quiet.restart();
        }
    }
}

// What a user does afterwards, described.
void lookAndAgain(const Row &row, const QString &path, Outcome &outcome)
{
    for (const auto &look : row.looks) {
        look();
        settle();
        outcome.looked << screen(true);
    }
    if (row.again) {
        row.again();
        settle();
    }
    outcome.rowsAgain = stored(path);
}

// The action on a free file: what it leaves, the commits it makes, the statements that follow.
struct Reference
{
    Outcome outcome;
    int commits = 0;
    QStringList statements;
};

} // namespace

Q_DECLARE_METATYPE(Row)

class TestLockAfterCommit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lockBeforeEachStatementAfterTheCommit_data();
    void lockBeforeEachStatementAfterTheCommit();

private:
    Reference referenceOf(const Row &row);
};

void TestLockAfterCommit::initTestCase()
{
    fixture::failOnEveryWarning();
}

void TestLockAfterCommit::init()
{
    forgetWhatWasShown();
}

void TestLockAfterCommit::cleanup()
{
    closeWhatWasOpened();
}

void TestLockAfterCommit::lockBeforeEachStatementAfterTheCommit_data()
{
    QTest::addColumn<Row>("row");
    if (rows().isEmpty())
        buildWithWindows(buildRows);
    for (qsizetype i = LOCKAFTER_PART - 1; i < rows().size(); i += LOCKAFTER_PARTS) {
        const Row &row = rows().at(i);
        QTest::newRow(qPrintable(row.action.page + QStringLiteral(": ") + row.action.name)) << row;
    }
}

Reference TestLockAfterCommit::referenceOf(const Row &row)
{
    Reference reference;
    fixture::Program program;
    if (!prepare(program, row.action))
        return {};
    {
        LockAfterCommit hook(DM->FDConnection1.handle(), program.databasePath());
        row.action.act();
        untilIdle(hook);
        reference.commits = hook.commits();
        reference.statements = hook.statementsAfterCommit();
    }
    reference.outcome.rows = stored(program.databasePath());
    reference.outcome.screen = screen(true);
    reference.outcome.said = saidTexts();
    lookAndAgain(row, program.databasePath(), reference.outcome);
    closeWhatWasOpened();
    forgetWhatWasShown();
    return reference;
}

void TestLockAfterCommit::lockBeforeEachStatementAfterTheCommit()
{
    QFETCH(Row, row);

    const Reference reference = referenceOf(row);
    if (QTest::currentTestFailed())
        return;
    if (reference.commits == 0)
        QSKIP("stores nothing on a free file");
    QVERIFY2(reference.outcome.said.filter(QStringLiteral("pas été faite")).isEmpty(),
             qPrintable(reference.outcome.said.join(QLatin1Char('\n'))));
    qInfo("%d statement(s) after the commit", int(reference.statements.size()));

    QStringList wrong;
    clicksWhileWaiting() = 0;
    for (int k = 1; k <= reference.statements.size(); ++k) {
        const QString at = QStringLiteral("k=%1 (before «%2»): ").arg(k).arg(reference.statements.at(k - 1).simplified().left(90));
        const auto check = [&](bool ok, const QString &what) {
            if (!ok)
                wrong << at + what;
        };
        init();
        fixture::Program program;
        if (!prepare(program, row.action)) {
            wrong << at + QStringLiteral("not prepared");
            break;
        }
        DM->FDConnection1.setLockWait(kLockWait);
        Outcome outcome;
        bool released = false;
        bool followed = false;
        {
            LockAfterCommit hook(DM->FDConnection1.handle(), program.databasePath(), kHeld);
            hook.armBeforeStatement(k, reference.commits);
            row.action.act();
            // The statement may come from what the action left to the event loop (a paint).
            untilIdle(hook, [&hook] { return !hook.before().isEmpty(); });
            released = hook.waitForRelease();
            check(!hook.before().isEmpty(), QStringLiteral("the statement never came"));
            // Within a moment of the release, with no input, the screen shows what a free file gives.
            followed = screenFollows(reference.outcome.screen, kFollowWithin);
        }
        check(released, QStringLiteral("the other program still holds the file"));
        outcome.said = saidTexts();
        outcome.rows = stored(program.databasePath());
        outcome.screen = screen(true);

        // One message at most (or those of a free run, when it says something of its own), and
        // a true one: the change was stored.
        QStringList extra = outcome.said;
        for (const QString &text : reference.outcome.said)
            extra.removeOne(text);
        check(outcome.said.size() <= qMax<qsizetype>(1, reference.outcome.said.size()) && extra.size() <= 1,
              QStringLiteral("%1 messages: %2").arg(outcome.said.size()).arg(outcome.said.join(QStringLiteral(" | "))));
        for (const QString &text : std::as_const(outcome.said))
            check(!text.contains(QStringLiteral("pas été faite")), QStringLiteral("said not done: ") + text);
        for (const QString &text : std::as_const(extra))
            check(text.contains(QStringLiteral("a été enregistrée")), QStringLiteral("said: ") + text);
        check(outcome.rows == reference.outcome.rows,
              QStringLiteral("the file differs from a free run's:\n") + QString::fromUtf8(difference(reference.outcome.rows, outcome.rows)));
        check(followed, QStringLiteral("the screen did not follow within %1 ms:\n").arg(kFollowWithin)
                            + QString::fromUtf8(difference(reference.outcome.screen, outcome.screen)));
        const QStringList twice = fixture::keysStoredTwice(program.databasePath());
        check(twice.isEmpty(), QStringLiteral("keys stored twice: ") + twice.join(QStringLiteral(", ")));
        const QStringList unpaid = paidAmountsWrong(program.databasePath());
        check(unpaid.isEmpty(), QStringLiteral("paid amounts wrong: ") + unpaid.join(QStringLiteral("; ")));

        // What the user then does: looks at the result, and does it again where it looks undone.
        lookAndAgain(row, program.databasePath(), outcome);
        for (int i = 0; i < outcome.looked.size(); ++i)
            check(outcome.looked.at(i) == reference.outcome.looked.value(i),
                  QStringLiteral("look %1 differs:\n").arg(i + 1)
                      + QString::fromUtf8(difference(reference.outcome.looked.value(i), outcome.looked.at(i))));
        check(outcome.rowsAgain == reference.outcome.rowsAgain,
              QStringLiteral("done again, the file differs:\n")
                  + QString::fromUtf8(difference(reference.outcome.rowsAgain, outcome.rowsAgain)));
        const QStringList twiceAgain = fixture::keysStoredTwice(program.databasePath());
        check(twiceAgain.isEmpty(), QStringLiteral("done again, keys stored twice: ") + twiceAgain.join(QStringLiteral(", ")));

        closeWhatWasOpened();
        if (QTest::currentTestFailed()) {
            wrong << at + QStringLiteral("a warning (above)");
            break;
        }
    }
    if (clicksWhileWaiting() > 0)
        qInfo("clicked while the program waited for the file at %d moment(s)", clicksWhileWaiting());
    QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 of %2 moments wrong:\n").arg(wrong.size()).arg(reference.statements.size())
                                         + wrong.mid(0, 12).join(QLatin1Char('\n'))));
}

TARVENTO_TEST_MAIN(TestLockAfterCommit)
#include "tst_lockaftercommit.moc"
