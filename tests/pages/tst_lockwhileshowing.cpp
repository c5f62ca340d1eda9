// Every page of the page table while another program holds the file (a backup tool, the sqlite3
// shell after BEGIN EXCLUSIVE), doing only what shows: every grid of the page scrolled to its end
// with the wheel, the window resized, the dialogs the page offers without writing opened and
// closed (the export options, the column chooser, a date field's calendar, the actions menu), and
// the user away in another program's window and back. Nothing of it stores anything: the program
// says nothing, warns of nothing, and once the file is free again, within 3 s and with no input,
// the screen shows what the same steps show on a free file.
//
// The lists hold a few hundred rows, so that scrolling them reads rows the page did not read
// yet. Each executable runs every LOCKSHOW_PARTS-th page of the page table, from the
// LOCKSHOW_PART-th, so that they run side by side.

#include "PageTable.h"

#include <WheelNotch.h>

#include <list_chek_clientU.h>
#include <UnitXlsxExportOptions.h>

#include <ui/DateTimeEdit.h>

#include <QCalendarWidget>
#include <qpa/qwindowsysteminterface.h>
#include <QScrollBar>

using fixture::ForeignLock;
using namespace pagetable;

namespace {

// How soon after the release the screen shows what a free file gives, with no input.
constexpr int kFollowWithin = 3000;
// How long the other program holds the file once the steps are done: the program's watcher
// looks at the file meanwhile.
constexpr int kHeldAfterTheSteps = 400;
// How long an action would wait for the file here (1.5 s in use): nothing here should wait.
constexpr int kLockWait = 150;

// A few hundred rows in every list: more than a grid reads before it is scrolled.
QString manyRows()
{
    const auto numbers = [](int from, int to) {
        return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) ").arg(from).arg(to);
    };
    const QString stamps = QStringLiteral("'2025-01-01 08:00:00', '2025-01-01 08:00:00'");
    QString sql;
    sql += numbers(3, 300) + QStringLiteral("INSERT INTO clients (id, name, code, tva, createdAt, updatedAt) "
                                            "SELECT i, 'Client ' || i, 'C' || i, 0, %1 FROM n;").arg(stamps);
    sql += numbers(3, 300) + QStringLiteral("INSERT INTO Suppliers (id, name, code, tva, createdAt, updatedAt) "
                                            "SELECT i, 'Fournisseur ' || i, 'F' || i, '0', %1 FROM n;").arg(stamps);
    sql += numbers(3, 300) + QStringLiteral("INSERT INTO taxes (id, label, value, createdAt, updatedAt) "
                                            "SELECT i, 'Taxe ' || i, 1, %1 FROM n;").arg(stamps);
    sql += numbers(3, 300) + QStringLiteral("INSERT INTO Products (id, label, unit, prix, tva, notApplicableToStamp) "
                                            "SELECT i, 'Produit ' || i, 'u', i, '19', '1' FROM n;");
    sql += numbers(3, 300) + QStringLiteral("INSERT INTO Users (id, username, password, permissions, createdAt, updatedAt) "
                                            "SELECT i, 'Agent ' || i, 'x', 'Vendeur', %1 FROM n;").arg(stamps);
    // Documents of the active profile, to Sarl Atlas and Papeterie Benali (their cards list them).
    const QString header = QStringLiteral("SELECT i, i, 1, '%1' || substr('000' || i, -4) || '/25', 1, '%2', '2025-03-01 10:00:00',"
                                          " '2025-03-01 10:00:00', 100, 0, 0, 100, 0, 100, '%3' FROM n;");
    sql += numbers(3, 300) + QStringLiteral("INSERT INTO Invoices (id, No, profileId, reference, clientId, client, createDate,"
                                            " createdAt, amountHT, totalTVA, taxes, amount, stamp, total_p, etat) ")
        + header.arg(QStringLiteral("FAC"), QStringLiteral("Sarl Atlas"), QStringLiteral("Non payé"));
    sql += numbers(3, 300) + QStringLiteral("UPDATE Invoices SET m_verse = 0, m_reste = 100, paymentMode = 'A terme' WHERE id >= 3;");
    sql += numbers(2, 300) + QStringLiteral("INSERT INTO Estimates (id, No, profileId, reference, clientId, Client, createDate,"
                                            " createdAt, amountHT, totalTVA, taxes, amount, stamp, total_p, etat) ")
        + header.arg(QStringLiteral("DEV"), QStringLiteral("Sarl Atlas"), QStringLiteral("Normal"));
    sql += numbers(2, 300) + QStringLiteral("INSERT INTO Deliveries (id, No, profileId, reference, clientId, client, createDate,"
                                            " createdAt, amountHT, totalTVA, taxes, amount, stamp, total_p, etat) ")
        + header.arg(QStringLiteral("BDL"), QStringLiteral("Sarl Atlas"), QStringLiteral("Normal"));
    sql += numbers(2, 300) + QStringLiteral("INSERT INTO orders (id, No, profileId, reference, supplierId, nom_fournisseur,"
                                            " createDate, createdAt, updatedAt, amountHT, etat) SELECT i, i, 1,"
                                            " 'BDC' || substr('000' || i, -4) || '/25', 1, 'Papeterie Benali',"
                                            " '2025-03-07 09:30:00', %1, 300, 'Normal' FROM n;").arg(stamps);
    sql += numbers(2, 300) + QStringLiteral("INSERT INTO Expenses (id, No, reference, expenseType, supplierId, nom_fournisseur,"
                                            " amountHT, tva, total_tva, amount, m_verse, m_reste, etat, createDate, dueDate,"
                                            " createdAt, updatedAt, profileId, J, M, A) SELECT i, i, 'DEP0' || i, 'Achat', 1,"
                                            " 'Papeterie Benali', 1000, 0, 0, 1000, 0, 1000, 'Non payé', '2025-03-07 10:00:00',"
                                            " '2025-03-07 10:00:00', %1, 1, '7', '3', '2025' FROM n;").arg(stamps);
    return sql;
}

// A page on the screen: each way a user brings a page there (the actions of the page table that
// only show: opened from the bar, by a row button, by "<" of the page over it ...), and, for a
// page without one, the steps before its first action.
struct Page
{
    QString name;   // the page, as the page table names it
    QString way;    // how it came on the screen
    std::function<void()> show;
};

QList<Page> &pages()
{
    static QList<Page> all;
    return all;
}

void buildPages()
{
    if (!pages().isEmpty())
        return;
    buildTable();
    for (const WindowRow &row : WindowTable()) {
        if (!isPage(row))
            continue;
        const Action *first = nullptr;
        bool shown = false;
        for (const Action &action : std::as_const(table())) {
            if (action.page != row.name)
                continue;
            if (!first)
                first = &action;
            if (!action.stores) {
                pages() << Page{row.name, action.name, steps({action.prepare, action.act})};
                shown = true;
            }
        }
        if (!shown && first)
            pages() << Page{row.name, QStringLiteral("before ") + first->name, first->prepare};
    }
}

// --- what only shows ------------------------------------------------------------------------------

// The grids shown in the main window.
QList<ui::DBGrid *> visibleGrids()
{
    QList<ui::DBGrid *> grids;
    for (ui::DBGrid *grid : MenuF->findChildren<ui::DBGrid *>()) {
        if (grid->isVisible())
            grids << grid;
    }
    return grids;
}

// The wheel turned towards the user over each grid until it shows its last rows.
void scrollGridsToTheirEnd()
{
    for (ui::DBGrid *grid : visibleGrids()) {
        QScrollBar *bar = grid->view()->verticalScrollBar();
        for (int notch = 0; notch < 200 && grid->isVisible() && bar->value() < bar->maximum(); ++notch) {
            if (!fixture::wheelNotch(grid->view()->viewport(), -120))
                break;
            QCoreApplication::processEvents();
        }
    }
}

// The window made smaller, then given its size back.
void resizeTheWindow()
{
    const QSize size = MenuF->size();
    MenuF->resize(size.width() - 200, size.height() - 150);
    settle();
    MenuF->resize(size);
    settle();
}

// The dialogs the page offers that write nothing, each opened and closed as a user does.
void openAndCloseDialogs(QWidget *page)
{
    // The export options, cancelled: no workbook is written.
    if (auto *excel = page->findChild<QPushButton *>(QStringLiteral("RzShapeButton3")); excel && excel->isVisible()) {
        TFormXlsxExportOptions::setResponder([](TFormXlsxExportOptions &dialog) {
            dialogsShown() << QStringLiteral("export options");
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
        });
        click(excel);
        TFormXlsxExportOptions::setResponder({});
        settle();
    }
    // The column chooser, closed without validating.
    if (auto *columns = page->findChild<QPushButton *>(QStringLiteral("RzShapeButton4")); columns && columns->isVisible()) {
        click(columns);
        settle();
        if (list_chek_clientF && list_chek_clientF->isVisible()) {
            dialogsShown() << QStringLiteral("column chooser");
            list_chek_clientF->close();
        }
        settle();
    }
    // A date field's calendar, dropped down by a click on the field's arrow and closed with
    // Escape.
    for (ui::DateTimeEdit *date : page->findChildren<ui::DateTimeEdit *>()) {
        if (!date->isVisible() || !date->isEnabled() || !date->calendarPopup())
            continue;
        const QPoint arrow(date->width() - 6, date->height() / 2);
        QTest::mouseMove(date, arrow);
        QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, arrow);
        settle();
        QCalendarWidget *calendar = date->calendarWidget();
        QVERIFY2(calendar && calendar->isVisible(), qPrintable(date->objectName() + QStringLiteral(": no calendar")));
        dialogsShown() << QStringLiteral("calendar");
        QTest::keyClick(calendar, Qt::Key_Escape);
        settle();
        break;
    }
    // The actions menu, as the pointer comes over it, dropped down and closed.
    if (auto *more = page->findChild<QPushButton *>(QStringLiteral("RzMenuButton1")); more && more->isVisible() && more->menu()) {
        QEnterEvent enter(QPointF(5, 5), more->mapTo(more->window(), QPointF(5, 5)), more->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(more, &enter);
        QTest::mouseMove(more, QPoint(6, 6));
        QTimer::singleShot(100, more->menu(), [menu = more->menu()] {
            if (menu->isVisible()) {
                dialogsShown() << QStringLiteral("actions menu");
                menu->close();
            }
        });
        QTest::mouseClick(more, Qt::LeftButton);
        settle();
    }
}

// The user goes to another program's window, then comes back to this one: the window system
// gives the focus to the other window, then back.
void awayAndBack()
{
    QWidget other;
    other.setWindowTitle(QStringLiteral("sqlite3"));
    other.resize(300, 200);
    other.show();
    QWindowSystemInterface::handleWindowActivated(other.windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
    settle();
    other.hide();
    QWindowSystemInterface::handleWindowActivated(MenuF->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
    settle();
}

void onlyShow(QWidget *page)
{
    if (!page)
        page = MenuF; // the home page
    scrollGridsToTheirEnd();
    resizeTheWindow();
    openAndCloseDialogs(page);
    awayAndBack();
}

QString saidTexts()
{
    QStringList texts;
    for (const ui::Dialogs::Message &m : ui::Dialogs::shown())
        texts << m.text + QStringLiteral(" [") + m.detail + QLatin1Char(']');
    return texts.join(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(Page)

class TestLockWhileShowing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { fixture::failOnEveryWarning(); }
    void init() { forgetWhatWasShown(); }
    void cleanup() { closeWhatWasOpened(); }

    void onlyWhatShows_data();
    void onlyWhatShows();

private:
    // The page brought on the screen of a fresh program over many rows; false when it could not.
    bool showPage(fixture::Program &program, const Page &page);
};

void TestLockWhileShowing::onlyWhatShows_data()
{
    QTest::addColumn<Page>("page");
    if (pages().isEmpty())
        buildWithWindows(buildPages);
    for (qsizetype i = LOCKSHOW_PART - 1; i < pages().size(); i += LOCKSHOW_PARTS)
        QTest::newRow(qPrintable(pages().at(i).name + QStringLiteral(": ") + pages().at(i).way)) << pages().at(i);
}

bool TestLockWhileShowing::showPage(fixture::Program &program, const Page &page)
{
    if (!prepare(program, Action{page.name, QStringLiteral("shown"), page.show, {}, QString(), false}, seed() + manyRows()))
        return false;
    // The user works in the program's window, or in the print window the action opened.
    const QList<report::PreviewWindow *> printing = fixture::printWindows();
    QWindowSystemInterface::handleWindowActivated(printing.isEmpty() ? MenuF->windowHandle() : printing.constLast()->windowHandle());
    QWindowSystemInterface::flushWindowSystemEvents();
    settle();
    return true;
}

void TestLockWhileShowing::onlyWhatShows()
{
    QFETCH(Page, page);

    // The same steps on a free file.
    QString free;
    {
        fixture::Program program;
        if (!showPage(program, page))
            return;
        onlyShow(topPage());
        settle();
        QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(QStringLiteral("said on a free file: ") + saidTexts()));
        free = screen(true);
        closeWhatWasOpened();
    }
    init();

    fixture::Program program;
    if (!showPage(program, page))
        return;
    {
        DM->FDConnection1.setLockWait(kLockWait);
        ForeignLock lock(program.databasePath());
        QVERIFY(lock.locked());
        onlyShow(topPage());
        // The program's watcher looks at the file meanwhile, and finds it held.
        QTest::qWait(kHeldAfterTheSteps);
        QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(QStringLiteral("said while the file was held: ") + saidTexts()));
    }
    // With no input: the screen follows by itself.
    const bool followed = screenFollows(free, kFollowWithin);
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(QStringLiteral("said: ") + saidTexts()));
    QVERIFY2(followed, difference(free, screen(true)));
}

TARVENTO_TEST_MAIN(TestLockWhileShowing)
#include "tst_lockwhileshowing.moc"
