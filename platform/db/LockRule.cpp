/*
 * Holds process-wide state for the lock rule: a count of live DisplayRead scopes, the innermost
 * Action scope, and the installed wait callback. Each Action records the scope it was made inside
 * and points at the action it belongs to; its destructor restores the enclosing scope, so scopes
 * must end in reverse order of creation. checkWrite and waitForTheFile both read the innermost
 * scope.
 */
#include "LockRule.h"

#include "Connection.h"
#include "Error.h"

#include <QtDebug>

namespace db {

namespace {

Action *&innermost()
{
    static Action *scope = nullptr;
    return scope;
}

WaitForTheFile &installedWait()
{
    static WaitForTheFile wait;
    return wait;
}

} // namespace

DisplayRead::DisplayRead()
{
    ++depth();
}

DisplayRead::~DisplayRead()
{
    --depth();
}

bool DisplayRead::active()
{
    return depth() > 0;
}

int &DisplayRead::depth()
{
    static int scopes = 0;
    return scopes;
}

Action::Action(bool begins, Writes writes)
    : m_enclosing(innermost())
{
    if (begins || !m_enclosing) {
        m_action = this;
        // Snapshot of the stored-change count; hasStored reports true once any later commit moves
        // it.
        m_storedBefore = Connection::storedChanges();
    } else {
        // A joining scope shares the enclosing action's snapshot and told flag.
        m_action = m_enclosing->m_action;
    }
    // Refusal is inherited, so a scope inside a Refused one refuses too.
    m_refusesWrites = writes == Writes::Refused || (m_enclosing && m_enclosing->m_refusesWrites);
    innermost() = this;
}

Action::~Action()
{
    innermost() = m_enclosing;
}

Action *Action::current()
{
    Action *scope = innermost();
    return scope ? scope->m_action : nullptr;
}

bool Action::hasStored() const
{
    return Connection::storedChanges() != m_storedBefore;
}

void Action::checkWrite(const QString &sql)
{
    const Action *scope = innermost();
    if (!scope)
        return;
    const bool refused = scope->m_refusesWrites;
    if (!refused && !scope->m_action->hasStored())
        return;
    // Everything an action writes is one change; what follows it only shows it. A write here
    // is a mistake of the program, not of the user's: said loudly, and not made.
    qCritical("write after the action's stored change (or in a follow-up that only shows): %s", qPrintable(sql));
    throw Error(QStringLiteral("Erreur du programme : une écriture a suivi l'enregistrement de la modification ; "
                               "elle n'a pas été faite. La modification elle-même est enregistrée."),
                Error::Kind::General, sql);
}

void setWaitForTheFile(WaitForTheFile wait)
{
    installedWait() = std::move(wait);
}

bool waitForTheFile(Connection &connection, const Error &busy)
{
    const Action *action = Action::current();
    // Any unmet condition returns false, leaving the caller to fail as Busy.
    if (!installedWait() || !action || !action->hasStored() || DisplayRead::active())
        return false;
    return installedWait()(connection, busy);
}

} // namespace db
