#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

namespace db {
class Query;
}

namespace report {

// The rows a report reads: a table of named columns. The engine only reads, from the first row
// to the last, and may read a row again (sums, page headers); it never changes anything.
class Dataset
{
public:
    virtual ~Dataset() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Value of the column `field` (an index into fieldNames()) in row `row`.
    virtual QVariant value(int row, int field) const = 0;

    // Index of a column by name in any letter case, or -1.
    int fieldIndex(const QString &name) const;
};

// Rows held in memory: for tests and for small tables a caller builds itself.
class TableDataset : public Dataset
{
public:
    TableDataset(const QStringList &fields, const QList<QVariantList> &rows = {});
    void addRow(const QVariantList &row);

    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QList<QVariantList> m_rows;
};

// The rows a db::Query shows (those that pass its filter), read when the report is prepared.
// The query must be open then; it must outlive the dataset.
class QueryDataset : public Dataset
{
public:
    explicit QueryDataset(const db::Query &query) : m_query(query) {}

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;

private:
    const db::Query &m_query;
};

} // namespace report
