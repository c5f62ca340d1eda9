// Payments in instalments on invoices (client payments) and expenses (supplier payments).

#include "PaidInvariant.h"
#include "TempDatabase.h"

#include <rules/Payments.h>

#include <db/Error.h>
#include <db/Statement.h>

#include <QtTest>

using rules::Cents;
using rules::PaymentBook;
using rules::PaymentEntry;
using rules::PaymentResult;
using Outcome = rules::PaymentResult::Outcome;
using Fields = rules::PaymentResult::Fields;

// Lets the book pointer and the two result enums serve as QTest data columns.
Q_DECLARE_METATYPE(const rules::PaymentBook *)
Q_DECLARE_METATYPE(rules::PaymentResult::Outcome)
Q_DECLARE_METATYPE(rules::PaymentResult::Fields)

namespace {

// The moment of recording; settling a document writes it, as kStored, into dueDate and paidAt.
const QDateTime kNow(QDate(2025, 3, 7), QTime(10, 15, 0));
// The payment's own date, stored in the instalment row as "2025-03-05 09:00:00".
const QDateTime kPaidOn(QDate(2025, 3, 5), QTime(9, 0, 0));
const QString kStored = QStringLiteral("2025-03-07 10:15:00");

// Builds one instalment with a fixed type and reference; refusal rows pass a null QDateTime for a
// missing date.
PaymentEntry entry(const QString &amount, const QDateTime &date = kPaidOn)
{
    return {amount, date, QStringLiteral("Cheque"), QStringLiteral("CHQ 0042")};
}

// Pairs a data row name with the book it runs against.
struct NamedBook
{
    const char *name;
    const PaymentBook *book;
};

QList<NamedBook> books()
{
    // The invoice book and then the expense book, in that order in every data table built from
    // them.
    return {{"invoice", &rules::clientPayments()}, {"expense", &rules::supplierPayments()}};
}

void addBooks()
{
    // Adds only the column, so callers add their own further columns and rows.
    QTest::addColumn<const PaymentBook *>("book");
}

// One row per book, for the tests that run the same steps on both.
void addBookRows()
{
    addBooks();
    // Each book gives one row, named "invoice" or "expense".
    for (const NamedBook &b : books())
        QTest::newRow(b.name) << b.book;
}

} // namespace

class TestPayments : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paymentState_data();
    void paymentState();
    void instalments_data();
    void instalments();
    void refusals_data();
    void refusals();
    void deletionGivesTheAmountBack_data();
    void deletionGivesTheAmountBack();
    void cancelledStaysCancelled();
    void idsOverAllDocumentsLabelsPerDocument_data();
    void idsOverAllDocumentsLabelsPerDocument();
    void failureLeavesNothingHalfWritten_data();
    void failureLeavesNothingHalfWritten();
    void amountsFollowTheStoredPayments_data();
    void amountsFollowTheStoredPayments();
    void invariantCheckNamesEachBrokenDocument();

private:
    // Valid only between init and cleanup, since m_database is created and dropped there.
    db::Connection &db() { return m_database->connection(); }
    // A document of `total` not yet paid.
    void addDocument(const PaymentBook &book, qint64 id, double total,
                     const QString &state = rules::unpaidState());
    // The column name and the table are spliced in with arg; only the id is bound.
    QVariant column(const PaymentBook &book, qint64 id, const QString &name);
    // Counts every payment row of the book, whatever document it belongs to.
    int paymentCount(const PaymentBook &book);

    std::unique_ptr<TempDatabase> m_database;
};

void TestPayments::init()
{
    m_database = std::make_unique<TempDatabase>();
}

void TestPayments::cleanup()
{
    m_database.reset();
}

void TestPayments::addDocument(const PaymentBook &book, qint64 id, double total, const QString &state)
{
    // What it owes: an invoice's total to pay, an expense's amount.
    const bool invoice = book.documentTable == QLatin1String("Invoices");
    // Only invoices have a total_p column, so the SQL gains that column and its value for them
    // alone; m_reste starts at the total and m_verse at 0.
    db().execute(QStringLiteral("INSERT INTO %1 (id, amount, %2 m_reste, m_verse, etat, dueDate) "
                                "VALUES (:id, :t, %3 :t, 0, :s, :due)")
                     .arg(book.documentTable, invoice ? QStringLiteral("total_p,") : QString(),
                          invoice ? QStringLiteral(":t,") : QString()),
                 {{"id", id}, {"t", total}, {"s", state},
                  // An expense has a due date from its creation; an invoice gets one when paid.
                  {"due", book.clearsDueDateWhenUnpaid ? QVariant() : QVariant("2025-04-01 00:00:00")}});
}

QVariant TestPayments::column(const PaymentBook &book, qint64 id, const QString &name)
{
    return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE id = :id").arg(name, book.documentTable),
                       {{"id", id}});
}

int TestPayments::paymentCount(const PaymentBook &book)
{
    return db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(book.paymentTable)).toInt();
}

void TestPayments::paymentState_data()
{
    QTest::addColumn<double>("remaining");
    QTest::addColumn<double>("paid");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("state");

    // The state follows the amounts, e.g. nothing paid gives unpaid even when the current state
    // says part paid.
    QTest::newRow("nothing paid") << 1210.0 << 0.0 << rules::partPaidState() << rules::unpaidState();
    QTest::newRow("part paid") << 710.0 << 500.0 << rules::unpaidState() << rules::partPaidState();
    QTest::newRow("settled") << 0.0 << 1210.0 << rules::partPaidState() << rules::paidState();
    // One cent left is not paid, even from a current state of paid.
    QTest::newRow("a cent left") << 0.01 << 1209.99 << rules::paidState() << rules::partPaidState();
    // A cancelled document keeps its state whatever the amounts.
    QTest::newRow("cancelled stays") << 1210.0 << 0.0 << rules::cancelledState() << rules::cancelledState();
}

void TestPayments::paymentState()
{
    QFETCH(double, remaining);
    QFETCH(double, paid);
    QFETCH(QString, current);
    QFETCH(QString, state);
    // Both amounts are turned into cents before the state is worked out.
    QCOMPARE(rules::paymentState(Cents::fromAmount(remaining), Cents::fromAmount(paid), current), state);
}

void TestPayments::instalments_data()
{
    addBooks();
    QTest::addColumn<double>("total");
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QList<double>>("remaining"); // after each payment

    for (const NamedBook &b : books()) {
        QTest::addRow("%s: 1210 paid 500 then 710", b.name)
            << b.book << 1210.0 << QStringList{"500", "710"} << QList<double>{710, 0};
        // Decimal commas and points are both accepted: "1000,05" and "71.05" add up to 1071.10.
        QTest::addRow("%s: 1071.10 paid 1000.05 then 71.05", b.name)
            << b.book << 1071.10 << QStringList{"1000,05", "71.05"} << QList<double>{71.05, 0};
        // 396.67 + 396.67 + 396.66 settles 1190 exactly, leaving 793.33, then 396.66, then 0.
        QTest::addRow("%s: 1190 in three", b.name)
            << b.book << 1190.0 << QStringList{"396.67", "396,67", "396.66"} << QList<double>{793.33, 396.66, 0};
        // The odd cent goes on the last instalment: 333.33 twice leaves 333.34.
        QTest::addRow("%s: 1000 in three", b.name)
            << b.book << 1000.0 << QStringList{"333.33", "333.33", "333.34"} << QList<double>{666.67, 333.34, 0};
        QTest::addRow("%s: 1190 paid 500 then 690", b.name)
            << b.book << 1190.0 << QStringList{"500", "690"} << QList<double>{690, 0};
        QTest::addRow("%s: all at once", b.name)
            << b.book << 1.0 << QStringList{"1"} << QList<double>{0};
        // A non-breaking space groups thousands: "1 250,50" reads as 1250.50, leaving 1249.50 of
        // 2500.
        QTest::addRow("%s: grouped thousands", b.name)
            << b.book << 2500.0 << QStringList{QStringLiteral("1\u00A0250,50")} << QList<double>{1249.5};
    }
}

void TestPayments::instalments()
{
    QFETCH(const PaymentBook *, book);
    QFETCH(double, total);
    QFETCH(QStringList, amounts);
    QFETCH(QList<double>, remaining);

    addDocument(*book, 5, total);
    addDocument(*book, 6, 99); // another document, paid first: its payment takes id 1
    // Puts a row in the payment table first, so payment ids and per-document labels diverge in the
    // loop.
    QCOMPARE(rules::recordPayment(db(), *book, 6, entry("10"), kNow).outcome, Outcome::Recorded);

    double paid = 0;
    for (int i = 0; i < amounts.size(); ++i) {
        const PaymentResult r = rules::recordPayment(db(), *book, 5, entry(amounts[i]), kNow);
        // Sums the parsed amounts as doubles; the sum is turned into cents before comparing, so
        // 396.67 + 396.67 matches to the cent.
        paid += rules::amountFromText(amounts[i]);
        const bool settled = remaining[i] == 0;
        QCOMPARE(r.outcome, Outcome::Recorded);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.fields, Fields::Normal);
        // Ids count over the whole table and id 1 went to document 6, so document 5's payments
        // take 2, 3 and so on.
        QCOMPARE(r.paymentId, qint64(i + 2));
        // Labels count only this document's instalments, starting at Tranche 1.
        QCOMPARE(r.label, QStringLiteral("Tranche %1").arg(i + 1));
        QCOMPARE(r.remaining.toDouble(), remaining[i]);
        QCOMPARE(r.paid, Cents::fromAmount(paid));
        QCOMPARE(r.state, settled ? rules::paidState() : rules::partPaidState());

        // What is stored says the same, to the cent.
        QCOMPARE(column(*book, 5, "m_reste").toDouble(), remaining[i]);
        QCOMPARE(column(*book, 5, "m_verse"), QVariant(Cents::fromAmount(paid).toDouble()));
        QCOMPARE(column(*book, 5, "etat").toString(), r.state);
        // Settling writes kNow into dueDate for both books; before that, an invoice's stays null
        // and an expense keeps the date addDocument gave it.
        const QVariant due = column(*book, 5, "dueDate");
        if (settled)
            QCOMPARE(due.toString(), kStored);
        else if (book->clearsDueDateWhenUnpaid)
            QVERIFY(due.isNull());
        else
            QCOMPARE(due.toString(), QStringLiteral("2025-04-01 00:00:00"));
        // Only books with writesPaidAt stamp paidAt, and with the recording time.
        QCOMPARE(column(*book, 5, "paidAt"), book->writesPaidAt ? QVariant(kStored) : QVariant());
    }

    // The instalment rows, in order.
    db::Statement rows(db(), QStringLiteral("SELECT label, montant, %1, %2, type, ref_paiment FROM %3 "
                                            "WHERE %1 = 5 ORDER BY id")
                                 .arg(book->linkColumn, book->dateColumn, book->paymentTable));
    // The query keeps only document 5's rows, in insertion order, so document 6's payment is left
    // out.
    for (int i = 0; i < amounts.size(); ++i) {
        QVERIFY(rows.step());
        QCOMPARE(rows.column(0).toString(), QStringLiteral("Tranche %1").arg(i + 1));
        QCOMPARE(rows.column(1).toDouble(), rules::amountFromText(amounts[i]));
        QCOMPARE(rows.column(2).toLongLong(), 5);
        // The instalment keeps the entry's date, not the recording time kNow.
        QCOMPARE(rows.column(3).toString(), QStringLiteral("2025-03-05 09:00:00"));
        QCOMPARE(rows.column(4).toString(), QStringLiteral("Cheque"));
        QCOMPARE(rows.column(5).toString(), QStringLiteral("CHQ 0042"));
    }
    // There is no row beyond one per recorded amount.
    QVERIFY(!rows.step());
}

void TestPayments::refusals_data()
{
    addBooks();
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("dated");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<Fields>("fields");

    // The messages must match the rules' text exactly, accents and spelling as they stand.
    const QString empty = "Saisissez les champs vide !";
    const QString above = "le montant doit etre inférieure aux montant restant à payer";
    // The document: 1210, already paid 500 (710 left).
    for (const NamedBook &b : books()) {
        // The document has 710 left, so 711 is refused without marking the fields.
        QTest::addRow("%s: 711 above what remains", b.name) << b.book << "711" << true << Outcome::Refused << above << Fields::Unchanged;
        // 710,01 is over by one cent, and the comparison is made in cents.
        QTest::addRow("%s: a cent above", b.name) << b.book << "710,01" << true << Outcome::Refused << above << Fields::Unchanged;
        QTest::addRow("%s: empty amount", b.name) << b.book << "" << true << Outcome::Refused << empty << Fields::Red;
        // Blank text counts as missing, like an empty amount.
        QTest::addRow("%s: blank amount", b.name) << b.book << "  " << true << Outcome::Refused << empty << Fields::Red;
        // A missing date is refused with the same message and red fields as a missing amount.
        QTest::addRow("%s: empty date", b.name) << b.book << "100" << false << Outcome::Refused << empty << Fields::Red;
        QTest::addRow("%s: both empty", b.name) << b.book << "" << false << Outcome::Refused << empty << Fields::Red;
        QTest::addRow("%s: 0", b.name) << b.book << "0" << true << Outcome::Ignored << "" << Fields::Unchanged;
        QTest::addRow("%s: negative", b.name) << b.book << "-5" << true << Outcome::Ignored << "" << Fields::Unchanged;
        // A zero amount is ignored even without a date, while an empty amount with no date is
        // refused.
        QTest::addRow("%s: 0 and no date", b.name) << b.book << "0" << false << Outcome::Ignored << "" << Fields::Unchanged;
        // 0.004 rounds to zero cents and is ignored like 0.
        QTest::addRow("%s: below a cent", b.name) << b.book << "0.004" << true << Outcome::Ignored << "" << Fields::Unchanged;
        // Text that is not a number is refused with a message quoting it, and the fields are left
        // as they are.
        QTest::addRow("%s: not a number", b.name) << b.book << "12 DA" << true << Outcome::Refused
            << "'12 DA' n'est pas une valeur numérique correcte" << Fields::Unchanged;
        // Twenty digits are refused as not a valid number.
        QTest::addRow("%s: twenty digits", b.name) << b.book << "12345678901234567890" << true << Outcome::Refused
            << "'12345678901234567890' n'est pas une valeur numérique correcte" << Fields::Unchanged;
    }
}

void TestPayments::refusals()
{
    QFETCH(const PaymentBook *, book);
    QFETCH(QString, amount);
    QFETCH(bool, dated);
    QFETCH(Outcome, outcome);
    QFETCH(QString, message);
    QFETCH(Fields, fields);

    addDocument(*book, 1, 1210);
    // A first payment of 500 leaves 710, the figure every row is measured against; at the end,
    // paying exactly those 710 is accepted and settles the document.
    QCOMPARE(rules::recordPayment(db(), *book, 1, entry("500"), kNow).state, rules::partPaidState());

    const PaymentResult r = rules::recordPayment(db(), *book, 1, entry(amount, dated ? kPaidOn : QDateTime()), kNow);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.message, message);
    QCOMPARE(r.fields, fields);
    // Only the refusal for an amount above what remains asks for focus on the amount field.
    QCOMPARE(r.focusAmount, message.startsWith("le montant"));
    // Nothing stored, nothing moved.
    QCOMPARE(paymentCount(*book), 1);
    // Refused and ignored amounts write no row and leave the stored figures unchanged.
    QCOMPARE(column(*book, 1, "m_reste").toDouble(), 710.0);
    QCOMPARE(column(*book, 1, "m_verse").toDouble(), 500.0);
    QCOMPARE(column(*book, 1, "etat").toString(), rules::partPaidState());

    // What remains exactly is accepted.
    QCOMPARE(rules::recordPayment(db(), *book, 1, entry("710"), kNow).state, rules::paidState());
}

void TestPayments::deletionGivesTheAmountBack_data()
{
    // Runs the deletion steps once per book.
    addBookRows();
}

void TestPayments::deletionGivesTheAmountBack()
{
    QFETCH(const PaymentBook *, book);

    addDocument(*book, 1, 1210);
    // 500 and then 710 settle the 1210.
    const qint64 first = rules::recordPayment(db(), *book, 1, entry("500"), kNow).paymentId;
    const qint64 second = rules::recordPayment(db(), *book, 1, entry("710"), kNow).paymentId;
    QCOMPARE(column(*book, 1, "etat").toString(), rules::paidState());

    // The invoice is no longer paid: its settling date goes; an expense keeps its due date.
    PaymentResult r = rules::deletePayment(db(), *book, second);
    // Removing the settling payment works the amounts out again from the payments that remain.
    QCOMPARE(r.outcome, Outcome::Deleted);
    QCOMPARE(r.label, QStringLiteral("Tranche 2"));
    QCOMPARE(r.state, rules::partPaidState());
    QCOMPARE(column(*book, 1, "m_reste").toDouble(), 710.0);
    QCOMPARE(column(*book, 1, "m_verse").toDouble(), 500.0);
    QCOMPARE(column(*book, 1, "etat").toString(), rules::partPaidState());
    // Settling wrote kNow into dueDate for both books; only the invoice book clears it on leaving
    // the paid state.
    QCOMPARE(column(*book, 1, "dueDate"),
             book->clearsDueDateWhenUnpaid ? QVariant() : QVariant(kStored));
    QCOMPARE(paymentCount(*book), 1);

    r = rules::deletePayment(db(), *book, first);
    QCOMPARE(r.state, rules::unpaidState());
    QCOMPARE(r.remaining.toDouble(), 1210.0);
    // With no payment left, the paid amount is zero cents.
    QCOMPARE(r.paid, Cents());
    QCOMPARE(column(*book, 1, "etat").toString(), rules::unpaidState());
    QCOMPARE(paymentCount(*book), 0);

    // Numbering follows the count of the remaining instalments, so a label can repeat.
    for (const char *amount : {"100", "200", "300"})
        rules::recordPayment(db(), *book, 1, entry(amount), kNow);
    const qint64 firstOfThree = db().scalar(QStringLiteral("SELECT min(id) FROM %1").arg(book->paymentTable)).toLongLong();
    // Removing Tranche 1 of three fresh instalments leaves two, so the next label is Tranche 3
    // again, beside the existing one.
    rules::deletePayment(db(), *book, firstOfThree);
    QCOMPARE(rules::recordPayment(db(), *book, 1, entry("10"), kNow).label, QStringLiteral("Tranche 3"));

    // An unknown payment id throws db::Error.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::deletePayment(db(), *book, 999));
}

void TestPayments::cancelledStaysCancelled()
{
    const PaymentBook &book = rules::clientPayments();
    addDocument(book, 1, 1000);
    const qint64 id = rules::recordPayment(db(), book, 1, entry("400"), kNow).paymentId;
    // Sets the state directly in the table, outside the rules, as the cancelled state the deletion
    // must keep.
    db().execute("UPDATE Invoices SET etat = 'Annulée' WHERE id = 1");

    const PaymentResult r = rules::deletePayment(db(), book, id);
    QCOMPARE(r.state, rules::cancelledState());
    QCOMPARE(column(book, 1, "etat").toString(), QStringLiteral("Annulée"));
    // The amount is still given back, 600 + 400 = 1000, while the state stays cancelled.
    QCOMPARE(column(book, 1, "m_reste").toDouble(), 1000.0);
}

void TestPayments::idsOverAllDocumentsLabelsPerDocument_data()
{
    addBookRows();
}

void TestPayments::idsOverAllDocumentsLabelsPerDocument()
{
    QFETCH(const PaymentBook *, book);

    // Documents 1, 10 and 11: a payment of 1 never counts those of 10 or 11.
    for (qint64 id : {1, 10, 11})
        addDocument(*book, id, 1000);
    // Payment ids rise from 1 to 5 across documents in the order recorded, while each document's
    // label counts only its own instalments.
    const struct { qint64 document; qint64 id; const char *label; } steps[] = {
        {10, 1, "Tranche 1"}, {11, 2, "Tranche 1"}, {1, 3, "Tranche 1"},
        {10, 4, "Tranche 2"}, {1, 5, "Tranche 2"},
    };
    for (const auto &step : steps) {
        const PaymentResult r = rules::recordPayment(db(), *book, step.document, entry("100"), kNow);
        QCOMPARE(r.paymentId, step.id);
        QCOMPARE(r.label, QString::fromLatin1(step.label));
    }
    // Document 1 paid 100 twice and document 11 once.
    QCOMPARE(column(*book, 1, "m_reste").toDouble(), 800.0);
    QCOMPARE(column(*book, 11, "m_reste").toDouble(), 900.0);
    // Document 2 does not exist, so recording throws db::Error and adds no row, as the count of 5
    // shows.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::recordPayment(db(), *book, 2, entry("100"), kNow));
    QCOMPARE(paymentCount(*book), 5);
}

void TestPayments::failureLeavesNothingHalfWritten_data()
{
    addBookRows();
}

void TestPayments::failureLeavesNothingHalfWritten()
{
    QFETCH(const PaymentBook *, book);

    addDocument(*book, 1, 1210);
    // Paid before the trigger exists, leaving 710 to pay.
    const qint64 id = rules::recordPayment(db(), *book, 1, entry("500"), kNow).paymentId;
    // The document's update fails after the instalment row was written.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN "
                                "SELECT RAISE(ABORT, 'refused'); END").arg(book->documentTable));

    // The instalment row of 200 is written, then the update aborts; the throw must take the row
    // back with it.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::recordPayment(db(), *book, 1, entry("200"), kNow));
    // Deleting runs into the same trigger and must keep the payment row.
    QVERIFY_THROWS_EXCEPTION(db::Error, rules::deletePayment(db(), *book, id));
    // Both failures close their transaction instead of leaving it open on the connection.
    QVERIFY(!db().inTransaction());
    // Still the one payment of 500, with the amounts as before.
    QCOMPARE(paymentCount(*book), 1);
    QCOMPARE(column(*book, 1, "m_reste").toDouble(), 710.0);
    QCOMPARE(column(*book, 1, "m_verse").toDouble(), 500.0);
}

void TestPayments::amountsFollowTheStoredPayments_data()
{
    addBooks();
    QTest::addColumn<QList<double>>("storedBefore"); // m_verse, m_reste as a fault left them
    QTest::addColumn<QString>("action");              // "pay <amount>" or "delete"
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QList<double>>("expected");      // m_verse, m_reste after
    QTest::addColumn<QString>("state");

    // The document owes 1210 and holds one stored payment of 500: 710 remain, whatever its
    // m_verse and m_reste said before.
    for (const NamedBook &b : books()) {
        // With 500 paid, 710 remain even though m_reste says 1210, so 800 is still refused.
        QTest::addRow("%s: the payment missed, 800 is above what remains", b.name)
            << b.book << QList<double>{0, 1210} << "pay 800" << Outcome::Refused << QList<double>{0, 1210}
            << rules::partPaidState();
        QTest::addRow("%s: the payment missed, 710 settles it", b.name)
            << b.book << QList<double>{0, 1210} << "pay 710" << Outcome::Recorded << QList<double>{1210, 0}
            << rules::paidState();
        // m_verse 1000 and m_reste 210 overstate what is paid; counting the stored payment still
        // accepts 710.
        QTest::addRow("%s: counted twice, 710 is still accepted", b.name)
            << b.book << QList<double>{1000, 210} << "pay 710" << Outcome::Recorded << QList<double>{1210, 0}
            << rules::paidState();
        // 500 + 0.01 = 500.01 paid and 1210 - 500.01 = 709.99 left, whatever the stored 1210 said.
        QTest::addRow("%s: part of it, 0.01 then leaves 709.99", b.name)
            << b.book << QList<double>{500, 1210} << "pay 0.01" << Outcome::Recorded << QList<double>{500.01, 709.99}
            << rules::partPaidState();
        QTest::addRow("%s: deleting the payment gives back the whole total", b.name)
            << b.book << QList<double>{0, 1210} << "delete" << Outcome::Deleted << QList<double>{0, 1210}
            << rules::unpaidState();
        // Deleting the only payment gives back all 1210, although the stored figures said paid.
        QTest::addRow("%s: deleting it after a stale 'paid'", b.name)
            << b.book << QList<double>{1210, 0} << "delete" << Outcome::Deleted << QList<double>{0, 1210}
            << rules::unpaidState();
    }
}

void TestPayments::amountsFollowTheStoredPayments()
{
    QFETCH(const PaymentBook *, book);
    QFETCH(QList<double>, storedBefore);
    QFETCH(QString, action);
    QFETCH(Outcome, outcome);
    QFETCH(QList<double>, expected);
    QFETCH(QString, state);

    addDocument(*book, 1, 1210);
    const qint64 paymentId = rules::recordPayment(db(), *book, 1, entry("500"), kNow).paymentId;
    // Overwrites the document's figures so they disagree with its one payment row.
    db().execute(QStringLiteral("UPDATE %1 SET m_verse = :paid, m_reste = :left WHERE id = 1").arg(book->documentTable),
                 {{"paid", storedBefore[0]}, {"left", storedBefore[1]}});

    const PaymentResult r = action == QLatin1String("delete")
        ? rules::deletePayment(db(), *book, paymentId)
        : rules::recordPayment(db(), *book, 1, entry(action.mid(4)), kNow);
    QCOMPARE(r.outcome, outcome);
    // On refusal only the message and the row count are checked; expected is not compared.
    if (outcome == Outcome::Refused) {
        QCOMPARE(r.message, QStringLiteral("le montant doit etre inférieure aux montant restant à payer"));
        QCOMPARE(paymentCount(*book), 1);
        return; // nothing written: the document stays as it was
    }
    // The stored figures must equal expected, worked out from the payment rows.
    QCOMPARE((QList<double>{column(*book, 1, "m_verse").toDouble(), column(*book, 1, "m_reste").toDouble()}), expected);
    // The result reports the same figures that were stored.
    QCOMPARE((QList<double>{r.paid.toDouble(), r.remaining.toDouble()}), expected);
    QCOMPARE(column(*book, 1, "etat").toString(), state);
    QCOMPARE(r.state, state);
    // Every document's stored m_verse and m_reste must match its payments afterwards.
    QVERIFY_PAID_INVARIANT(db());
}

// The check the page tests run after their rows (tests/common/PaidInvariant.h): silent on a file
// that holds, one line per document that does not.
void TestPayments::invariantCheckNamesEachBrokenDocument()
{
    // An empty file gives an empty list.
    QVERIFY(fixture::paidInvariantViolations(db()).isEmpty()); // no document at all
    // Invoice 1 (300 + 200 = 500 paid), invoice 3 (1000.05 + 0.1 = 1000.15 paid, 70.95 left),
    // invoice 4 with only NULLs, invoice 5 with no payment, and expenses 1 and 3 all hold, so none
    // is reported. Reports list invoices first and then expenses, each by id; invoice 6's empty
    // m_reste shows as 0.00. The overload taking the file's path opens the same data and must find
    // the same three documents.
    db().executeScript(
        "INSERT INTO Invoices (id, reference, total_p, m_verse, m_reste) VALUES"
        " (1, 'FAC0001/25', 1210, 500, 710), (2, 'FAC0002/25', 1210, 0, 1210), (3, 'FAC0003/25', 1071.1, 1000.15, 70.95),"
        " (4, 'FAC0004/25', NULL, NULL, NULL), (5, 'FAC0005/25', 300, 0, 300), (6, 'FAC0006/25', 100, 0, '');"
        "INSERT INTO paiment_fact (id, montant, id_fact) VALUES (1, 300, 1), (2, 200, 1), (3, 1000.05, 3), (4, 0.1, 3),"
        " (5, 50, 2), (6, 7, 99);"
        "INSERT INTO Expenses (id, reference, amount, m_verse, m_reste) VALUES (1, 'DEP01', 1190, 0, 1190),"
        " (2, 'DEP02', 1190, 500, 1190), (3, 'DEP03', 80, 80, 0);"
        "INSERT INTO Paiment (id, montant, id_dep) VALUES (1, 500, 2), (2, 80, 3);");
    // Invoice 2 misses its payment of 50, invoice 6 holds no remaining amount, expense 2 counts
    // its payment in m_verse only; a payment of no document (invoice 99) is none of them.
    QCOMPARE(fixture::paidInvariantViolations(db()),
             (QStringList{
                 "Invoices id 2 (FAC0002/25): stored m_verse 0.00, m_reste 1210.00; expected m_verse 50.00, "
                 "m_reste 1160.00 (total_p 1210.00, 1 payment(s))",
                 "Invoices id 6 (FAC0006/25): stored m_verse 0.00, m_reste 0.00; expected m_verse 0.00, "
                 "m_reste 100.00 (total_p 100.00, 0 payment(s))",
                 "Expenses id 2 (DEP02): stored m_verse 500.00, m_reste 1190.00; expected m_verse 500.00, "
                 "m_reste 690.00 (amount 1190.00, 1 payment(s))"}));
    // The same through the file's path.
    QCOMPARE(fixture::paidInvariantViolations(m_database->path()).size(), 3);
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestPayments)
#include "tst_payments.moc"
