// list, search, period: the invoice list of the active profile as a user opens, searches and
// filters it, with what sqlite3 takes for the same rows.

#include "Bench.h"

#include <AllWindows.h>
#include <dmU.h>

#include <ui/DBGrid.h>
#include <ui/PeriodFilter.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace bench {

namespace {

// The columns the invoice list shows, for the baselines' SQL.
const char *const kShown[] = {"reference", "client", "createDate", "amountHT", "totalTVA", "amount", "total_p",
                              "m_verse", "m_reste", "paymentMode", "etat"};

QString profileCondition()
{
    return QStringLiteral("profileid LIKE '%1'").arg(DM->activeProfileId());
}

int shownRows()
{
    return list_factF->DBGridEh1->view()->model()->rowCount();
}

// Clicks a navigation entry and waits until what it shows is drawn; returns the nanoseconds.
qint64 click(QPushButton *button)
{
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    return timer.nsecsElapsed();
}

qint64 openInvoiceList()
{
    return click(MenuF->AdvSmoothButton11); // "Factures"
}

QString ms(qint64 nanoseconds)
{
    return QString::number(milliseconds(nanoseconds), 'f', 1) + QStringLiteral(" ms");
}

QString baseline(double secondsTaken)
{
    return secondsTaken < 0 ? QStringLiteral("no sqlite3") : QString::number(secondsTaken * 1000, 'f', 1) + QStringLiteral(" ms");
}

int list(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        report(QStringLiteral("usage: tarvento-bench list DB"));
        return 2;
    }
    const auto app = makeApplication();
    startProgram(arguments.first());
    const double before = residentMiB();
    const qint64 first = openInvoiceList();
    report(QStringLiteral("list shows %1 invoices").arg(shownRows()));
    report(QStringLiteral("list-open first %1, resident %2 MiB (%3 MiB before)")
               .arg(ms(first))
               .arg(qRound(residentMiB()))
               .arg(qRound(before)));

    // Forty visits, home in between.
    QList<qint64> visits;
    for (int i = 0; i < 40; ++i) {
        click(MenuF->AdvSmoothButton3); // "Accueil"
        visits << openInvoiceList();
    }
    std::sort(visits.begin(), visits.end());
    report(QStringLiteral("list-open again median %1, slowest %2 over 40 visits; grid columns %3, rows held %4, "
                          "resident %5 MiB")
               .arg(ms(visits.at(visits.size() / 2)), ms(visits.last()))
               .arg(list_factF->DBGridEh1->columnCount())
               .arg(DM->Invoices->rowsInMemory())
               .arg(qRound(residentMiB())));
    const double sqlite = sqlite3Seconds(DM->FDConnection1.databaseName(),
                                         QStringLiteral("SELECT * FROM Invoices WHERE %1 ORDER BY id;").arg(profileCondition()));
    report(QStringLiteral("sqlite3 baseline (every row of the list, in order) %1").arg(baseline(sqlite)));
    report(QStringLiteral("list-open %1 ms").arg(milliseconds(first), 0, 'f', 1));
    stopProgram();
    return 0;
}

// Types `typed` key by key into the invoice list's search; returns the slowest keystroke.
qint64 typeIntoSearch(const QString &typed, const QString &when)
{
    QLineEdit *edit = list_factF->DBGridEh1->searchEdit();
    qint64 slowest = 0;
    for (int i = 0; i < typed.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        const char key = typed.at(i).toLatin1();
        QTest::keyClick(edit, key ? key : 'x');
        if (edit->text() != typed.left(i + 1)) // a letter QTest cannot type: set the text itself
            edit->setText(typed.left(i + 1));
        settle();
        const qint64 elapsed = timer.nsecsElapsed();
        slowest = std::max(slowest, elapsed);
        report(QStringLiteral("%1, keystroke %2 \"%3\": %4, %5 rows")
                   .arg(when)
                   .arg(i + 1)
                   .arg(typed.left(i + 1), ms(elapsed))
                   .arg(shownRows()));
    }
    edit->clear();
    settle();
    return slowest;
}

// Lets the list have its idle moments (it builds its search index then); returns how long.
qint64 idle()
{
    QElapsedTimer timer;
    timer.start();
    auto *building = list_factF->DBGridEh1->findChild<QTimer *>(QStringLiteral("searchIndexTimer"));
    while (building && building->isActive() && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    return timer.nsecsElapsed();
}

int search(const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.size() > 2) {
        report(QStringLiteral("usage: tarvento-bench search DB [TEXT]"));
        return 2;
    }
    const QString typed = arguments.value(1, QStringLiteral("bouzid"));
    QTemporaryDir work; // an invoice is changed: on a copy
    const QString database = copyOfDatabase(arguments.first(), work.path());
    const auto app = makeApplication();
    startProgram(database);

    // A list on the screen for a moment, as a user sees it before typing: its idle moments
    // build the search index.
    const double before = residentMiB();
    const qint64 opened = openInvoiceList();
    const qint64 idleTime = idle();
    report(QStringLiteral("list opened in %1, then idle work %2 (resident %3 MiB, %4 MiB before)")
               .arg(ms(opened), ms(idleTime))
               .arg(qRound(residentMiB()))
               .arg(qRound(before)));
    const qint64 slowest = typeIntoSearch(typed, QStringLiteral("typed on the shown list"));

    // An invoice changed and posted, as its editor does: the index reads that row again.
    db::Query *invoices = DM->Invoices;
    invoices->moveTo(invoices->recordCount() / 2);
    invoices->edit();
    invoices->setValue(QStringLiteral("client"), QStringLiteral("Bouzid et Fils"));
    invoices->post();
    settle();
    const qint64 afterPost = typeIntoSearch(typed, QStringLiteral("typed after a post"));

    // Rows read again, and typing before any idle moment: the index is kept when the rows are
    // the same, and brought up to the rows that other statements of the program rewrote (as the
    // invoice editor rewrites an invoice's totals).
    DM->Invoices->refresh();
    const qint64 atOnce = typeIntoSearch(typed, QStringLiteral("typed at once after a refresh"));
    const QString someInvoices = QStringLiteral("select id from Invoices where %1 order by id limit 3 offset %2")
                                     .arg(profileCondition())
                                     .arg(invoices->recordCount() / 3);
    DM->FDConnection1.execute(QStringLiteral("update Invoices set amount = amount + 1, client = 'Bouzid Frères' where id in (%1)")
                                  .arg(someInvoices));
    DM->Invoices->refresh();
    const qint64 afterRewrite = typeIntoSearch(typed, QStringLiteral("typed at once after a refresh finding 3 invoices rewritten"));

    QStringList likes;
    for (const char *column : kShown)
        likes << QStringLiteral("%1 LIKE '%%2%'").arg(QLatin1String(column), typed.left(1));
    const QString first = QStringLiteral("SELECT count(*) FROM Invoices WHERE %1 AND (%2);").arg(profileCondition(), likes.join(" OR "));
    likes.replaceInStrings(QStringLiteral("%") + typed.left(1) + QStringLiteral("%"), QStringLiteral("%") + typed + QStringLiteral("%"));
    const QString whole = QStringLiteral("SELECT count(*) FROM Invoices WHERE %1 AND (%2);").arg(profileCondition(), likes.join(" OR "));
    report(QStringLiteral("sqlite3 baseline (LIKE over the shown columns) first keystroke %1, whole text %2")
               .arg(baseline(sqlite3Seconds(database, first)), baseline(sqlite3Seconds(database, whole))));
    report(QStringLiteral("slowest keystroke after a post %1").arg(ms(afterPost)));
    report(QStringLiteral("slowest keystroke typed at once after a refresh %1").arg(ms(atOnce)));
    report(QStringLiteral("slowest keystroke typed at once after a refresh finding 3 invoices rewritten %1").arg(ms(afterRewrite)));
    report(QStringLiteral("search slowest keystroke %1 ms").arg(milliseconds(slowest), 0, 'f', 1));
    stopProgram();
    return 0;
}

int period(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        report(QStringLiteral("usage: tarvento-bench period DB"));
        return 2;
    }
    const auto app = makeApplication();
    startProgram(arguments.first());
    openInvoiceList();
    ui::PeriodFilter *filter = list_factF->periodFilter;
    // The last whole month.
    const QDate firstDay = QDate::currentDate().addMonths(-1);
    const QDateTime from(QDate(firstDay.year(), firstDay.month(), 1), QTime(0, 0));
    const QDateTime to(QDate(firstDay.year(), firstDay.month(), firstDay.daysInMonth()), QTime(23, 59, 59));
    filter->AdvDateTimePicker1->setDateTime(from);
    filter->AdvDateTimePicker2->setDateTime(to);
    const qint64 apply = click(filter->AdvSmoothButton1);
    const int rows = shownRows();
    const qint64 remove = click(filter->AdvSmoothButton2);
    report(QStringLiteral("period %1 to %2: %3 invoices in %4; removed in %5 (%6 invoices)")
               .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")))
               .arg(rows)
               .arg(ms(apply), ms(remove))
               .arg(shownRows()));
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const double sqlite = sqlite3Seconds(DM->FDConnection1.databaseName(),
                                         QStringLiteral("SELECT * FROM Invoices WHERE %1 AND createDate >= '%2' AND "
                                                        "createDate <= '%3' ORDER BY id;")
                                             .arg(profileCondition(), from.toString(format), to.toString(format)));
    report(QStringLiteral("sqlite3 baseline (the period's rows, in order) %1").arg(baseline(sqlite)));
    report(QStringLiteral("period %1 ms").arg(milliseconds(apply), 0, 'f', 1));
    stopProgram();
    return 0;
}

const Subcommand listCommand("list", "DB", "opens the invoice list, then forty visits: milliseconds, columns, memory",
                             list);
const Subcommand searchCommand("search", "DB [TEXT]", "types into the invoice list's search, key by key: milliseconds",
                               search);
const Subcommand periodCommand("period", "DB", "applies the invoice list's period filter to last month: milliseconds",
                               period);

} // namespace

} // namespace bench
