/*
 * Tests ui::DBGrid against a database file in a temporary folder, reached through a
 * db::Connection, a db::Query on the clients table and the ui::DataSource the grid is given.
 * Fixture builds that chain in order and owns it; most tests then add columns with standardColumns
 * and show the grid so mouse and key events reach its view. The tests cover cell text formatting,
 * columns and row buttons, and the two-way link between the view and the dataset cursor. They also
 * cover editing and posting, colour stylers, speed and lazy reading on large row counts, and the
 * search panel. That panel's index, built in idle moments, must find the rows that a scan of the
 * dataset with ui::GridSearch finds.
 */
#include <ProgramTestMain.h>
#include "base/Folding.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"
#include "ui/GridSearch.h"
#include "ui/Dialogs.h"

#include <QTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <memory>

using ui::DBGrid;

namespace {

// Every column but the integer key is text or real; createdAt holds date-times as text, and active
// holds '1' or '0' as text.
const QString kSchema = QStringLiteral(
    "create table clients (id integer primary key, name text, city text, amount real,"
    " createdAt text, active text);");

// Grid row n is id n + 1 in id order. Rows 0 and 3 both contain "lef" once case and accents are
// folded, rows 0 and 3 share the city Oran, and row 2 has a negative amount and a createdAt that
// is no date.
const QString kRows = QStringLiteral(
    "insert into clients values (1, 'Lefèvre', 'Oran', 1250.5, '2025-01-31 23:59:59', '1');"
    "insert into clients values (2, 'Benali', 'Alger', 300, '2025-02-01 08:05:00', '0');"
    "insert into clients values (3, 'Martin', 'Annaba', -4.5, 'pas une date', '1');"
    "insert into clients values (4, 'LEFEBVRE Sarl', 'Oran', 1000000, '2024-12-01', '1');");

// A database file, its clients query and a grid over it, shown so that clicks reach the view.
struct Fixture
{
    // Creates the file from the schema plus `rows`, opens a connection that treats createdAt as
    // date-time, and opens the query ordered by id. It then builds the source and the grid without
    // linking them, so each test chooses when to call setDataSource.
    explicit Fixture(const QString &rows)
    {
        path = dir.filePath(QStringLiteral("grid.db"));
        db::Connection::createFromScript(path, kSchema + rows);
        connection.setDatabaseName(path);
        connection.open();
        connection.setDateTimeColumns({QStringLiteral("createdAt")});
        query = std::make_unique<db::Query>(connection, QStringLiteral("clients"));
        query->setSql(QStringLiteral("select * from clients order by id"));
        query->open();
        source = std::make_unique<ui::DataSource>(query.get());
        grid = std::make_unique<DBGrid>();
        grid->resize(760, 320);
    }

    void show()
    {
        grid->show();
        // A failing QVERIFY here returns from show() only; the failure is still recorded against
        // the running test.
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }

    // Reads straight from the database, so it shows what was posted rather than what the grid or a
    // pending edit holds.
    QVariant stored(const QString &sql) { return connection.scalar(sql); }
    QAbstractItemModel *model() const { return grid->view()->model(); }
    QModelIndex cell(int gridRow, int column) const
    {
        // `column` counts added columns only; viewColumn turns it into the view's column, which
        // differs while the row-button column is shown.
        return model()->index(gridRow, grid->viewColumn(column));
    }
    QStringList shownTitles() const
    {
        QStringList titles;
        const QHeaderView *header = grid->view()->horizontalHeader();
        // Walks header sections in on-screen order, maps each to its model column and skips hidden
        // ones, so the list is what a user reads from left to right.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles << model()->headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    }

    // Members are destroyed in reverse order: the grid before its data source, the source before
    // the query, the query before the connection, and the temporary folder with the file last.
    QTemporaryDir dir;
    QString path;
    db::Connection connection;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::DataSource> source;
    std::unique_ptr<DBGrid> grid;
};

// The columns most tests use: name, city (hidden), amount, createdAt, and a field the dataset lacks.
void standardColumns(DBGrid &grid)
{
    // Emptying the list first makes the helper give the same five columns whatever the grid held
    // before.
    grid.setColumns({});
    grid.addColumn(QStringLiteral("name"), QStringLiteral("Nom"), 160);
    grid.addColumn(QStringLiteral("city"), QStringLiteral("Ville"), 90, false);
    grid.addColumn(QStringLiteral("amount"), QStringLiteral("Montant"), 110);
    grid.addColumn(QStringLiteral("createdAt"), QStringLiteral("Date de Création"), 130);
    grid.addColumn(QStringLiteral("nope"), QStringLiteral("Absent"), 70);
}

// Long enough for the search index.
const QString kThirtyThousandClients = QStringLiteral(
    "insert into clients (name, city, amount, createdAt, active)"
    " with recursive n(i) as (select 1 union all select i + 1 from n where i < 30000)"
    " select case i % 3 when 0 then 'Bouzid ' || i when 1 then 'Société Bénali' else 'Lefèvre' end, 'Oran',"
    " i * 1.5, '2025-01-' || printf('%02d', i % 28 + 1) || ' 10:00:00', '1' from n;");

// The grid shown with its standard columns and search panel, once its idle moments have built
// the search index (`timer` is the timer building it).
void showWithItsSearchIndex(Fixture &f, QTimer *&timer)
{
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.grid->setSearchPanelVisible(true);
    f.show();
    // Found by object name; while this timer is active the index is still being built, so waiting
    // for it to stop waits for the whole index.
    timer = f.grid->findChild<QTimer *>(QStringLiteral("searchIndexTimer"));
    // A failed QVERIFY returns from this helper only, which is why callers check
    // QTest::currentTestFailed() before going on.
    QVERIFY(timer);
    QTRY_VERIFY(!timer->isActive());
}

QVector<int> rowsOf(const QList<int> &list)
{
    // Gives the expected rows the QVector type that visibleRowNumbers returns, so QCOMPARE
    // compares like with like.
    return QVector<int>(list.begin(), list.end());
}

} // namespace

// Each slot builds its own Fixture, so no database, query or grid passes from one test to the
// next.
class TestDBGrid : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
    void columnsTitlesOrderAndCells();
    void rowButtonClickMovesCursorThenEmits();
    void viewAndDatasetFollowEachOther();
    void searchHidesRowsWithoutTouchingDataset_data();
    void searchHidesRowsWithoutTouchingDataset();
    void editedCellIsPostedOnRowChange();
    void checkBoxColumnAndPendingInsert();
    void stylerColoursCell();
    void tenThousandRowsStayFast();
    void hiddenGridReadsNothing();
    void searchFastPathAgreesWithReference_data();
    void searchFastPathAgreesWithReference();
    void searchIndexFindsWhatTheDatasetFinds();
    void searchBeforeTheIndexIsBuilt();
    void searchIndexKeptAcrossARefresh_data();
    void searchIndexKeptAcrossARefresh();
};

void TestDBGrid::displayText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("dateTime"); // shown in a column of date-times
    QTest::addColumn<QString>("expected");
    // "_" stands for the no-break space between thousands.
    auto french = [](const char *text) { return QString::fromLatin1(text).replace(QLatin1Char('_'), QChar(0x00A0)); };

    // Amounts show two decimals after a comma and no-break spaces between thousands: 1250.5
    // becomes 1 250,50.
    QTest::newRow("amount grouped") << QVariant(1250.5) << false << french("1_250,50");
    QTest::newRow("million") << QVariant(1000000.0) << false << french("1_000_000,00");
    QTest::newRow("negative") << QVariant(-1234.5) << false << french("-1_234,50");
    // -0.001 rounds to zero at two decimals, and the minus sign goes with it.
    QTest::newRow("below a cent") << QVariant(-0.001) << false << QStringLiteral("0,00");
    // 999.999 rounds to 1000.00, which gains a thousands group: 1 000,00.
    QTest::newRow("rounds up a group") << QVariant(999.999) << false << french("1_000,00");
    QTest::newRow("small") << QVariant(7.0) << false << QStringLiteral("7,00");
    // An integer is shown as it is, with neither grouping nor decimals.
    QTest::newRow("whole number") << QVariant(qlonglong(125000)) << false << QStringLiteral("125000");
    QTest::newRow("stored date-time") << QVariant(QStringLiteral("2025-01-31 23:59:59")) << true << QStringLiteral("31/01/2025 23:59");
    QTest::newRow("T separator") << QVariant(QStringLiteral("2025-02-01T08:05:00")) << true << QStringLiteral("01/02/2025 08:05");
    QTest::newRow("date only") << QVariant(QStringLiteral("2024-12-01")) << true << QStringLiteral("01/12/2024");
    // There is no 30 February, so the stored text is shown unchanged.
    QTest::newRow("impossible day") << QVariant(QStringLiteral("2025-02-30 10:00:00")) << true << QStringLiteral("2025-02-30 10:00:00");
    // The same text outside a date-time column is not reformatted.
    QTest::newRow("date-like text elsewhere") << QVariant(QStringLiteral("2024-12-01")) << false << QStringLiteral("2024-12-01");
    QTest::newRow("reference") << QVariant(QStringLiteral("FAC0001/25")) << false << QStringLiteral("FAC0001/25");
    // A null value gives a null string, even in a date-time column.
    QTest::newRow("null") << QVariant() << true << QString();
}

void TestDBGrid::displayText()
{
    QFETCH(QVariant, value);
    QFETCH(bool, dateTime);
    QFETCH(QString, expected);
    QCOMPARE(DBGrid::displayText(value, dateTime), expected);
}

void TestDBGrid::columnsTitlesOrderAndCells()
{
    Fixture f(kRows);
    f.grid->setDataSource(f.source.get());
    // With one row button the Options column appears, first on screen.
    f.grid->addRowButton(QStringLiteral("show"), QIcon(), QStringLiteral("Click to Show"));
    standardColumns(*f.grid);
    f.show();

    // city is hidden, and columnCount counts added columns only: five, without Options.
    QCOMPARE(f.shownTitles(), (QStringList{"Options", "Nom", "Montant", "Date de Création", "Absent"}));
    QCOMPARE(f.grid->columnCount(), 5);
    QCOMPARE(f.grid->view()->horizontalHeader()->sectionSize(f.grid->viewColumn(0)), 160);
    QCOMPARE(f.grid->view()->horizontalHeader()->sectionSize(f.grid->viewColumn(2)), 110);

    // Cells as shown, the missing field as empty cells.
    QCOMPARE(f.cell(0, 0).data().toString(), QStringLiteral("Lefèvre"));
    // Compared with displayText itself, so this line follows the formatting rules checked by
    // displayText.
    QCOMPARE(f.cell(0, 2).data().toString(), DBGrid::displayText(1250.5));
    QCOMPARE(f.cell(0, 3).data().toString(), QStringLiteral("31/01/2025 23:59"));
    // Row 2's createdAt is no date, so it shows as stored.
    QCOMPARE(f.cell(2, 3).data().toString(), QStringLiteral("pas une date"));
    // nope is no field of the dataset: its cells are empty rather than an error.
    QCOMPARE(f.cell(0, 4).data().toString(), QString());
    // Only the horizontal part of the alignment is compared: numbers right, text left.
    QCOMPARE(f.cell(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(f.cell(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);

    // Showing a column again, then switching the "Options" column off.
    f.grid->setColumnVisible(1, true);
    QCOMPARE(f.shownTitles(), (QStringList{"Options", "Nom", "Ville", "Montant", "Date de Création", "Absent"}));
    f.grid->setOptionsColumnVisible(false);
    QCOMPARE(f.shownTitles().first(), QStringLiteral("Nom"));
    // Without the Options column, grid column 0 is view column 0.
    QCOMPARE(f.grid->viewColumn(0), 0);

    // A dataset reopened with other fields: the columns stay, their cells follow the fields.
    f.query->close();
    f.query->setSql(QStringLiteral("select id, name from clients order by id desc"));
    f.query->open();
    // The dataset now holds only id and name in descending id: row 0 is id 4, and amount, no
    // longer a field, is empty.
    QCOMPARE(f.cell(0, 0).data().toString(), QStringLiteral("LEFEBVRE Sarl"));
    QCOMPARE(f.cell(0, 2).data().toString(), QString());
}

void TestDBGrid::rowButtonClickMovesCursorThenEmits()
{
    Fixture f(kRows);
    f.grid->setDataSource(f.source.get());
    const QStyle *style = f.grid->style();
    // addRowButton returns each button's index in the order added: 0, 1, 2.
    QCOMPARE(f.grid->addRowButton(QStringLiteral("show"), style->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QStringLiteral("Click to Show")), 0);
    QCOMPARE(f.grid->addRowButton(QStringLiteral("edit"), style->standardIcon(QStyle::SP_FileDialogDetailedView),
                                  QStringLiteral("Click to Edit")), 1);
    QCOMPARE(f.grid->addRowButton(QStringLiteral("delete"), style->standardIcon(QStyle::SP_TrashIcon),
                                  QStringLiteral("Click to Delete")), 2);
    standardColumns(*f.grid);
    f.show();
    // The first row is current once the grid is shown over the open dataset.
    QCOMPARE(f.query->recNo(), 0);

    QList<QPair<int, int>> seen; // (button, dataset row at the time of the signal)
    // The slot records the dataset row when the signal arrives, so the pair shows whether the
    // cursor had moved before the emit.
    connect(f.grid.get(), &DBGrid::rowButtonClicked, this,
            [&](int button) { seen << qMakePair(button, f.query->recNo()); });

    QWidget *viewport = f.grid->view()->viewport();
    // rowButtonRect takes a grid row then a button index: row 2, button 2 gives the pair (2, 2).
    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.grid->rowButtonRect(2, 2).center());
    QCOMPARE(seen, (QList<QPair<int, int>>{{2, 2}}));
    // Row 1, button 0 gives (0, 1): the button first, the row second.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, f.grid->rowButtonRect(1, 0).center());
    QCOMPARE(seen.last(), qMakePair(0, 1));

    // The hint of the button under the pointer is its tooltip.
    const QPoint over = f.grid->rowButtonRect(0, 1).center();
    // A tooltip event sent straight to the viewport at the point over row 0's button 1, as resting
    // the pointer there would.
    QHelpEvent help(QEvent::ToolTip, over, viewport->mapToGlobal(over));
    QApplication::sendEvent(viewport, &help);
    QCOMPARE(QToolTip::text(), QStringLiteral("Click to Edit"));
    QToolTip::hideText();

    // A hidden button leaves no gap; a disabled one does nothing, not even move the cursor.
    f.grid->setRowButtonsVisible({true, false});
    QVERIFY(f.grid->rowButtonRect(0, 1).isEmpty());
    // Button 2 moves left to sit just after button 0's right edge, at the offset asserted, with no
    // room left for button 1.
    QCOMPARE(f.grid->rowButtonRect(0, 2).left(), f.grid->rowButtonRect(0, 0).right() + 3);
    f.grid->setRowButtonEnabled(2, false);
    const int before = int(seen.size());
    // Press and release are sent separately over the disabled button; no signal may arrive.
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.grid->rowButtonRect(3, 2).center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.grid->rowButtonRect(3, 2).center());
    QCOMPARE(seen.size(), before);

    // Pressing on one button and releasing on another is no click.
    f.grid->setRowButtonEnabled(2, true);
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.grid->rowButtonRect(0, 0).center());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, f.grid->rowButtonRect(0, 2).center());
    QCOMPARE(seen.size(), before);
}

void TestDBGrid::viewAndDatasetFollowEachOther()
{
    Fixture f(kRows);
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.show();
    QTableView *view = f.grid->view();
    QCOMPARE(view->currentIndex().row(), 0);

    // Moving the dataset moves the view's current row and selects the whole row.
    f.query->next();
    QCOMPARE(view->currentIndex().row(), 1);
    QVERIFY(view->selectionModel()->isRowSelected(1, QModelIndex()));
    // locate finds the exact name at row 3, and the view follows.
    QVERIFY(f.query->locate(QStringLiteral("name"), QStringLiteral("LEFEBVRE Sarl")));
    QCOMPARE(view->currentIndex().row(), 3);
    f.query->first();
    QCOMPARE(view->currentIndex().row(), 0);

    // The user's moves move the dataset.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(f.cell(2, 0)).center());
    // A click on row 2 and then the Down key move the dataset to 2, then 3.
    QCOMPARE(f.query->recNo(), 2);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.query->recNo(), 3);

    // A double click moves the cursor, then tells.
    int rowAtSignal = -1;
    connect(f.grid.get(), &DBGrid::doubleClicked, this, [&] { rowAtSignal = f.query->recNo(); });
    const QPoint second = view->visualRect(f.cell(1, 2)).center();
    // The single click makes row 1 current; the double click must then find recNo already 1 when
    // doubleClicked is emitted.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    QCOMPARE(rowAtSignal, 1);

    // A dataset filter and a refresh rebuild the rows; closing empties the grid.
    f.query->setFilter(QStringLiteral("city='Oran'"));
    f.query->setFiltered(true);
    QCOMPARE(view->model()->rowCount(), 2);
    QCOMPARE(f.cell(1, 0).data().toString(), QStringLiteral("LEFEBVRE Sarl"));
    f.query->last();
    QCOMPARE(view->currentIndex().row(), 1);
    f.query->close();
    // Closing the dataset leaves the model with no rows.
    QCOMPARE(view->model()->rowCount(), 0);
}

void TestDBGrid::searchHidesRowsWithoutTouchingDataset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("datasetFiltered");
    QTest::addColumn<QList<int>>("expected");

    // Case and accents are folded on both sides: lefevre and LEFÈVRE find only Lefèvre.
    QTest::newRow("no accent, lower case") << QStringLiteral("lefevre") << false << QList<int>{0};
    QTest::newRow("upper case accent") << QStringLiteral("LEFÈVRE") << false << QList<int>{0};
    // A fragment finds Lefèvre and LEFEBVRE Sarl, rows 0 and 3.
    QTest::newRow("part of a word") << QStringLiteral("lef") << false << QList<int>{0, 3};
    // The typed space matches the no-break space the grid shows in 1 250,50.
    QTest::newRow("amount as shown") << QStringLiteral("1 250,5") << false << QList<int>{0};
    // Dates are looked for as shown, day first: 01/02/2025 is row 1's stored 2025-02-01.
    QTest::newRow("date as shown") << QStringLiteral("01/02/2025") << false << QList<int>{1};
    // Annaba is only in the hidden city column, so no row is found.
    QTest::newRow("hidden column ignored") << QStringLiteral("annaba") << false << QList<int>{};
    // Spaces alone are no search: all four rows show.
    QTest::newRow("blank shows all") << QStringLiteral("  ") << false << QList<int>{0, 1, 2, 3};
    // Over a dataset filtered to the two Oran rows, the numbers are the filtered dataset's.
    QTest::newRow("within dataset filter") << QStringLiteral("sarl") << true << QList<int>{1};
}

void TestDBGrid::searchHidesRowsWithoutTouchingDataset()
{
    QFETCH(QString, text);
    QFETCH(bool, datasetFiltered);
    QFETCH(QList<int>, expected);

    Fixture f(kRows);
    if (datasetFiltered) {
        f.query->setFilter(QStringLiteral("city='Oran'"));
        f.query->setFiltered(true);
    }
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.grid->setSearchPanelVisible(true);
    f.show();
    // Taken before typing so the checks below show the search never changed the dataset's row
    // count.
    const int datasetRows = f.query->recordCount();

    // The search box is found by its object name.
    auto *edit = f.grid->findChild<QLineEdit *>(QStringLiteral("searchPanel"));
    QVERIFY(edit);
    QVERIFY(edit->isVisible());
    QTest::keyClicks(edit, text);

    // visibleRowNumbers holds dataset row numbers; grid row i must show the name stored at dataset
    // row expected[i].
    QCOMPARE(f.grid->visibleRowNumbers(), rowsOf(expected));
    QCOMPARE(f.model()->rowCount(), int(expected.size()));
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(f.cell(i, 0).data().toString(),
                 f.query->valueAt(expected.at(i), f.query->fieldIndex(QStringLiteral("name"))).toString());
    QCOMPARE(f.query->recordCount(), datasetRows);
    QCOMPARE(f.query->isFiltered(), datasetFiltered);
    if (!expected.isEmpty()) // the dataset's row is one the user sees
        QVERIFY(expected.contains(f.query->recNo()));

    // Clearing the box brings every dataset row back.
    edit->clear();
    QCOMPARE(f.model()->rowCount(), datasetRows);
}

void TestDBGrid::editedCellIsPostedOnRowChange()
{
    Fixture f(kRows);
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.show();
    QTableView *view = f.grid->view();
    QVERIFY(!(f.cell(0, 0).flags() & Qt::ItemIsEditable)); // read-only by default

    f.grid->setReadOnly(false);
    // Grid column 3 is createdAt.
    f.grid->setColumnReadOnly(3, true);
    QVERIFY(!(f.cell(0, 3).flags() & Qt::ItemIsEditable));
    QVERIFY(!(f.cell(0, 4).flags() & Qt::ItemIsEditable)); // no such field

    // Open an editor on row 1's name as the user would, type, confirm.
    view->setCurrentIndex(f.cell(1, 0));
    QCOMPARE(f.query->recNo(), 1);
    view->edit(f.cell(1, 0));
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(f.cell(1, 0)));
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Benali & fils"));
    QTest::keyClick(editor, Qt::Key_Return); // committed at once: a page may validate the row on Enter
    // After Enter the query is in Edit state, the editor is gone and the grid shows the new name,
    // while the database still holds Benali: nothing is posted yet.
    QCOMPARE(f.query->state(), db::Query::State::Edit);
    QVERIFY(!view->indexWidget(f.cell(1, 0)));
    QCOMPARE(f.cell(1, 0).data().toString(), QStringLiteral("Benali & fils"));
    QCOMPARE(f.stored(QStringLiteral("select name from clients where id = 2")).toString(), QStringLiteral("Benali"));

    // Moving to another row posts it.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.query->state(), db::Query::State::Browse);
    QCOMPARE(f.query->recNo(), 2);
    QCOMPARE(f.stored(QStringLiteral("select name from clients where id = 2")).toString(),
             QStringLiteral("Benali & fils"));

    // An editor closed without a change leaves the dataset browsing.
    view->edit(f.cell(2, 0));
    editor = qobject_cast<QLineEdit *>(view->indexWidget(f.cell(2, 0)));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!view->indexWidget(f.cell(2, 0)));
    QCOMPARE(f.query->state(), db::Query::State::Browse);

    // A refused post keeps the cursor and shows the message.
    ui::Dialogs::clearShown();
    // From here a blank name is refused when the row is posted.
    f.query->setRequiredColumns({QStringLiteral("name")});
    view->edit(f.cell(2, 0));
    editor = qobject_cast<QLineEdit *>(view->indexWidget(f.cell(2, 0)));
    QVERIFY(editor);
    editor->clear();
    // The cleared name is committed; QTRY_COMPARE waits until the query reports Edit.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(f.query->state(), db::Query::State::Edit);
    // Up tries to post; the refusal keeps the dataset and the view on row 2 and shows one message.
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(f.query->recNo(), 2);
    QCOMPARE(view->currentIndex().row(), 2);
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    // Cancelling drops the edit, and the grid shows the stored Martin again.
    f.query->cancel();
    QCOMPARE(f.cell(2, 0).data().toString(), QStringLiteral("Martin"));
}

void TestDBGrid::checkBoxColumnAndPendingInsert()
{
    Fixture f(kRows);
    f.grid->setDataSource(f.source.get());
    f.grid->addColumn(QStringLiteral("name"), QStringLiteral("Nom"), 160);
    DBGrid::Column active;
    active.field = QStringLiteral("active");
    active.title = QStringLiteral("Actif");
    active.width = 60;
    // A CheckBox column shows its field as a check state: '1' checked, '0' unchecked, with no
    // text.
    active.kind = DBGrid::Column::Kind::CheckBox;
    f.grid->addColumn(active);
    f.show();
    QTableView *view = f.grid->view();

    QCOMPARE(f.cell(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(f.cell(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(f.cell(1, 1).data().toString(), QString());

    // Read-only: a click on the box only selects the row.
    const QPoint box = view->visualRect(f.cell(1, 1)).center();
    // Read-only, the click only moves to row 1 and leaves the query browsing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(f.query->recNo(), 1);
    QCOMPARE(f.query->state(), db::Query::State::Browse);

    f.grid->setReadOnly(false);
    // Editable, the same click turns row 1's '0' into '1'; next() posts it, as the stored value
    // shows.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(f.query->text(QStringLiteral("active")), QStringLiteral("1"));
    f.query->next();
    QCOMPARE(f.stored(QStringLiteral("select active from clients where id = 2")).toString(), QStringLiteral("1"));

    // A row pending insertion is the last row of the grid and the current one; typing into it
    // and leaving it stores it.
    f.query->append();
    // The appended row adds a fifth grid row and becomes current, yet visibleRowNumbers still
    // counts four: the pending row is not among them.
    QCOMPARE(f.model()->rowCount(), 5);
    QCOMPARE(view->currentIndex().row(), 4);
    QCOMPARE(f.grid->visibleRowNumbers().size(), 4);
    // setData on the model writes straight into the pending row.
    QVERIFY(f.model()->setData(f.cell(4, 0), QStringLiteral("Nouveau"), Qt::EditRole));
    QCOMPARE(f.cell(4, 0).data().toString(), QStringLiteral("Nouveau"));
    // Moving to row 0 posts the insert: the query browses again, the name is stored once, and the
    // new row stays last in the grid.
    view->setCurrentIndex(f.cell(0, 0));
    QCOMPARE(f.query->state(), db::Query::State::Browse);
    QCOMPARE(f.query->recNo(), 0);
    QCOMPARE(f.stored(QStringLiteral("select count(*) from clients where name = 'Nouveau'")).toInt(), 1);
    QCOMPARE(f.model()->rowCount(), 5);
    QCOMPARE(f.cell(4, 0).data().toString(), QStringLiteral("Nouveau"));
}

void TestDBGrid::stylerColoursCell()
{
    Fixture f(kRows);
    f.grid->setDataSource(f.source.get());
    f.grid->addColumn(QStringLiteral("name"), QStringLiteral("Nom"), 160);
    f.grid->addColumn(QStringLiteral("active"), QStringLiteral("Etat "), 80);
    const QColor magenta(255, 0, 255);
    // Called for each cell with its field and value; returning true applies the colours it set,
    // false leaves the cell as it was. Only active '0', row 1, qualifies.
    f.grid->setCellStyler([&](const QString &field, const QVariant &value, QColor &background, QColor &foreground) {
        if (field != QLatin1String("active") || value.toString() != QLatin1String("0"))
            return false;
        background = magenta;
        foreground = Qt::white;
        return true;
    });
    f.show();

    QCOMPARE(f.cell(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), magenta);
    QCOMPARE(f.cell(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
    // Neither another column of row 1 nor row 0's active cell gets a background.
    QVERIFY(!f.cell(1, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(!f.cell(0, 1).data(Qt::BackgroundRole).isValid());

    // Painted: the coloured cell shows its colour, its neighbour does not.
    QTableView *view = f.grid->view();
    // Pixels sampled 4 px in from each cell's top-right corner, in a grab of the viewport, show
    // what was actually painted.
    const QImage shot = view->viewport()->grab().toImage();
    const QRect coloured = view->visualRect(f.cell(1, 1));
    const QRect plain = view->visualRect(f.cell(2, 1));
    QCOMPARE(QColor(shot.pixel(coloured.right() - 4, coloured.top() + 4)), magenta);
    QVERIFY(QColor(shot.pixel(plain.right() - 4, plain.top() + 4)) != magenta);

    // The current row keeps the colour under the selection's tint.
    f.query->moveTo(1);
    const QImage selected = view->viewport()->grab().toImage();
    const QColor tinted(selected.pixel(coloured.right() - 4, coloured.top() + 4));
    QVERIFY2(tinted.red() > 150 && tinted.blue() > 150 && tinted.green() < 150, qPrintable(tinted.name()));
}

void TestDBGrid::tenThousandRowsStayFast()
{
    Fixture f(QStringLiteral(
        "insert into clients (name, city, amount, createdAt, active)"
        " with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000)"
        " select 'Client ' || i, 'Ville', i * 1.5, '2025-01-01 10:00:00', '1' from n;"));
    // The timer covers building, showing, moving to the last row, refreshing and searching, with
    // events processed where the grid needs them.
    QElapsedTimer timer;
    timer.start();
    f.grid->addRowButton(QStringLiteral("edit"), QIcon(), QStringLiteral("Click to Edit"));
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.grid->setSearchPanelVisible(true);
    f.show();
    f.query->last();
    QCoreApplication::processEvents();
    f.query->refresh();
    // Only Client 9999 contains this text; it sits at dataset row 9998, counting from 0.
    f.grid->setSearchText(QStringLiteral("client 9999"));
    QCoreApplication::processEvents();
    const qint64 elapsed = timer.elapsed();

    QCOMPARE(f.query->recordCount(), 10000);
    QCOMPARE(f.grid->visibleRowNumbers(), (QVector<int>{9998}));
    f.grid->setSearchText(QString());
    QCOMPARE(f.model()->rowCount(), 10000);
    // Clearing the search keeps the current row where the search left it, 9998.
    QCOMPARE(f.grid->view()->currentIndex().row(), 9998);
    qInfo("10 000 rows opened, shown, moved, refreshed and searched in %lld ms", elapsed);
    // Above 2000 ms the test fails, with the time as its message.
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
}

void TestDBGrid::hiddenGridReadsNothing()
{
    Fixture f(QStringLiteral(
        "insert into clients (name, city, amount, createdAt, active)"
        " with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)"
        " select 'Client ' || i, case when i % 2 then 'Oran' else 'Alger' end, i * 1.5, '2025-01-01 10:00:00', '1'"
        " from n;"));
    // The query is closed before the grid is linked, so every row read after it reopens is
    // counted.
    f.query->close();
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.query->open();
    f.query->setFilter(QStringLiteral("city='Oran'"));
    f.query->setFiltered(true);
    QCOMPARE(f.query->rowsInMemory(), 0); // nobody sees the grid: nothing read

    f.show(); // the rows on the screen, and a few around them
    QVERIFY2(f.query->rowsInMemory() > 0 && f.query->rowsInMemory() <= 200,
             qPrintable(QString::number(f.query->rowsInMemory())));
    // Odd ids are in Oran, so 10 000 of the 20 000 rows pass the filter; the count is known while
    // at most 200 rows are in memory.
    QCOMPARE(f.model()->rowCount(), 10000);
    QCOMPARE(f.cell(0, 0).data().toString(), QStringLiteral("Client 1"));

    f.grid->hide();
    f.query->setFiltered(false);
    QCOMPARE(f.query->rowsInMemory(), 0);
    QCOMPARE(f.grid->visibleRowNumbers().size(), 20000); // asked: it catches up
}

void TestDBGrid::searchFastPathAgreesWithReference_data()
{
    QTest::addColumn<QVariant>("value");
    const QString nbsp(QChar(0x00A0));
    // Values a cell may hold: null, integers, reals around rounding edges, accented and upper-case
    // text, ligatures, non-Latin scripts, a decomposed accent, and an amount with a no-break
    // space. Dates come in several stored forms, some padded with spaces, along with a four-byte
    // blob and text outside the basic plane.
    const QList<QVariant> values = {
        QVariant(), QVariant(qlonglong(125000)), QVariant(qlonglong(-42)), QVariant(1250.5), QVariant(-1234.5),
        QVariant(0.125), QVariant(1.125), QVariant(-0.001), QVariant(999.999), QVariant(1e20), QVariant(0.1 + 0.2),
        QVariant(QStringLiteral("Lefèvre")), QVariant(QStringLiteral("LEFÈVRE Sarl")), QVariant(QStringLiteral("Cœur d'Œuvre")),
        QVariant(QStringLiteral("Straße")), QVariant(QStringLiteral("İstanbul")), QVariant(QStringLiteral("Ελλάδα")),
        QVariant(QStringLiteral("e\u0301te\u0301")), QVariant(QStringLiteral("1") + nbsp + QStringLiteral("250,50")),
        QVariant(QStringLiteral("2025-01-31 23:59:59")), QVariant(QStringLiteral("2025-02-01T08:05:00")),
        QVariant(QStringLiteral("2024-12-01")), QVariant(QStringLiteral("2025-02-30 10:00:00")),
        QVariant(QStringLiteral("2025-01-31 9:05:00")), QVariant(QStringLiteral("2025-01-31 23:59")),
        QVariant(QStringLiteral("2025-01-31 23:59:59.123")), QVariant(QStringLiteral("FAC0001/25")),
        QVariant(QStringLiteral(" 2025-01-31 23:59:59 ")), QVariant(QStringLiteral("2025-01-31") + nbsp),
        QVariant(QByteArray("\x89PNG", 4)), QVariant(QStringLiteral("emoji \U0001F600 ok"))};
    for (int i = 0; i < values.size(); ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(i).arg(values.at(i).toString().left(24)))) << values.at(i);
}

void TestDBGrid::searchFastPathAgreesWithReference()
{
    QFETCH(QVariant, value);
    // Each typed text is tried against the value both in a date-time column and in another.
    const QStringList typed = {"lef", "LEFÈVRE", "e", "ete", "oeu", "oe", "ss", "istanbul", "ελ", "1 250", "250,5",
                               "1250.5", "1 234,5", "-1", "0,13", "0,12", "0,00", "1e+20", "0.3", "31/01/2025",
                               "23:59", "2025-01", "01/02/2025 08:05", "30/02", "09:05", "fac0001/", "png", "😀", "4",
                               "125", "1.12", "02-30"};
    // Declared outside the switch because raw.data points into it, so it must outlive every search
    // below.
    db::RawValue raw;
    QByteArray bytes;
    // The QVariant's type picks the raw kind: LongLong as Integer, Double as Real, QString as
    // UTF-8 Text, QByteArray as Blob; anything else leaves raw as it was built.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        raw.type = db::RawValue::Type::Integer;
        raw.integer = value.toLongLong();
        break;
    case QMetaType::Double:
        raw.type = db::RawValue::Type::Real;
        raw.real = value.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        bytes = value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
        raw.type = value.typeId() == QMetaType::QString ? db::RawValue::Type::Text : db::RawValue::Type::Blob;
        raw.data = bytes.constData();
        raw.size = int(bytes.size());
        break;
    default:
        break;
    }
    int matched = 0;
    for (const bool dateTime : {false, true}) {
        // The texts a cell is searched in, built on its bytes, are those built with the grid's
        // own functions, in a column of date-times or another.
        const QStringList reference = ui::GridSearch::cellTextsReference(raw, dateTime);
        std::string fast;
        // The fast path writes every text into one std::string, which must equal the reference
        // texts, each followed by kSeparator.
        ui::GridSearch::appendCellTexts(raw, dateTime, fast);
        std::string expected;
        for (const QString &text : reference)
            expected += text.toStdString() + ui::GridSearch::kSeparator;
        QCOMPARE(QString::fromStdString(fast), QString::fromStdString(expected));

        for (const QString &t : typed) {
            const ui::GridSearch search(t);
            // The reference answer: the typed text folded by platform::foldForSearch, looked for
            // in each reference text.
            const QString needle = platform::foldForSearch(t);
            const bool found = std::any_of(reference.cbegin(), reference.cend(),
                                           [&](const QString &text) { return text.contains(needle); });
            // matchesCell must say yes exactly when the reference finds the text.
            QVERIFY2(search.matchesCell(raw, dateTime) == found,
                     qPrintable(QStringLiteral("typed \"%1\": reference says %2").arg(t).arg(found)));
            matched += found ? 1 : 0;
        }
    }
    // Cells that hold something are found by some of the typed texts.
    QVERIFY(matched > 0 || raw.type == db::RawValue::Type::Null || raw.type == db::RawValue::Type::Blob);
}

void TestDBGrid::searchIndexFindsWhatTheDatasetFinds()
{
    // Long enough for the index; names, amounts and dates of every kind.
    Fixture f(QStringLiteral(
        "insert into clients (name, city, amount, createdAt, active)"
        " with recursive n(i) as (select 1 union all select i + 1 from n where i < 6000)"
        " select case i % 4 when 0 then 'Lefèvre ' || i when 1 then 'Société Bénali' when 2 then 'ŒUVRE ' || (i % 13)"
        " else 'Cœur d''Alger' end, 'Oran', case i % 3 when 0 then i * 1.25 when 1 then -i else null end,"
        " case i % 2 when 0 then '2025-01-' || printf('%02d', i % 28 + 1) || ' 10:00:00' else 'pas une date' end, '1'"
        " from n;"));
    f.grid->setDataSource(f.source.get());
    standardColumns(*f.grid);
    f.grid->setSearchPanelVisible(true);
    f.show();
    auto *timer = f.grid->findChild<QTimer *>(QStringLiteral("searchIndexTimer"));
    QVERIFY(timer);
    QTRY_VERIFY(!timer->isActive()); // built in idle moments

    // The three searched columns; the hidden city is left out, as in the grid.
    const QStringList fields{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("createdAt")};
    // Typed on key by key too: a text typed on is looked for where the shorter one was found.
    const QStringList typedTexts{"l", "le", "lef", "lefevre", "SOCIETE", "oeuvre 1", "coeur d'", "1", "1 2", "1 250",
                                 "3,75", "-1", "15/01/2025", "2025-01-1", "10:00", "aucune", "0", "zoé", "3 000"};
    // For each text, the grid's visible rows must equal the dataset rows that the same GridSearch
    // matches over these three fields.
    const auto sameRows = [&] {
        for (const QString &typed : typedTexts) {
            f.grid->setSearchText(typed);
            const ui::GridSearch search(typed, {false, false, true}); // createdAt holds date-times
            // rowsWhere gives the callback a row's raw values for `fields` and their count.
            const QVector<int> rows = f.query->rowsWhere(fields, [&](const db::RawValue *values, int count) {
                return search.matches(values, count);
            });
            QVERIFY2(f.grid->visibleRowNumbers() == rows,
                     qPrintable(QStringLiteral("\"%1\": %2 rows shown, %3 found").arg(typed).arg(f.grid->visibleRowNumbers().size()).arg(rows.size())));
        }
    };
    sameRows();
    f.grid->setSearchText(QStringLiteral("0"));
    QVERIFY(f.grid->visibleRowNumbers().size() > 100); // "0" is in many amounts and dates

    // Single rows changed: the index reads them again and keeps finding what the dataset finds.
    f.grid->setSearchText(QString());
    // Row 10 edited, row 20 removed, a row inserted, row 5 removed: the index must take up these
    // single-row changes.
    f.query->moveTo(10);
    f.query->edit();
    f.query->setValue(QStringLiteral("name"), QStringLiteral("Zoé"));
    f.query->setValue(QStringLiteral("amount"), 3000.0);
    f.query->post();
    f.query->moveTo(20);
    f.query->remove();
    f.query->insert();
    f.query->setValue(QStringLiteral("name"), QStringLiteral("Lefèvre nouveau"));
    f.query->setValue(QStringLiteral("createdAt"), QStringLiteral("2025-01-15 10:00:00"));
    f.query->post();
    f.query->moveTo(5);
    f.query->remove();
    sameRows();
}

// Typed at once after the rows were read again: the dataset answers while the index is still
// being built in idle moments, with the rows the index finds once built.
void TestDBGrid::searchBeforeTheIndexIsBuilt()
{
    Fixture f(kThirtyThousandClients);
    QTimer *timer = nullptr;
    showWithItsSearchIndex(f, timer);
    if (QTest::currentTestFailed())
        return;

    const QStringList fields{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("createdAt")};
    // The reference: the rows a GridSearch finds when the dataset is scanned without the index.
    const auto found = [&](const QString &typed) {
        const ui::GridSearch search(typed, {false, false, true});
        return f.query->rowsWhere(fields, [&](const db::RawValue *values, int count) { return search.matches(values, count); });
    };
    // Another program wrote: which rows changed is not known, the index is read again.
    {
        // A second connection writes the change; leaving the block destroys it before the refresh.
        db::Connection other;
        other.setDatabaseName(f.path);
        other.open();
        other.execute(QStringLiteral("update clients set name = 'Bouzid et Fils' where id = 3"));
    }
    f.query->refresh();
    // After this refresh the timer runs the index again, and searches go through the dataset
    // meanwhile.
    QVERIFY(timer->isActive()); // the index is read again from the start
    QVERIFY(!f.grid->searchesThroughIndex());
    // Typed key by key, each prefix must give the reference rows while the index is not ready.
    for (const QString &typed : {QStringLiteral("b"), QStringLiteral("be"), QStringLiteral("ben"), QStringLiteral("1 5")}) {
        f.grid->setSearchText(typed);
        QCOMPARE(f.grid->visibleRowNumbers(), found(typed));
    }
    // The keystrokes left the index to the idle moments: one of them does not finish it.
    QCoreApplication::processEvents();
    QVERIFY(timer->isActive());
    // Once the timer stops, the rebuilt index must match the reference for a text that finds rows.
    QTRY_VERIFY(!timer->isActive());
    f.grid->setSearchText(QStringLiteral("bouzid 2"));
    QCOMPARE(f.grid->visibleRowNumbers(), found(QStringLiteral("bouzid 2")));
    QVERIFY(!f.grid->visibleRowNumbers().isEmpty());
}

void TestDBGrid::searchIndexKeptAcrossARefresh_data()
{
    QTest::addColumn<QStringList>("statements");
    // Rows where the refresh changed nothing, and rows where the program's own connection updated,
    // deleted and inserted a few rows.
    QTest::newRow("nothing changed") << QStringList();
    QTest::newRow("rows written by other statements")
        << QStringList{QStringLiteral("update clients set name = 'Zoé Bouzid', amount = 777.25 where id in (10, 20000)"),
                       QStringLiteral("delete from clients where id in (30, 31, 29999)"),
                       QStringLiteral("insert into clients (id, name, city, amount, createdAt, active)"
                                      " values (40000, 'Zoé Lefèvre', 'Oran', 12.5, '2025-03-01 10:00:00', '1')")};
}

// Rows read again after a refresh that changed nothing, or that changed a few rows through the
// program's own connection: the index is kept, those rows read again, and the very first
// keystroke looks through it, finding what the dataset finds.
void TestDBGrid::searchIndexKeptAcrossARefresh()
{
    QFETCH(QStringList, statements);
    Fixture f(kThirtyThousandClients);
    QTimer *timer = nullptr;
    showWithItsSearchIndex(f, timer);
    if (QTest::currentTestFailed())
        return;
    // The index is complete before any statement runs, so the checks below show it being kept and
    // not rebuilt.
    QVERIFY(f.grid->searchesThroughIndex());

    f.grid->setSearchText(QStringLiteral("zo")); // then "zoé" is typed on, over the rows changed
    // Run through the fixture's own connection, so the index stays in use after the refresh.
    for (const QString &statement : std::as_const(statements))
        f.connection.execute(statement);
    f.query->refresh();
    QVERIFY(f.grid->searchesThroughIndex());
    const QStringList fields{QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("createdAt")};
    // Each text must show exactly the rows the scan finds, over names, the updated amount as
    // shown, and the inserted date.
    for (const QString &typed : {QStringLiteral("zoé"), QStringLiteral("bouzid"), QStringLiteral("777,25"), QStringLiteral("lefevre"),
                                 QStringLiteral("01/03/2025"), QStringLiteral("bouzid 29999")}) {
        f.grid->setSearchText(typed);
        const ui::GridSearch search(typed, {false, false, true});
        QCOMPARE(f.grid->visibleRowNumbers(), f.query->rowsWhere(fields, [&](const db::RawValue *values, int count) {
            return search.matches(values, count);
        }));
    }
    f.grid->setSearchText(QStringLiteral("zoé"));
    // With the statements, ids 10 and 20000 renamed Zoé Bouzid plus the inserted Zoé Lefèvre make
    // three; without them, none.
    QCOMPARE(f.grid->visibleRowNumbers().size(), statements.isEmpty() ? 0 : 3);
}

TARVENTO_TEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
