#include "ColumnSet.h"

#include "DBGrid.h"

#include <db/Filter.h>
#include <db/Query.h>

namespace ui {

void applyColumnSet(DBGrid *grid, db::Query *columnSets, const QString &key, const QString &visibleFlag,
                    int fixedColumns, bool titleFromField)
{
    for (int i = fixedColumns; i < grid->columnCount(); ++i)
        grid->setColumnVisible(i, false);

    columnSets->setFiltered(false);
    // No blank before "and": the form the column sets have always been selected with.
    columnSets->setFilter(QStringLiteral("table_name=") + db::quoted(key) + QStringLiteral("and etat=")
                          + db::quoted(visibleFlag));
    columnSets->setFiltered(true);

    for (columnSets->first(); !columnSets->eof(); columnSets->next()) {
        const QString field = columnSets->text(QStringLiteral("colums"));
        const QString title = titleFromField ? field : columnSets->text(QStringLiteral("label"));
        grid->addColumn(field, title, columnSets->value(QStringLiteral("size")).toInt(), true);
    }
}

} // namespace ui
