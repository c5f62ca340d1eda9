#pragma once

#include "Connection.h"

#include <optional>

namespace db {

// A block of work stored whole that may also be one part of a larger change: it begins a
// transaction of its own when none is open, and otherwise joins the open one, whose owner then
// commits or rolls back everything (a failure reaches it as the exception that leaves this block).
// Used like Transaction: leaving the block without commit() rolls its own transaction back.
class JoiningTransaction
{
public:
    explicit JoiningTransaction(Connection &connection)
    {
        if (!connection.inTransaction())
            m_own.emplace(connection);
    }

    void commit()
    {
        if (m_own)
            m_own->commit();
    }
    void rollback()
    {
        if (m_own)
            m_own->rollback();
    }
    // Whether the block began the transaction (and ends it), rather than joining one.
    bool ownsTransaction() const { return m_own.has_value(); }

private:
    std::optional<Transaction> m_own;
};

} // namespace db
