#include "OneChange.h"

#include "dmU.h"

#include <db/JoiningTransaction.h>
#include <db/Query.h>
#include <ui/Application.h>

#include <QVariantMap>

namespace {

// A row being typed into, kept across a change that failed: its values (none when nothing was
// changed in it) and whether it is a new row.
struct PendingRow
{
    db::Query *dataset = nullptr;
    bool inserting = false;
    QVariantMap values;
};

PendingRow pendingRowOf(db::Query *dataset)
{
    PendingRow row;
    row.dataset = dataset;
    if (!dataset->isEditing() || !dataset->isModified())
        return row;
    row.inserting = dataset->state() == db::Query::State::Insert;
    for (const QString &field : dataset->fieldNames())
        row.values.insert(field, dataset->value(field));
    return row;
}

void showStoredRows(const QList<PendingRow> &typed)
{
    // Everything the rolled-back change posted is read again from the file; then a row the user
    // was typing into gets what was typed back.
    ui::Application::runGuarded([&typed] {
        for (const PendingRow &row : typed) {
            db::Query *dataset = row.dataset;
            if (!dataset->isActive())
                continue;
            dataset->cancel();
            // The failure is said once, by the action's guard: another program holding the file
            // leaves the rows as read (the rollback has them read again when next looked at).
            ui::Application::showGuarded([dataset] { dataset->refresh(); });
            if (row.values.isEmpty())
                continue;
            // Still on the row when it could not be read again (another program holds the file).
            const QVariant id = row.values.value(QStringLiteral("id"));
            if (row.inserting)
                dataset->insert();
            else if ((dataset->recNo() >= 0 && dataset->value(QStringLiteral("id")) == id)
                     || dataset->locate(QStringLiteral("id"), id))
                dataset->edit();
            else
                continue;
            for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
                if (dataset->value(it.key()) != it.value())
                    dataset->setValue(it.key(), it.value());
            }
        }
    });
}

} // namespace

void StoreAsOneChange(const QList<db::Query *> &shown, const std::function<void()> &work)
{
    QList<PendingRow> typed;
    for (db::Query *dataset : shown)
        typed << pendingRowOf(dataset);
    db::JoiningTransaction change(DM->FDConnection1);
    try {
        work();
        change.commit();
    } catch (...) {
        change.rollback();
        if (change.ownsTransaction())
            showStoredRows(typed);
        throw;
    }
}
