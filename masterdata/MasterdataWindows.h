/*
 * Lists the windows of the master data and purchasing pages as an X-macro. Each ROW pairs a window
 * class with its instance name, and a macro passed as ROW is expanded once per pair.
 */
#pragma once

#include "Windows.h"

// The windows of the master data and purchasing pages (see Windows.h).
#define TARVENTO_MASTERDATA_WINDOWS(ROW)       \
    ROW(Tlist_clientF, list_clientF)           \
    ROW(TproduitF, produitF)                   \
    ROW(Tlist_fourniseurF, list_fourniseurF)   \
    ROW(TC_clientF, C_clientF)                 \
    ROW(TC_fournisseurF, C_fournisseurF)       \
    ROW(Tlist_texesF, list_texesF)             \
    ROW(TC_texesF, C_texesF)                   \
    ROW(TC_produitF, C_produitF)               \
    ROW(TShow_clF, Show_clF)                   \
    ROW(Tshow_frF, show_frF)                   \
    ROW(Tlist_depenceF, list_depenceF)         \
    ROW(TC_depF, C_depF)                       \
    ROW(Tshw_depf, shw_depf)                   \
    ROW(TPaimentF, PaimentF)                   \
    ROW(TC_bcF, C_bcF)                         \
    ROW(Tlist_comF, list_comF)                 \
    ROW(Tshw_comF, shw_comF)

// Expands TARVENTO_DECLARE_WINDOW from Windows.h once for each of the seventeen rows above.
TARVENTO_MASTERDATA_WINDOWS(TARVENTO_DECLARE_WINDOW)
