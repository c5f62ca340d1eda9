/*
 * Lists every sales window as a class and the variable that names its instance, in one macro. Each
 * ROW is expanded by whatever macro is passed in, so one list drives every use.
 */
#pragma once

#include "Windows.h"

// The windows of the sales pages (see Windows.h).
#define TARVENTO_SALES_WINDOWS(ROW)                  \
    ROW(Tlist_bon_livraisonF, list_bon_livraisonF)   \
    ROW(Tshw_blF, shw_blF)                           \
    ROW(Tselect_profilF, select_profilF)             \
    ROW(TC_livraisonF, C_livraisonF)                 \
    ROW(TList_devisF, List_devisF)                   \
    ROW(TC_devisF, C_devisF)                         \
    ROW(Tshw_devisF, shw_devisF)                     \
    ROW(Tlist_factF, list_factF)                     \
    ROW(Tc_factF, c_factF)                           \
    ROW(Tshw_factF, shw_factF)                       \
    ROW(Tpaiment_factF, paiment_factF)               \
    ROW(TremiseF, remiseF)                           \
    ROW(Tlist_avoirF, list_avoirF)                   \
    ROW(Tshow_avoirF, show_avoirF)

// Expands each row through TARVENTO_DECLARE_WINDOW; adding a window here is enough to declare it.
TARVENTO_SALES_WINDOWS(TARVENTO_DECLARE_WINDOW)
