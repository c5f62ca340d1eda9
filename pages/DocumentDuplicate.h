#pragma once

#include <rules/DocumentCopies.h>
#include <rules/DocumentKinds.h>

#include <functional>

// Duplicating a document into a profile the user picks: what the duplicate dialog does once the
// profile is chosen, and how a view opens that dialog. The kind's pages are found through their
// page descriptors.

// The copy of `sourceId`, numbered in `targetProfileId`, with its lines. Into another profile the
// copy and the switch to that profile are one change (a file that refuses the switch keeps no
// copy); a pending change of the kind's list is dropped first, and the list is read again.
// `inTheChange` runs last inside that change (the copy opened in its editor, whose header post
// then belongs to the change).
rules::DocumentCopy StoreDuplicate(const rules::DocumentKindInfo &kind, qint64 sourceId, const QString &targetProfileId,
                                   const std::function<void(const rules::DocumentCopy &)> &inTheChange = {});
// A copy made of another document (a duplicate, an invoice converted from an estimate) in its
// kind's editor, in Edit mode, captioned as a copy ("Facture/...", where the list's own edit reads
// "Factures/..."); the main chooser shows the active profile; the editor's header post runs for
// the kinds that have one. Run inside the change that stores the copy (StoreAndEdit), so that
// the header post is part of it.
void OpenCopy(const rules::DocumentKindInfo &kind, const rules::DocumentCopy &copy);
// `store` stores a document of `kind` and opens it in the kind's editor, whose own header step
// goes with it: one change. A failure stores nothing and leaves the editor as it was (not shown
// on a document the file does not hold).
void StoreAndEdit(const rules::DocumentKindInfo &kind, const std::function<void()> &store);

// The duplicate dialog, as the views open it on their document; the dialog sets it when it is
// created.
using DuplicateDialog = std::function<void(const rules::DocumentKindInfo &kind, qint64 sourceId)>;
void SetDuplicateDialog(DuplicateDialog dialog);
void OpenDuplicateDialog(const rules::DocumentKindInfo &kind, qint64 sourceId);
