// The mouse wheel over the pages' fields, in the program's own application object: a field
// changes by the wheel only while the user is in it; otherwise the wheel scrolls the page that
// holds it, by the page's own steps.

#include "SalesFixture.h"

#include <C_profilesU.h>
#include <ui/Application.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace sales;

namespace {

// One notch of the wheel with the pointer over `field` (down: towards the user).
void notch(QWidget *field, int delta)
{
    const QPointF at(field->rect().center());
    QWheelEvent wheel(at, field->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(field, &wheel);
}

// The main window on screen and active, small enough for the pages to scroll.
void showSmallWindow()
{
    MenuF->showNormal();
    MenuF->resize(900, 420);
    MenuF->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MenuF));
    QCoreApplication::processEvents();
}

} // namespace

class TestWheel : public QObject
{
    Q_OBJECT

private slots:
    void init() { ui::Dialogs::clearShown(); }
    void paymentModeKeepsTheStamp();
    void profileCurrencyStaysAndThePageScrolls();
};

void TestWheel::paymentModeKeepsTheStamp()
{
    fixture::Program program;
    program.seed(kSeed + invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 25900, 259));
    program.start();
    showSmallWindow();
    openInvoiceList();
    clickDocumentRow(list_factF, QStringLiteral("FAC0001/25"), 1); // "Click to Edit"
    QVERIFY(c_factF->isVisible());
    ui::DBComboBox *mode = c_factF->RzDBComboBox1;
    QVERIFY(mode->isVisible());
    QCOMPARE(mode->currentText(), QStringLiteral("Espèce"));
    QVERIFY(!mode->hasFocus());

    // Scrolling the page with the pointer passing over the box: the mode and the stamp stay, in
    // the box and in the file.
    notch(mode, -120);
    QCOMPARE(mode->currentText(), QStringLiteral("Espèce"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("paymentMode")).toString(), QStringLiteral("Espèce"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), 259.0);
    QVERIFY(!mode->hasFocus());

    // In the box (clicked into), the wheel chooses: "Versement" follows "Espèce", without stamp.
    mode->setFocus();
    notch(mode, -120);
    QCOMPARE(mode->currentText(), QStringLiteral("Versement"));
    QCOMPARE(invoiceValue(program, 1, QStringLiteral("stamp")).toDouble(), 0.0);
}

void TestWheel::profileCurrencyStaysAndThePageScrolls()
{
    fixture::Program program;
    program.seed(QStringLiteral("insert into profiles (id, name, selected, type, currency, createdAt, updatedAt) "
                                "values (1, 'Alpha', 'Oui', 2, 'DZA', '2024-05-02 10:11:12', '2024-05-02 10:11:12');"));
    program.start();
    showSmallWindow();
    QTest::mouseClick(MenuF->AdvSmoothButton2, Qt::LeftButton); // "Paramètres"
    fixture::clickRowButton(list_profilesF->DBGridEh1, 0, 0);   // "Click to Edit"
    QVERIFY(C_profilesF->isVisible());
    ui::DBComboBox *currency = C_profilesF->RzDBComboBox1;
    QCOMPARE(currency->currentText(), QStringLiteral("DZA"));
    QScrollBar *page = C_profilesF->ScrollBox1->verticalScrollBar();
    QVERIFY(page->maximum() > 60);
    page->setValue(0);
    QVERIFY(!currency->hasFocus());

    // The profile page moves 30 pixels a notch, whatever field the pointer is over.
    notch(currency, -120);
    QCOMPARE(currency->currentText(), QStringLiteral("DZA"));
    QCOMPARE(page->value(), 30);
    notch(currency, 120);
    QCOMPARE(page->value(), 0);
    QCOMPARE(currency->currentText(), QStringLiteral("DZA"));
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton); // save
    QCOMPARE(program.scalar(QStringLiteral("select currency from profiles where id = 1")).toString(), QStringLiteral("DZA"));
}

int main(int argc, char **argv)
{
    // The program's own application object, where the wheel is decided.
    ui::Application app(argc, argv);
    TestWheel test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wheel.moc"
