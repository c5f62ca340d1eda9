#include "SalesEditor.h"

#include "C_clientU.h"
#include "MasterdataWindows.h"
#include "SalesWindows.h"
#include "dmU.h"

// Returns the setup shared by the invoice, estimate and delivery-note editors: the caller's window
// name, kind and data sources, plus the client party, its summary fields, client actions and
// product line columns. Each editor then adds its own captions and save target.
DocumentEditPage::Setup salesEditorSetup(const QString &windowName, const rules::DocumentKindInfo &kind,
                                         ui::DataSource *list, ui::DataSource *lines)
{
    DocumentEditPage::Setup s;
    s.windowName = windowName;
    s.kind = &kind;
    s.list = list;
    s.lines = lines;
    s.party = DM->DataSourceClients;
    s.partyCaption = QStringLiteral("Client");
    // The client's identity as printed on the documents: its code and its three numbers.
    s.partySummary = {{"Label1", "DBText1", QStringLiteral("Code :"), QStringLiteral("code")},
                      {"Label4", "DBText2", QStringLiteral("RC :"), QStringLiteral("rc")},
                      {"Label6", "DBText3", QStringLiteral("NIF :"), QStringLiteral("nif")},
                      {"Label8", "DBText4", QStringLiteral("NIS :"), QStringLiteral("nis")}};
    // NewClient is given the query that selects the highest client ID under the alias cl.
    s.newParty = [] { C_clientF->NewClient(QStringLiteral("SELECT max(ID) AS cl from clients")); };
    s.editParty = [] { C_clientF->EditClient(); };
    // Every sales editor gets the same product line columns.
    s.lineColumns = DocumentEditPage::productLineColumns();
    return s;
}
