#include "OneChange.h"

#include "PageHost.h"
#include "PageWindow.h"
#include "dmU.h"

#include <db/Error.h>
#include <db/JoiningTransaction.h>
#include <db/Query.h>
#include <ui/Application.h>
#include <ui/Dialogs.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include <utility>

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

// What a stored change still has to show, once the file is free: the page that was on top then,
// and the steps that read.
struct Following
{
    QPointer<QWidget> page;
    std::function<void()> show;
    bool pageRead = false; // a page's own read again (one at a time per page)
};

QList<Following> &following()
{
    static QList<Following> waiting;
    return waiting;
}

// Whether the user was told, since the file was last free, that a change is stored and the
// screen will follow.
bool &toldStored()
{
    static bool told = false;
    return told;
}

// The page shown on top of the page host (the last one raised), if any.
QWidget *pageOnTop()
{
    QWidget *host = PageHost();
    if (!host)
        return nullptr;
    const QObjectList children = host->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *page = qobject_cast<PageWindow *>(*it);
        if (page && !page->isHidden())
            return page;
    }
    return nullptr;
}

bool isLockAfterTheChange(const db::Error &e)
{
    return e.kind() == db::Error::Kind::Busy && e.whileReading();
}

void showWhatFollows();

// Looks a few times a second whether the other program has let the file go.
QTimer &freeWatch()
{
    static QTimer *timer = [] {
        auto *watch = new QTimer(QCoreApplication::instance());
        watch->setInterval(200);
        QObject::connect(watch, &QTimer::timeout, [] { showWhatFollows(); });
        return watch;
    }();
    return *timer;
}

void follow(const Following &waiting)
{
    if (waiting.pageRead)
        following().removeIf([&waiting](const Following &f) { return f.pageRead && f.page == waiting.page; });
    following() << waiting;
    freeWatch().start();
}

void showWhatFollows()
{
    if (!DM || !DM->FDConnection1.isOpen()) {
        following().clear();
        freeWatch().stop();
        return;
    }
    bool free = false;
    try {
        free = DM->FDConnection1.mark({}).known; // asks without waiting
    } catch (const db::Error &) {
    }
    if (!free)
        return;
    freeWatch().stop();
    toldStored() = false;
    const QList<Following> due = std::exchange(following(), {});
    for (const Following &waiting : due) {
        // The user went on to another page meanwhile: that page reads what it shows itself.
        if (!waiting.page || waiting.page != pageOnTop())
            continue;
        ui::Application::runGuarded([&waiting] {
            try {
                waiting.show();
            } catch (const db::Error &e) {
                if (!isLockAfterTheChange(e))
                    throw;
                follow(waiting); // taken again: said once already
            }
        });
    }
}

} // namespace

StoredChange::StoredChange()
    : m_storedBefore(db::Connection::storedChanges())
{
}

void StoredChange::show(const std::function<void()> &show) const
{
    try {
        show();
    } catch (const db::Error &e) {
        if (!isLockAfterTheChange(e) || db::Connection::storedChanges() == m_storedBefore)
            throw;
        // Stored: the screen keeps what it shows and follows once the file is free. Said once,
        // however many steps (a dialog's and its opener's) wait for the file.
        follow({pageOnTop(), show});
        if (!std::exchange(toldStored(), true))
            ui::Dialogs::warn(db::Error::storedSentence(e.file(), true), QString(), e.detail());
    }
}

void ReadAgainWhenFree(QWidget *page, const std::function<void()> &read)
{
    follow({page, read, true});
}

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
