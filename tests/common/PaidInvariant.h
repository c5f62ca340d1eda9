#pragma once

// What every invoice and expense of a database file must hold at every moment, whatever was
// done to it: the amount paid (m_verse) is the sum of the document's stored payments, and the
// amount still to pay (m_reste) is what it owes less that sum, both exact to the cent.
//
//   invoice (Invoices):  m_verse = sum of paiment_fact.montant where id_fact = the invoice's id
//                        m_reste = total_p - m_verse
//   expense (Expenses):  m_verse = sum of Paiment.montant where id_dep = the expense's id
//                        m_reste = amount - m_verse
//
// Credit notes (invoices "Annulée") are invoices and hold it too. An empty (NULL) amount counts
// as 0; each stored amount counts to the cent. The check is written here on its own, from the
// tables, and shares no code with the program's rules, so that it can catch them.
//
// Use, after each row of a test (once no other program holds the file):
//
//   const QStringList violations = fixture::paidInvariantViolations(program.databasePath());
//   QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
//
// or the same in one line: QVERIFY_PAID_INVARIANT(program.databasePath());
// Either overload may be given the file's path (read through a connection of its own, what is
// really in the file) or an open db::Connection (read through it, inside its transaction if one
// is open). Each violation is one readable line: the document (table, id, reference), the values
// stored and the values expected, for instance
//   "Invoices id 3 (FAC0003/25): stored m_verse 0.00, m_reste 1210.00; expected m_verse 500.00,
//    m_reste 710.00 (total_p 1210.00, 1 payment(s))".

#include <db/Connection.h>
#include <db/Statement.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <optional>

namespace fixture {

namespace paidinvariant {

// A stored amount in cents: NULL or blank 0, a number rounded to the cent, a text read as a
// number (either decimal separator, blanks ignored); nothing when the text is no number.
inline std::optional<qint64> cents(const QVariant &value)
{
    if (value.isNull())
        return 0;
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString();
        text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
        if (text.isEmpty())
            return 0;
        number = text.toDouble(&ok);
    } else {
        number = value.toDouble(&ok);
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return std::llround(number * 100.0);
}

inline QString text(qint64 cents)
{
    const qint64 whole = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

inline QString text(const std::optional<qint64> &cents, const QVariant &stored)
{
    return cents ? text(*cents) : QStringLiteral("'%1' (no number)").arg(stored.toString());
}

struct Book
{
    const char *documents; // the header table
    const char *owed;      // what the document owes in full
    const char *payments;  // its payments' table
    const char *link;      // the payment's column naming the document
};

} // namespace paidinvariant

inline QStringList paidInvariantViolations(db::Connection &connection)
{
    using namespace paidinvariant;
    static const Book books[] = {{"Invoices", "total_p", "paiment_fact", "id_fact"},
                                 {"Expenses", "amount", "Paiment", "id_dep"}};
    QStringList violations;
    for (const Book &book : books) {
        // One row per document and payment (a document without payment once, montant NULL).
        db::Statement rows(connection,
                           QStringLiteral("SELECT d.rowid, d.id, d.reference, d.%2, d.m_verse, d.m_reste, p.montant, p.rowid"
                                          " FROM %1 d LEFT JOIN %3 p ON p.%4 = d.id ORDER BY d.rowid, p.rowid")
                               .arg(QLatin1String(book.documents), QLatin1String(book.owed),
                                    QLatin1String(book.payments), QLatin1String(book.link)));
        struct Document
        {
            qint64 rowid = -1;
            QVariant id, reference, owed, m_verse, m_reste;
            qint64 paid = 0;
            int payments = 0;
            QStringList unreadable; // payment amounts that are no number
        };
        Document d;
        const auto check = [&] {
            if (d.rowid < 0)
                return;
            const std::optional<qint64> owed = cents(d.owed);
            const std::optional<qint64> storedPaid = cents(d.m_verse);
            const std::optional<qint64> storedRemaining = cents(d.m_reste);
            const bool holds = owed && storedPaid && storedRemaining && d.unreadable.isEmpty()
                               && *storedPaid == d.paid && *storedRemaining == *owed - d.paid;
            if (holds)
                return;
            QString line = QStringLiteral("%1 id %2 (%3): stored m_verse %4, m_reste %5; expected m_verse %6, m_reste %7"
                                          " (%8 %9, %10 payment(s))")
                               .arg(QLatin1String(book.documents), d.id.toString(), d.reference.toString(),
                                    text(storedPaid, d.m_verse), text(storedRemaining, d.m_reste), text(d.paid),
                                    owed ? text(*owed - d.paid) : QStringLiteral("?"), QLatin1String(book.owed),
                                    text(owed, d.owed))
                               .arg(d.payments);
            if (!d.unreadable.isEmpty())
                line += QStringLiteral("; payment amounts that are no number: ") + d.unreadable.join(QStringLiteral(", "));
            violations << line;
        };
        while (rows.step()) {
            const qint64 rowid = rows.column(0).toLongLong();
            if (rowid != d.rowid) {
                check();
                d = Document();
                d.rowid = rowid;
                d.id = rows.column(1);
                d.reference = rows.column(2);
                d.owed = rows.column(3);
                d.m_verse = rows.column(4);
                d.m_reste = rows.column(5);
            }
            if (rows.column(7).isNull())
                continue; // no payment
            ++d.payments;
            if (const std::optional<qint64> amount = cents(rows.column(6)))
                d.paid += *amount;
            else
                d.unreadable << rows.column(6).toString();
        }
        check();
    }
    return violations;
}

inline QStringList paidInvariantViolations(const QString &databasePath)
{
    db::Connection connection;
    connection.setDatabaseName(databasePath);
    connection.open();
    return paidInvariantViolations(connection);
}

} // namespace fixture

// Fails the test with every violation, one a line, when the file (a path or a db::Connection)
// does not hold the paid-amount invariant.
#define QVERIFY_PAID_INVARIANT(database)                                                                \
    do {                                                                                                \
        const QStringList paidInvariantViolations_ = fixture::paidInvariantViolations(database);       \
        QVERIFY2(paidInvariantViolations_.isEmpty(),                                                    \
                 qPrintable(QStringLiteral("paid-amount invariant broken:\n")                           \
                            + paidInvariantViolations_.join(QLatin1Char('\n'))));                       \
    } while (false)
