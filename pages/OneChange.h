#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace db {
class Query;
}

// One action of the user that writes several rows (a save with what follows it, a delete with
// what goes with it): all of them are stored, or none. After a failure the datasets `shown` hold
// what the file holds again, a row the user was typing into gets what was typed back (pending as
// before, for the next try), and the failure goes on to the action's guard, which says so. Run
// inside a larger change, it is part of it: the larger one decides.
void StoreAsOneChange(const QList<db::Query *> &shown, const std::function<void()> &work);

// The moment before an action stores its change. What the action then shows of it (the lists read
// again, the next page) goes through show(). Another program may take the file right after the
// commit, before the screen has read what was stored: when the action did store something, a read
// of `show` that meets that lock is no failure of the action. The screen keeps what it shows, the
// user is told once that the change is stored and that the screen will follow, and `show` runs
// again once the file is free, unless another page has come on top meanwhile. `show` is kept for
// that: it captures what it needs by value, and running it twice does no harm.
class StoredChange
{
public:
    StoredChange();
    void show(const std::function<void()> &show) const;

private:
    quint64 m_storedBefore;
};

// A page's read that met another program's lock, kept as it was shown: `read` runs again once the
// file is free, if `page` is then on top. Nothing is said.
void ReadAgainWhenFree(QWidget *page, const std::function<void()> &read);
