#pragma once

#include <QAbstractTableModel>
#include <QVector>

#include <functional>

namespace ui {

class DBGrid;

// Adapts the dataset to the view: one row per dataset row the search lets through (in the
// dataset's order), plus the row pending insertion, if any, at the end.
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(DBGrid *grid);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int offset() const;
    int dataColumn(int viewColumn) const { return viewColumn - offset(); } // -1: "Options"
    bool isInsertRow(int gridRow) const { return m_insertRow && gridRow == m_rows.size(); }
    int insertRow() const { return m_insertRow ? int(m_rows.size()) : -1; }
    int datasetRow(int gridRow) const { return gridRow >= 0 && gridRow < m_rows.size() ? m_rows.at(gridRow) : -1; }
    int gridRowOf(int datasetRow) const;
    const QVector<int> &rows() const { return m_rows; }

    // The stored value of a cell (the edit buffer on the row being edited or inserted).
    QVariant rawValue(int gridRow, int column) const;
    bool canEdit(int column) const;
    // A number column's value as entered, with a decimal comma; a text that is no number as it is.
    static QString numberText(const QVariant &value);
    static bool isNumber(const QVariant &value);

    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // Columns or dataset changed shape: everything is read again, or, for a grid nobody sees,
    // nothing until it is shown.
    void reset(const std::function<void()> &change = {}, bool readRows = true);

    // The dataset's rows or the search changed. When the rows shown stay the same the view only
    // repaints, so an editor or the current cell survives a post.
    void rebuild();
    void refreshAll();
    void refreshRow(int gridRow);

private:
    bool pendingInsert() const;
    void readFields();
    QVector<int> computeRows();
    void indexRows();

    DBGrid *m_grid;
    QVector<int> m_rows;      // dataset row of each grid row
    QVector<int> m_gridRowOf; // grid row of each dataset row, -1 when hidden
    bool m_insertRow = false;
    QVector<int> m_fieldIndex; // per data column; -1 when the dataset lacks the field
    bool m_writable = false;
};

} // namespace ui
