#pragma once

#include "ListPage.h"

#include <functional>

class CardPage;

namespace ui {
class DBText;
}

// What the client and supplier lists share: every row of a party table (parties are shared by
// all profiles) with the column set, the CSV import and the two "new" buttons; the card, the
// edit page and the delete behind each row's buttons, a delete refused while documents name
// the party. The lists differ by their table, their card and edit page and the words they use.
class PartyListPage : public ListPage
{
    Q_OBJECT
public:
    QPushButton *RzShapeButton1; // new
    QPushButton *RzShapeButton5; // new
    ui::DBText *DBText1;         // `id` of the current party

    // What tells one party list from the other.
    struct Party
    {
        QString windowName;
        ui::DataSource *source = nullptr;
        QString columnSetKey;  // Label1, also handed to the column chooser
        QString newCaption;    // hint of the "new" buttons
        QString cardCaption;   // root of the card's caption path: root/name
        QString vatSubject;    // tva of a party subject to VAT, for the card's badge
        QString partyLink;     // the party's id in a document header: "clientId"
        QString partyTable;    // the kinds of documents written to it: those of this table
        QString refusal;       // a delete refused while documents name it; %1: how many
        // The card and the edit page: created after the list, so reached when a button is clicked.
        std::function<CardPage *()> card;
        std::function<void()> openNew;
        std::function<void()> openEdit;
    };

public slots:
    void RzShapeButton1Click();                // new party
    void DBGridEh1Columns0CellButtons0Click(); // the card of the clicked party
    void DBGridEh1Columns0CellButtons1Click(); // edit the clicked party
    void DBGridEh1Columns0CellButtons2Click(); // delete the clicked party

protected:
    PartyListPage(const Party &party, QWidget *parent);

private:
    Party m_party;
};
