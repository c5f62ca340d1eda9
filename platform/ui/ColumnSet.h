#pragma once

#include <QString>

namespace db {
class Query;
}

namespace ui {

class DBGrid;

// Column sets: which columns a list shows, with their titles, widths and order, kept as rows of
// a dataset with the columns table_name (the set's key), colums (the field a grid column shows),
// label (its title), size (width in pixels), etat (visible flag) and n_ (order).
//
// Shows on `grid` the columns of the set `key` whose flag is `visibleFlag`, in the dataset's
// order, after the grid's first `fixedColumns` data columns (which stay as they are). The columns
// of an earlier application are replaced, so the grid does not grow with applications. With
// `titleFromField` the titles are the field names. The dataset is left filtered to the set's
// visible rows.
void applyColumnSet(DBGrid *grid, db::Query *columnSets, const QString &key, const QString &visibleFlag,
                    int fixedColumns, bool titleFromField = false);

} // namespace ui
