#pragma once

#include <QString>

#include <functional>

namespace db {

class Connection;
class Error;

// The one rule of the data layer while another program (a backup tool, the sqlite3 shell) holds
// the file, kept here for every statement of every connection:
//
// - A read made only to show what the file holds (DisplayRead) does not wait: a dataset goes on
//   showing the rows it holds and puts itself on its connection's FreeWatch, which reads it again
//   once the file is free and tells its views through its signals.
// - Any other statement waits for the file a moment (Connection::lockWait(), 1.5 s), then fails
//   as Busy: the action it belongs to was not done, and its guard says so.
// - Once the action has stored its change, what follows (reading back what was stored, the list
//   beneath, the next page) is no part of the change: a read meeting the lock then waits for the
//   file as long as another program holds it, through the application's waitForTheFile, which
//   tells the user once that the change is stored. The action then goes on as it would have on a
//   free file, and nothing of it is lost or done twice.
// - What follows a stored change only reads. A write after it would be a second change that a
//   failure could split from the first: it is refused as a programming error (qCritical, and a
//   db::Error for the action's guard).

// Reads for display, while a scope lives: no wait for another program's lock.
class DisplayRead
{
public:
    DisplayRead();
    ~DisplayRead();
    DisplayRead(const DisplayRead &) = delete;
    DisplayRead &operator=(const DisplayRead &) = delete;
    static bool active();

private:
    static int &depth();
};

// One action of the user, as the data layer sees it: what the file had stored when it began.
// Scopes nest: a scope that does not begin an action is part of the one around it.
class Action
{
public:
    enum class Writes { Allowed, Refused };
    // `begins`: a new action (a user's click, a modal dialog's own click); otherwise part of the
    // enclosing action, if any. Writes::Refused: a follow-up that only shows (a read again once
    // the file is free): any write in it is a programming error.
    explicit Action(bool begins = true, Writes writes = Writes::Allowed);
    ~Action();
    Action(const Action &) = delete;
    Action &operator=(const Action &) = delete;

    // The action the innermost scope belongs to; null outside any.
    static Action *current();
    // A change of this action was committed: what it runs from now on only follows that change.
    bool hasStored() const;
    // The user was told that the change is stored (said once per action).
    bool toldStored() const { return m_told; }
    void setToldStored() { m_told = true; }
    // Throws (and reports) a write that would follow the action's stored change.
    static void checkWrite(const QString &sql);

private:
    Action *m_enclosing;
    Action *m_action; // the action this scope belongs to (this one when it begins one)
    quint64 m_storedBefore = 0;
    bool m_told = false;
    bool m_refusesWrites = false;
};

// What the application does when a read that follows an action's stored change meets another
// program's lock (after the usual wait): tells the user once, lets the screen live, and returns
// true once the file is free, so the read is made again; false gives the read up (`busy` is then
// thrown). Without one, the read fails as any other.
using WaitForTheFile = std::function<bool(Connection &connection, const Error &busy)>;
void setWaitForTheFile(WaitForTheFile wait);
// Whether a statement that met the lock is to be tried again (see above).
bool waitForTheFile(Connection &connection, const Error &busy);

} // namespace db
