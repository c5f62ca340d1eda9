#include "DataSource.h"

namespace ui {

DataSource::DataSource(db::Query *dataset, const QString &name, QObject *parent)
    : QObject(parent), m_dataset(dataset)
{
    setObjectName(name);
}

bool DataSource::prepareForUserEdit()
{
    if (!m_dataset || !m_dataset->isActive())
        return false;
    if (m_dataset->isEditing())
        return true;
    // A result that cannot be written (a join, an aggregate) takes no typing, as without
    // autoEdit, rather than failing at every key.
    if (!m_autoEdit || m_dataset->updateTable().isEmpty())
        return false;
    m_dataset->edit();
    return true;
}

} // namespace ui
