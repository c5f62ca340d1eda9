/*
 * Copies a document into a chosen profile inside one stored change, brings the profile-filtered
 * datasets in line afterwards, and opens a copy in its kind's editor. StoreAndEdit wraps a store
 * step so that an editor page the step showed is closed again when it fails. The duplicate dialog
 * is kept in a function-local static, set by SetDuplicateDialog and called by OpenDuplicateDialog,
 * which does nothing until one is set.
 */
#include "DocumentDuplicate.h"

#include "DocumentEditPage.h"
#include "DocumentListPage.h"
#include "OneChange.h"
#include "PageDescriptors.h"
#include "PageHost.h"
#include "dmU.h"

#include <QPushButton>

namespace {

DuplicateDialog &duplicateDialog()
{
    static DuplicateDialog dialog;
    return dialog;
}

// Whether two profile ids name the same profile: by value when both are numbers ("1" and "01").
bool sameProfile(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const qint64 x = a.toLongLong(&okA);
    const qint64 y = b.toLongLong(&okB);
    // Example: "01" and "1" both parse to 1 and match; "A1" and "a1" do not parse and are compared
    // as text, so they differ.
    return okA && okB ? x == y : a == b;
}

} // namespace

rules::DocumentCopy StoreDuplicate(const rules::DocumentKindInfo &kind, qint64 sourceId, const QString &targetProfileId,
                                   const std::function<void(const rules::DocumentCopy &)> &inTheChange)
{
    DocumentListPage *list = pageDescriptor(kind).list();
    Q_ASSERT(list);
    // Drops a pending edit of the list before the change, so it is not stored along with the copy.
    list->documents()->cancel();
    rules::DocumentCopy copy;
    // Decided before the change, from the profile active at the call.
    const bool switching = !sameProfile(targetProfileId, ActiveProfileId());
    // The copy, the stored profile switch and inTheChange run in one change: a throw from any of
    // them leaves neither copy nor switch stored.
    StoreAndEdit(kind, [&] {
        copy = rules::DuplicateDocument(DM->FDConnection1, kind.kind, sourceId, targetProfileId);
        if (switching)
            StoreActiveProfile(targetProfileId);
        if (inTheChange)
            inTheChange(copy);
    });
    // Every profile-filtered dataset follows a switch; the list alone is read again otherwise.
    if (switching)
        FollowActiveProfile(targetProfileId);
    else
        DM->reopenForActiveProfile(list->documents());
    return copy;
}

void StoreAndEdit(const rules::DocumentKindInfo &kind, const std::function<void()> &store)
{
    QWidget *page = pageDescriptor(kind).editorPage();
    // Remembers whether the page was already shown, so a failure closes only a page that became
    // visible during the store.
    const bool shownBefore = page && page->isVisible();
    try {
        StoreAsOneChange({}, store);
    } catch (...) {
        if (page && !shownBefore && page->isVisible())
            page->close();
        // Rethrows the original error once the page is closed.
        throw;
    }
}

void OpenCopy(const rules::DocumentKindInfo &kind, const rules::DocumentCopy &copy)
{
    const PageDescriptor &pages = pageDescriptor(kind);
    Q_ASSERT(pages.editor());
    pages.editor()->openExisting(copy.id);
    if (auto *page = qobject_cast<PageWindow *>(pages.editorPage()))
        page->setCaptionPath(kind.copyCaptionFor(copy.reference));
    ShowActiveProfile();
    pages.editor()->storeHeaderAgain();
}

void SetDuplicateDialog(DuplicateDialog dialog)
{
    duplicateDialog() = std::move(dialog);
}

void OpenDuplicateDialog(const rules::DocumentKindInfo &kind, qint64 sourceId)
{
    // Nothing opens while no dialog has been set.
    if (duplicateDialog())
        duplicateDialog()(kind, sourceId);
}
