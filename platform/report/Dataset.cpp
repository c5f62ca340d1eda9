/*
 * Reads report rows either from memory or from an open db::Query. TableDataset makes every row
 * exactly as wide as its field list. QueryDataset forwards each call to the query and refuses to
 * name fields while the query is closed.
 */
#include "Dataset.h"

#include "Error.h"

#include <db/Query.h>

namespace report {

int Dataset::fieldIndex(const QString &name) const
{
    const QStringList names = fieldNames();
    // Linear and case-insensitive, so the first of two names differing only in case wins. For a
    // query dataset this throws while the query is closed.
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TableDataset::TableDataset(const QStringList &fields, const QList<QVariantList> &rows)
    : m_fields(fields)
{
    for (const QVariantList &row : rows)
        addRow(row);
}

void TableDataset::addRow(const QVariantList &row)
{
    // With 3 fields, a row of 5 values keeps the first 3 and a row of 1 gets two invalid values
    // added.
    QVariantList padded = row.mid(0, m_fields.size());
    while (padded.size() < m_fields.size())
        padded.append(QVariant());
    m_rows.append(padded);
}

QVariant TableDataset::value(int row, int field) const
{
    // Out-of-range coordinates give an invalid QVariant rather than failing.
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows.at(row).at(field);
}

QStringList QueryDataset::fieldNames() const
{
    if (!m_query.isActive())
        throw Error(QStringLiteral("Le document ne peut pas être imprimé : le jeu de données « %1 » n'est pas ouvert. "
                                   "Revenez en arrière, rouvrez le document et recommencez.").arg(m_query.name()));
    return m_query.fieldNames();
}

int QueryDataset::rowCount() const
{
    // A closed query reports no rows instead of throwing.
    return m_query.isActive() ? m_query.recordCount() : 0;
}

QVariant QueryDataset::value(int row, int field) const
{
    return m_query.valueAt(row, field);
}

} // namespace report
