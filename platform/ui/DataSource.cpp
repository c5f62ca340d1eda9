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
    if (!m_autoEdit)
        return false;
    m_dataset->edit();
    return true;
}

} // namespace ui
