#include "Payments.h"

#include "Numbering.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/Statement.h>
#include <db/Values.h>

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

PaymentResult refused(const QString &message, PaymentResult::Fields fields, bool focusAmount = false)
{
    PaymentResult result;
    result.outcome = PaymentResult::Outcome::Refused;
    result.message = message;
    result.fields = fields;
    result.focusAmount = focusAmount;
    return result;
}

// The document's payment columns as stored.
struct DocumentAmounts
{
    Cents remaining;
    Cents paid;
    QString state;
};

DocumentAmounts readDocument(db::Connection &connection, const PaymentBook &book, qint64 documentId)
{
    db::Statement read(connection, QStringLiteral("SELECT m_reste, m_verse, etat FROM %1 WHERE id = ?")
                                       .arg(book.documentTable));
    read.bindTyped({documentId});
    if (!read.step())
        throw db::Error(QStringLiteral("Document introuvable : %1 n° %2").arg(book.documentTable).arg(documentId));
    return {Cents::fromStored(read.column(0)), Cents::fromStored(read.column(1)), read.column(2).toString()};
}

// Writes m_reste, m_verse, etat and the given date columns (a null QDateTime clears one).
void writeDocument(db::Connection &connection, const PaymentBook &book, qint64 documentId,
                   const DocumentAmounts &amounts, const QList<std::pair<QString, QVariant>> &dates)
{
    QString sql = QStringLiteral("UPDATE %1 SET m_reste = ?, m_verse = ?, etat = ?").arg(book.documentTable);
    QVariantList values{amounts.remaining.toDouble(), amounts.paid.toDouble(), amounts.state};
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
    return time.toString(QString::fromLatin1(db::kDateTimeFormat));
}

} // namespace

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
    static const PaymentBook book{
        QStringLiteral("Invoices"), QStringLiteral("paiment_fact"), QStringLiteral("id_fact"),
        QStringLiteral("date_paiment"), false, true,
        {PaymentCheck::AmountEmpty, PaymentCheck::AmountNotPositive, PaymentCheck::DateEmpty}};
    return book;
}

const PaymentBook &supplierPayments()
{
    static const PaymentBook book{
        QStringLiteral("Expenses"), QStringLiteral("Paiment"), QStringLiteral("id_dep"),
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
            if (amountEmpty)
                break;
            bool ok = false;
            const double typed = amountFromText(entry.amountText, &ok);
            if (!ok)
                return refused(db::notANumberMessage(entry.amountText), Fields::Unchanged);
            // Money changes hands in cents: what is stored and counted is the amount to the cent.
            amount = Cents::fromAmount(typed);
            if (*amount <= Cents())
                return {};
            break;
        }
        }
    }
    if (amountEmpty || !entry.date.isValid())
        return refused(emptyFieldsMessage(), Fields::Red);
    if (!amount) {
        bool ok = false;
        const double typed = amountFromText(entry.amountText, &ok);
        if (!ok)
            return refused(db::notANumberMessage(entry.amountText), Fields::Unchanged);
        amount = Cents::fromAmount(typed);
    }

    db::Transaction transaction(connection);
    DocumentAmounts document = readDocument(connection, book, documentId);
    if (*amount > document.remaining)
        return refused(aboveRemainingMessage(), Fields::Unchanged, true);

    PaymentResult result;
    result.paymentId = nextId(connection, book.paymentTable);
    {
        // Ended before the commit: a statement still reading would hold the file past it.
        db::Statement count(connection, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                            .arg(book.paymentTable, book.linkColumn));
        count.bindTyped({documentId});
        count.step();
        result.label = instalmentLabel(count.column(0).toInt() + 1);
    }

    db::Statement insert(connection,
                         QStringLiteral("INSERT INTO %1 (id, label, %2, ref_paiment, montant, %3, type) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)")
                             .arg(book.paymentTable, book.dateColumn, book.linkColumn));
    insert.bindTyped({result.paymentId, result.label, storedTime(entry.date), entry.reference,
                      amount->toDouble(), documentId, entry.type});
    insert.run();

    document.remaining -= *amount;
    document.paid += *amount;
    document.state = paymentState(document.remaining, document.paid, document.state);
    QList<std::pair<QString, QVariant>> dates;
    if (book.writesPaidAt)
        dates << std::pair{QStringLiteral("paidAt"), storedTime(now)};
    if (document.state == paidState())
        dates << std::pair{QStringLiteral("dueDate"), storedTime(now)};
    writeDocument(connection, book, documentId, document, dates);
    transaction.commit();

    result.outcome = PaymentResult::Outcome::Recorded;
    result.fields = Fields::Normal;
    result.state = document.state;
    result.remaining = document.remaining;
    result.paid = document.paid;
    return result;
}

PaymentResult deletePayment(db::Connection &connection, const PaymentBook &book, qint64 paymentId)
{
    db::Transaction transaction(connection);
    // By rowid: a file with two payments under one id loses only the one shown.
    db::Statement read(connection, QStringLiteral("SELECT rowid, montant, %1, label FROM %2 WHERE id = ? LIMIT 1")
                                       .arg(book.linkColumn, book.paymentTable));
    read.bindTyped({paymentId});
    if (!read.step())
        throw db::Error(QStringLiteral("Paiement introuvable : n° %1").arg(paymentId));
    const qint64 rowid = read.column(0).toLongLong();
    const Cents amount = Cents::fromStored(read.column(1));
    const qint64 documentId = read.column(2).toLongLong();

    PaymentResult result;
    result.paymentId = paymentId;
    result.label = read.column(3).toString();

    DocumentAmounts document = readDocument(connection, book, documentId);
    document.remaining += amount;
    document.paid -= amount;
    document.state = paymentState(document.remaining, document.paid, document.state);
    QList<std::pair<QString, QVariant>> dates;
    if (book.clearsDueDateWhenUnpaid && document.state != paidState())
        dates << std::pair{QStringLiteral("dueDate"), QVariant()};
    writeDocument(connection, book, documentId, document, dates);

    db::Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(book.paymentTable));
    remove.bindTyped({rowid});
    remove.run();
    transaction.commit();

    result.outcome = PaymentResult::Outcome::Deleted;
    result.state = document.state;
    result.remaining = document.remaining;
    result.paid = document.paid;
    return result;
}

} // namespace rules
