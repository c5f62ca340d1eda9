#pragma once

// A program with two profiles, clients and products, and what a user does on the document pages.

#include "ShellFixture.h"

#include <DocumentEditPage.h>
#include <DocumentListPage.h>

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QLineEdit>

namespace sales {

// Profile 1 "Alpha" is active; products: 1 Ciment (100, VAT 19, subject to the stamp), 2 Sable
// (50, VAT 9, two extra taxes of 2 and 3 per cent), 3 Gravier (1000, no VAT written).
inline const QString kSeed = QStringLiteral(
    "insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD'), (2, 'Beta', 'Non', 'DZD');"
    "insert into clients (id, name, code, rc, nif, nis, createdAt, updatedAt) values"
    " (1, 'Sarl Atlas', 'C001', 'RC-ATL', 'NIF-ATL', 'NIS-ATL', '2025-01-01', '2025-01-01'),"
    " (2, 'L''Oasis', 'C002', 'RC-OAS', 'NIF-OAS', 'NIS-OAS', '2025-01-01', '2025-01-01');"
    "insert into Products (id, label, unit, prix, tva, notApplicableToStamp) values"
    " (1, 'Ciment', 'sac', 100, '19', '1'), (2, 'Sable', 'm3', 50, '9', '0'), (3, 'Gravier', 't', 1000, '', '1');"
    "insert into relation_pro (id_relation, id_produit, id_taxes, valeur, total_taxes) values"
    " (1, 2, 1, 2, 1), (2, 2, 2, 3, 1.5);");

// An invoice of profile `profile` as the seed writes it: id, No, reference, state and amounts.
inline QString invoiceRow(int id, int no, int profile, const QString &state, double total = 0, double stamp = 0)
{
    return QStringLiteral("insert into Invoices (id, No, profileId, reference, clientId, client, createDate, createdAt,"
                          " amountHT, totalTVA, taxes, amount, stamp, total_p, m_verse, m_reste, paymentMode, etat,"
                          " discount, commission, taxes_G) values (%1, %2, %3, 'FAC%4/25', 1, 'Sarl Atlas',"
                          " '2025-03-01 10:00:00', '2025-03-01 10:00:00', %5, 0, 0, %5, %6, %7, 0, %7, '%8', '%9', 0, 0, 0);")
        .arg(id).arg(no).arg(profile).arg(no, 4, 10, QLatin1Char('0')).arg(total).arg(stamp).arg(total + stamp)
        .arg(stamp > 0 ? QStringLiteral("Espèce") : QStringLiteral("A terme"), state);
}

// A stored value of one invoice, read from the file.
inline QVariant invoiceValue(fixture::Program &program, qint64 id, const QString &column)
{
    return program.scalar(QStringLiteral("select %1 from Invoices where id = %2").arg(column).arg(id));
}

inline int count(fixture::Program &program, const QString &sqlCondition)
{
    return program.scalar(QStringLiteral("select count(*) from ") + sqlCondition).toInt();
}

// Clicks an "Options" button of the list row showing `reference`.
inline void clickDocumentRow(ListPage *list, const QString &reference, int button)
{
    const int row = fixture::rowOf(list->DBGridEh1, QStringLiteral("reference"), reference);
    QVERIFY2(row >= 0, qPrintable(reference));
    fixture::clickRowButton(list->DBGridEh1, row, button);
}

inline Tlist_factF *openInvoiceList()
{
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    return list_factF;
}

// "new" on the invoice list: the editor on a new invoice.
inline Tc_factF *newInvoice()
{
    QTest::mouseClick(openInvoiceList()->newButtons.first(), Qt::LeftButton);
    return c_factF;
}

// Chooses the entry at `index` of a combo box as a user does: its list dropped down, the entry
// clicked (by place, for lists where names repeat).
inline void chooseAt(QComboBox *combo, int index)
{
    combo->setFocus();
    combo->showPopup();
    QAbstractItemView *list = combo->view();
    const QModelIndex entry = list->model()->index(index, combo->modelColumn());
    list->scrollTo(entry);
    const QRect rect = list->visualRect(entry);
    QVERIFY2(rect.isValid(), "entry not shown in the list");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), index);
}

// Chooses the entry `text` of a combo box as a user does.
inline void choose(QComboBox *combo, const QString &text)
{
    const int target = combo->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    chooseAt(combo, target);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(combo->currentText(), text);
}

// Types into one cell of an editable grid and leaves the cell with Enter, as a user does; a pick
// list cell is chosen from its list.
inline void typeInCell(ui::DBGrid *grid, int gridRow, const QString &field, const QString &text)
{
    QTableView *view = grid->view();
    const QModelIndex index = view->model()->index(gridRow, grid->viewColumn(grid->columnIndex(field)));
    QVERIFY(index.isValid());
    view->setCurrentIndex(index);
    // The cell before, left with Tab, may have opened this one's editor already.
    if (!view->indexWidget(index))
        view->edit(index);
    QWidget *editor = view->indexWidget(index);
    if (!editor)
        editor = QApplication::focusWidget();
    QVERIFY2(editor && editor != view, "no editor opened on the cell");
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        choose(combo, text);
        QTest::keyClick(combo, Qt::Key_Return);
        return;
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    QVERIFY(line);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
}

// Types into one cell and leaves it with Tab: the value is in the pending row, nothing validated.
inline void typeInCellWithoutEnter(ui::DBGrid *grid, int gridRow, const QString &field, const QString &text)
{
    QTableView *view = grid->view();
    const QModelIndex index = view->model()->index(gridRow, grid->viewColumn(grid->columnIndex(field)));
    view->setCurrentIndex(index);
    if (!view->indexWidget(index))
        view->edit(index);
    auto *cell = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(cell);
    cell->selectAll();
    QTest::keyClicks(cell, text);
    QTest::keyClick(cell, Qt::Key_Tab);
}

// The grid row showing the dataset's pending or current line.
inline int currentGridRow(ui::DBGrid *grid)
{
    return grid->view()->currentIndex().row();
}

// A new invoice for `client` with one line typed through "Ajouter un Article".
inline void typeLine(DocumentEditPage *editor, const QString &label, const QString &quantity, const QString &price,
                     const QString &vat = QString())
{
    QTest::mouseClick(editor->add, Qt::LeftButton);
    const int row = currentGridRow(editor->DBGridEh1);
    typeInCell(editor->DBGridEh1, row, QStringLiteral("label"), label);
    typeInCell(editor->DBGridEh1, row, QStringLiteral("quantity"), quantity);
    typeInCell(editor->DBGridEh1, row, QStringLiteral("prix"), price);
    if (!vat.isEmpty())
        typeInCell(editor->DBGridEh1, row, QStringLiteral("tva"), vat);
}

// The product list shown as the picker, a double click on the product's row.
inline void pick(const QString &product)
{
    QVERIFY(produitF->isVisible());
    const int row = fixture::rowOf(produitF->DBGridEh1, QStringLiteral("label"), product);
    QVERIFY2(row >= 0, qPrintable(product));
    QTableView *view = produitF->DBGridEh1->view();
    const QRect cell = view->visualRect(view->model()->index(row, produitF->DBGridEh1->viewColumn(0)));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

// Types `digits` into the editor's date field `field` after a click on its day, as a user does,
// then saves; gives the time of day the field showed (typing the date leaves it as it was).
inline QTime typeDateAndSave(DocumentEditPage *editor, const QString &field, const QString &digits)
{
    auto *date = editor->findChild<QDateTimeEdit *>(field);
    if (!date || !date->isVisible()) {
        QTest::qFail(qPrintable(field + QStringLiteral(" is not shown")), __FILE__, __LINE__);
        return {};
    }
    const QTime time = date->time();
    datetyping::typeFromDay(date, digits);
    QTest::mouseClick(editor->okay, Qt::LeftButton);
    return time;
}

// Opens the amount dialog from a menu entry of an editor (discount, commission, global tax),
// types `amount` and presses "Enregistrer"; returns whether the dialog was opened.
inline bool enterAmount(QAction *entry, const QString &amount)
{
    bool opened = false;
    TremiseF::setResponder([&](TremiseF &dialog) {
        opened = true;
        fixture::typeInto(dialog.RzEdit1, amount);
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    entry->trigger();
    TremiseF::setResponder({});
    return opened;
}

// "Click to Add" on the first line of the editor's grid.
inline void openPicker(DocumentEditPage *editor)
{
    fixture::clickRowButton(editor->DBGridEh1, 0, 0);
}

} // namespace sales
