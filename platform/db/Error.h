#pragma once

#include <base/Error.h>

namespace db {

// Every failure of the data layer (connect, prepare, step, a refused post, a bad filter) is
// reported by throwing this. text() is one French sentence saying what happened and what to do;
// detail() holds sqlite's own words (its first line), its result code and the statement, for
// whoever needs them.
class Error : public platform::Error
{
public:
    // What went wrong, as far as the user can act on it. Every kind but General is a failure
    // of the file or of the machine, not of what was being written: the next row would fail
    // alike.
    enum class Kind {
        General,      // refused for what it asks (a constraint, a missing table, a bad filter)
        ReadOnly,     // the file, or its folder, cannot be written
        Full,         // no room left on the disk (or the file reached its size limit)
        Busy,         // another program holds the file
        NotADatabase, // the file is not a database (empty, text, another format)
        Damaged,      // a database whose content is damaged
        Gone,         // the file is no longer where it was opened (deleted, moved, disk removed)
        Io,           // the disk failed to read or write
        NoMemory,
    };

    explicit Error(const QString &text, Kind kind = Kind::General, const QString &detail = QString())
        : platform::Error(text, detail), m_kind(kind) {}

    Kind kind() const { return m_kind; }
    bool concernsTheFile() const { return m_kind != Kind::General; }
    // The transaction the failed statement ran in was rolled back by sqlite itself: nothing the
    // transaction wrote is stored, and nothing more can be written until its owner ends it.
    bool transactionLost() const { return m_transactionLost; }
    void setTransactionLost(bool lost) { m_transactionLost = lost; }

    // The kind of one of sqlite's result codes (extended or primary).
    static Kind kindOf(int sqliteResultCode);
    // The sentence a kind gives, naming the database file (General: the file is not named).
    static QString sentence(Kind kind, const QString &file);

private:
    Kind m_kind = Kind::General;
    bool m_transactionLost = false;
};

} // namespace db
