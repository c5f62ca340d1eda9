// What the user reads when something fails, made to happen through the windows: the data layer's
// failures (a full disk, another program holding the file), the import's and the printed
// documents'. Every message box says it in French, what happened and what to do; the words of
// sqlite, Qt or the system stay behind it, in the detail.
#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <FrenchText.h>

#include <C_clientU.h>
#include <list_clientU.h>
#include <shw_factU.h>

#include <report/PreviewWidget.h>
#include <report/PreviewWindow.h>
#include <ui/ImportWizard.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

using namespace sales;

namespace {

// Two stored invoices of two lines each.
QString twoInvoices()
{
    const QString lines = QStringLiteral(
        "insert into InvoiceProducts (id, label, prix, quantity, unit, total_HT, total_TTC, tva, invoice_id, productId)"
        " values (%1, 'Ciment', 100, 2, 'sac', 200, 238, '19', %3, 1), (%2, 'Sable', 50, 1, 'm3', 50, 54.5, '9', %3, 2);");
    return kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 250) + lines.arg(1).arg(2).arg(1)
           + invoiceRow(2, 2, 1, QStringLiteral("Non payé"), 300) + lines.arg(3).arg(4).arg(2);
}

// Opens "Clients", "Nouveau", types a name and a long address and presses save.
void saveANewClient()
{
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    QTest::mouseClick(list_clientF->RzShapeButton1, Qt::LeftButton);
    QVERIFY(C_clientF->isVisible());
    fixture::typeInto(C_clientF->DBEditEH1, QStringLiteral("Zeta Import"));
    // More than a page of text: the row needs pages the file cannot grow by.
    fixture::typeInto(C_clientF->findChild<QLineEdit *>(QStringLiteral("DBEditEh3")), QString(6000, QLatin1Char('x')));
    QTest::mouseClick(C_clientF->RzShapeButton2, Qt::LeftButton);
}

// The client list's import button on `path`, through the wizard's pages to "Importer".
void importClients(const QString &path)
{
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"
    ui::Dialogs::setFileResponder([path](const QString &) { return path; });
    ui::ImportWizard::setDriver([](ui::ImportWizard *w) {
        QTest::mouseClick(w->browseButton, Qt::LeftButton);
        QTest::mouseClick(w->nextButton, Qt::LeftButton);
        if (w->pages->currentWidget() != w->formatPage)
            return; // refused on the file page
        QTest::mouseClick(w->nextButton, Qt::LeftButton);
        QTest::mouseClick(w->importButton, Qt::LeftButton);
    });
    QTest::mouseClick(list_clientF->RzShapeButton2, Qt::LeftButton);
    ui::ImportWizard::setDriver({});
    ui::Dialogs::setFileResponder({});
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

void limitTheFileToItsSize()
{
    const int pages = DM->FDConnection1.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    DM->FDConnection1.execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

} // namespace

class TestFrenchMessages : public QObject
{
    Q_OBJECT
private slots:
    void init() { ui::Dialogs::clearShown(); }

    void failuresAreToldInFrench_data();
    void failuresAreToldInFrench();
};

void TestFrenchMessages::failuresAreToldInFrench_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("said"); // a part of what the message must say

    QTest::newRow("data: the disk fills while a client is saved") << "full disk" << "est plein";
    QTest::newRow("data: another program holds the file") << "busy" << "Un autre programme utilise";
    QTest::newRow("import: the disk fills") << "import on a full disk" << "aucune ligne n'a été ajoutée";
    QTest::newRow("import: the file is a folder") << "import of a folder" << "";
    QTest::newRow("print: the template is missing") << "no template" << "";
    QTest::newRow("print: the template is damaged") << "damaged template" << "";
    QTest::newRow("print: the PDF cannot be written") << "pdf in a missing folder" << "n'a pas été enregistré";
}

void TestFrenchMessages::failuresAreToldInFrench()
{
    QFETCH(QString, failure);
    QFETCH(QString, said);
    fixture::Program program;
    program.seed(twoInvoices());
    program.start();
    QTemporaryDir templates;
    std::unique_ptr<db::Connection> holder;

    if (failure == QLatin1String("full disk")) {
        limitTheFileToItsSize();
        saveANewClient();
    } else if (failure == QLatin1String("busy")) {
        holder = std::make_unique<db::Connection>();
        holder->setDatabaseName(program.databasePath());
        holder->open();
        holder->execute(QStringLiteral("BEGIN IMMEDIATE"));
        saveANewClient();
        holder->execute(QStringLiteral("ROLLBACK"));
    } else if (failure == QLatin1String("import on a full disk")) {
        QByteArray csv("name;address\n");
        for (int i = 0; i < 3000; ++i)
            csv += QStringLiteral("Client %1;%1 rue de la Liberté, Oran\n").arg(i).toUtf8();
        const QString path = writeFile(program.folder() + QStringLiteral("/clients.csv"), csv);
        limitTheFileToItsSize();
        importClients(path);
    } else if (failure == QLatin1String("import of a folder")) {
        QVERIFY(QDir(program.folder()).mkdir(QStringLiteral("clients.csv")));
        importClients(program.folder() + QStringLiteral("/clients.csv"));
    } else if (failure == QLatin1String("no template") || failure == QLatin1String("damaged template")) {
        if (failure == QLatin1String("damaged template")) {
            const QDir source(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"));
            for (const QString &name : source.entryList({QStringLiteral("*.json")}))
                writeFile(templates.filePath(name), "{\"bands\": [{\"name\": \"B\", ");
        }
        report::Report::setTemplateFolder(templates.path());
        clickDocumentRow(openInvoiceList(), QStringLiteral("FAC0001/25"), 0);
        report::Report::setTemplateFolder(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"));
    } else if (failure == QLatin1String("pdf in a missing folder")) {
        clickDocumentRow(openInvoiceList(), QStringLiteral("FAC0001/25"), 0);
        QVERIFY(shw_factF->isVisible());
        ui::Dialogs::clearShown();
        report::PreviewWindow window(shw_factF->frxPreview1->report());
        ui::Dialogs::setFileResponder([&](const QString &) { return program.folder() + QStringLiteral("/absent/Facture.pdf"); });
        QTest::mouseClick(window.findChild<QToolButton *>(QStringLiteral("savePdf")), Qt::LeftButton);
        ui::Dialogs::setFileResponder({});
    }

    // A failure met while a page is being shown is said once that is over.
    QTest::qWait(50);
    const QList<ui::Dialogs::Message> shown = ui::Dialogs::shown();
    QVERIFY2(!shown.isEmpty(), "nothing was said");
    for (const ui::Dialogs::Message &message : shown) {
        const QString english = frenchtext::englishWordIn(message.text);
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English «%1» in: %2").arg(english, message.text)));
    }
    if (!said.isEmpty()) {
        QVERIFY2(std::any_of(shown.cbegin(), shown.cend(), [&](const ui::Dialogs::Message &m) { return m.text.contains(said); }),
                 qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    }
}

TARVENTO_TEST_MAIN(TestFrenchMessages)
#include "tst_frenchmessages.moc"
