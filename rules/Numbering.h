#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Connection;
}

// Keys and document numbers. The program hands out every key and number itself from the
// current maximum of the table; nothing is reserved, so a value becomes permanent only when
// the row it was written into is posted, and asking twice without posting gives the same answer.
namespace rules {

enum class DocumentKind { Invoice, Estimate, DeliveryNote, PurchaseOrder, Expense };

// What a new document is written with.
struct DocumentNumber
{
    qint64 id = 0;     // unique over the whole header table (all profiles)
    qint64 No = 0;     // sequence number within the target profile and the kind
    QString reference; // the number as printed
};

// Next key of a table: the largest key over the whole table (every profile) plus one, or 1 for
// an empty table. Keys compare as numbers even when a file stores them as text ("10" > "9").
// Deleting the row with the largest key hands that key out again; other gaps stay.
// For lines written one after another, call it again after each line is posted: consecutive
// lines then get consecutive keys. `relation_pro` is keyed by "id_relation".
// Table and column are names, not values: anything but a plain identifier is refused (db::Error).
qint64 nextId(db::Connection &connection, const QString &table,
              const QString &keyColumn = QStringLiteral("id"));

// id, No and reference of a new document of `kind` in the profile `targetProfileId` (the
// active profile, or the one a duplicate goes to). The profile id is compared by value, so
// profile "1" never sees the numbers of profile "10". Numbers never restart with a new year.
//   invoices, estimates, delivery notes, purchase orders:
//     prefix + leadingZeros(F) + No + "/" + yearSuffix(today)   e.g. FAC0009/25
//   expenses: "DEP01" for the profile's first, else "DEP0" + No (no zeros, no year)
// where F is the largest No of the kind in the profile before the new one. The kind table
// (DocumentKinds.h) gives each kind's table, prefix and form of reference.
DocumentNumber NextDocumentNumber(db::Connection &connection, DocumentKind kind,
                                  const QString &targetProfileId,
                                  const QDate &today = QDate::currentDate());

// Zeros put before the number, chosen from F (the largest existing No), not from F + 1:
// none yet or F < 9 "000", F < 99 "00", F < 999 "0", else "". The number part therefore
// always has at least four digits (F = 9 gives 0010, F = 999 gives 1000).
QString leadingZeros(std::optional<qint64> largestNo);

// The date parts J, M, A of a document dated `date`: day, month and year as decimal text
// without leading zeros ("7", "3", "2025"); none for an invalid date.
QList<std::pair<QString, QVariant>> dateParts(const QDate &date);

// Last two characters of the year written in decimal (2025 -> "25").
QString yearSuffix(const QDate &date);

} // namespace rules
