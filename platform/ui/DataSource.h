#pragma once

#include <db/Query.h>

#include <QObject>
#include <QPointer>

namespace ui {

// The link between one dataset and the data-aware controls bound to it. With autoEdit on (the
// default), a user's change in a bound control puts a browsing dataset into edit state first.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(db::Query *dataset, const QString &name = QString(), QObject *parent = nullptr);

    db::Query *dataset() const { return m_dataset; }
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    // Makes the dataset ready to take a value typed by the user: false when it cannot (closed,
    // a result that cannot be written, or browsing without autoEdit).
    bool prepareForUserEdit();

private:
    QPointer<db::Query> m_dataset;
    bool m_autoEdit = true;
};

} // namespace ui
