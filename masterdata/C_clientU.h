#pragma once

#include "PartyEditPage.h"

// The client edit page: one client of `TDM.clients`, opened by the client list and by the sales
// document editors, which write only its mode label and let it close itself.
class TC_clientF : public PartyEditPage
{
    Q_OBJECT
public:
    explicit TC_clientF(QWidget *parent = nullptr);

    // What the openers do. The sales editors read the largest key with a query text of their own.
    void NewClient(const QString &largestIdSql = QStringLiteral("SELECT max(clients.ID) AS cl from clients"));
    void EditClient();

    ui::DBEdit *DBEditEH1;         // name
    ui::DBEdit *DBEditEh8;         // sector
    // DBCheckBoxEh1, tva: "1" / "0"
};
