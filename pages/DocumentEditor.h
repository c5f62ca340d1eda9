#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

#include <rules/Numbering.h>

class QObject;

namespace db {
class Error;
class Query;
}

namespace rules {
struct DocumentKindInfo;
}

namespace ui {
class DataSource;
}

// What a document list asks of its kind's editor: start a new document under the number the
// list took in the active profile, or open a stored one by its id. The line editors
// (DocumentEditPage) and the expense page are such editors.
//
// An editor keeps its document by id. Its header is a dataset of the editor's own,
// "select * from <table> where id = :id", to which the header controls are bound: the kind's
// shared dataset (TDM.Invoices, TDM.Expenses) holds the active profile's documents only, and the
// editor goes on with its document whatever profile is made active meanwhile. A new document
// belongs to the profile it was numbered in. The shared dataset is read again once the editor
// stored the header, for the list beneath.
class DocumentEditor
{
public:
    virtual ~DocumentEditor() = default;
    virtual void startNew(const rules::DocumentNumber &number) = 0;
    virtual void openExisting(qint64 id) = 0;
    // The opened document's header stored again as its save stores it (a document reopened or
    // unlinked for editing), as part of the change its opener is making.
    virtual void storeHeaderAgain() {}

    qint64 documentId() const { return m_documentId; }

protected:
    // `owner` (the page) holds the header dataset, named after `windowName` ("c_factF.header");
    // `list` is the kind's shared dataset, which its list page shows.
    DocumentEditor(QObject *owner, const QString &windowName, const rules::DocumentKindInfo &kind, ui::DataSource *list);

    // The editor's own header dataset.
    db::Query *header() const { return m_header; }
    // The kind's shared dataset, which the list shows.
    db::Query *listed() const;
    // A new document `id`: the header dataset opened empty, a new row pending in it. The document
    // belongs to the profile it is numbered in, the active one now, whatever profile is active
    // when it is stored.
    void startNewHeader(qint64 id);
    // The stored document `id`: the header dataset on its row, the document in its own profile.
    void openStoredHeader(qint64 id);
    // The header dataset opened on the document (empty for a new one, which the editor inserts).
    void openHeader();
    // Puts the header dataset on the document's row (the pending new row while it is inserted);
    // throws "Document introuvable" when the file no longer holds it.
    void ensureHeaderRow();
    // Whether the document's header is in the file (a new header the file refused is not).
    bool headerStored() const;
    // The list's dataset shows what the editor stored; `unfiltered` also switches its period
    // filter off.
    void showInList(bool unfiltered);
    // `work` stored as one change (StoreAsOneChange, `shown` the datasets put back after a
    // failure). When the file refuses it whole because a row another program stored meanwhile
    // holds one of its keys (the pending new document's, a pending line's), that row takes the
    // next free key (takeFreeKey) and the change is made again, as the user would try again. A
    // new document stored under another reference than the one the page showed says so, with
    // both (the user may have noted the first). `afterFailure` puts the page back as it was
    // before each try that failed.
    void storeTakingFreeKeys(const QList<db::Query *> &shown, const std::function<void()> &work,
                             const std::function<void()> &afterFailure = {});
    // The pending new row of `table` takes the next free key; here the header of a new document,
    // numbered again in its profile. Whether it did.
    virtual bool takeFreeKey(const QString &table);

    db::Query *m_header;
    ui::DataSource *m_headerSource; // the header controls are bound to it
    qint64 m_documentId = 0;
    QString m_profileId; // the profile the document was numbered in (a new one) or belongs to

private:
    const rules::DocumentKindInfo &m_kind;
    ui::DataSource *m_list;
};
