#pragma once

#include <base/Error.h>

namespace db {

class FreeWatch;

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
    // The failed statement only read, outside any transaction: nothing of a change rests on it.
    // Such a read meeting another program's lock right after the action stored its change is
    // no failure of the change (see storedSentence()).
    bool whileReading() const { return m_whileReading; }
    void setWhileReading(bool reading) { m_whileReading = reading; }
    // The table whose key index refused a second row with a key already there; else empty.
    const QString &duplicateKeyTable() const { return m_duplicateKeyTable; }
    void setDuplicateKeyTable(const QString &table) { m_duplicateKeyTable = table; }
    // Another program's lock: the watcher of the connection that met it, where what was only
    // shown waits for the file (null for other failures).
    FreeWatch *freeWatch() const { return m_freeWatch; }
    void setFreeWatch(FreeWatch *watch) { m_freeWatch = watch; }
    // The database file the failure is about (empty when none is named).
    const QString &file() const { return m_file; }
    void setFile(const QString &file) { m_file = file; }

    // The kind of one of sqlite's result codes (extended or primary).
    static Kind kindOf(int sqliteResultCode);
    // The sentence a kind gives, naming the database file (General: the file is not named).
    static QString sentence(Kind kind, const QString &file);
    // What is said when the action's change was stored and another program took the file just
    // after, before the screen could read it back: the change is not to be made again. With
    // `screenFollows` the program reads it again by itself once the file is free.
    static QString storedSentence(const QString &file, bool screenFollows);
    // A second row with a key the table already holds, refused by the table's key index: which
    // table, and that nothing of the change was stored.
    static QString duplicateKeySentence(const QString &table, const QString &column);

private:
    Kind m_kind = Kind::General;
    bool m_transactionLost = false;
    bool m_whileReading = false;
    QString m_file;
    QString m_duplicateKeyTable;
    FreeWatch *m_freeWatch = nullptr;
};

} // namespace db
