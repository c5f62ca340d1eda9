// home: the home page built by "Accueil" (notice, year list, chart, statistics, tiles), as the
// user finds it after start-up, after a payment changed the invoices, and for another year.

#include "Bench.h"

#include <AllWindows.h>
#include <dmU.h>
#include <menuU.h>

#include <ui/ResponsiveList.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace bench {

namespace {

constexpr int kRuns = 7;

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QString ms(qint64 nanoseconds)
{
    return QString::number(milliseconds(nanoseconds), 'f', 1) + QStringLiteral(" ms");
}

// "Accueil" pressed, to the page drawn.
qint64 goHome()
{
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(MenuF->AdvSmoothButton3, Qt::LeftButton);
    settle();
    return timer.nsecsElapsed();
}

int home(const QStringList &arguments)
{
    if (arguments.size() != 1) {
        report(QStringLiteral("usage: tarvento-bench home DB"));
        return 2;
    }
    const auto app = makeApplication();
    // The run writes (a payment's change of the invoices): on a copy.
    QTemporaryDir folder;
    startProgram(copyOfDatabase(arguments.first(), folder.path()));
    // Its own home action is the one measured.
    MenuF->Timer1->stop();
    MenuF->resize(1280, 800);
    settle();

    const qint64 first = goHome();
    QList<qint64> again;
    for (int i = 0; i < kRuns; ++i)
        again << goHome();

    // An invoice changed (as a payment changes it): every statistic of the invoices is read anew.
    QList<qint64> changed;
    for (int i = 0; i < kRuns; ++i) {
        DM->FDConnection1.execute(QStringLiteral("UPDATE Invoices SET m_verse = m_verse WHERE id = (SELECT max(id) FROM Invoices)"));
        changed << goHome();
    }

    // Another year typed into the year box: chart, statistics and tiles for it.
    QList<qint64> years;
    const int year = MenuF->RzComboBox1->currentText().toInt();
    for (int i = 0; i < kRuns; ++i) {
        QLineEdit *edit = MenuF->RzComboBox1->lineEdit();
        QElapsedTimer timer;
        timer.start();
        edit->setText(QString::number(year - 1 - i % 3));
        settle();
        years << timer.nsecsElapsed();
    }

    // Each part after an invoice changed, as "Accueil" presses them.
    QStringList parts;
    for (QPushButton *part : {MenuF->Button1, MenuF->Button3, MenuF->Button2, MenuF->n, MenuF->Button4}) {
        DM->FDConnection1.execute(QStringLiteral("UPDATE Invoices SET m_verse = m_verse WHERE id = (SELECT max(id) FROM Invoices)"));
        QElapsedTimer timer;
        timer.start();
        part->click();
        parts << part->objectName() + QLatin1Char(' ') + ms(timer.nsecsElapsed());
    }
    report(QStringLiteral("parts: ") + parts.join(QStringLiteral(", ")));
    report(QStringLiteral("notice %1 invoices (%2 unpaid over all profiles), years listed %3")
               .arg(MenuF->ResponsiveList1->count())
               .arg(MenuF->DBText1->text())
               .arg(MenuF->RzComboBox1->count()));
    report(QStringLiteral("home first %1, again %2 (median of %3), after an invoice changed %4, another year %5")
               .arg(ms(first), ms(median(again)))
               .arg(kRuns)
               .arg(ms(median(changed)), ms(median(years))));
    stopProgram();
    return 0;
}

const Subcommand command("home", "DB",
                         "builds the home page (\"Accueil\"), again, after an invoice changed, for another year: "
                         "milliseconds",
                         home);

} // namespace

} // namespace bench
