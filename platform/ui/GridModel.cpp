/*
 * Maps the grid's columns and the dataset's rows onto a Qt table model. readFields resolves each
 * grid column to a dataset field index and decides whether rows can be written. computeRows picks
 * the dataset rows the search lets through, and indexRows builds the reverse map from dataset row
 * to grid row. reset and rebuild run these in that order, so m_fieldIndex, m_rows and m_gridRowOf
 * must change together before cells are read again. data and setData turn view columns into data
 * columns through dataColumn, where the options column gives -1, and setData hands accepted values
 * to the grid's writeCell.
 */
#include "GridModel.h"

#include "Application.h"
#include "DBGrid.h"
#include "GridSearch.h"
#include "NumberInput.h"

#include <db/Error.h>
#include <db/LockRule.h>
#include <db/Values.h>

namespace ui {

GridModel::GridModel(DBGrid *grid)
    : QAbstractTableModel(grid), m_grid(grid)
{
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    // The extra row is the pending insert, placed after every matched row: 5 matched rows plus an
    // insert give 6 rows, and grid row 5 is the insert row.
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_insertRow ? 1 : 0);
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    // When shown, the options column takes view column 0, so the view has one more column than the
    // grid defines.
    return parent.isValid() ? 0 : m_grid->columnCount() + offset();
}

int GridModel::offset() const
{
    return m_grid->isOptionsColumnShown() ? 1 : 0;
}

int GridModel::gridRowOf(int datasetRow) const
{
    // A dataset row outside the map built by the last indexRows gives -1, just as a hidden row
    // does.
    return datasetRow >= 0 && datasetRow < m_gridRowOf.size() ? m_gridRowOf.at(datasetRow) : -1;
}

QVariant GridModel::rawValue(int gridRow, int column) const
{
    const db::Query *q = m_grid->dataset();
    // m_fieldIndex holds one entry per data column, so a column past it, or one whose field the
    // dataset lacks, gives -1 and an empty value.
    const int field = m_fieldIndex.value(column, -1);
    if (!q || !q->isActive() || field < 0)
        return {};
    // A cell is only shown: while another program holds the file it shows what the dataset
    // holds (nothing for a row not read yet), and the dataset brings the grid along once the file
    // is free. Nothing is thrown back through the view's painting.
    const db::DisplayRead display;
    try {
        // On the insert row the value is read by field name from the query's current record, and
        // only while the query is in insert state.
        if (isInsertRow(gridRow))
            return q->state() == db::Query::State::Insert ? q->value(m_grid->m_columns.at(column).field) : QVariant();
        return q->valueAt(datasetRow(gridRow), field);
    } catch (const db::Error &e) {
        // A busy file is dropped without a word. Any other database error is thrown again only
        // inside Application::runGuarded, and either way the cell gets an empty value.
        if (e.kind() != db::Error::Kind::Busy)
            Application::runGuarded([&e] { throw e; });
        return {};
    }
}

bool GridModel::canEdit(int column) const
{
    // Editing needs a grid that is not read-only, a dataset with a table to update, a column index
    // in range, a column not marked read-only and a field the dataset has.
    if (m_grid->m_readOnly || !m_writable || column < 0 || column >= m_grid->m_columns.size())
        return false;
    return !m_grid->m_columns.at(column).readOnly && m_fieldIndex.value(column, -1) >= 0;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = dataColumn(index.column());
    // A negative column is the options column: it holds no data and only answers the alignment
    // role, with centred.
    if (c < 0)
        return role == Qt::TextAlignmentRole ? QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)) : QVariant();
    const DBGrid::Column &column = m_grid->m_columns.at(c);
    const bool check = column.kind == DBGrid::Column::Kind::CheckBox;
    switch (role) {
    case Qt::DisplayRole:
        // Check-box columns show their state through CheckStateRole, so they give no text.
        if (check)
            return {};
        if (column.kind == DBGrid::Column::Kind::Number)
            return numberText(rawValue(index.row(), c));
        return DBGrid::displayText(rawValue(index.row(), c), m_grid->isDateTimeColumn(c));
    case Qt::EditRole:
        return rawValue(index.row(), c);
    case Qt::CheckStateRole:
        if (!check)
            return {};
        // A cell is checked only when its text equals checkedValue exactly; any other value, empty
        // included, is unchecked.
        return rawValue(index.row(), c).toString() == column.checkedValue ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = column.alignment;
        // With no alignment set on the column, check boxes are centred, and other cells go right
        // only when the stored value has a numeric type: a double 12.5 goes right, but the text
        // "12.5" goes left.
        if (!alignment)
            alignment = check ? Qt::AlignCenter
                              : (isNumber(rawValue(index.row(), c)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        return QVariant::fromValue(alignment);
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_grid->m_styler)
            return {};
        QColor background, foreground;
        // The styler gets the field name and the stored value and fills both colours; returning
        // false, or leaving a colour invalid, leaves the style's default in place.
        if (!m_grid->m_styler(column.field, rawValue(index.row(), c), background, foreground))
            return {};
        const QColor &colour = role == Qt::BackgroundRole ? background : foreground;
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const int c = dataColumn(section);
    if (role == Qt::DisplayRole) {
        if (c < 0)
            return m_grid->m_optionsTitle;
        const DBGrid::Column &column = m_grid->m_columns.value(c);
        return column.title.isEmpty() ? column.field : column.title;
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(c < 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int c = dataColumn(index.column());
    // Check-box columns become user-checkable rather than editable, so the view toggles them
    // through CheckStateRole instead of opening an editor.
    if (canEdit(c))
        flags |= m_grid->m_columns.at(c).kind == DBGrid::Column::Kind::CheckBox ? Qt::ItemIsUserCheckable
                                                                                : Qt::ItemIsEditable;
    return flags;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int c = dataColumn(index.column());
    if (!index.isValid() || !canEdit(c))
        return false;
    const DBGrid::Column &column = m_grid->m_columns.at(c);
    QVariant stored;
    // Each column kind takes only its own role; a mismatch, such as EditRole on a check-box
    // column, is refused.
    if (column.kind == DBGrid::Column::Kind::CheckBox && role == Qt::CheckStateRole)
        stored = value.toInt() == Qt::Checked ? column.checkedValue : column.uncheckedValue;
    else if (column.kind == DBGrid::Column::Kind::Text && role == Qt::EditRole)
        stored = value;
    else if (column.kind == DBGrid::Column::Kind::Number && role == Qt::EditRole) {
        // Only a number (or nothing) is stored, and from a pick list only one of its values.
        if (value.isValid() && !value.isNull()) {
            bool ok = false;
            // A value that already has a numeric type is converted directly, while text goes
            // through db::numberFromText. With a pick list, the number's formatted text must be
            // one of its entries, so typing 2 fails unless formatNumber(2) is listed.
            const double number = isNumber(value) ? value.toDouble(&ok) : db::numberFromText(value.toString(), &ok);
            if (!ok || (!column.pickList.isEmpty() && !column.pickList.contains(db::formatNumber(number))))
                return false;
            stored = number;
        }
    } else
        return false;
    // The whole-number check runs after conversion, on the text of what would be stored, whatever
    // the column kind.
    if (column.wholeNumber && !NumberValidator::isNumber(stored.toString(), true))
        return false;
    // writeCell receives the grid row and the data column, not the view column.
    return m_grid->writeCell(index.row(), c, stored);
}

void GridModel::reset(const std::function<void()> &change, bool readRows)
{
    beginResetModel();
    // The change runs inside the reset bracket, so the view never reads a column list that is only
    // half changed.
    if (change)
        change();
    readFields();
    if (readRows) {
        m_rows = computeRows();
        m_insertRow = pendingInsert();
        indexRows();
    } else {
        m_rows.clear();
        m_gridRowOf.clear();
        m_insertRow = false;
    }
    endResetModel();
}

void GridModel::rebuild()
{
    readFields();
    // Rows and insert state are computed into locals first, so they can be compared with the
    // current ones before any reset starts.
    QVector<int> rows = computeRows();
    const bool insert = pendingInsert();
    // When nothing moved, only dataChanged is emitted. This keeps the view's current index and any
    // open editor, which a model reset would discard.
    if (rows == m_rows && insert == m_insertRow) {
        refreshAll();
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_insertRow = insert;
    indexRows();
    endResetModel();
}

void GridModel::refreshAll()
{
    // One dataChanged covers every cell; it is skipped on an empty model, where index() would give
    // invalid indexes.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GridModel::refreshRow(int gridRow)
{
    if (gridRow >= 0 && gridRow < rowCount() && columnCount() > 0)
        emit dataChanged(index(gridRow, 0), index(gridRow, columnCount() - 1));
}

bool GridModel::pendingInsert() const
{
    const db::Query *q = m_grid->dataset();
    return q && q->state() == db::Query::State::Insert;
}

void GridModel::readFields()
{
    const db::Query *q = m_grid->dataset();
    const bool active = q && q->isActive();
    m_fieldIndex.clear();
    for (const DBGrid::Column &column : std::as_const(m_grid->m_columns))
        m_fieldIndex << (active && q->hasField(column.field) ? q->fieldIndex(column.field) : -1);
    m_writable = active && !q->updateTable().isEmpty();
}

QVector<int> GridModel::computeRows()
{
    QVector<int> rows;
    db::Query *q = m_grid->dataset();
    if (!q || !q->isActive())
        return rows;
    const GridSearch search(m_grid->searchText());
    // An empty search shows every dataset row in order, from 0 to recordCount - 1.
    if (search.isEmpty()) {
        const int count = q->recordCount();
        rows.resize(count);
        for (int row = 0; row < count; ++row)
            rows[row] = row;
        return rows;
    }
    QVector<bool> dateTimes;
    const QStringList fields = m_grid->searchFields(&dateTimes);
    // A search with no fields to look in matches nothing, so the grid shows no rows.
    if (fields.isEmpty())
        return rows;
    // The first GridSearch only tells whether the search is empty; this one carries the per-field
    // date-time flags, so date cells are also matched in their shown form.
    const GridSearch test(m_grid->searchText(), dateTimes);
    // rows is assigned only when a lookup returns, so it stays empty if a lookup throws into
    // Application::runGuarded.
    Application::runGuarded([&] {
        // A long list looks through its index once built; until then (just opened or read
        // again) the dataset runs the test over its rows, one pass in SQL, while the index
        // goes on being built in idle moments. A short list always asks the dataset.
        if (m_grid->searchesThroughIndex()) {
            rows = m_grid->searchIndex(false)->find(test);
            return;
        }
        // While an index exists but is not yet searched through, its building is scheduled again,
        // and the dataset answers this search.
        if (m_grid->searchIndex(false))
            m_grid->scheduleSearchIndex();
        rows = q->rowsWhere(fields, [&test](const db::RawValue *values, int count) {
            return test.matches(values, count);
        });
    });
    return rows;
}

void GridModel::indexRows()
{
    const db::Query *q = m_grid->dataset();
    // The reverse map starts with -1 (hidden) for every dataset row. For example, m_rows {2, 5}
    // over 6 records gives {-1, -1, 0, -1, -1, 1}.
    m_gridRowOf = QVector<int>(q && q->isActive() ? q->recordCount() : 0, -1);
    for (int i = 0; i < m_rows.size(); ++i) {
        // A dataset row past recordCount is skipped rather than written beyond the map's end.
        if (m_rows.at(i) < m_gridRowOf.size())
            m_gridRowOf[m_rows.at(i)] = i;
    }
}

bool GridModel::isNumber(const QVariant &value)
{
    // Only these types count as numbers; a numeric string does not, which is why numberText parses
    // text separately.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString GridModel::numberText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value))
        return db::formatNumber(value.toDouble());
    // Text that parses as a number is written again through formatNumber; text that does not parse
    // is shown unchanged.
    bool ok = false;
    const double number = db::numberFromText(value.toString(), &ok);
    return ok ? db::formatNumber(number) : value.toString();
}

} // namespace ui
