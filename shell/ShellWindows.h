#pragma once

#include "Windows.h"

#include <functional>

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
