#pragma once

#include "Windows.h"

#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// The application's own windows (see Windows.h): the main window, the settings pages, the column
// chooser, the e-mail dialog and the about window.
#define TARVENTO_SHELL_WINDOWS(ROW)              \
    ROW(TMenuF, MenuF)                           \
    ROW(Tlist_chek_clientF, list_chek_clientF)   \
    ROW(TparametreF, parametreF)                 \
    ROW(Tlist_profilesF, list_profilesF)         \
    ROW(TC_profilesF, C_profilesF)               \
    ROW(TUtilisateurF, UtilisateurF)             \
    ROW(TC_utilisateurF, C_utilisateurF)         \
    ROW(TsendF, sendF)                           \
    ROW(TaproposF, aproposF)

TARVENTO_SHELL_WINDOWS(TARVENTO_DECLARE_WINDOW)

// Creates every window of every library, in start-up's order (the main window first, so it is
// the main window; then the data module; then the pages and dialogs). Nothing is opened and no
// handler of the program runs.
void CreateWindows();
// Destroys them again (the program itself never does; tests start afresh with it).
void DestroyWindows();
// Closes (hides) every page of the table, in its order, except those `keep` holds on to.
void ClosePages(const std::function<bool(QWidget *page)> &keep = {});

// What a window is, as its row of the page table says: the main window, the data module, a page
// of the page host (closed by the home action), a page inside another page, a dialog.
enum class WindowRole { Main, Data, Page, Inner, Dialog };
struct WindowRow
{
    QString name;      // the window's global name ("list_clientF")
    WindowRole role;
    QObject *window;   // null while the windows are not created
};
// The rows of the page table, in start-up's order: what walks every page (a test of them all)
// reads it rather than a list of its own.
QList<WindowRow> WindowTable();
