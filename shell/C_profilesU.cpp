/*
 * Builds and runs the company-profile editor: a scrolling column of four groups whose widgets are
 * bound to the fields of the profiles data source. The constructor creates the groups, binds them,
 * wires the buttons and opens on the AUTRE kind. The three kind buttons act as one exclusive
 * choice; showKind adjusts which rows of the legal and tax forms are shown, without writing to the
 * row. Save writes the chosen kind into `type` before posting, and after posting refreshes the
 * profile list or makes the first profile the active one. Back cancels the edit, except when no
 * profile exists at all.
 */
#include "C_profilesU.h"

#include "PageHost.h"
#include "ShellWindows.h"
#include "dmU.h"
#include "menuU.h"

#include <ui/DataControls.h>
#include <ui/Dialogs.h>

#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

const QStringList kLegalForms = {
    QStringLiteral("Personne Physique"), QStringLiteral("Personne Morale"), QStringLiteral("EURL"),
    QStringLiteral("SARL"), QStringLiteral("SAS"), QStringLiteral("SPA"), QStringLiteral("SPAS"),
    QStringLiteral("SNC"), QStringLiteral("SCS"), QStringLiteral("SCPA")};

const QStringList kTradeActivities = {
    QStringLiteral("Entreprise de production artisanale"), QStringLiteral("Distribution en gros"),
    QStringLiteral("Importation"),
    QStringLiteral("Distribution en détail (sédentaires et non sédentaires)"),
    QStringLiteral("Services"), QStringLiteral("Exportation")};

const QStringList kServiceActivities = {
    QStringLiteral("Conseils, expertise et formation"),
    QStringLiteral("Services numériques et activités connexes"),
    QStringLiteral("Services à la personne"), QStringLiteral("Prestation à domicile"),
    QStringLiteral("Service de loisirs et de récréation"), QStringLiteral("Service aux entreprises"),
    QStringLiteral("Services culturels et de communication et d’audio-visuels")};

const QStringList kCurrencies = {
    QStringLiteral("Afghani afghan"), QStringLiteral("Ariary malgache"), QStringLiteral("Baht thaïlandais"),
    QStringLiteral("Balboa panaméen"), QStringLiteral("Birr éthiopien"), QStringLiteral("Bitcoin"),
    QStringLiteral("Bolívar vénézuélien fort (ancien)"), QStringLiteral("Bolívar vénézuélien souverain"),
    QStringLiteral("Boliviano bolivien"), QStringLiteral("Cedi ghanéen"), QStringLiteral("Colón costaricain"),
    QStringLiteral("Colón salvadorien"), QStringLiteral("Córdoba nicaraguayen"), QStringLiteral("Couronne danoise"),
    QStringLiteral("Couronne islandaise"), QStringLiteral("Couronne norvégienne"), QStringLiteral("Couronne suédoise"),
    QStringLiteral("Couronne tchèque"), QStringLiteral("Dalasi gambien"), QStringLiteral("Denar macédonien"),
    QStringLiteral("Dinar bahreïni"), QStringLiteral("Dinar irakien"), QStringLiteral("Dinar jordanien"),
    QStringLiteral("Dinar koweïtien"), QStringLiteral("Dinar libyen"), QStringLiteral("Dinar serbe"),
    QStringLiteral("Dinar tunisien"), QStringLiteral("DZA"), QStringLiteral("Dinars algériens sans symbole"),
    QStringLiteral("Dirham des Émirats arabes unis")};

const QStringList kWilayas = {
    QStringLiteral("Adrar"), QStringLiteral("Chlef"), QStringLiteral("Laghouat"), QStringLiteral("Oum El Bouaghi"),
    QStringLiteral("Batna"), QStringLiteral("Béjaïa"), QStringLiteral("Biskra"), QStringLiteral("Bechar"),
    QStringLiteral("Blida"), QStringLiteral("Bouira"), QStringLiteral("Tamanrasset"), QStringLiteral("Tbessa"),
    QStringLiteral("Tlemcen"), QStringLiteral("Tiaret"), QStringLiteral("Tizi Ouzou"), QStringLiteral("Alger"),
    QStringLiteral("Djelfa"), QStringLiteral("Jijel"), QStringLiteral("Setif"), QStringLiteral("Saida"),
    QStringLiteral("Skikda"), QStringLiteral("Sidi Bel Abbes"), QStringLiteral("Annaba"), QStringLiteral("Guelma"),
    QStringLiteral("Constantine"), QStringLiteral("Medea"), QStringLiteral("Mostaganem"), QStringLiteral("M'Sila"),
    QStringLiteral("Mascara"), QStringLiteral("Ouargla"), QStringLiteral("Oran"), QStringLiteral("El Bayadh"),
    QStringLiteral("Illizi")};

// Sets the mask on an edit that is already built and hands the same pointer back, so creating,
// naming and masking fit in one expression.
ui::DBEdit *maskedEdit(ui::DBEdit *edit, const QString &mask)
{
    edit->setInputMask(mask);
    return edit;
}

// The combo stays editable so any text can be typed, while NoInsert keeps typed text out of the
// list: the entries stay suggestions and are never extended.
ui::DBComboBox *freeTextCombo(ui::DBComboBox *combo, const QStringList &entries)
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setEntries(entries);
    return combo;
}

// Each kind button is checkable, so its checked state carries the chosen kind; the "glass"
// property is a flag for the style sheet, not data.
QPushButton *kindButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = EditPage::named(new QPushButton(caption, parent), name);
    button->setCheckable(true);
    button->setProperty("glass", true);
    button->setMinimumHeight(34);
    return button;
}

} // namespace

TC_profilesF::TC_profilesF(QWidget *parent)
    : EditPage(QStringLiteral("C_profilesF"), Title::UpperX, parent)
{
    // Wheel events on the viewport go through this page's eventFilter, which replaces the scroll
    // area's own wheel scrolling.
    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->viewport()->installEventFilter(this);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(10);
    ScrollBox1->setWidget(content);
    body()->addWidget(ScrollBox1, 1);

    // The groups must exist before bindFields below, which dereferences every widget pointer they
    // set; in the same way the click hookups need the save bar's buttons assigned first.
    column->addWidget(buildKinds(content));
    column->addWidget(buildDetails(content));
    column->addWidget(buildLegalEntity(content));
    column->addWidget(buildTaxes(content));
    column->addStretch(1);

    // The bar at the bottom: back and save.
    const SaveBar bar = addSaveBar(true);
    RzShapeButton1 = bar.back;
    RzShapeButton2 = bar.save;

    bindFields();

    onClicked(AdvGlassButton1, [this] { AdvGlassButton1Click(); });
    onClicked(AdvGlassButton2, [this] { AdvGlassButton2Click(); });
    onClicked(AdvGlassButton3, [this] { AdvGlassButton3Click(); });
    // The two tax boxes react to changedByClick rather than to every change of state, so these
    // handlers run on the user's clicks.
    onGuarded(DBCheckBoxEh1, &ui::DBCheckBox::changedByClick, [this] { DBCheckBoxEh1Click(); });
    onGuarded(DBCheckBoxEh3, &ui::DBCheckBox::changedByClick, [this] { DBCheckBoxEh3Click(); });
    onClicked(AdvGlassButton4, [this] { AdvGlassButton4Click(); });
    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(RzShapeButton1, [this] { RzShapeButton1Click(); });

    // Starts with AUTRE down: capital, trade register and statistical number shown,
    // immatriculation and IATA hidden, trade activities offered.
    showKind(Autre);
}

QGroupBox *TC_profilesF::buildKinds(QWidget *content)
{
    // Secteur d'activité: the three kinds.
    auto *kinds = new QGroupBox(QStringLiteral("Secteur d'activité"), content);
    auto *kindRow = new QHBoxLayout(kinds);
    AdvGlassButton2 = kindButton("AdvGlassButton2", QStringLiteral("Auto Entrepreneur"), kinds);
    AdvGlassButton3 = kindButton("AdvGlassButton3", QStringLiteral("Agence de Voyage"), kinds);
    AdvGlassButton1 = kindButton("AdvGlassButton1", QStringLiteral("AUTRE"), kinds);
    kindRow->addWidget(AdvGlassButton2);
    kindRow->addWidget(AdvGlassButton3);
    kindRow->addWidget(AdvGlassButton1);
    return kinds;
}

QGroupBox *TC_profilesF::buildDetails(QWidget *content)
{
    // Détails du profil: name and logo.
    auto *details = new QGroupBox(QStringLiteral("Détails du profil"), content);
    auto *detailsForm = new QFormLayout(details);
    DBEditEh1 = named(new ui::DBEdit(details), "DBEditEh1");
    detailsForm->addRow(QStringLiteral("Nom du Profil"), DBEditEh1);
    auto *logoRow = new QHBoxLayout;
    DBImageEh1 = named(new ui::DBImage(details), "DBImageEh1");
    DBImageEh1->setFixedSize(160, 90);
    DBImageEh1->setFrameShape(QFrame::StyledPanel);
    AdvGlassButton4 = named(new QPushButton(QStringLiteral("LOGO"), details), "AdvGlassButton4");
    logoRow->addWidget(DBImageEh1);
    logoRow->addWidget(AdvGlassButton4, 0, Qt::AlignBottom);
    logoRow->addStretch(1);
    detailsForm->addRow(QStringLiteral("LOGO"), logoRow);
    return details;
}

QGroupBox *TC_profilesF::buildLegalEntity(QWidget *content)
{
    // Entité légale.
    auto *legal = new QGroupBox(QStringLiteral("Entité légale"), content);
    // Kept as a member so showKind can hide and show rows of this form by their field widget.
    m_legalForm = new QFormLayout(legal);
    DBComboBoxEh1 = freeTextCombo(named(new ui::DBComboBox(legal), "DBComboBoxEh1"), kLegalForms);
    m_legalForm->addRow(QStringLiteral("Forme Juridique"), DBComboBoxEh1);
    DBEditEh3 = named(new ui::DBEdit(legal), "DBEditEh3");
    m_legalForm->addRow(QStringLiteral("Dénomination(Nom de l'entreprise)"), DBEditEh3);
    Label11 = named(new QLabel(QStringLiteral("Adresse du siege sociale"), legal), "Label11");
    DBEditEh4 = named(new ui::DBEdit(legal), "DBEditEh4");
    m_legalForm->addRow(Label11, DBEditEh4);
    DBEditEh5 = named(new ui::DBEdit(legal), "DBEditEh5");
    m_legalForm->addRow(QStringLiteral("Activité principale"), DBEditEh5);
    auto *activity = new QWidget(legal);
    auto *activityRow = new QHBoxLayout(activity);
    activityRow->setContentsMargins(0, 0, 0, 0);
    // Both activity combos are bound to the same field, activitySector; only one is visible at a
    // time, by kind: trade activities for every kind but Auto Entrepreneur, service activities for
    // it.
    RzDBComboBox4 = freeTextCombo(named(new ui::DBComboBox(activity), "RzDBComboBox4"), kTradeActivities);
    RzDBComboBox2 = freeTextCombo(named(new ui::DBComboBox(activity), "RzDBComboBox2"), kServiceActivities);
    activityRow->addWidget(RzDBComboBox4);
    activityRow->addWidget(RzDBComboBox2);
    // Hidden from the start because the opening kind is AUTRE; showKind toggles both combos
    // afterwards.
    RzDBComboBox2->hide();
    m_legalForm->addRow(QStringLiteral("Sercteur D'activité "), activity);
    DBEditEh6 = named(new ui::DBEdit(legal), "DBEditEh6");
    m_legalForm->addRow(QStringLiteral("Code de l'activité pricipale "), DBEditEh6);
    DBEditEh22 = named(new ui::DBEdit(legal), "DBEditEh22");
    m_legalForm->addRow(QStringLiteral("Capital Sociale"), DBEditEh22);
    // Masks: twenty digits in groups of 3, 5, 10 and 2; the trade register's two digits, a
    // letter, seven digits, two and two.
    DBEditEh23 = maskedEdit(named(new ui::DBEdit(legal), "DBEditEh23"), QStringLiteral("000 00000 0000000000 00;_"));
    m_legalForm->addRow(QStringLiteral("Compte bancaire "), DBEditEh23);
    DBEditEh9 = maskedEdit(named(new ui::DBEdit(legal), "DBEditEh9"), QStringLiteral("00A0000000-00/00;_"));
    m_legalForm->addRow(QStringLiteral("Registre de commerce"), DBEditEh9);
    DBEditEh10 = maskedEdit(named(new ui::DBEdit(legal), "DBEditEh10"), QStringLiteral("00000000000000000000;_"));
    m_legalForm->addRow(QStringLiteral("N° d'identification statistique "), DBEditEh10);
    DBEditEh11 = named(new ui::DBEdit(legal), "DBEditEh11");
    m_legalForm->addRow(QStringLiteral("Telephone"), DBEditEh11);
    DBEditEh12 = named(new ui::DBEdit(legal), "DBEditEh12");
    m_legalForm->addRow(QStringLiteral("Email"), DBEditEh12);
    DBEditEh2 = maskedEdit(named(new ui::DBEdit(legal), "DBEditEh2"), QStringLiteral("00000000000000000000;_"));
    m_legalForm->addRow(QStringLiteral("Numéro d'immatriculation"), DBEditEh2);
    DBEditEh21 = named(new ui::DBEdit(legal), "DBEditEh21");
    m_legalForm->addRow(QStringLiteral("Identifiant IATA"), DBEditEh21);
    return legal;
}

QGroupBox *TC_profilesF::buildTaxes(QWidget *content)
{
    // Secteur d'activité: taxes and the tax office.
    auto *tax = new QGroupBox(QStringLiteral("Secteur d'activité"), content);
    // A member for the same reason as m_legalForm: showKind hides the VAT row through it.
    m_taxForm = new QFormLayout(tax);
    DBCheckBoxEh1 = named(new ui::DBCheckBox(tax), "DBCheckBoxEh1");
    DBCheckBoxEh1->setText(QStringLiteral("Assujetti à la tva"));
    // The box is bound to tva and writes one of this pair of texts, not a boolean.
    DBCheckBoxEh1->setValues(QStringLiteral("1"), QStringLiteral("0"));
    m_taxForm->addRow(DBCheckBoxEh1);
    DBCheckBoxEh3 = named(new ui::DBCheckBox(tax), "DBCheckBoxEh3");
    DBCheckBoxEh3->setText(QStringLiteral("Régime forfaitaire"));
    // The regime field holds one of these two texts, so the flat-rate box and the real regime
    // share the one column.
    DBCheckBoxEh3->setValues(QStringLiteral("ifu"), QStringLiteral("reel"));
    m_taxForm->addRow(DBCheckBoxEh3);
    RzDBComboBox1 = freeTextCombo(named(new ui::DBComboBox(tax), "RzDBComboBox1"), kCurrencies);
    m_taxForm->addRow(QStringLiteral("Devis "), RzDBComboBox1);
    DBEditEh13 = named(new ui::DBEdit(tax), "DBEditEh13");
    m_taxForm->addRow(QStringLiteral("N° d'identification fiscale "), DBEditEh13);
    DBEditEh14 = named(new ui::DBEdit(tax), "DBEditEh14");
    m_taxForm->addRow(QStringLiteral("Article d'imposition"), DBEditEh14);
    DBEditEh15 = named(new ui::DBEdit(tax), "DBEditEh15");
    m_taxForm->addRow(QStringLiteral("Numero BP"), DBEditEh15);
    DBEditEh16 = named(new ui::DBEdit(tax), "DBEditEh16");
    m_taxForm->addRow(QStringLiteral("Commune d'inspection des impots"), DBEditEh16);
    DBEditEh17 = named(new ui::DBEdit(tax), "DBEditEh17");
    m_taxForm->addRow(QStringLiteral("Daire de la recette des impots"), DBEditEh17);
    DBEditEh18 = named(new ui::DBEdit(tax), "DBEditEh18");
    m_taxForm->addRow(QStringLiteral("Commune de la recette des impots "), DBEditEh18);
    RzDBComboBox3 = freeTextCombo(named(new ui::DBComboBox(tax), "RzDBComboBox3"), kWilayas);
    m_taxForm->addRow(QStringLiteral("wilaya de la recette des impots"), RzDBComboBox3);
    return tax;
}

void TC_profilesF::bindFields()
{
    // All bindings go to the one data source, so every widget follows the current profile row
    // together.
    ui::DataSource *source = DM->DataSourceProfiles;
    const QList<std::pair<ui::DBEdit *, const char *>> edits = {
        {DBEditEh1, "name"}, {DBEditEh3, "entity"}, {DBEditEh4, "address"}, {DBEditEh5, "sector"},
        {DBEditEh6, "code"}, {DBEditEh22, "capital"}, {DBEditEh23, "bankAccount"}, {DBEditEh9, "rc"},
        {DBEditEh10, "nis"}, {DBEditEh11, "mobile"}, {DBEditEh12, "email"}, {DBEditEh2, "immatriculation"},
        {DBEditEh21, "IATA"}, {DBEditEh13, "nif"}, {DBEditEh14, "ai"}, {DBEditEh15, "bp"},
        {DBEditEh16, "inspection"}, {DBEditEh17, "recette_daira"}, {DBEditEh18, "recette_commune"}};
    // The table lists the plain edits with their field names; the combos, boxes and image, each of
    // another type, are bound one by one below.
    for (const auto &[edit, field] : edits)
        edit->bind(source, QString::fromLatin1(field));
    DBComboBoxEh1->bind(source, QStringLiteral("legal_form"));
    RzDBComboBox4->bind(source, QStringLiteral("activitySector"));
    RzDBComboBox2->bind(source, QStringLiteral("activitySector"));
    RzDBComboBox1->bind(source, QStringLiteral("currency"));
    RzDBComboBox3->bind(source, QStringLiteral("wilaya"));
    DBCheckBoxEh1->bind(source, QStringLiteral("tva"));
    DBCheckBoxEh3->bind(source, QStringLiteral("regime"));
    DBImageEh1->bind(source, QStringLiteral("logo"));
}

void TC_profilesF::showEvent(QShowEvent *event)
{
    // Each showing resets the scroll to the top, so a page opened again does not keep the position
    // of the previous edit.
    PageWindow::showEvent(event);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

bool TC_profilesF::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel moves the page by 30 pixels a notch, whatever the wheel's step.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        // Only the sign of the vertical delta counts: a positive delta (wheel pushed away) scrolls
        // up 30 pixels, anything else scrolls down 30.
        bar->setValue(bar->value() + (static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? -30 : 30));
        // Returning true consumes the event, so the scroll area does not scroll a second time by
        // its own step.
        return true;
    }
    // Every other event, and any other watched object, goes on to the base class.
    return PageWindow::eventFilter(watched, event);
}

// --- kinds ---------------------------------------------------------------------------------------

int TC_profilesF::kindDown() const
{
    // The buttons are checked in this order, but showKind keeps at most one down, so the order
    // only matters if something else checks two.
    if (AdvGlassButton1->isChecked())
        return Autre;
    if (AdvGlassButton2->isChecked())
        return AutoEntrepreneur;
    if (AdvGlassButton3->isChecked())
        return AgenceDeVoyage;
    // -1 when every button is up, which happens after the user clicks the button that was already
    // down; save then leaves `type` as it was.
    return -1;
}

void TC_profilesF::setRowShown(QFormLayout *form, QWidget *field, bool shown)
{
    // Hides the whole row, its label included, keyed by the field widget of that row.
    form->setRowVisible(field, shown);
}

void TC_profilesF::showKind(int kind)
{
    // The buttons are set before the range test, so an unknown kind raises all three and leaves
    // the rows as they were.
    AdvGlassButton1->setChecked(kind == Autre);
    AdvGlassButton2->setChecked(kind == AutoEntrepreneur);
    AdvGlassButton3->setChecked(kind == AgenceDeVoyage);
    if (kind != Autre && kind != AutoEntrepreneur && kind != AgenceDeVoyage)
        return;

    // Agence de Voyage differs from AUTRE only in showing the IATA row; Auto Entrepreneur differs
    // in several rows at once.
    const bool autoEntrepreneur = kind == AutoEntrepreneur;
    // Auto Entrepreneur has an address rather than a registered office, so only the caption
    // changes; the field stays bound to address.
    Label11->setText(autoEntrepreneur ? QStringLiteral("Adresse") : QStringLiteral("Adresse du siege sociale"));
    RzDBComboBox4->setVisible(!autoEntrepreneur);
    RzDBComboBox2->setVisible(autoEntrepreneur);
    setRowShown(m_legalForm, DBEditEh22, !autoEntrepreneur);
    setRowShown(m_legalForm, DBEditEh9, !autoEntrepreneur);
    setRowShown(m_legalForm, DBEditEh10, !autoEntrepreneur);
    // For Auto Entrepreneur the VAT row is hidden and the regime box can no longer be changed by
    // the user, so that kind keeps whatever regime it is given when chosen.
    setRowShown(m_taxForm, DBCheckBoxEh1, !autoEntrepreneur);
    DBCheckBoxEh3->setEnabled(!autoEntrepreneur);
    // Immatriculation is shown only for Auto Entrepreneur, the reverse of capital, trade register
    // and statistical number above.
    setRowShown(m_legalForm, DBEditEh2, autoEntrepreneur);
    setRowShown(m_legalForm, DBEditEh21, kind == AgenceDeVoyage);
}

// A click has already toggled the button's checked state when this runs, so a checked button here
// means a new choice.
void TC_profilesF::kindChosen(QPushButton *button, int kind)
{
    // A toggle: clicking the button that was down raises it and nothing else happens.
    if (!button->isChecked())
        return;
    // showKind also raises the other two buttons, which keeps the three mutually exclusive.
    showKind(kind);
    // Every kind chosen starts under the flat-rate regime (and so, by the exclusivity, not
    // subject to VAT); a box already checked is not checked again.
    DBCheckBoxEh3->setChecked(true);
}

void TC_profilesF::AdvGlassButton1Click() { kindChosen(AdvGlassButton1, Autre); }
void TC_profilesF::AdvGlassButton2Click() { kindChosen(AdvGlassButton2, AutoEntrepreneur); }
void TC_profilesF::AdvGlassButton3Click() { kindChosen(AdvGlassButton3, AgenceDeVoyage); }

// --- VAT / flat-rate exclusivity ----------------------------------------------------------------

void TC_profilesF::DBCheckBoxEh1Click()
{
    // Checking VAT clears flat rate; unchecking it leaves the regime alone.
    if (DBCheckBoxEh1->isChecked())
        DBCheckBoxEh3->setChecked(false);
}

void TC_profilesF::DBCheckBoxEh3Click()
{
    // The mirror of the VAT handler: checking flat rate clears VAT, unchecking changes nothing
    // else.
    if (DBCheckBoxEh3->isChecked())
        DBCheckBoxEh1->setChecked(false);
}

// --- logo ----------------------------------------------------------------------------------------

void TC_profilesF::AdvGlassButton4Click()
{
    const QString file = ui::Dialogs::openFileName(
        this, QStringLiteral("LOGO"),
        QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif *.tif *.tiff *.ico *.webp *.svg);;Tous les fichiers (*)"));
    // An empty name means the dialog was cancelled: the image stays as it was.
    if (file.isEmpty())
        return;
    // A file that does not load leaves the image and the clipboard untouched and only warns.
    if (!DBImageEh1->loadFromFile(file)) {
        ui::Dialogs::warn(QStringLiteral("Ce fichier n'est pas une image lisible :\n%1").arg(file));
        return;
    }
    // The loaded picture is also put on the system clipboard.
    QGuiApplication::clipboard()->setImage(DBImageEh1->picture());
}

// --- save and back ---------------------------------------------------------------------------------

void TC_profilesF::RzShapeButton2Click()
{
    // Profilesx is the dataset being edited; the post and both steps below act on it.
    db::Query *profile = DM->Profilesx;
    // The first profile saved while none is active becomes the active one; any other new
    // profile waits to be chosen in the chooser.
    const bool becomesActive = DM->activeProfileId().isEmpty();
    SaveSteps steps;
    steps.beforePost = [this, profile](Mode saved) {
        // Without a kind down, `type` keeps its stored value instead of being overwritten.
        if (kindDown() >= 0)
            profile->setValue(QStringLiteral("type"), kindDown());
        if (saved == Mode::Insert)
            profile->setValue(QStringLiteral("selected"), QStringLiteral("Non"));
    };
    bool inserted = false;
    QString newActiveId; // the first profile, marked active with its save
    // The lambda writes into the locals inserted and newActiveId, which are read after saveRow
    // returns below.
    steps.afterPost = [profile, becomesActive, &inserted, &newActiveId](Mode saved) {
        // Read after the post, so a new row already has the id it was stored with.
        const QString id = profile->text(QStringLiteral("id"));
        if (saved == Mode::Insert) {
            inserted = true;
            if (becomesActive) {
                StoreActiveProfile(id);
                newActiveId = id;
            } else {
                DM->profiles->refresh();
            }
        } else {
            DM->profiles->refresh();
            // A renamed active profile shows its new name in the chooser.
            if (id == DM->activeProfileId())
                ShowActiveProfile();
        }
        // Run after every post, insert or edit, so the dataset stops being filtered whatever the
        // mode.
        profile->setFiltered(false);
    };
    // A failed save returns here, so neither following the new profile nor lifting the lock
    // happens.
    if (!saveRow(profile, QStringLiteral("profiles"), DBEditEh1, steps))
        return;
    // Stored: the program follows the first profile, and a new profile lifts the lock of an
    // installation that had none active.
    if (!newActiveId.isEmpty())
        FollowActiveProfile(newActiveId);
    if (inserted)
        MenuF->setNoProfileLock(false);
}

void TC_profilesF::RzShapeButton1Click()
{
    db::Query *profile = DM->Profilesx;
    // With no profile stored at all the user has to save one: there is nowhere to go back to.
    if (DM->FDConnection1.scalar(QStringLiteral("select count(*) from profiles")).toInt() == 0) {
        ui::Dialogs::inform(QStringLiteral("Salam ,  Merci de bien vouloir créer votre profil  ! "));
        return;
    }
    // Cancels the pending insert or edit before closing, so nothing typed is stored.
    profile->cancel();
    // The name edit's mark for a missing value is cleared so it does not show when the page opens
    // again.
    paintMissing(DBEditEh1, false);
    profile->setFiltered(false);
    close();
}
