#include "OneChange.h"

#include "dmU.h"

#include <db/Error.h>
#include <db/JoiningTransaction.h>
#include <db/LockRule.h>
#include <db/Query.h>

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
    // was typing into gets what was typed back. Only what is shown is put back: the change's own
    // failure is the action's one message, and a dataset that cannot be read now (another
    // program holds the file) keeps its rows and follows once the file is free.
    const db::DisplayRead display;
    for (const PendingRow &row : typed) {
        db::Query *dataset = row.dataset;
        try {
            if (!dataset->isActive())
                continue;
            dataset->cancel();
            dataset->refresh();
        } catch (const db::Error &) {
        }
        if (row.values.isEmpty())
            continue;
        try {
            // Still on the row when it could not be read again.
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
        } catch (const db::Error &) {
        }
    }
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
