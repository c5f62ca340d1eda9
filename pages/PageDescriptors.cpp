/*
 * Keeps one program-wide table of pages per document kind, keyed by the kind's key. The register
 * functions fill one field of an entry at a time, creating the entry on first use, and
 * pageDescriptor() returns the entry or a shared empty one. The list, the editor page and the view
 * are held through QPointer, so a destroyed page reads as null afterwards.
 */
#include "PageDescriptors.h"

#include "DocumentListPage.h"
#include "DocumentViewPage.h"

#include <QHash>

namespace {

// By the kind's key: a credit note has pages of its own although it is stored as an invoice.
QHash<QString, PageDescriptor> &descriptors()
{
    static QHash<QString, PageDescriptor> table;
    return table;
}

} // namespace

DocumentListPage *PageDescriptor::list() const
{
    return m_list;
}

DocumentEditor *PageDescriptor::editor() const
{
    // The editor is a plain pointer, so its page decides whether it is valid: when the page is
    // gone or was never registered, null is returned even though m_editor still holds an address.
    return m_editorPage ? m_editor : nullptr;
}

QWidget *PageDescriptor::editorPage() const
{
    return m_editorPage;
}

DocumentViewPage *PageDescriptor::view() const
{
    return m_view;
}

void PageDescriptor::registerList(const rules::DocumentKindInfo &kind, DocumentListPage *list)
{
    descriptors()[kind.key].m_list = list;
}

void PageDescriptor::registerEditor(const rules::DocumentKindInfo &kind, DocumentEditor *editor, QWidget *page)
{
    // operator[] creates a blank descriptor on a kind's first registration, so the list, the
    // editor and the view may register in any order.
    PageDescriptor &descriptor = descriptors()[kind.key];
    descriptor.m_editor = editor;
    descriptor.m_editorPage = page;
}

void PageDescriptor::registerView(const rules::DocumentKindInfo &kind, DocumentViewPage *view)
{
    descriptors()[kind.key].m_view = view;
}

const PageDescriptor &pageDescriptor(const rules::DocumentKindInfo &kind)
{
    // An unknown kind gets this one static descriptor, whose pages are all null.
    static const PageDescriptor none;
    const auto found = descriptors().constFind(kind.key);
    return found == descriptors().cend() ? none : *found;
}
