#include "Numbering.h"

#include "DocumentKinds.h"

#include <db/Connection.h>
#include <db/Error.h>
#include <db/Filter.h>
#include <db/Query.h>

#include <QRegularExpression>

namespace rules {

namespace {

// Table and column names cannot be bound, so only plain identifiers reach the SQL text.
const QString &identifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw db::Error(QStringLiteral("Nom de table ou de colonne invalide : \"%1\"").arg(name));
    return name;
}

// A whole number read back from SQLite, or nothing for NULL.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("Valeur non numérique : \"%1\"").arg(value.toString()));
    return n;
}

// Largest No of the kind in one profile. The maxima are taken per profile and the profile is
// then picked with a filter, which compares numbers as numbers: "1" matches 1 and "01", never
// 10. A profile id stored both as text and as a number gives two groups; the larger wins.
std::optional<qint64> largestNo(db::Connection &connection, const QString &table,
                                const QString &profileId)
{
    db::Query perProfile(connection, QStringLiteral("numberingPerProfile"));
    perProfile.setSql(QStringLiteral("SELECT max(CAST(No AS INTEGER)) AS F, profileId FROM %1 "
                                     "GROUP BY profileId")
                          .arg(identifier(table)));
    perProfile.open();
    perProfile.setFilter(QStringLiteral("profileId=") + db::quoted(profileId));
    perProfile.setFiltered(true);

    std::optional<qint64> largest;
    for (perProfile.first(); !perProfile.eof(); perProfile.next()) {
        const std::optional<qint64> f = wholeNumber(perProfile.value(QStringLiteral("F")));
        if (f && (!largest || *f > *largest))
            largest = f;
    }
    return largest;
}

} // namespace

qint64 nextId(db::Connection &connection, const QString &table, const QString &keyColumn)
{
    // CAST: a file whose keys are stored as text would otherwise rank "9" above "10" and hand
    // out a key that is already taken.
    const QVariant largest = connection.scalar(
        QStringLiteral("SELECT max(CAST(%1 AS INTEGER)) FROM %2")
            .arg(identifier(keyColumn), identifier(table)));
    const std::optional<qint64> n = wholeNumber(largest);
    return n ? *n + 1 : 1;
}

DocumentNumber NextDocumentNumber(db::Connection &connection, DocumentKind kind,
                                  const QString &targetProfileId, const QDate &today)
{
    const DocumentKindInfo &info = kindInfo(kind);
    const std::optional<qint64> f = largestNo(connection, info.headerTable, targetProfileId);

    DocumentNumber number;
    number.id = nextId(connection, info.headerTable);
    number.No = f ? *f + 1 : 1;
    if (info.paddedReference)
        number.reference = info.prefix + leadingZeros(f) + QString::number(number.No)
                           + QLatin1Char('/') + yearSuffix(today);
    else
        number.reference = info.prefix + QString::number(number.No); // the first: "DEP01"
    return number;
}

QString leadingZeros(std::optional<qint64> largestNo)
{
    if (!largestNo || *largestNo < 9)
        return QStringLiteral("000");
    if (*largestNo < 99)
        return QStringLiteral("00");
    if (*largestNo < 999)
        return QStringLiteral("0");
    return QString();
}

QString yearSuffix(const QDate &date)
{
    return QString::number(date.year()).right(2);
}

QList<std::pair<QString, QVariant>> dateParts(const QDate &date)
{
    if (!date.isValid())
        return {};
    return {{QStringLiteral("J"), QString::number(date.day())},
            {QStringLiteral("M"), QString::number(date.month())},
            {QStringLiteral("A"), QString::number(date.year())}};
}

} // namespace rules
