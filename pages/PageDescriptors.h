#pragma once

#include <rules/DocumentKinds.h>

#include <QPointer>
#include <QWidget>

class DocumentEditor;
class DocumentListPage;
class DocumentViewPage;

// The pages of one kind of document: its list, its editor and its view. Each page registers
// itself under its kind when it is created (the list and view bases, the editors), so the
// duplicate dialog and the conversions find a kind's pages here instead of naming them.
class PageDescriptor
{
public:
    DocumentListPage *list() const;
    // The editor and the page it is (null when the kind has none, or it is gone).
    DocumentEditor *editor() const;
    QWidget *editorPage() const;
    DocumentViewPage *view() const;

    // The page folders' registrations, from the pages' constructors.
    static void registerList(const rules::DocumentKindInfo &kind, DocumentListPage *list);
    static void registerEditor(const rules::DocumentKindInfo &kind, DocumentEditor *editor, QWidget *page);
    static void registerView(const rules::DocumentKindInfo &kind, DocumentViewPage *view);

private:
    QPointer<DocumentListPage> m_list;
    DocumentEditor *m_editor = nullptr;
    QPointer<QWidget> m_editorPage;
    QPointer<DocumentViewPage> m_view;
};

// The pages registered for `kind` (none registered: every page null).
const PageDescriptor &pageDescriptor(const rules::DocumentKindInfo &kind);
