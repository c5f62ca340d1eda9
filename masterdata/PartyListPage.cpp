/*
 * Builds the list page that clients and suppliers share from a Party description: a master list
 * over party.source with a new button, three row buttons and a hidden id text. New and edit call
 * the Party's openNew and openEdit. View opens the party card on the current row. Delete goes
 * through removeUnlessReferenced with a count of the party's documents.
 */
#include "PartyListPage.h"

#include "show_frU.h"

#include <rules/DocumentKinds.h>
#include <ui/DataControls.h>
#include <ui/DataSource.h>

#include <QPushButton>

PartyListPage::PartyListPage(const Party &party, QWidget *parent)
    : ListPage(masterList(party.windowName, party.source, party.columnSetKey, party.newCaption), parent),
      m_party(party)
{
    // QList::value returns a null pointer when the list has fewer buttons than the index asks for.
    RzShapeButton1 = newButtons.value(0);
    RzShapeButton5 = newButtons.value(1);
    DBText1 = new ui::DBText(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->bind(party.source, QStringLiteral("id"));
    DBText1->hide();

    onNew([this] { RzShapeButton1Click(); });
    onRowButtons({[this] { DBGridEh1Columns0CellButtons0Click(); },
                  [this] { DBGridEh1Columns0CellButtons1Click(); },
                  [this] { DBGridEh1Columns0CellButtons2Click(); }});
}

void PartyListPage::RzShapeButton1Click()
{
    m_party.openNew();
}

void PartyListPage::DBGridEh1Columns0CellButtons0Click()
{
    // Each row button acts only when the grid has a current row.
    if (!hasCurrentRow())
        return;
    m_party.card()->showParty(m_party.cardCaption, m_party.source->dataset(), m_party.vatSubject);
}

void PartyListPage::DBGridEh1Columns0CellButtons1Click()
{
    if (!hasCurrentRow())
        return;
    m_party.openEdit();
}

void PartyListPage::DBGridEh1Columns0CellButtons2Click()
{
    if (!hasCurrentRow())
        return;
    // Keys are handed out again from the largest one: a party deleted under its documents would
    // pass them on to the next party created. Its documents of every profile count.
    removeUnlessReferenced(m_party.source->dataset(), rules::documentCountSql(m_party.partyLink, m_party.partyTable),
                           m_party.refusal);
}
