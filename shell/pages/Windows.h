#pragma once

#include <functional>

class QWidget;

// The page table: every window of the program, one row each, in the order start-up creates
// them (the main window first, so it is the main window; then the data module; then the pages
// and dialogs). A row gives the window's class, the global name under which every other window
// reaches it, and its role:
//   Main, Data    the main window and the data module;
//   Page          a page of the page host, closed by the home action;
//   Inner         a page living inside another page, which goes with it;
//   Dialog        a window of its own, left alone by the home action.
// Adding a window is one row here (with its header in AllWindows.h).
//
// The pages see only this header: the classes declared, the pointers (defined beside it, null
// until created). Creating and destroying the windows takes every class, so the application
// does it (Windows.cpp with AllWindows.h).
#define TARVENTO_WINDOWS(ROW)                          \
    ROW(TMenuF, MenuF, Main)                           \
    ROW(TDM, DM, Data)                                 \
    ROW(Tlist_clientF, list_clientF, Page)             \
    ROW(TproduitF, produitF, Page)                     \
    ROW(Tlist_chek_clientF, list_chek_clientF, Dialog) \
    ROW(TFormXlsxExportOptions, FormXlsxExportOptions, Dialog) \
    ROW(Tlist_fourniseurF, list_fourniseurF, Page)     \
    ROW(TC_clientF, C_clientF, Page)                   \
    ROW(TC_fournisseurF, C_fournisseurF, Page)         \
    ROW(Tlist_texesF, list_texesF, Page)               \
    ROW(TC_texesF, C_texesF, Page)                     \
    ROW(TparametreF, parametreF, Page)                 \
    ROW(Tlist_profilesF, list_profilesF, Page)         \
    ROW(TC_profilesF, C_profilesF, Page)               \
    ROW(TUtilisateurF, UtilisateurF, Page)             \
    ROW(TC_utilisateurF, C_utilisateurF, Inner)        \
    ROW(TC_produitF, C_produitF, Page)                 \
    ROW(TShow_clF, Show_clF, Page)                     \
    ROW(Tshow_frF, show_frF, Page)                     \
    ROW(Tlist_bon_livraisonF, list_bon_livraisonF, Page) \
    ROW(Tlist_depenceF, list_depenceF, Page)           \
    ROW(TC_depF, C_depF, Page)                         \
    ROW(Tshw_blF, shw_blF, Page)                       \
    ROW(Tshw_depf, shw_depf, Page)                     \
    ROW(TPaimentF, PaimentF, Dialog)                   \
    ROW(Tselect_profilF, select_profilF, Dialog)       \
    ROW(TC_bcF, C_bcF, Page)                           \
    ROW(Tlist_comF, list_comF, Page)                   \
    ROW(Tshw_comF, shw_comF, Page)                     \
    ROW(TsendF, sendF, Dialog)                         \
    ROW(TC_livraisonF, C_livraisonF, Page)             \
    ROW(TList_devisF, List_devisF, Page)               \
    ROW(TC_devisF, C_devisF, Page)                     \
    ROW(Tshw_devisF, shw_devisF, Page)                 \
    ROW(Tlist_factF, list_factF, Page)                 \
    ROW(Tc_factF, c_factF, Page)                       \
    ROW(Tshw_factF, shw_factF, Page)                   \
    ROW(Tpaiment_factF, paiment_factF, Dialog)         \
    ROW(TremiseF, remiseF, Dialog)                     \
    ROW(TaproposF, aproposF, Dialog)                   \
    ROW(Tlist_avoirF, list_avoirF, Page)               \
    ROW(Tshow_avoirF, show_avoirF, Page)

#define TARVENTO_DECLARE_WINDOW(Class, name, role) \
    class Class;                                   \
    extern Class *name;
TARVENTO_WINDOWS(TARVENTO_DECLARE_WINDOW)
#undef TARVENTO_DECLARE_WINDOW

// Creates the windows in the table's order. Nothing is opened and no handler of the program runs.
void CreateWindows();
// Destroys them again (the program itself never does; tests start afresh with it).
void DestroyWindows();
// Closes (hides) every page of the table, in its order, except those `keep` holds on to.
void ClosePages(const std::function<bool(QWidget *page)> &keep = {});
