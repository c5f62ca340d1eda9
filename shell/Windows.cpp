#include "AllWindows.h"

#include <iterator>

TARVENTO_SHELL_WINDOWS(TARVENTO_DEFINE_WINDOW)

namespace {

// The page table: every window of the program, one row each, in the order start-up creates
// them. A row gives the window's class, its global name (declared by the library that holds
// it), its role, and beside it what the window is:
//   Main, Data    the main window and the data module;
//   Page          a page of the page host, closed by the home action;
//   Inner         a page living inside another page, which goes with it;
//   Dialog        a window of its own, left alone by the home action.
// Adding a window is a row in its library's list and one here (with its header in AllWindows.h).
#define TARVENTO_WINDOWS(ROW)                          \
    ROW(TMenuF, MenuF, Main)                                   /* main window: navigation bar, profile chooser, home page */ \
    ROW(TDM, DM, Data)                                         /* data module: the connection and the shared datasets */     \
    ROW(Tlist_clientF, list_clientF, Page)                     /* client list */                                             \
    ROW(TproduitF, produitF, Page)                             /* product list and product picker */                         \
    ROW(Tlist_chek_clientF, list_chek_clientF, Dialog)         /* column chooser of the list pages */                        \
    ROW(TFormXlsxExportOptions, FormXlsxExportOptions, Dialog) /* workbook export options */                                 \
    ROW(Tlist_fourniseurF, list_fourniseurF, Page)             /* supplier list */                                           \
    ROW(TC_clientF, C_clientF, Page)                           /* client editor */                                           \
    ROW(TC_fournisseurF, C_fournisseurF, Page)                 /* supplier editor */                                         \
    ROW(Tlist_texesF, list_texesF, Page)                       /* tax list and tax picker */                                 \
    ROW(TC_texesF, C_texesF, Page)                             /* tax editor */                                              \
    ROW(TparametreF, parametreF, Page)                         /* settings page */                                           \
    ROW(Tlist_profilesF, list_profilesF, Page)                 /* company profile list */                                    \
    ROW(TC_profilesF, C_profilesF, Page)                       /* company profile editor */                                  \
    ROW(TUtilisateurF, UtilisateurF, Page)                     /* user list */                                               \
    ROW(TC_utilisateurF, C_utilisateurF, Inner)                /* user editor, inside the user list */                       \
    ROW(TC_produitF, C_produitF, Page)                         /* product editor with its tax lines */                       \
    ROW(TShow_clF, Show_clF, Page)                             /* supplier card */                                           \
    ROW(Tshow_frF, show_frF, Page)                             /* client card */                                             \
    ROW(Tlist_bon_livraisonF, list_bon_livraisonF, Page)       /* delivery-note list */                                      \
    ROW(Tlist_depenceF, list_depenceF, Page)                   /* expense list */                                            \
    ROW(TC_depF, C_depF, Page)                                 /* expense editor */                                          \
    ROW(Tshw_blF, shw_blF, Page)                               /* delivery-note view */                                      \
    ROW(Tshw_depf, shw_depf, Page)                             /* expense view with its payments */                          \
    ROW(TPaimentF, PaimentF, Dialog)                           /* supplier payment dialog */                                 \
    ROW(Tselect_profilF, select_profilF, Dialog)               /* duplicate dialog */                                        \
    ROW(TC_bcF, C_bcF, Page)                                   /* purchase-order editor */                                   \
    ROW(Tlist_comF, list_comF, Page)                           /* purchase-order list */                                     \
    ROW(Tshw_comF, shw_comF, Page)                             /* purchase-order view */                                     \
    ROW(TsendF, sendF, Dialog)                                 /* e-mail dialog */                                           \
    ROW(TC_livraisonF, C_livraisonF, Page)                     /* delivery-note editor */                                    \
    ROW(TList_devisF, List_devisF, Page)                       /* estimate list */                                           \
    ROW(TC_devisF, C_devisF, Page)                             /* estimate editor */                                         \
    ROW(Tshw_devisF, shw_devisF, Page)                         /* estimate view */                                           \
    ROW(Tlist_factF, list_factF, Page)                         /* invoice list */                                            \
    ROW(Tc_factF, c_factF, Page)                               /* invoice editor */                                          \
    ROW(Tshw_factF, shw_factF, Page)                           /* invoice view */                                            \
    ROW(Tpaiment_factF, paiment_factF, Dialog)                 /* client payment dialog */                                   \
    ROW(TremiseF, remiseF, Dialog)                             /* amount dialog: discount, commission, global tax */         \
    ROW(TaproposF, aproposF, Dialog)                           /* about box */                                               \
    ROW(Tlist_avoirF, list_avoirF, Page)                       /* credit-note list */                                        \
    ROW(Tshow_avoirF, show_avoirF, Page)                       /* credit-note view */

using Role = WindowRole;

// What the loops below need of one row of the table.
struct Window
{
    const char *name;
    Role role;
    void (*create)();
    QObject *(*object)();
    void (*forget)();
};

#define TARVENTO_WINDOW_ROW(Class, name, role) \
    {#name, Role::role, [] { name = new Class(); }, []() -> QObject * { return name; }, [] { name = nullptr; }},
const Window kWindows[] = {TARVENTO_WINDOWS(TARVENTO_WINDOW_ROW)};
#undef TARVENTO_WINDOW_ROW

// Every window a library declares has its row: a row names a declared pointer or does not
// compile, and the counts agree.
#define TARVENTO_COUNT_WINDOW(Class, name) +1
constexpr int kDeclaredWindows = 0 TARVENTO_PAGES_WINDOWS(TARVENTO_COUNT_WINDOW)
    TARVENTO_MASTERDATA_WINDOWS(TARVENTO_COUNT_WINDOW) TARVENTO_SALES_WINDOWS(TARVENTO_COUNT_WINDOW)
        TARVENTO_SHELL_WINDOWS(TARVENTO_COUNT_WINDOW);
#undef TARVENTO_COUNT_WINDOW
static_assert(std::size(kWindows) == kDeclaredWindows, "a window declared by a library has no row in the table");

} // namespace

void CreateWindows()
{
    for (const Window &window : kWindows)
        window.create();
}

void DestroyWindows()
{
    // Pages may sit inside other windows: take them out first so each is deleted once.
    for (const Window &window : kWindows) {
        if (window.role == Role::Main)
            continue;
        if (auto *widget = qobject_cast<QWidget *>(window.object()))
            widget->setParent(nullptr);
    }
    for (auto it = std::rbegin(kWindows); it != std::rend(kWindows); ++it) {
        delete it->object();
        it->forget();
    }
}

void ClosePages(const std::function<bool(QWidget *page)> &keep)
{
    for (const Window &window : kWindows) {
        if (window.role != Role::Page)
            continue;
        auto *page = qobject_cast<QWidget *>(window.object());
        if (page && !(keep && keep(page)))
            page->close();
    }
}

QList<WindowRow> WindowTable()
{
    QList<WindowRow> rows;
    for (const Window &window : kWindows)
        rows.append({QString::fromLatin1(window.name), window.role, window.object()});
    return rows;
}
