#pragma once

#include "EditPage.h"

class QFormLayout;
class QGroupBox;
class QPushButton;
class QScrollArea;

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBImage;
} // namespace ui

// The profile editor: the legal identity of one company profile, edited on `TDM.Profilesx`.
class TC_profilesF : public EditPage
{
    Q_OBJECT
public:
    explicit TC_profilesF(QWidget *parent = nullptr);

    // Profile kinds as stored in `type`.
    enum Kind { AutoEntrepreneur = 0, AgenceDeVoyage = 1, Autre = 2 };

    // Shows the fields of a kind with its button down, without touching the stored row (opening
    // a profile for edit must change nothing).
    void showKind(int kind);
    // The kind whose button is down, or -1.
    int kindDown() const;

    QScrollArea *ScrollBox1;

    QPushButton *AdvGlassButton2; // "Auto Entrepreneur"
    QPushButton *AdvGlassButton3; // "Agence de Voyage"
    QPushButton *AdvGlassButton1; // "AUTRE"

    ui::DBEdit *DBEditEh1;         // name
    ui::DBImage *DBImageEh1;       // logo
    QPushButton *AdvGlassButton4;  // "LOGO"

    ui::DBComboBox *DBComboBoxEh1; // legal_form
    ui::DBEdit *DBEditEh3;         // entity
    QLabel *Label11;               // address caption
    ui::DBEdit *DBEditEh4;         // address
    ui::DBEdit *DBEditEh5;         // sector
    ui::DBComboBox *RzDBComboBox4; // activitySector, trade activities
    ui::DBComboBox *RzDBComboBox2; // activitySector, service activities
    ui::DBEdit *DBEditEh6;         // code
    ui::DBEdit *DBEditEh22;        // capital
    ui::DBEdit *DBEditEh23;        // bankAccount
    ui::DBEdit *DBEditEh9;         // rc
    ui::DBEdit *DBEditEh10;        // nis
    ui::DBEdit *DBEditEh11;        // mobile
    ui::DBEdit *DBEditEh12;        // email
    ui::DBEdit *DBEditEh2;         // immatriculation
    ui::DBEdit *DBEditEh21;        // IATA

    ui::DBCheckBox *DBCheckBoxEh1; // tva: "Assujetti à la tva"
    ui::DBCheckBox *DBCheckBoxEh3; // regime: "Régime forfaitaire"
    ui::DBComboBox *RzDBComboBox1; // currency
    ui::DBEdit *DBEditEh13;        // nif
    ui::DBEdit *DBEditEh14;        // ai
    ui::DBEdit *DBEditEh15;        // bp
    ui::DBEdit *DBEditEh16;        // inspection
    ui::DBEdit *DBEditEh17;        // recette_daira
    ui::DBEdit *DBEditEh18;        // recette_commune
    ui::DBComboBox *RzDBComboBox3; // wilaya

    QPushButton *RzShapeButton1;   // back
    QPushButton *RzShapeButton2;   // save

public slots:
    void AdvGlassButton1Click();
    void AdvGlassButton2Click();
    void AdvGlassButton3Click();
    void DBCheckBoxEh1Click();
    void DBCheckBoxEh3Click();
    void AdvGlassButton4Click();
    void RzShapeButton2Click();
    void RzShapeButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // "Secteur d'activité": the three kinds.
    QGroupBox *buildKinds(QWidget *content);
    // "Détails du profil": the name and the logo.
    QGroupBox *buildDetails(QWidget *content);
    // "Entité légale": the legal form, the activity and the registration numbers.
    QGroupBox *buildLegalEntity(QWidget *content);
    // "Secteur d'activité": the taxes and the tax office.
    QGroupBox *buildTaxes(QWidget *content);
    void bindFields();
    void kindChosen(QPushButton *button, int kind);
    void setRowShown(QFormLayout *form, QWidget *field, bool shown);

    QFormLayout *m_legalForm = nullptr;
    QFormLayout *m_taxForm = nullptr;
    bool m_bound = false;
};
