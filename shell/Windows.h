#pragma once

// Every window of the program, created once at start-up in this order and reached by its name.

class TMenuF;
class TDM;
class Tlist_clientF;
class TproduitF;
class Tlist_chek_clientF;
class TFormXlsxExportOptions;
class Tlist_fourniseurF;
class TC_clientF;
class TC_fournisseurF;
class Tlist_texesF;
class TC_texesF;
class TparametreF;
class Tlist_profilesF;
class TC_profilesF;
class TUtilisateurF;
class TC_utilisateurF;
class TC_produitF;
class TShow_clF;
class Tshow_frF;
class Tlist_bon_livraisonF;
class Tlist_depenceF;
class TC_depF;
class Tshw_blF;
class Tshw_depf;
class TPaimentF;
class Tselect_profilF;
class TC_bcF;
class Tlist_comF;
class Tshw_comF;
class TsendF;
class TC_livraisonF;
class TList_devisF;
class TC_devisF;
class Tshw_devisF;
class Tlist_factF;
class Tc_factF;
class Tshw_factF;
class Tpaiment_factF;
class TremiseF;
class TaproposF;
class Tlist_avoirF;
class Tshow_avoirF;

extern TMenuF *MenuF;
extern TDM *DM;
extern Tlist_clientF *list_clientF;
extern TproduitF *produitF;
extern Tlist_chek_clientF *list_chek_clientF;
extern TFormXlsxExportOptions *FormXlsxExportOptions;
extern Tlist_fourniseurF *list_fourniseurF;
extern TC_clientF *C_clientF;
extern TC_fournisseurF *C_fournisseurF;
extern Tlist_texesF *list_texesF;
extern TC_texesF *C_texesF;
extern TparametreF *parametreF;
extern Tlist_profilesF *list_profilesF;
extern TC_profilesF *C_profilesF;
extern TUtilisateurF *UtilisateurF;
extern TC_utilisateurF *C_utilisateurF;
extern TC_produitF *C_produitF;
extern TShow_clF *Show_clF;
extern Tshow_frF *show_frF;
extern Tlist_bon_livraisonF *list_bon_livraisonF;
extern Tlist_depenceF *list_depenceF;
extern TC_depF *C_depF;
extern Tshw_blF *shw_blF;
extern Tshw_depf *shw_depf;
extern TPaimentF *PaimentF;
extern Tselect_profilF *select_profilF;
extern TC_bcF *C_bcF;
extern Tlist_comF *list_comF;
extern Tshw_comF *shw_comF;
extern TsendF *sendF;
extern TC_livraisonF *C_livraisonF;
extern TList_devisF *List_devisF;
extern TC_devisF *C_devisF;
extern Tshw_devisF *shw_devisF;
extern Tlist_factF *list_factF;
extern Tc_factF *c_factF;
extern Tshw_factF *shw_factF;
extern Tpaiment_factF *paiment_factF;
extern TremiseF *remiseF;
extern TaproposF *aproposF;
extern Tlist_avoirF *list_avoirF;
extern Tshow_avoirF *show_avoirF;

// Creates the windows in their order (the main window first, then the data module, then the
// pages and dialogs). Nothing is opened and no handler of the program runs.
void CreateWindows();
// Destroys them again (the program itself never does; tests start afresh with it).
void DestroyWindows();
