#pragma once

#include <QString>

#include <functional>

class PageWindow;
class QWidget;

// The page host: the widget of the main window in which every page is shown (ScrollBox2). The
// main window names it once, when it is built.
void SetPageHost(QWidget *host);
QWidget *PageHost();
// Shows a page embedded in the page host, filling it and lying over what was shown before, with
// its caption path in its title label; what it shows is read first (PageWindow::readBeforeShowing).
void ShowPage(PageWindow *page, const QString &captionPath);
// The same inside another container (a tab of the settings page).
void ShowPageIn(PageWindow *page, QWidget *container, const QString &captionPath);
// Cancels the pending insert or edit of the shared datasets a page may have left open.
void CancelPendingEdits();
// The active profile's id as text ("" while no profile is active).
QString ActiveProfileId();
// Makes `id` the active profile: it becomes the only profile marked "Oui" in the file, in one
// change with `alongside` (the work the switch is part of: a copy into that profile); once stored,
// the profile-filtered datasets and the main window follow it. Not for use inside a larger
// change: the program would follow a mark that the larger change may still undo.
void SwitchActiveProfile(const QString &id, const std::function<void()> &alongside = {});
// The mark alone, for a change that decides the profile inside its own work (the deletion of the
// active profile, the first profile saved): `id` is then the only profile marked "Oui". Nothing
// follows it until FollowActiveProfile(), once the change is stored.
void StoreActiveProfile(const QString &id);
// The profile-filtered datasets and the main window follow the stored active profile `id`.
void FollowActiveProfile(const QString &id);
// The main window's chooser shows the active profile again (after it was renamed, or after a
// page's work left something else in it); nothing is reopened.
void ShowActiveProfile();
// What the main window does for the two above: follow a stored switch (the datasets reopened for
// the profile, the chooser showing it), show the active profile again. The application sets it.
struct ActiveProfileSeam
{
    std::function<void(const QString &id)> follow;
    std::function<void()> show;
};
void SetActiveProfileSeam(ActiveProfileSeam seam);
// The active profile's currency ("" while no profile is active), as every page shows it.
QString ActiveProfileCurrency();
// Writes "0,00" into a totals tile of a page when it shows nothing.
void FillEmptyTile(QWidget *page, const char *tileName);
