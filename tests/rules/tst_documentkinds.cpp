// The table of document kinds against the database it describes, and the deletion of a document
// with what hangs on it, for every kind.

#include "TempDatabase.h"

#include <rules/DocumentKinds.h>
#include <rules/DocumentStore.h>

#include <db/Connection.h>

#include <QSet>
#include <QtTest>

namespace {

// Gathers a table's column names in lower case, so the checks below match a name whatever its case
// as long as the expected name is lowered too; an empty set is how the callers see a table that is
// not in the schema.
QSet<QString> columnsOf(db::Connection &connection, const QString &table)
{
    QSet<QString> names;
    for (const db::Connection::ColumnInfo &column : connection.tableColumns(table))
        names << column.name.toLower();
    return names;
}

// Takes the first value of a one-value query, such as a count(*), as an int.
int count(db::Connection &connection, const QString &sql)
{
    return connection.scalar(sql).toInt();
}

} // namespace

// Each test that touches the database builds its own TempDatabase, so rows inserted for one data
// row never reach the next.
class TestDocumentKinds : public QObject
{
    Q_OBJECT
private slots:
    void everyNameExistsInTheSchema_data();
    void everyNameExistsInTheSchema();
    void lookups();
    void deleteDocumentTouchesOnlyItsRows_data();
    void deleteDocumentTouchesOnlyItsRows();
    void copyLinksFollowTheSources();
    void unlinkBreaksBothSidesOfTheLink_data();
    void unlinkBreaksBothSidesOfTheLink();
    void reopenedPaidDocumentOwesItsWholeTotal_data();
    void reopenedPaidDocumentOwesItsWholeTotal();
    void documentsNamingARow_data();
    void documentsNamingARow();
};

// One row per entry of rules::documentKinds(), named by its key, so a kind added to the table is
// checked here without touching the test.
void TestDocumentKinds::everyNameExistsInTheSchema_data()
{
    QTest::addColumn<QString>("key");
    for (const rules::DocumentKindInfo &kind : rules::documentKinds())
        QTest::newRow(qPrintable(kind.key)) << kind.key;
}

void TestDocumentKinds::everyNameExistsInTheSchema()
{
    QFETCH(QString, key);
    // The kind is found again from its key, so a key that the lookup cannot find fails here rather
    // than in the tests that dereference the lookup's result unchecked.
    const rules::DocumentKindInfo *kind = rules::kindInfoByKey(key);
    QVERIFY(kind);
    TempDatabase database;
    db::Connection &c = database.connection();

    const QSet<QString> header = columnsOf(c, kind->headerTable);
    // An empty column set means the header table is missing or misnamed; the message names it.
    QVERIFY2(!header.isEmpty(), qPrintable(kind->headerTable));
    // Columns every header carries, whatever the kind, plus the kind's own party link and party
    // name columns.
    QStringList headerColumns{QStringLiteral("id"), QStringLiteral("No"), QStringLiteral("reference"), QStringLiteral("etat"),
                              QStringLiteral("profileId"), kind->partyLink, kind->partyName};
    // Each date-parts column the kind names brings the J, M and A columns with it; an empty name
    // means the kind has none and adds nothing.
    for (const QString &column : {kind->datePartsAtInsert, kind->datePartsAtEdit}) {
        if (!column.isEmpty())
            headerColumns << column << QStringLiteral("J") << QStringLiteral("M") << QStringLiteral("A");
    }
    if (kind->taxTotals)
        headerColumns << QStringLiteral("totalTVA") << QStringLiteral("amount") << QStringLiteral("total_p");
    if (kind->paymentMode)
        headerColumns << QStringLiteral("paymentMode") << QStringLiteral("stamp");
    if (kind->words)
        headerColumns << QStringLiteral("footerText");
    if (kind->adjustments)
        headerColumns << QStringLiteral("discount") << QStringLiteral("commission") << QStringLiteral("taxes_G");
    // Only the remaining and paid columns that the kind actually names are required.
    for (const QString &column : {kind->remainingColumn, kind->paidColumn}) {
        if (!column.isEmpty())
            headerColumns << column;
    }
    // Each source adds its link column to the header, and its table must carry etat, because
    // deleting or unlinking a copy writes that column on the source row.
    for (const rules::SourceLink &source : kind->sources) {
        headerColumns << source.linkColumn;
        QVERIFY2(columnsOf(c, source.sourceTable).contains(QStringLiteral("etat")), qPrintable(source.sourceTable));
    }
    // Both sides are lowered, so the case of a kind's column name need not follow the schema.
    for (const QString &column : std::as_const(headerColumns))
        QVERIFY2(header.contains(column.toLower()), qPrintable(kind->headerTable + QLatin1Char('.') + column));

    QVERIFY(columnsOf(c, kind->partyTable).contains(QStringLiteral("name")));
    // Unlike the header checks, an empty line column name fails here: a kind that has lines must
    // name every one of these columns.
    if (kind->hasLines()) {
        const QSet<QString> lines = columnsOf(c, kind->lineTable);
        QStringList lineColumns{kind->lineLink, kind->lineDate, kind->designationColumn, kind->quantityColumn,
                                kind->lineTotalColumn, QStringLiteral("prix"), QStringLiteral("id")};
        if (kind->taxTotals)
            lineColumns << kind->lineVatColumn << QStringLiteral("taxes") << QStringLiteral("total_TTC")
                        << QStringLiteral("tva");
        for (const QString &column : std::as_const(lineColumns))
            QVERIFY2(!column.isEmpty() && lines.contains(column.toLower()),
                     qPrintable(kind->lineTable + QLatin1Char('.') + column));
        // Kinds that the product picker can fill must also carry the picker's columns on their
        // lines.
        if (!kind->pickerMode.isEmpty()) {
            for (const char *column : {"productId", "unit", "tva", "price", "taxes", "valeur"})
                QVERIFY2(lines.contains(QString::fromLatin1(column).toLower()), column);
        }
    }
    if (kind->payments())
        QVERIFY(columnsOf(c, kind->paymentTable).contains(kind->paymentLink.toLower()));
    // The column set key is spliced into the SQL text, and the kind passes only if at least one
    // row of tables_ has that table_name.
    if (!kind->columnSetKey.isEmpty())
        QVERIFY2(count(c, QStringLiteral("select count(*) from tables_ where table_name = '%1'").arg(kind->columnSetKey)) > 0,
                 qPrintable(kind->columnSetKey));
}

void TestDocumentKinds::lookups()
{
    QCOMPARE(rules::kindInfo(rules::DocumentKind::Invoice).key, QStringLiteral("invoice"));
    // Credit notes share the invoice kind and differ from invoices only by their row filter.
    QCOMPARE(rules::creditNoteInfo().kind, rules::DocumentKind::Invoice);
    QCOMPARE(rules::creditNoteInfo().rowFilter, QStringLiteral("etat ='Annulée'"));
    // Picker modes map to kinds; an unknown or empty mode gives a null pointer rather than a
    // default kind.
    QCOMPARE(rules::kindInfoByPickerMode(QStringLiteral("pour facture"))->key, QStringLiteral("invoice"));
    QCOMPARE(rules::kindInfoByPickerMode(QStringLiteral("pour devis"))->key, QStringLiteral("estimate"));
    QCOMPARE(rules::kindInfoByPickerMode(QStringLiteral("pour livraison"))->key, QStringLiteral("deliveryNote"));
    QVERIFY(!rules::kindInfoByPickerMode(QStringLiteral("pour taxas")));
    QVERIFY(!rules::kindInfoByPickerMode(QString()));
    QCOMPARE(rules::kindInfoByAdjustmentTarget(QStringLiteral("devis"))->key, QStringLiteral("estimate"));
    QVERIFY(!rules::kindInfoByAdjustmentTarget(QString()));
    // The edit caption is the plural list name, the reference and " /Modifier"; the view caption
    // at 129 has the same start without the suffix.
    QCOMPARE(rules::kindInfo(rules::DocumentKind::Invoice).editCaptionFor(QStringLiteral("FAC0001/25")),
             QStringLiteral("Factures/FAC0001/25 /Modifier"));
    QCOMPARE(rules::kindInfo(rules::DocumentKind::Estimate).viewCaptionFor(QStringLiteral("DEV0002/25")),
             QStringLiteral("Devis/DEV0002/25"));
    // The editor on a copy (a duplicate, a converted invoice) is captioned in the singular
    // where the list's edit is in the plural.
    const QList<std::pair<rules::DocumentKind, QString>> copies{
        {rules::DocumentKind::Invoice, QStringLiteral("Facture/R1 /Modifier")},
        {rules::DocumentKind::Estimate, QStringLiteral("Devis/R1 /Modifier")},
        {rules::DocumentKind::DeliveryNote, QStringLiteral("Livraison/R1 /Modifier")},
        {rules::DocumentKind::PurchaseOrder, QStringLiteral("Commande/R1 /Modifier")},
        {rules::DocumentKind::Expense, QStringLiteral("Depences/R1 /Modifier")}};
    // Each copy caption uses the singular name with " /Modifier", e.g. "R1" on a purchase order
    // gives "Commande/R1 /Modifier", against "Commandes/R1 /Modifier" for the list's edit checked
    // below.
    for (const auto &[kind, caption] : copies)
        QCOMPARE(rules::kindInfo(kind).copyCaptionFor(QStringLiteral("R1")), caption);
    QCOMPARE(rules::kindInfo(rules::DocumentKind::PurchaseOrder).editCaptionFor(QStringLiteral("R1")),
             QStringLiteral("Commandes/R1 /Modifier"));
}

void TestDocumentKinds::deleteDocumentTouchesOnlyItsRows_data()
{
    QTest::addColumn<QString>("key");
    for (const rules::DocumentKindInfo &kind : rules::documentKinds())
        QTest::newRow(qPrintable(kind.key)) << kind.key;
}

void TestDocumentKinds::deleteDocumentTouchesOnlyItsRows()
{
    QFETCH(QString, key);
    // Dereferenced unchecked: everyNameExistsInTheSchema already fails for any key that does not
    // resolve.
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    TempDatabase database;
    db::Connection &c = database.connection();
    // Documents 1, 10 and 11, each with two lines and two payments where the kind has them;
    // document 1 made from sources 3 (and 0, a cleared link: no row of id 0 is touched).
    for (int id : {1, 10, 11}) {
        // Only id and etat are set; the 'x' state is neither 'Converti' nor 'Normal', so a state
        // written by the deletion would show.
        c.execute(QStringLiteral("insert into %1 (id, etat) values (%2, 'x')").arg(kind.headerTable).arg(id));
        // Two lines and two payments for each of the three documents: six of each in all.
        for (int n = 0; n < 2; ++n) {
            if (kind.hasLines())
                c.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(kind.lineTable, kind.lineLink).arg(id));
            if (kind.payments())
                c.execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(kind.paymentTable, kind.paymentLink).arg(id));
        }
    }
    // Rows 3, 0 and 4 of each source table all start as 'Converti'; row 4 is named by no document
    // and serves as a control.
    for (const rules::SourceLink &source : kind.sources) {
        c.execute(QStringLiteral("insert into %1 (id, etat) values (3, 'Converti'), (0, 'Converti'), (4, 'Converti')")
                      .arg(source.sourceTable));
        c.execute(QStringLiteral("update %1 set %2 = 3 where id = 1").arg(kind.headerTable, source.linkColumn));
        c.execute(QStringLiteral("update %1 set %2 = 0 where id = 10").arg(kind.headerTable, source.linkColumn));
    }
    // Documents 5 and 6 made from document 1, 7 from document 11.
    const QList<rules::CopyLink> copies = rules::copyLinks(kind);
    // Each copy table gets copies 5 and 6 of document 1 and copy 7 of document 11.
    for (const rules::CopyLink &copy : copies)
        c.execute(QStringLiteral("insert into %1 (id, %2) values (5, 1), (6, 1), (7, 11)").arg(copy.copyTable, copy.linkColumn));
    // copyCount adds up the copies over every copy link: two copies of document 1 per link.
    QCOMPARE(rules::copyCount(c, kind, 1), 2 * int(copies.size()));

    rules::DeleteDocument(c, kind, 1);
    QCOMPARE(count(c, QStringLiteral("select count(*) from %1 where id = 1").arg(kind.headerTable)), 0);
    // Of the three headers, only document 1 goes: 3 - 1 = 2.
    QCOMPARE(count(c, QStringLiteral("select count(*) from %1").arg(kind.headerTable)), 2);
    // Six lines less the two of document 1 leaves four; the lines of 10 and 11 stay.
    if (kind.hasLines())
        QCOMPARE(count(c, QStringLiteral("select count(*) from %1").arg(kind.lineTable)), 4);
    if (kind.payments())
        QCOMPARE(count(c, QStringLiteral("select count(*) from %1 where %2 = 1").arg(kind.paymentTable, kind.paymentLink)), 0);
    for (const rules::SourceLink &source : kind.sources) {
        // The source that document 1 was made from goes back to 'Normal'; rows 0 and 4, not named
        // by document 1, keep 'Converti'.
        QCOMPARE(c.scalar(QStringLiteral("select etat from %1 where id = 3").arg(source.sourceTable)).toString(), QStringLiteral("Normal"));
        QCOMPARE(c.scalar(QStringLiteral("select etat from %1 where id = 0").arg(source.sourceTable)).toString(), QStringLiteral("Converti"));
        QCOMPARE(c.scalar(QStringLiteral("select etat from %1 where id = 4").arg(source.sourceTable)).toString(), QStringLiteral("Converti"));
    }
    // What was made from it stays, naming nothing; what was made from another keeps its link.
    for (const rules::CopyLink &copy : copies) {
        // The inner query orders the copies by id, so the concatenation reads copies 5, 6, 7 in
        // turn: the copies of document 1 now hold 0, while copy 7 keeps 11.
        QCOMPARE(c.scalar(QStringLiteral("select group_concat(%2) from (select %2 from %1 where id in (5, 6, 7) order by id)")
                              .arg(copy.copyTable, copy.linkColumn)).toString(),
                 QStringLiteral("0,0,11"));
    }
    // With the links at 0, document 1 no longer has any copies to count.
    QCOMPARE(rules::copyCount(c, kind, 1), 0);
    // A document cleared of its link gives no source back.
    rules::DeleteDocument(c, kind, 10);
    // Document 10's link column holds 0, yet source row 0 stays 'Converti'.
    for (const rules::SourceLink &source : kind.sources)
        QCOMPARE(c.scalar(QStringLiteral("select etat from %1 where id = 0").arg(source.sourceTable)).toString(), QStringLiteral("Converti"));
    // Six payments less two for document 1 and two for document 10 leaves the two of document 11.
    if (kind.payments())
        QCOMPARE(count(c, QStringLiteral("select count(*) from %1").arg(kind.paymentTable)), 2);
}

void TestDocumentKinds::copyLinksFollowTheSources()
{
    // Lists a kind's copy links as "table.column" so whole lists can be compared.
    const auto links = [](const QString &key) {
        QStringList texts;
        for (const rules::CopyLink &link : rules::copyLinks(*rules::kindInfoByKey(key)))
            texts << link.copyTable + QLatin1Char('.') + link.linkColumn;
        return texts;
    };
    QCOMPARE(links(QStringLiteral("purchaseOrder")), QStringList{QStringLiteral("Expenses.id_commande")});
    // Invoices and credit notes share one table: the link is named once.
    QCOMPARE(links(QStringLiteral("estimate")), QStringList{QStringLiteral("Invoices.statementId")});
    QCOMPARE(links(QStringLiteral("deliveryNote")), QStringList{QStringLiteral("Invoices.id_livraison")});
    // Invoices and expenses are copied into no other kind, so they have no copy links.
    QVERIFY(links(QStringLiteral("invoice")).isEmpty());
    QVERIFY(links(QStringLiteral("expense")).isEmpty());
}

// Breaking the link from either end must leave the same rows.
void TestDocumentKinds::unlinkBreaksBothSidesOfTheLink_data()
{
    QTest::addColumn<bool>("fromTheCopy");
    QTest::newRow("the order modified") << false;
    QTest::newRow("the expense modified") << true;
}

void TestDocumentKinds::unlinkBreaksBothSidesOfTheLink()
{
    QFETCH(bool, fromTheCopy);
    TempDatabase database;
    db::Connection &c = database.connection();
    // Order 1 converted into expense 4; order 2 into expense 5, which is left alone.
    c.execute(QStringLiteral("insert into orders (id, etat) values (1, 'Converti'), (2, 'Converti')"));
    // Expense 5 and order 2 are a second pair that neither unlink may touch.
    c.execute(QStringLiteral("insert into Expenses (id, id_commande) values (4, 1), (5, 2)"));
    // From the expense side the link is broken through the copy's sources; from the order side,
    // through the order's copies.
    if (fromTheCopy)
        rules::UnlinkSources(c, rules::kindInfo(rules::DocumentKind::Expense), 4);
    else
        rules::UnlinkCopies(c, rules::kindInfo(rules::DocumentKind::PurchaseOrder), 1);
    // Either way the order goes back to 'Normal' and the expense's link to 0, while order 2 and
    // expense 5 keep 'Converti' and 2.
    QCOMPARE(c.scalar(QStringLiteral("select etat from orders where id = 1")).toString(), QStringLiteral("Normal"));
    QCOMPARE(c.scalar(QStringLiteral("select id_commande from Expenses where id = 4")).toString(), QStringLiteral("0"));
    QCOMPARE(c.scalar(QStringLiteral("select etat from orders where id = 2")).toString(), QStringLiteral("Converti"));
    QCOMPARE(c.scalar(QStringLiteral("select id_commande from Expenses where id = 5")).toString(), QStringLiteral("2"));
    // No expense names order 1 any more, so it counts no copies.
    QCOMPARE(rules::copyCount(c, rules::kindInfo(rules::DocumentKind::PurchaseOrder), 1), 0);
}

void TestDocumentKinds::reopenedPaidDocumentOwesItsWholeTotal_data()
{
    QTest::addColumn<QString>("key");
    // The total is a QVariant so that a null total can be stored; owed is the remaining amount
    // expected after reopening.
    QTest::addColumn<QVariant>("total");
    QTest::addColumn<double>("owed");
    QTest::newRow("invoice of 1000 and a stamp of 10") << "invoice" << QVariant(1010.0) << 1010.0;
    // 1082.004 is owed as 1082.0: the total is rounded to the cent.
    QTest::newRow("invoice rounded to the cent") << "invoice" << QVariant(1082.004) << 1082.0;
    // A null total leaves 0 owed.
    QTest::newRow("invoice without a total yet") << "invoice" << QVariant() << 0.0;
    QTest::newRow("expense of 1190") << "expense" << QVariant(1190.0) << 1190.0;
    QTest::newRow("expense of 363.33") << "expense" << QVariant(363.33) << 363.33;
}

void TestDocumentKinds::reopenedPaidDocumentOwesItsWholeTotal()
{
    QFETCH(QString, key);
    QFETCH(QVariant, total);
    QFETCH(double, owed);
    const rules::DocumentKindInfo &kind = *rules::kindInfoByKey(key);
    TempDatabase database;
    db::Connection &c = database.connection();
    // Document 1 is fully paid, with the tested total in the kind's owed column; document 2,
    // partly paid, is a control that reopening document 1 must leave alone.
    c.execute(QStringLiteral("insert into %1 (id, %2, m_verse, m_reste, etat) values (1, :t, 1010, 0, 'Payé'),"
                             " (2, 50, 20, 30, 'PART PAYÉE')").arg(kind.headerTable, kind.owedColumn),
              {{QStringLiteral("t"), total}});
    // Payments 1 and 2 belong to document 1, payment 3 to document 2.
    c.execute(QStringLiteral("insert into %1 (id, montant, %2) values (1, 1000, 1), (2, 10, 1), (3, 20, 2)")
                  .arg(kind.paymentTable, kind.paymentLink));
    rules::ReopenPaidDocument(c, kind, 1);
    const auto value = [&](int id, const QString &column) {
        return c.scalar(QStringLiteral("select %1 from %2 where id = %3").arg(column, kind.headerTable).arg(id));
    };
    // Reopening sets the remaining amount to the whole owed total, clears what was paid, marks the
    // document 'Non payé' and removes its payments; document 2 keeps its payment and its 30 owed.
    QCOMPARE(value(1, QStringLiteral("m_reste")).toDouble(), owed);
    QCOMPARE(value(1, QStringLiteral("m_verse")).toDouble(), 0.0);
    QCOMPARE(value(1, QStringLiteral("etat")).toString(), QStringLiteral("Non payé"));
    QCOMPARE(count(c, QStringLiteral("select count(*) from %1 where %2 = 1").arg(kind.paymentTable, kind.paymentLink)), 0);
    QCOMPARE(count(c, QStringLiteral("select count(*) from %1 where %2 = 2").arg(kind.paymentTable, kind.paymentLink)), 1);
    QCOMPARE(value(2, QStringLiteral("m_reste")).toDouble(), 30.0);
}

// What refuses the deletion of a profile, a client or a supplier: the documents of every kind
// that name it, credit notes counted once as the invoices they are.
void TestDocumentKinds::documentsNamingARow_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("partyTable");
    QTest::addColumn<QStringList>("tables");
    // A profile has no party table and is counted over all five tables; a client is counted over
    // the three sales tables and a supplier over orders and expenses.
    QTest::newRow("profile") << "profileId" << QString()
                             << QStringList{"Invoices", "Estimates", "Deliveries", "orders", "Expenses"};
    QTest::newRow("client") << "clientId" << "clients" << QStringList{"Invoices", "Estimates", "Deliveries"};
    QTest::newRow("supplier") << "supplierId" << "Suppliers" << QStringList{"orders", "Expenses"};
}

void TestDocumentKinds::documentsNamingARow()
{
    QFETCH(QString, column);
    QFETCH(QString, partyTable);
    QFETCH(QStringList, tables);
    TempDatabase database;
    db::Connection &c = database.connection();
    // Two documents naming 7 and one naming 70 in each table counted. A table of another party
    // has no such column: counting it would fail.
    int id = 1;
    // The ids run on across tables, so every inserted row has its own id.
    for (const QString &table : std::as_const(tables)) {
        for (int named : {7, 7, 70})
            c.execute(QStringLiteral("insert into %1 (id, %2) values (%3, %4)").arg(table, column).arg(id++).arg(named));
    }
    // The SQL takes the row's id as the :id parameter; the checks run it for 7, 70 and 8.
    const QString sql = rules::documentCountSql(column, partyTable);
    // Two rows name 7 in each table, so 7 counts 2 per table; Invoices is listed once, so credit
    // notes in that table are not counted a second time.
    QCOMPARE(c.scalar(sql, {{QStringLiteral("id"), 7}}).toInt(), 2 * int(tables.size()));
    QCOMPARE(c.scalar(sql, {{QStringLiteral("id"), 70}}).toInt(), int(tables.size()));
    // An id that no document names counts 0.
    QCOMPARE(c.scalar(sql, {{QStringLiteral("id"), 8}}).toInt(), 0);
}

// Runs every private slot as a test, inside an application object.
QTEST_MAIN(TestDocumentKinds)
#include "tst_documentkinds.moc"
