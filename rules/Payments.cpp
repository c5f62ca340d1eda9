/*
 * Records and deletes a document's payments and keeps the header's paid, remaining and state
 * columns in line with the payment rows. recordPayment runs the book's checks on the typed entry,
 * then in one transaction reads the state and refuses an amount above what the stored payments
 * leave. It then inserts a row keyed by nextId with an instalment label, recomputes the settlement
 * through storeSettlement, and writes the state and dates. deletePayment removes one row by rowid
 * and recomputes the same way. readSettlement sums the payment rows against the owed column.
 */
#include "Payments.h"

#include "DocumentKinds.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/JoiningTransaction.h>
#include <db/Statement.h>
#include <db/Values.h>

#include <stdexcept>

namespace rules {

namespace {

QString emptyFieldsMessage()
{
    return QStringLiteral("Saisissez les champs vide !");
}

QString aboveRemainingMessage()
{
    return QStringLiteral("le montant doit etre inférieure aux montant restant à payer");
}

// Only the outcome, message, field look and focus are set; every other member keeps its default.
PaymentResult refused(const QString &message, PaymentResult::Fields fields, bool focusAmount = false)
{
    PaymentResult result;
    result.outcome = PaymentResult::Outcome::Refused;
    result.message = message;
    result.fields = fields;
    result.focusAmount = focusAmount;
    return result;
}

QString missingDocument(const DocumentKindInfo &kind, qint64 documentId)
{
    return QStringLiteral("Document introuvable : %1 n° %2").arg(kind.headerTable).arg(documentId);
}

// The document's state as stored.
QString readState(db::Connection &connection, const PaymentBook &book, qint64 documentId)
{
    // The table name from the book is formatted into the text; only the id is bound.
    db::Statement read(connection, QStringLiteral("SELECT etat FROM %1 WHERE id = ?").arg(book.documentTable));
    read.bindTyped({documentId});
    // No row means no document with this id; the error names the kind's header table.
    if (!read.step())
        throw db::Error(missingDocument(kindInfo(book.documentKind), documentId));
    return read.column(0).toString();
}

// Writes etat and the given date columns (a null QDateTime clears one).
void writeState(db::Connection &connection, const PaymentBook &book, qint64 documentId, const QString &state,
                const QList<std::pair<QString, QVariant>> &dates)
{
    // Builds "UPDATE T SET etat = ?, c1 = ?, … WHERE id = ?" with the values appended in the same
    // order, so two date columns give four placeholders.
    QString sql = QStringLiteral("UPDATE %1 SET etat = ?").arg(book.documentTable);
    QVariantList values{state};
    for (const auto &[column, value] : dates) {
        sql += QStringLiteral(", %1 = ?").arg(column);
        values << value;
    }
    sql += QStringLiteral(" WHERE id = ?");
    values << documentId;
    db::Statement update(connection, sql);
    update.bindTyped(values);
    update.run();
}

QVariant storedTime(const QDateTime &time)
{
    // Dates are stored as text in db::kDateTimeFormat.
    return time.toString(QString::fromLatin1(db::kDateTimeFormat));
}

} // namespace

namespace {

// The settlement, and the m_verse and m_reste the document holds now.
struct StoredSettlement
{
    Settlement settlement;
    QVariant paid;      // m_verse as stored
    QVariant remaining; // m_reste as stored
};

StoredSettlement readStoredSettlement(db::Connection &connection, const DocumentKindInfo &kind, qint64 documentId)
{
    // A kind without payments throws before any SQL runs.
    if (!kind.payments())
        throw std::invalid_argument("readSettlement: a kind without payments");
    StoredSettlement stored;
    Settlement &settlement = stored.settlement;
    {
        // Each statement ends here: one still reading would hold the file past the change.
        db::Statement header(connection, QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE id = ?")
                                             .arg(kind.owedColumn, kind.paidColumn, kind.remainingColumn, kind.headerTable));
        header.bindTyped({documentId});
        if (!header.step())
            throw db::Error(missingDocument(kind, documentId));
        // Owed goes through fromStored, so a null or non-numeric value counts as 0. Paid and
        // remaining are kept raw for holds().
        settlement.owed = Cents::fromStored(header.column(0));
        stored.paid = header.column(1);
        stored.remaining = header.column(2);
    }
    {
        db::Statement payments(connection, QStringLiteral("SELECT montant FROM %1 WHERE %2 = ?")
                                               .arg(kind.paymentTable, kind.paymentLink));
        payments.bindTyped({documentId});
        // Each montant is summed in Cents, so the sum is exact to the cent and throws
        // AmountOutOfRange rather than wrap.
        while (payments.step())
            settlement.paid += Cents::fromStored(payments.column(0));
    }
    // Remaining goes negative when the payments exceed what is owed.
    settlement.remaining = settlement.owed - settlement.paid;
    return stored;
}

// Whether the column already holds exactly this amount, as a number.
bool holds(const QVariant &stored, Cents amount)
{
    const int type = stored.typeId();
    return (type == QMetaType::Double || type == QMetaType::LongLong) && stored.toDouble() == amount.toDouble();
}

} // namespace

Settlement readSettlement(db::Connection &connection, const DocumentKindInfo &kind, qint64 documentId)
{
    return readStoredSettlement(connection, kind, documentId).settlement;
}

Settlement storeSettlement(db::Connection &connection, const DocumentKindInfo &kind, qint64 documentId)
{
    // recordPayment and deletePayment call this while their own db::Transaction is open.
    db::JoiningTransaction transaction(connection);
    const StoredSettlement stored = readStoredSettlement(connection, kind, documentId);
    const Settlement &settlement = stored.settlement;
    // Written only when they differ: a document that already holds them is not changed again
    // (what follows a stored change, such as the header post after a copy, only reads).
    if (!holds(stored.paid, settlement.paid) || !holds(stored.remaining, settlement.remaining)) {
        db::Statement update(connection, QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE id = ?")
                                             .arg(kind.headerTable, kind.paidColumn, kind.remainingColumn));
        update.bindTyped({settlement.paid.toDouble(), settlement.remaining.toDouble(), documentId});
        update.run();
    }
    transaction.commit();
    return settlement;
}

QString unpaidState()
{
    return QStringLiteral("Non payé");
}

QString partPaidState()
{
    return QStringLiteral("PART PAYÉE");
}

QString paidState()
{
    return QStringLiteral("Payé");
}

QString cancelledState()
{
    return QStringLiteral("Annulée");
}

QString instalmentLabel(int rank)
{
    return QStringLiteral("Tranche %1").arg(rank);
}

// A cancelled document keeps its state whatever is paid. With owed 100: paid 100 gives Payé, paid
// 40 gives PART PAYÉE and paid 0 gives Non payé.
QString paymentState(Cents remaining, Cents paid, const QString &currentState)
{
    if (currentState == cancelledState())
        return currentState;
    if (remaining <= Cents())
        return paidState();
    return paid > Cents() ? partPaidState() : unpaidState();
}

const PaymentBook &clientPayments()
{
    // Checks run in the listed order: an empty amount, then a non-positive one, then a missing
    // date.
    static const PaymentBook book{
        DocumentKind::Invoice, QStringLiteral("Invoices"), QStringLiteral("paiment_fact"), QStringLiteral("id_fact"),
        QStringLiteral("date_paiment"), false, true,
        {PaymentCheck::AmountEmpty, PaymentCheck::AmountNotPositive, PaymentCheck::DateEmpty}};
    return book;
}

const PaymentBook &supplierPayments()
{
    // The non-positive check comes first here, so a non-positive amount ends the entry silently
    // even when the date is empty.
    static const PaymentBook book{
        DocumentKind::Expense, QStringLiteral("Expenses"), QStringLiteral("Paiment"), QStringLiteral("id_dep"),
        QStringLiteral("data_paiment"), true, false,
        {PaymentCheck::AmountNotPositive, PaymentCheck::AmountOrDateEmpty}};
    return book;
}

PaymentResult recordPayment(db::Connection &connection, const PaymentBook &book, qint64 documentId,
                            const PaymentEntry &entry, const QDateTime &now)
{
    using Fields = PaymentResult::Fields;

    const bool amountEmpty = entry.amountText.trimmed().isEmpty();
    std::optional<Cents> amount;
    // The checks run in the book's order and the first failing one returns.
    for (const PaymentCheck check : book.checks) {
        switch (check) {
        case PaymentCheck::AmountEmpty:
            if (amountEmpty)
                return refused(emptyFieldsMessage(), Fields::Red);
            break;
        case PaymentCheck::DateEmpty:
            if (!entry.date.isValid())
                return refused(emptyFieldsMessage(), Fields::Red);
            break;
        case PaymentCheck::AmountOrDateEmpty:
            if (amountEmpty || !entry.date.isValid())
                return refused(emptyFieldsMessage(), Fields::Red);
            break;
        case PaymentCheck::AmountNotPositive: {
            // An empty amount is left for the emptiness checks.
            if (amountEmpty)
                break;
            bool ok = false;
            const double typed = amountFromText(entry.amountText, &ok);
            if (!ok)
                return refused(db::notANumberMessage(entry.amountText), Fields::Unchanged);
            // Money changes hands in cents: what is stored and counted is the amount to the cent.
            amount = Cents::fromAmount(typed);
            // An amount that rounds to zero or below returns a default PaymentResult and stores
            // nothing: "0.004" gives 0 cents.
            if (*amount <= Cents())
                return {};
            break;
        }
        }
    }
    // Whatever checks the book lists, both an amount and a valid date are required before the
    // database is read.
    if (amountEmpty || !entry.date.isValid())
        return refused(emptyFieldsMessage(), Fields::Red);
    // amount is still unset only when the book lists no AmountNotPositive check, and then no
    // positivity rule applies.
    if (!amount) {
        bool ok = false;
        const double typed = amountFromText(entry.amountText, &ok);
        if (!ok)
            return refused(db::notANumberMessage(entry.amountText), Fields::Unchanged);
        amount = Cents::fromAmount(typed);
    }

    const DocumentKindInfo &kind = kindInfo(book.documentKind);
    // Everything from the state read to the state write is committed together. The refusal below
    // returns before the commit.
    db::Transaction transaction(connection);
    // The state is read before the payment so that paymentState can keep a cancelled document
    // cancelled. With 100 owed and 60 stored, 40.00 is accepted and 40.01 refused.
    const QString stateBefore = readState(connection, book, documentId);
    // What remains is what the payments stored leave, not what the document's m_reste says.
    if (*amount > readSettlement(connection, kind, documentId).remaining)
        return refused(aboveRemainingMessage(), Fields::Unchanged, true);

    PaymentResult result;
    // The id is unique over the whole payment table, for all documents, and is taken inside the
    // transaction.
    result.paymentId = nextId(connection, book.paymentTable);
    {
        // Ended before the commit: a statement still reading would hold the file past it.
        db::Statement count(connection, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                            .arg(book.paymentTable, book.linkColumn));
        count.bindTyped({documentId});
        count.step();
        // The rank is this document's payment count plus one: two stored payments give "Tranche
        // 3". Deleted payments are not renumbered, so the count, not the highest rank, decides.
        result.label = instalmentLabel(count.column(0).toInt() + 1);
    }

    // The columns are in the same order as the values bound below: id, label, date, reference,
    // amount, link and type.
    db::Statement insert(connection,
                         QStringLiteral("INSERT INTO %1 (id, label, %2, ref_paiment, montant, %3, type) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)")
                             .arg(book.paymentTable, book.dateColumn, book.linkColumn));
    insert.bindTyped({result.paymentId, result.label, storedTime(entry.date), entry.reference,
                      amount->toDouble(), documentId, entry.type});
    insert.run();

    // The settlement is recomputed with the new row included, and the header's paid and remaining
    // columns are rewritten if they differ.
    const Settlement settled = storeSettlement(connection, kind, documentId);
    const QString state = paymentState(settled.remaining, settled.paid, stateBefore);
    QList<std::pair<QString, QVariant>> dates;
    // A book that writes paidAt stamps it on every payment. dueDate is stamped only when the
    // document becomes fully paid.
    if (book.writesPaidAt)
        dates << std::pair{QStringLiteral("paidAt"), storedTime(now)};
    if (state == paidState())
        dates << std::pair{QStringLiteral("dueDate"), storedTime(now)};
    writeState(connection, book, documentId, state, dates);
    transaction.commit();

    // result.state, remaining and paid are the values just stored.
    result.outcome = PaymentResult::Outcome::Recorded;
    result.fields = Fields::Normal;
    result.state = state;
    result.remaining = settled.remaining;
    result.paid = settled.paid;
    return result;
}

PaymentResult deletePayment(db::Connection &connection, const PaymentBook &book, qint64 paymentId)
{
    // A missing payment throws before anything is deleted.
    db::Transaction transaction(connection);
    // By rowid: a file with two payments under one id loses only the one shown.
    db::Statement read(connection, QStringLiteral("SELECT rowid, montant, %1, label FROM %2 WHERE id = ? LIMIT 1")
                                       .arg(book.linkColumn, book.paymentTable));
    read.bindTyped({paymentId});
    if (!read.step())
        throw db::Error(QStringLiteral("Paiement introuvable : n° %1").arg(paymentId));
    const qint64 rowid = read.column(0).toLongLong();
    // The document comes from the payment's own link column, so the caller passes only the payment
    // id.
    const qint64 documentId = read.column(2).toLongLong();

    PaymentResult result;
    result.paymentId = paymentId;
    result.label = read.column(3).toString();

    // The state is read before the delete so that a cancelled document stays cancelled.
    const QString stateBefore = readState(connection, book, documentId);
    db::Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(book.paymentTable));
    remove.bindTyped({rowid});
    remove.run();

    // The settlement is recomputed without the deleted row, which can turn Payé back into PART
    // PAYÉE or Non payé.
    const Settlement settled = storeSettlement(connection, kindInfo(book.documentKind), documentId);
    const QString state = paymentState(settled.remaining, settled.paid, stateBefore);
    QList<std::pair<QString, QVariant>> dates;
    // For such a book, dueDate is set to NULL whenever the new state is not Payé, including a
    // cancelled document.
    if (book.clearsDueDateWhenUnpaid && state != paidState())
        dates << std::pair{QStringLiteral("dueDate"), QVariant()};
    writeState(connection, book, documentId, state, dates);
    transaction.commit();

    // fields keeps its default value, and result.label is the deleted row's label.
    result.outcome = PaymentResult::Outcome::Deleted;
    result.state = state;
    result.remaining = settled.remaining;
    result.paid = settled.paid;
    return result;
}

} // namespace rules
