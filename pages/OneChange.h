#pragma once

#include <QList>

#include <functional>

namespace db {
class Query;
}

// One action of the user that writes several rows (a save with what follows it, a delete with
// what goes with it): all of them are stored, or none. After a failure the datasets `shown` hold
// what the file holds again, a row the user was typing into gets what was typed back (pending as
// before, for the next try), and the failure goes on to the action's guard, which says so. Run
// inside a larger change, it is part of it: the larger one decides.
//
// Once it is stored, what the action goes on to show (the lists read again, the next page) only
// reads: should another program take the file then, the user is told once that the change is
// stored and the action goes on once the file is free (db/LockRule.h); it writes nothing more.
void StoreAsOneChange(const QList<db::Query *> &shown, const std::function<void()> &work);
