#include "ColumnSet.h"

#include "DBGrid.h"

#include <db/Filter.h>
#include <db/Query.h>

namespace ui {

void applyColumnSet(DBGrid *grid, db::Query *columnSets, const QString &key, const QString &visibleFlag,
                    int fixedColumns, bool titleFromField)
{
    // The page's own columns stay; the set's columns replace those of the last application, so
    // that showing a list again and again does not pile columns up.
    QList<DBGrid::Column> columns = grid->columns().mid(0, fixedColumns);

    columnSets->setFiltered(false);
    // No blank before "and": the form the column sets have always been selected with.
    columnSets->setFilter(QStringLiteral("table_name=") + db::quoted(key) + QStringLiteral("and etat=")
                          + db::quoted(visibleFlag));
    columnSets->setFiltered(true);

    for (columnSets->first(); !columnSets->eof(); columnSets->next()) {
        DBGrid::Column column;
        column.field = columnSets->text(QStringLiteral("colums"));
        column.title = titleFromField ? column.field : columnSets->text(QStringLiteral("label"));
        column.width = columnSets->value(QStringLiteral("size")).toInt();
        columns << column;
    }
    grid->setColumns(columns);
}

} // namespace ui
