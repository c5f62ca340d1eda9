// The progress window of long work on the user-interface thread: shown only once the work
// lasts, stopped by Cancel, Escape or its title bar, and the event loop turning at every step.

#include <ProgramTestMain.h>
#include "ui/ProgressDialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using ui::ProgressDialog;

class TestProgressDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        ProgressDialog::setWatcher({});
        ProgressDialog::setShowAfter(400);
    }

    void shownOnlyOnceTheWorkLasts();
    void stoppedByTheUser_data();
    void stoppedByTheUser();
};

void TestProgressDialog::shownOnlyOnceTheWorkLasts()
{
    ProgressDialog::setShowAfter(200);
    ProgressDialog progress(QStringLiteral("Export"), QStringLiteral("Writing"), QStringLiteral("Cancel"), 10);
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();

    QVERIFY(progress.step(1));
    QVERIFY(!progress.isVisible()); // short work shows nothing
    QVERIFY(ticks > 0);             // but the program went on being drawn
    QTest::qSleep(250);
    QVERIFY(progress.step(2));
    QVERIFY(progress.isVisible());
    QCOMPARE(progress.bar->value(), 2);
    QCOMPARE(progress.bar->maximum(), 10);
    QVERIFY(progress.isModal());
}

void TestProgressDialog::stoppedByTheUser_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("nothing pressed") << QString();
    QTest::newRow("Cancel") << QStringLiteral("cancel");
    QTest::newRow("Escape") << QStringLiteral("escape");
    QTest::newRow("title bar") << QStringLiteral("close");
}

void TestProgressDialog::stoppedByTheUser()
{
    QFETCH(QString, how);
    ProgressDialog::setShowAfter(0);
    int watched = 0;
    ProgressDialog::setWatcher([&](ProgressDialog &d) {
        if (++watched != 2)
            return;
        if (how == QLatin1String("cancel"))
            QTest::mouseClick(d.cancelButton, Qt::LeftButton);
        else if (how == QLatin1String("escape"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else if (how == QLatin1String("close"))
            d.close();
    });
    ProgressDialog progress(QStringLiteral("Export"), QStringLiteral("Writing"), QStringLiteral("Cancel"), 5);
    int steps = 0;
    while (steps < 5 && progress.step(steps + 1))
        ++steps;
    QCOMPARE(steps, how.isEmpty() ? 5 : 1);
    QCOMPARE(progress.wasCancelled(), !how.isEmpty());
    QVERIFY(progress.isVisible()); // the work ends it, not the user
}

TARVENTO_TEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
