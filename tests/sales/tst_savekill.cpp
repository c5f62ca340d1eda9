// The invoice editor's save killed at random moments: a program saving a 50-line invoice again
// and again (a quantity changed each time) is killed with SIGKILL, over and over; after each kill
// the file is sound and every stored total is the sum of the stored lines.

#include "SalesFixture.h"

#include <rules/Money.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>

using namespace sales;

namespace {

constexpr int kLines = 50;
constexpr int kKills = 20;

// Invoice 1 of Sarl Atlas with 50 lines at VAT 19 and the totals they give.
QString fiftyLineInvoice()
{
    QString sql = kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"));
    for (int n = 1; n <= kLines; ++n)
        sql += QStringLiteral("insert into InvoiceProducts (id, Invoice_id, label, quantity, prix, tva, taxes, valeur,"
                              " total_HT, total_tva, total_TTC) values (%1, 1, 'Article %1', 1, %2, 19, 0, 0, %2, %3, %4);")
                   .arg(n).arg(n * 10).arg(n * 1.9).arg(n * 11.9);
    sql += QStringLiteral("update Invoices set amountHT = (select sum(total_HT) from InvoiceProducts),"
                          " totalTVA = (select sum(total_tva) from InvoiceProducts),"
                          " amount = (select sum(total_TTC) from InvoiceProducts) where id = 1;"
                          "update Invoices set total_p = amount, m_reste = amount where id = 1;");
    return sql;
}

// The child: the program on `folder`, saving invoice 1 with one quantity changed, until killed.
int saveLoop(int argc, char **argv)
{
    ui::Application app(argc, argv);
    TDM::setProgramFolder(QString::fromLocal8Bit(argv[2]));
    report::Report::setTemplateFolder(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"));
    StartUp();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (MenuF->Timer1->isActive()) {
        MenuF->Timer1->stop();
        MenuF->Timer1Timer();
    }
    for (int i = 0;; ++i) {
        c_factF->openExisting(1);
        db::Query *lines = DM->InvoiceProducts;
        lines->moveTo((i * 7) % kLines);
        lines->edit();
        lines->setValue(QStringLiteral("quantity"), 1 + i % 5);
        if (i == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
        c_factF->okay->click();
        QCoreApplication::processEvents();
    }
}

} // namespace

class TestSaveKill : public QObject
{
    Q_OBJECT
private slots:
    void killedSavesLeaveEveryTotalRight();
};

void TestSaveKill::killedSavesLeaveEveryTotalRight()
{
    fixture::Program program;
    program.seed(fiftyLineInvoice());
    db::Connection file;
    file.setDatabaseName(program.databasePath());
    file.open();

    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), program.folder()});
        QVERIFY(child.waitForStarted());
        QByteArray said;
        while (!said.contains("ready") && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("ready"), said.constData());
        QThread::msleep(QRandomGenerator::global()->bounded(10, 400));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        QCOMPARE(file.scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(file.scalar(QStringLiteral("select count(*) from InvoiceProducts where Invoice_id = 1 and label <> ''")).toInt(),
                 kLines);
        // Each stored line holds the amounts of its quantity; the header the sums of the lines.
        QCOMPARE(file.scalar(QStringLiteral("select count(*) from InvoiceProducts where abs(total_HT - quantity * prix) > 0.001"
                                            " or abs(total_TTC - total_HT - total_tva) > 0.001")).toInt(), 0);
        const auto sum = [&file](const char *column) {
            return rules::Cents::fromStored(
                file.scalar(QStringLiteral("select sum(%1) from InvoiceProducts where Invoice_id = 1").arg(QLatin1String(column))));
        };
        const auto header = [&](const char *column) {
            return rules::Cents::fromStored(invoiceValue(program, 1, QLatin1String(column)));
        };
        QCOMPARE(header("amountHT").cents(), sum("total_HT").cents());
        QCOMPARE(header("totalTVA").cents(), sum("total_tva").cents());
        QCOMPARE(header("amount").cents(), sum("total_TTC").cents());
        QCOMPARE(header("total_p").cents(), header("amount").cents());
        QCOMPARE(header("m_reste").cents(), header("total_p").cents());
    }
}

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return saveLoop(argc, argv);
    QApplication app(argc, argv);
    TestSaveKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savekill.moc"
