#pragma once

// Estimates and delivery notes as the tests lay them out and reach them: one kind's pages, its
// rows as a seed writes them, and what a user does on its list and editor.

#include "SalesFixture.h"

#include <rules/DocumentKinds.h>

#include <QTimer>

namespace sales {

// Two products with an extra tax: Brique (100, VAT 19, 10 %: 10 a unit), Bloc (1000, VAT 19,
// 2 %: 20 a unit).
inline const QString kTaxedProducts = QStringLiteral(
    "insert into Products (id, label, unit, prix, tva, notApplicableToStamp) values"
    " (4, 'Brique', 'u', 100, '19', '1'), (5, 'Bloc', 'u', 1000, '19', '1');"
    "insert into relation_pro (id_relation, id_produit, id_taxes, valeur, total_taxes) values"
    " (3, 4, 1, 10, 10), (4, 5, 1, 2, 20);");

// What a test needs of one kind's pages, once the program has started.
struct Pages
{
    const rules::DocumentKindInfo *kind;
    DocumentListPage *list;
    DocumentEditPage *editor;
    QPushButton *menuEntry;
};

inline Pages pagesOf(const QString &key)
{
    const rules::DocumentKindInfo *kind = rules::kindInfoByKey(key);
    Q_ASSERT(kind);
    if (kind->kind == rules::DocumentKind::Estimate)
        return {kind, List_devisF, C_devisF, MenuF->AdvSmoothButton10};
    return {kind, list_bon_livraisonF, C_livraisonF, MenuF->AdvSmoothButton12};
}

inline QString reference(const QString &prefix, int no)
{
    return prefix + QStringLiteral("%1/25").arg(no, 4, 10, QLatin1Char('0'));
}

// A document of `kind` as the seed writes it, for Sarl Atlas.
inline QString documentRow(const rules::DocumentKindInfo &kind, const QString &prefix, int id, int no, int profile,
                    const QString &state)
{
    return QStringLiteral("insert into %1 (id, No, profileId, reference, clientId, %2, createDate, createdAt, updatedAt,"
                          " amountHT, totalTVA, taxes, amount, stamp, total_p, etat) values (%3, %4, %5, '%6', 1,"
                          " 'Sarl Atlas', '2025-03-01 10:00:00', '2025-03-01 10:00:00', '2025-03-01 10:00:00',"
                          " 0, 0, 0, 0, 0, 0, '%7');")
        .arg(kind.headerTable, kind.partyName).arg(id).arg(no).arg(profile).arg(reference(prefix, no), state);
}

inline QString lineRows(const rules::DocumentKindInfo &kind, int document, QList<int> ids)
{
    QString sql;
    for (int id : ids)
        sql += QStringLiteral("insert into %1 (id, label, quantity, prix, tva, total_HT, %2) values (%3, 'Ciment', 1, 150, 19, 150, %4);")
                   .arg(kind.lineTable, kind.lineLink).arg(id).arg(document);
    return sql;
}

// Invoice `invoice` (numbered as its id) made from the document `document` of `kind`.
inline QString invoiceMadeFrom(const rules::DocumentKindInfo &kind, int invoice, int document, const QString &state, double total)
{
    return invoiceRow(invoice, invoice, 1, state, total)
        + QStringLiteral("update Invoices set %1 = %2 where id = %3;").arg(rules::copyLinks(kind).first().linkColumn).arg(document).arg(invoice);
}

// The user answers the question of a list's row button.
inline void clickRowAnswering(const Pages &pages, int no, int button, bool confirm)
{
    fixture::answerQuestions(confirm ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::No);
    QTest::mouseClick(pages.menuEntry, Qt::LeftButton);
    clickDocumentRow(pages.list, reference(pages.kind->prefix, no), button);
}

inline QVariant headerValue(fixture::Program &program, const rules::DocumentKindInfo &kind, qint64 id, const QString &column)
{
    return program.scalar(QStringLiteral("select %1 from %2 where id = %3").arg(column, kind.headerTable).arg(id));
}

// The kind's list, through the navigation bar.
inline DocumentListPage *openList(const Pages &pages)
{
    QTest::mouseClick(pages.menuEntry, Qt::LeftButton);
    return pages.list;
}

// "new" on the kind's list, then the client chosen: the editor on the stored new document.
inline DocumentEditPage *newDocumentFor(const Pages &pages, const QString &client = QStringLiteral("Sarl Atlas"))
{
    QTest::mouseClick(openList(pages)->newButtons.first(), Qt::LeftButton);
    choose(pages.editor->DBLookupComboboxEh1, client);
    return pages.editor;
}

inline const char *const kKinds[] = {"estimate", "deliveryNote"};

// One row per kind.
inline void kindRows()
{
    QTest::addColumn<QString>("key");
    for (const char *key : kKinds)
        QTest::newRow(key) << QString::fromLatin1(key);
}

// One row per kind and answer to the question asked.
inline void kindAndAnswerRows()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("confirm");
    for (const char *key : kKinds) {
        QTest::addRow("%s, Yes", key) << QString::fromLatin1(key) << true;
        QTest::addRow("%s, No", key) << QString::fromLatin1(key) << false;
    }
}

} // namespace sales
