#include "AllWindows.h"

#include <iterator>

TARVENTO_SHELL_WINDOWS(TARVENTO_DEFINE_WINDOW)

namespace {

// The page table: every window of the program, one row each, in the order start-up creates
// them. A row gives the window's class, its global name (declared by the library that holds
// it) and its role:
//   Main, Data    the main window and the data module;
//   Page          a page of the page host, closed by the home action;
//   Inner         a page living inside another page, which goes with it;
//   Dialog        a window of its own, left alone by the home action.
// Adding a window is a row in its library's list and one here (with its header in AllWindows.h).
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

enum class Role { Main, Data, Page, Inner, Dialog };

// What the loops below need of one row of the table.
struct Window
{
    Role role;
    void (*create)();
    QObject *(*object)();
    void (*forget)();
};

#define TARVENTO_WINDOW_ROW(Class, name, role) \
    {Role::role, [] { name = new Class(); }, []() -> QObject * { return name; }, [] { name = nullptr; }},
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
