// The mouse wheel over the pages, in the program's own application object and through the window
// system, as a real wheel comes: a field changes by the wheel only while the user is in it;
// otherwise the wheel scrolls what holds it, by the page's own steps; over a line grid it
// validates the line with what its open cell shows.

#include <ProgramTestMain.h>
#include "SalesFixture.h"

#include <C_depU.h>
#include <C_profilesU.h>
#include <WheelNotch.h>
#include <ui/Application.h>
#include <db/Values.h>
#include <ui/DataControls.h>

#include <QFormLayout>
#include <QScrollArea>
#include <QScrollBar>

using namespace sales;

namespace {

const QString kSuppliers = QStringLiteral(
    "insert into Suppliers (id, name, code, createdAt, updatedAt) values (1, 'Papeterie Benali', 'F001', '2025-01-01', '2025-01-01');");

// One notch with the pointer over `widget` (down: towards the user).
void notch(QWidget *widget, int delta, QPoint at = QPoint(-1, -1))
{
    QVERIFY2(fixture::wheelNotch(widget, delta, at), qPrintable(widget->objectName() + QStringLiteral(" not under the pointer")));
}

// The main window on screen and active, small enough for the pages to scroll.
void showSmallWindow()
{
    MenuF->showNormal();
    MenuF->resize(1024, 600);
    MenuF->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(MenuF));
    QCoreApplication::processEvents();
}

// The main window active again once a drop-down list closed (the platform tells it late), so
// that the wheel comes to it with the field the user is in still focused.
void backToTheMainWindow()
{
    QCoreApplication::processEvents();
    MenuF->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == MenuF->windowHandle());
}

// The menu entry of the list of an editor with a line grid, and the party its documents take.
struct LineEditor
{
    QPushButton *menuEntry;
    DocumentListPage *list;
    DocumentEditPage *page;
    QString party;
};

LineEditor lineEditor(rules::DocumentKind kind)
{
    switch (kind) {
    case rules::DocumentKind::Invoice:
        return {MenuF->AdvSmoothButton11, list_factF, c_factF, QStringLiteral("Sarl Atlas")};
    case rules::DocumentKind::Estimate:
        return {MenuF->AdvSmoothButton10, List_devisF, C_devisF, QStringLiteral("Sarl Atlas")};
    case rules::DocumentKind::DeliveryNote:
        return {MenuF->AdvSmoothButton12, list_bon_livraisonF, C_livraisonF, QStringLiteral("Sarl Atlas")};
    default:
        return {MenuF->AdvSmoothButton6, list_comF, C_bcF, QStringLiteral("Papeterie Benali")};
    }
}

} // namespace

class TestWheel : public QObject
{
    Q_OBJECT

private slots:
    void init() { ui::Dialogs::clearShown(); }
    void paymentModeKeepsTheStamp();
    void profileCurrencyStaysAndThePageScrolls();
    void lineTakesWhatItsOpenCellShows_data();
    void lineTakesWhatItsOpenCellShows();
    void fieldPassesTheWheelToThePage_data();
    void fieldPassesTheWheelToThePage();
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
    // The user scrolled down to the currency box.
    C_profilesF->ScrollBox1->ensureWidgetVisible(currency, 50, 100);
    const int shown = page->value();
    QVERIFY(shown >= 30);
    QVERIFY(!currency->hasFocus());

    // The profile page moves 30 pixels a notch, whatever field the pointer is over (here the
    // text of the currency box, which the wheel reaches first).
    notch(currency, 120);
    QCOMPARE(currency->currentText(), QStringLiteral("DZA"));
    QCOMPARE(page->value(), shown - 30);
    notch(currency, -120);
    QCOMPARE(page->value(), shown);
    QCOMPARE(currency->currentText(), QStringLiteral("DZA"));
    QVERIFY(!currency->hasFocus());
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton); // save
    QCOMPARE(program.scalar(QStringLiteral("select currency from profiles where id = 1")).toString(), QStringLiteral("DZA"));
}

void TestWheel::lineTakesWhatItsOpenCellShows_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("overTheCell"); // else over the line's designation
    QTest::addColumn<QString>("typed");    // in the quantity cell
    for (const char *key : {"invoice", "estimate", "deliveryNote", "purchaseOrder"}) {
        const QString kind = QString::fromLatin1(key);
        QTest::newRow(qPrintable(kind + QStringLiteral(", over the open cell"))) << kind << true << "3";
        QTest::newRow(qPrintable(kind + QStringLiteral(", over another cell"))) << kind << false << "3";
        QTest::newRow(qPrintable(kind + QStringLiteral(", no number in the cell"))) << kind << false << "3x";
    }
}

void TestWheel::lineTakesWhatItsOpenCellShows()
{
    QFETCH(QString, key);
    QFETCH(bool, overTheCell);
    QFETCH(QString, typed);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    fixture::Program program;
    program.seed(kSeed + kSuppliers);
    program.start();
    showSmallWindow();
    const LineEditor editor = lineEditor(kind.kind);
    QTest::mouseClick(editor.menuEntry, Qt::LeftButton);
    QTest::mouseClick(editor.list->newButtons.first(), Qt::LeftButton);
    QVERIFY(editor.page->isVisible());
    choose(editor.page->DBLookupComboboxEh1, editor.party);
    backToTheMainWindow();
    const qint64 id = editor.page->documentId();

    // A line with its designation and price, and the quantity typed in its cell, still open.
    ui::DBGrid *grid = editor.page->DBGridEh1;
    QTest::mouseClick(editor.page->add, Qt::LeftButton);
    const int row = currentGridRow(grid);
    typeInCellWithoutEnter(grid, row, kind.designationColumn, QStringLiteral("Ciment"));
    typeInCellWithoutEnter(grid, row, QStringLiteral("prix"), QStringLiteral("100"));
    QTableView *view = grid->view();
    const QModelIndex quantity = view->model()->index(row, grid->viewColumn(grid->columnIndex(kind.quantityColumn)));
    view->setCurrentIndex(quantity);
    view->edit(quantity);
    auto *cell = qobject_cast<QLineEdit *>(view->indexWidget(quantity));
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, typed);
    QCoreApplication::processEvents();
    QVERIFY(cell->hasFocus());

    // One notch of the wheel over the grid's rows.
    if (overTheCell) {
        notch(cell, -120);
    } else {
        const QModelIndex designation = view->model()->index(row, grid->viewColumn(grid->columnIndex(kind.designationColumn)));
        notch(view->viewport(), -120, view->visualRect(designation).center());
    }

    const auto line = [&](const QString &column) {
        return program.scalar(QStringLiteral("select %1 from %2 where %3 = %4").arg(column, kind.lineTable, kind.lineLink).arg(id));
    };
    if (typed != QLatin1String("3")) {
        // No number: refused as Enter refuses it, the cell open on what was typed, nothing stored.
        QCOMPARE(ui::Dialogs::shownTexts(), QStringList{db::notANumberMessage(typed)});
        QCOMPARE(view->indexWidget(quantity), cell);
        QCOMPARE(cell->text(), typed);
        QCOMPARE(count(program, kind.lineTable), 0);
        return;
    }
    // The line is stored with what the cell showed, and the totals with it, as Enter would.
    QVERIFY2(ui::Dialogs::shownTexts().isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('|'))));
    QCOMPARE(line(kind.quantityColumn).toDouble(), 3.0);
    QCOMPARE(line(kind.lineTotalColumn).toDouble(), 300.0);
    QCOMPARE(program.scalar(QStringLiteral("select amountHT from %1 where id = %2").arg(kind.headerTable).arg(id)).toDouble(), 300.0);
    QCOMPARE(fixture::gridColumn(grid, kind.quantityColumn), QStringList{QStringLiteral("3")});
    QCOMPARE(editor.page->DBText5->text(), db::formatAmount(300));
}

void TestWheel::fieldPassesTheWheelToThePage_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("Type Dépence") << "RzComboBox1";
    QTest::newRow("Fournisseur") << "DBLookupComboboxEh1";
    QTest::newRow("Date de la dépense") << "DBDateTimeEditEh1";
    QTest::newRow("Date d'échéance") << "DBDateTimeEditEh2";
}

void TestWheel::fieldPassesTheWheelToThePage()
{
    QFETCH(QString, field);
    fixture::Program program;
    program.seed(kSeed + kSuppliers);
    program.start();
    showSmallWindow();
    QTest::mouseClick(MenuF->AdvSmoothButton5, Qt::LeftButton); // "Dépenses"
    QTest::mouseClick(list_depenceF->newButtons.first(), Qt::LeftButton);
    QVERIFY(C_depF->isVisible());
    choose(C_depF->RzComboBox1, QStringLiteral("Achat"));
    choose(C_depF->DBLookupComboboxEh1, QStringLiteral("Papeterie Benali"));
    backToTheMainWindow();
    // The user is typing the amount; the pointer passes over another field.
    fixture::typeOver(C_depF->DBEditEh3, QStringLiteral("1000"));
    auto *target = C_depF->findChild<QWidget *>(field);
    QVERIFY(target);
    auto *form = qobject_cast<QFormLayout *>(target->parentWidget()->layout());
    QVERIFY(form);
    QWidget *label = form->labelForField(target);
    QVERIFY(label);
    const auto shown = [target] {
        if (auto *combo = qobject_cast<QComboBox *>(target))
            return combo->currentText();
        return qobject_cast<QDateTimeEdit *>(target)->dateTime().toString(Qt::ISODate);
    };
    const QString before = shown();
    QScrollBar *page = MenuF->ScrollBox1->verticalScrollBar();
    QVERIFY(page->maximum() >= 40);
    page->setValue(0);

    // Over the label, then over the field: the page moves the same steps, and the field keeps
    // its value.
    notch(label, -120);
    const int step = page->value();
    QVERIFY(step > 0);
    notch(target, -120);
    QCOMPARE(page->value(), 2 * step);
    QCOMPARE(shown(), before);
    notch(target, 120);
    QCOMPARE(page->value(), step);
    QCOMPARE(shown(), before);
    QVERIFY(!target->hasFocus());
    QVERIFY(C_depF->DBEditEh3->hasFocus());
}

TARVENTO_TEST_MAIN(TestWheel)

#include "tst_wheel.moc"
