#pragma once

#include "EditPage.h"

class QPushButton;

namespace db {
class Query;
}

namespace ui {
class DataSource;
class DBCheckBox;
class DBEdit;
class DBText;
} // namespace ui

// What the client and supplier edit pages share: one row of a party table, its identity in a
// first column (name, code, address, the registration numbers, the VAT box), its contact in a
// second, the save and back buttons. The pages differ by their table, their captions, the name
// field's objectName and the VAT box's stored value.
class PartyEditPage : public EditPage
{
    Q_OBJECT
public:
    QPushButton *AdvSmoothButton1; // "<"

    ui::DBEdit *DBEditEh2;         // code
    ui::DBEdit *DBEditEh3;         // address
    ui::DBEdit *DBEditEh4;         // rc
    ui::DBEdit *DBEditEh5;         // nif
    ui::DBEdit *DBEditEh6;         // nis
    ui::DBEdit *DBEditEh7;         // ai
    ui::DBCheckBox *DBCheckBoxEh1; // tva
    ui::DBEdit *DBEditEh9;         // contactName
    ui::DBEdit *DBEditEh10;        // phone
    ui::DBEdit *DBEditEh11;        // email

    QPushButton *RzShapeButton2;   // save
    ui::DBText *XDBText2;          // TDM.comptes.cl, the largest key

    // What tells one party page from the other.
    struct Party
    {
        QString windowName;
        ui::DataSource *source = nullptr;
        QString table;             // for the keys and the largest key
        QString captionRoot;       // caption path of the page: root/"Nouveau …" or root/name
        QString newCaption;        // "Nouveau …"
        QString identityTitle;
        QString contactTitle;
        const char *nameEditName = nullptr; // objectName of the name field
        bool sector = false;       // an "Activité Pricipale" row (DBEditEh8)
        QString vatChecked;        // tva stored when the VAT box is checked ("0" otherwise)
    };

public slots:
    void RzShapeButton2Click();
    void AdvSmoothButton1Click();

protected:
    PartyEditPage(const Party &party, QWidget *parent);

    ui::DBEdit *nameEdit() const { return m_name; }
    ui::DBEdit *sectorEdit() const { return m_sector; }

    // What the openers do: a new row (the largest key read with largestIdSql), or the current one.
    void openNew(const QString &largestIdSql);
    void openEdit();
    // The page's own query of the largest key.
    QString largestIdSql() const;

private:
    db::Query *dataset() const;
    void readLargestId(const QString &sql);

    Party m_party;
    ui::DBEdit *m_name;
    ui::DBEdit *m_sector = nullptr;
};
