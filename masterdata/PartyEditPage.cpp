/*
 * Builds the edit page that clients and suppliers share from a Party description. The title bar
 * holds a back button and a hidden text of the largest key. Two scrolled columns hold the identity
 * and contact fields, all bound to party.source, with a save bar below. openNew and openEdit put
 * party.source's dataset into insert or edit mode and show the page. Save re-reads the largest key
 * into DM->comptes, fills a VAT field left empty, and hands the row to saveRow. DM->comptes is
 * closed, given new SQL and reopened on each read, so the page shares that query's state.
 */
#include "PartyEditPage.h"

#include "show_frU.h"

#include "PageHost.h"
#include "dmU.h"

#include <ui/DataControls.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

PartyEditPage::PartyEditPage(const Party &party, QWidget *parent)
    : EditPage(party.windowName, Title::LowerX, parent), m_party(party)
{
    // Top bar: "<" before the caption path.
    AdvSmoothButton1 = cards::backButton("AdvSmoothButton1", this);
    titleBar()->insertWidget(0, AdvSmoothButton1);
    XDBText2 = named(new ui::DBText(this), "XDBText2");
    // Shows comptes.cl, the column that largestIdSql names with its alias.
    XDBText2->bind(DM->DataSourceComptes, QStringLiteral("cl"));
    XDBText2->hide();

    QHBoxLayout *columns = addScrolledColumns();
    QWidget *content = columns->parentWidget();

    auto *identity = new QGroupBox(party.identityTitle, content);
    QFormLayout *identityForm = formOf(identity);
    m_name = named(new ui::DBEdit(identity), party.nameEditName);
    identityForm->addRow(QStringLiteral("Name"), m_name);
    DBEditEh2 = named(new ui::DBEdit(identity), "DBEditEh2");
    identityForm->addRow(QStringLiteral("Code"), DBEditEh2);
    DBEditEh3 = named(new ui::DBEdit(identity), "DBEditEh3");
    identityForm->addRow(QStringLiteral("Adresse"), DBEditEh3);
    // Trade register: two digits, a letter, seven digits, two and two; the tax and statistical
    // numbers: twenty digits.
    DBEditEh4 = named(new ui::DBEdit(identity), "DBEditEh4");
    DBEditEh4->setInputMask(QStringLiteral("00A0000000-00/00;_"));
    identityForm->addRow(QStringLiteral("Registe de Commerce"), DBEditEh4);
    DBEditEh5 = named(new ui::DBEdit(identity), "DBEditEh5");
    DBEditEh5->setInputMask(QStringLiteral("00000000000000000000;_"));
    identityForm->addRow(QStringLiteral("Numéro d'identificatin  Fiscale"), DBEditEh5);
    DBEditEh6 = named(new ui::DBEdit(identity), "DBEditEh6");
    DBEditEh6->setInputMask(QStringLiteral("00000000000000000000;_"));
    identityForm->addRow(QStringLiteral("Numéro d'identificatin Statistique"), DBEditEh6);
    DBEditEh7 = named(new ui::DBEdit(identity), "DBEditEh7");
    DBEditEh7->setMaxLength(20);
    identityForm->addRow(QStringLiteral("Article d'imposition"), DBEditEh7);
    // The sector row exists only when party.sector is set. Otherwise m_sector stays null and the
    // binding loop skips it.
    if (party.sector) {
        m_sector = named(new ui::DBEdit(identity), "DBEditEh8");
        identityForm->addRow(QStringLiteral("Activité Pricipale"), m_sector);
    }
    DBCheckBoxEh1 = named(new ui::DBCheckBox(identity), "DBCheckBoxEh1");
    DBCheckBoxEh1->setText(QStringLiteral("Assujetti à la tva"));
    DBCheckBoxEh1->setValues(party.vatChecked, QStringLiteral("0"));
    identityForm->addRow(QString(), DBCheckBoxEh1);
    columns->addWidget(identity, 3, Qt::AlignTop);

    auto *contact = new QGroupBox(party.contactTitle, content);
    QFormLayout *contactForm = formOf(contact);
    DBEditEh9 = named(new ui::DBEdit(contact), "DBEditEh9");
    contactForm->addRow(QStringLiteral("Nom du Contact"), DBEditEh9);
    DBEditEh10 = named(new ui::DBEdit(contact), "DBEditEh10");
    contactForm->addRow(QStringLiteral("Téléphone"), DBEditEh10);
    DBEditEh11 = named(new ui::DBEdit(contact), "DBEditEh11");
    contactForm->addRow(QStringLiteral("Email"), DBEditEh11);
    columns->addWidget(contact, 2, Qt::AlignTop);

    RzShapeButton2 = addSaveBar().save;

    // Field names follow the order of the widgets. The sector pair is appended before the contact
    // fields only when its edit exists, so a null edit is never bound.
    QList<std::pair<ui::DBEdit *, const char *>> edits = {
        {m_name, "name"}, {DBEditEh2, "code"}, {DBEditEh3, "address"}, {DBEditEh4, "rc"},
        {DBEditEh5, "nif"}, {DBEditEh6, "nis"}, {DBEditEh7, "ai"}};
    if (m_sector)
        edits.append({m_sector, "sector"});
    edits.append({{DBEditEh9, "contactName"}, {DBEditEh10, "phone"}, {DBEditEh11, "email"}});
    for (const auto &[edit, field] : edits)
        edit->bind(party.source, QString::fromLatin1(field));
    DBCheckBoxEh1->bind(party.source, QStringLiteral("tva"));

    onClicked(RzShapeButton2, [this] { RzShapeButton2Click(); });
    onClicked(AdvSmoothButton1, [this] { AdvSmoothButton1Click(); });
}

db::Query *PartyEditPage::dataset() const
{
    return m_party.source->dataset();
}

QString PartyEditPage::largestIdSql() const
{
    // For example, a table "clients" gives "SELECT max(clients.ID) AS cl from clients"; the table
    // name is inserted as it stands in Party.table.
    return QStringLiteral("SELECT max(%1.ID) AS cl from %1").arg(m_party.table);
}

void PartyEditPage::readLargestId(const QString &sql)
{
    // The filter is turned off before the new SQL is opened, so a filter left from an earlier use
    // of comptes does not narrow the result.
    DM->comptes->setFiltered(false);
    DM->comptes->close();
    DM->comptes->setSql(sql);
    DM->comptes->open();
    // Read now: a file another program holds stops the action here, with its one message.
    DM->comptes->recordCount();
}

void PartyEditPage::openNew(const QString &largestIdSql)
{
    readLargestId(largestIdSql);
    // The caption is the root and the new caption joined by a slash, for example "Clients/Nouveau
    // client".
    ShowPage(this, m_party.captionRoot + QLatin1Char('/') + m_party.newCaption);
    setMode(EditPage::Mode::Insert);
    paintMissing(m_name, false);
    m_name->setFocus();
    // The row is inserted last, after the mode, the cleared mark and the focus are set.
    dataset()->insert();
}

void PartyEditPage::openEdit()
{
    db::Query *row = dataset();
    // With a closed dataset or no current row (recNo below zero), nothing is shown and no row
    // enters edit mode.
    if (!row->isActive() || row->recNo() < 0)
        return;
    // The caption ends with the party's current name, for example "Clients/Dupont/ Modifier".
    ShowPage(this, m_party.captionRoot + QLatin1Char('/') + row->text(QStringLiteral("name")) + QStringLiteral("/ Modifier"));
    setMode(EditPage::Mode::Edit);
    paintMissing(m_name, false);
    row->edit();
}

void PartyEditPage::RzShapeButton2Click()
{
    // The largest key is read again at save time, so comptes holds the current maximum when
    // saveRow runs, not the one read when the page opened.
    readLargestId(largestIdSql());
    SaveSteps steps;
    steps.beforePost = [this](Mode) {
        // A box never touched leaves the field empty; the row stores what the box shows, so no
        // card has to guess the party's VAT status.
        db::Query *row = dataset();
        if (row->value(QStringLiteral("tva")).isNull())
            row->setValue(QStringLiteral("tva"), DBCheckBoxEh1->valueUnchecked());
    };
    // The same name field passed to cancelAndClose on the way back is passed here too.
    saveRow(dataset(), m_party.table, m_name, steps);
}

void PartyEditPage::AdvSmoothButton1Click()
{
    // Back discards the pending insert or edit on the party's dataset through cancelAndClose.
    cancelAndClose(dataset(), m_name);
}
