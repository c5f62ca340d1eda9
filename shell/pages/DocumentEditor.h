#pragma once

#include <QtGlobal>

#include <rules/Numbering.h>

class QString;

namespace db {
class Query;
}

// What a document list asks of its kind's editor: start a new document under the number the
// list took in the active profile, or open a stored one by its id. The line editors
// (DocumentEditPage) and the expense page are such editors.
class DocumentEditor
{
public:
    virtual ~DocumentEditor() = default;
    virtual void startNew(const rules::DocumentNumber &number) = 0;
    virtual void openExisting(qint64 id) = 0;
};

// Puts a shared header dataset on the document `id`: where it stands, else among the rows it
// shows, else with its filter switched off (a list's period filter), else read again. Pages
// keep their document by id and find it again this way when another page moved the dataset.
// Throws db::Error naming `table` when the document is not stored.
void locateDocumentRow(db::Query *dataset, qint64 id, const QString &table);
