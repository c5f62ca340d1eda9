// Every kind of the kind table has its pages: the list, the editor and the view registered under
// it are the kind's windows, the view prints the kind's templates and mails under its mail kind,
// and "new" in the list starts the kind's editor on the number the table's prefix gives.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <DocumentViewPage.h>
#include <PageDescriptors.h>

#include <rules/DocumentKinds.h>

#include <QFileInfo>
#include <QPushButton>

namespace {

const QString kProfile = QStringLiteral("insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD');");

QString nameOf(const QObject *page)
{
    return page ? page->objectName() : QString();
}

} // namespace

class TestKindPages : public QObject
{
    Q_OBJECT
private slots:
    void pagesOfEveryKind_data();
    void pagesOfEveryKind();
    void newDocumentInTheKindsEditor_data();
    void newDocumentInTheKindsEditor();
};

void TestKindPages::pagesOfEveryKind_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("summaryBands"); // the printout's header row and summary bands
    QTest::newRow("invoice") << "invoice" << "list_factF" << "c_factF" << "shw_factF" << true;
    QTest::newRow("estimate") << "estimate" << "List_devisF" << "C_devisF" << "shw_devisF" << true;
    QTest::newRow("delivery note") << "deliveryNote" << "list_bon_livraisonF" << "C_livraisonF" << "shw_blF" << false;
    QTest::newRow("credit note") << "creditNote" << "list_avoirF" << QString() << "show_avoirF" << true;
    QTest::newRow("purchase order") << "purchaseOrder" << "list_comF" << "C_bcF" << "shw_comF" << false;
    // The expense view is a page of its own, not a document view.
    QTest::newRow("expense") << "expense" << "list_depenceF" << "C_depF" << QString() << false;
}

void TestKindPages::pagesOfEveryKind()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kProfile);
    program.start();

    const rules::DocumentKindInfo *kind = rules::kindInfoByKey(key);
    QVERIFY(kind);
    const PageDescriptor &pages = pageDescriptor(*kind);
    QTEST(nameOf(pages.list()), "list");
    QTEST(nameOf(pages.editorPage()), "editor");
    QTEST(nameOf(pages.view()), "view");
    QCOMPARE(pages.editor() != nullptr, pages.editorPage() != nullptr);

    if (DocumentViewPage *view = pages.view()) {
        QCOMPARE(&view->kind(), kind);
        // The templates the table names are there to print from.
        for (const QString &name : {view->printout().spec().previewTemplate, view->printout().spec().printTemplate})
            QVERIFY2(QFileInfo::exists(QStringLiteral(TARVENTO_SOURCE_DIR "/reports/%1.json").arg(name)), qPrintable(name));
        QVERIFY(view->printout().spec().previewTemplate.startsWith(kind->reportTemplate + QLatin1Char('-')));
        QFETCH(bool, summaryBands);
        QCOMPARE(!view->printout().spec().totalsDataset.isEmpty(), summaryBands);
        QCOMPARE(!view->printout().spec().bandRules.isEmpty(), summaryBands);
        // The e-mail button is there exactly when the kind is mailed.
        QCOMPARE(view->AdvSmoothButton1 != nullptr, !kind->mailKind.isEmpty());
    }
}

void TestKindPages::newDocumentInTheKindsEditor_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reference");
    const QString year = rules::yearSuffix(QDate::currentDate());
    QTest::newRow("invoice") << "invoice" << "FAC0001/" + year;
    QTest::newRow("estimate") << "estimate" << "DEV0001/" + year;
    QTest::newRow("delivery note") << "deliveryNote" << "BDL0001/" + year;
    QTest::newRow("purchase order") << "purchaseOrder" << "BDC0001/" + year;
    QTest::newRow("expense") << "expense" << "DEP01";
}

void TestKindPages::newDocumentInTheKindsEditor()
{
    QFETCH(QString, key);
    fixture::Program program;
    program.seed(kProfile);
    program.start();

    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    const PageDescriptor &pages = pageDescriptor(kind);
    QVERIFY(pages.list() && pages.editorPage());
    QVERIFY(!pages.list()->newButtons.isEmpty());
    QTest::mouseClick(pages.list()->newButtons.first(), Qt::LeftButton);

    QVERIFY(pages.editorPage()->isVisible());
    auto *reference = pages.editorPage()->findChild<QLineEdit *>(QStringLiteral("DBEditEh2"));
    QVERIFY(reference);
    QTEST(reference->text(), "reference");
    QVERIFY(reference->text().startsWith(kind.prefix));
}

TARVENTO_TEST_MAIN(TestKindPages)
#include "tst_kindpages.moc"
