// Every page of the page table while another program holds the file (a backup tool, the sqlite3
// shell after BEGIN EXCLUSIVE): each page opened the way a user opens it and each of its main
// buttons pressed, with the lock held throughout or ending while the program waits for it.
//
// Each action gives at most one message, and it tells the truth: when it says the action was not
// done, the file holds what it held and the screen shows what it showed (a page is not shown
// half built); when it says nothing, the action was done, the file and the screen as they are
// when the same action is done on a free file. Once the file is free again, the action done once
// more is done whole.
//
// The rows come from the page table itself (PageTable.h): every page of it has its actions
// there, or the test fails for it. Each executable runs a share (PAGELOCK_PART of PAGELOCK_PARTS)
// of the pages of one library (PAGELOCK_LIBRARY), so that they run side by side: most of their
// time goes waiting for the lock.

#include "PageTable.h"

using fixture::ForeignLock;
using namespace pagetable;

namespace {

// What an action leaves: the file, and the whole screen.
struct Outcome
{
    QString rows;
    QString screen;
};

// The same action on a free file, once per action (both rows of an action compare with it).
QHash<QString, Outcome> &references()
{
    static QHash<QString, Outcome> outcomes;
    return outcomes;
}

} // namespace

class TestPageLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyPageHasItsActions();
    void oneTrueMessagePerAction_data();
    void oneTrueMessagePerAction();

private:
    Outcome referenceOf(const Action &action);
};

void TestPageLock::initTestCase()
{
    buildWithWindows(buildTable);
}

void TestPageLock::init()
{
    forgetWhatWasShown();
}

void TestPageLock::cleanup()
{
    closeWhatWasOpened();
}

// Each library's windows are rows of the page table, and every page of the table has its
// actions in the table of this test: a new page is not left out unseen.
void TestPageLock::everyPageHasItsActions()
{
    QStringList declared;
    for (const QString &library : kLibraries)
        declared << windowsOf(library);
    // The libraries whose pages an executable of this test runs (one each).
    QStringList run;
    for (const QString &library : QStringLiteral(PAGELOCK_LIBRARIES).split(QLatin1Char(',')))
        run << windowsOf(library);
    QStringList missing;
    for (const WindowRow &row : WindowTable()) {
        QVERIFY2(declared.contains(row.name), qPrintable(row.name));
        if (!isPage(row))
            continue;
        QVERIFY2(run.contains(row.name), qPrintable(row.name + QStringLiteral(": its library has no executable of this test")));
        const bool acted = std::any_of(table().cbegin(), table().cend(), [&](const Action &a) { return a.page == row.name; });
        if (!acted)
            missing << row.name;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("pages without actions: ") + missing.join(QStringLiteral(", "))));
    const QList<WindowRow> windows = WindowTable();
    for (const Action &action : std::as_const(table())) {
        const bool inTable = std::any_of(windows.cbegin(), windows.cend(),
                                         [&](const WindowRow &row) { return row.name == action.page && isPage(row); });
        QVERIFY2(inTable, qPrintable(action.page + QStringLiteral(" is no page of the page table")));
    }

    // The views' menu entries each have their row.
    fixture::Program program;
    program.start();
    for (const WindowRow &row : WindowTable()) {
        auto *page = qobject_cast<QWidget *>(row.window);
        if (!isPage(row) || !page)
            continue;
        for (QMenu *menu : page->findChildren<QMenu *>()) {
            for (QAction *entry : menu->actions()) {
                if (entry->isSeparator() || entry->objectName().isEmpty() || menu->objectName() != QLatin1String("AdvPopupMenu1"))
                    continue;
                // "Consulter …" shows a document the seeded ones were not made into.
                if (entry->objectName() == QLatin1String("Consulterladpense1") && row.name != QLatin1String("shw_factF"))
                    continue;
                const bool acted = std::any_of(table().cbegin(), table().cend(), [&](const Action &a) {
                    return a.page == row.name && a.name == entry->objectName();
                });
                QVERIFY2(acted, qPrintable(row.name + QStringLiteral(": no row for ") + entry->objectName()));
            }
        }
    }
}

// The program's wait, shortened here, and a lock that ends while the program waits.
constexpr int kLockWait = 300;
constexpr int kLockEnding = 120;

void TestPageLock::oneTrueMessagePerAction_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("holdFor"); // milliseconds the other program holds the file; -1: throughout

    // This executable's share of its library's pages: each page, in the table's order, goes to
    // the part with the fewest rows so far.
    const QStringList ours = windowsOf(QStringLiteral(PAGELOCK_LIBRARY));
    const auto rowsOf = [](const QString &page) {
        int rows = 0;
        for (const Action &action : std::as_const(table()))
            rows += action.page == page ? (action.stores ? 2 : 1) : 0;
        return rows;
    };
    QVector<int> rowsPerPart(PAGELOCK_PARTS, 0);
    for (const WindowRow &row : WindowTable()) {
        if (!isPage(row) || !ours.contains(row.name))
            continue;
        const auto part = std::min_element(rowsPerPart.begin(), rowsPerPart.end());
        *part += rowsOf(row.name);
        if (part - rowsPerPart.begin() != PAGELOCK_PART - 1)
            continue;
        for (const Action &action : std::as_const(table())) {
            if (action.page != row.name)
                continue;
            const QString name = row.name + QStringLiteral(": ") + action.name;
            QTest::newRow(qPrintable(name)) << action << -1;
            if (action.stores)
                QTest::newRow(qPrintable(name + QStringLiteral(", lock ending"))) << action << kLockEnding;
        }
    }
}

Outcome TestPageLock::referenceOf(const Action &action)
{
    const QString key = action.page + QLatin1Char('/') + action.name;
    if (references().contains(key))
        return references().value(key);
    Outcome outcome;
    {
        fixture::Program program;
        if (!prepare(program, action))
            return {};
        action.act();
        settle();
        if (QTest::currentTestFailed())
            return {};
        if (!reports().isEmpty()) {
            QTest::qFail(qPrintable(QStringLiteral("said on a free file: ") + reportTexts()), __FILE__, __LINE__);
            return {};
        }
        outcome = {stored(program.databasePath()), screen(true)};
        closeWhatWasOpened();
    }
    forgetWhatWasShown();
    references().insert(key, outcome);
    return outcome;
}

void TestPageLock::oneTrueMessagePerAction()
{
    QFETCH(Action, action);
    QFETCH(int, holdFor);

    const Outcome done = referenceOf(action);
    if (QTest::currentTestFailed())
        return;

    fixture::Program program;
    if (!prepare(program, action))
        return;
    DM->FDConnection1.setLockWait(kLockWait);
    const Outcome before{stored(program.databasePath()), screen(true)};
    const QString shownBefore = screen(false);

    QString shownWhileLocked;
    {
        ForeignLock lock(program.databasePath(), std::chrono::milliseconds(holdFor));
        QVERIFY(lock.locked());
        action.act();
        settle();
        shownWhileLocked = screen(false);
    }
    settle();
    if (QTest::currentTestFailed())
        return;
    const QList<ui::Dialogs::Message> said = reports();
    const Outcome after{stored(program.databasePath()), screen(true)};

    QVERIFY2(said.size() <= 1, qPrintable(reportTexts()));
    if (holdFor >= 0)
        QVERIFY2(said.isEmpty(), qPrintable(reportTexts()));
    if (said.isEmpty()) {
        // Nothing said: done, as on a free file.
        QVERIFY2(after.rows == done.rows, difference(done.rows, after.rows));
        QVERIFY2(after.screen == done.screen, difference(done.screen, after.screen));
        return;
    }

    // Said not done: the other program's lock, and nothing changed, on the file or on the screen
    // (a page not shown at all rather than half built).
    QCOMPARE(said.first().kind, ui::Dialogs::Kind::Error);
    QVERIFY2(said.first().text.startsWith(QStringLiteral("Un autre programme utilise la base de données")),
             qPrintable(reportTexts()));
    QVERIFY2(after.rows == before.rows, difference(before.rows, after.rows));
    const QString input = action.input;
    QVERIFY2(withoutInput(shownWhileLocked, input) == withoutInput(shownBefore, input),
             difference(withoutInput(shownBefore, input), withoutInput(shownWhileLocked, input)));
    QVERIFY2(withoutInput(after.screen, input) == withoutInput(before.screen, input),
             difference(withoutInput(before.screen, input), withoutInput(after.screen, input)));

    // As the message says: the other program closed, the user does it again, and it is done whole.
    forgetWhatWasShown();
    action.act();
    settle();
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(reports().isEmpty(), qPrintable(reportTexts()));
    const Outcome retried{stored(program.databasePath()), screen(true)};
    QVERIFY2(retried.rows == done.rows, difference(done.rows, retried.rows));
    QVERIFY2(retried.screen == done.screen, difference(done.screen, retried.screen));
}

TARVENTO_TEST_MAIN(TestPageLock)
#include "tst_pagelock.moc"
