#pragma once

#include <QString>

class PageWindow;
class QWidget;

// The page host: the widget of the main window in which every page is shown (ScrollBox2). The
// main window names it once, when it is built.
void SetPageHost(QWidget *host);
QWidget *PageHost();
// Shows a page embedded in the page host, filling it and lying over what was shown before, with
// its caption path in its title label.
void ShowPage(PageWindow *page, const QString &captionPath);
// The same inside another container (a tab of the settings page).
void ShowPageIn(PageWindow *page, QWidget *container, const QString &captionPath);
// Cancels the pending insert or edit of the shared datasets a page may have left open.
void CancelPendingEdits();
// The active profile's id as text ("" while no profile is active).
QString ActiveProfileId();
// The active profile's currency ("" while no profile is active), as every page shows it.
QString ActiveProfileCurrency();
// Writes "0,00" into a totals tile of a page when it shows nothing.
void FillEmptyTile(QWidget *page, const char *tileName);
