#pragma once

#include "DocumentEditor.h"
#include "EditPage.h"

#include <rules/DocumentKinds.h>
#include <rules/Totals.h>

#include <ui/DBGrid.h>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPushButton;
class QScrollArea;

namespace ui {
class DataSource;
class DBComboBox;
class DBDateTimeEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBText;
} // namespace ui

// The editor of one document: the party it is written to (client or supplier) with a summary of
// it, the header fields, the grid of lines with its row buttons (the product picker, delete), the
// totals panel with its summary rows, the "Plus d'actions" menu of discount, commission and global
// tax, the hidden header post and recalculation buttons and the save. The invoice, estimate,
// delivery-note and purchase-order editors are this page with a Setup of their own: their kind's
// row of the kinds table, their datasets, their line columns and the captions of their dates.
//
// The document is kept by its id, its header in a dataset of the editor's own (DocumentEditor).
// The line dataset is the editor's own view of that document's lines (a filter on its link
// column).
//
// Totals follow the rules library (rules/Totals.h), never computed here:
//  - whenever a line with a designation is posted (Enter, the wheel, moving to another line,
//    "Ajouter un Article", the save, back), its amounts are written first and the document's
//    totals are rebuilt from the stored lines, in one change with the line: a line is never
//    stored beside totals that leave it out;
//  - deleting a line, the empty-line sweep, an adjustment entered or removed, and the save
//    rebuild them from the stored lines too, so footerText always matches total_p.
class DocumentEditPage : public EditPage, public DocumentEditor
{
    Q_OBJECT
public:
    // One row of the party summary: caption label, value label, caption text, party column.
    struct SummaryField
    {
        const char *captionName;
        const char *valueName;
        QString caption;
        QString field;
    };

    struct Setup
    {
        QString windowName;                         // "c_factF"
        const rules::DocumentKindInfo *kind = nullptr;
        ui::DataSource *list = nullptr;             // DM->DataSourceInvoices: the kind's list
        ui::DataSource *lines = nullptr;            // DM->DataSourceInvoiceProducts
        ui::DataSource *party = nullptr;            // DM->DataSourceClients
        QString partyCaption;                       // "Client"
        QList<SummaryField> partySummary;
        std::function<void()> newParty;             // "Ajouter": the party page on a new row
        std::function<void()> editParty;            // the party page on the chosen party
        QList<ui::DBGrid::Column> lineColumns;      // the designation first
        QString createDateCaption;                  // "Date  Facture "
        QString createdAtCaption;                   // "Date d'échéance"; empty: no second date
        QString observationHint;                    // RzDBEdit1 on updatedByUser; empty: none
        QList<db::Query *> unfilteredOnBack;        // datasets whose filter "<" switches off
        std::function<void(qint64 id)> showSaved;   // where the save ends
    };

    // The columns of product lines (invoices, estimates, delivery notes): designation, quantity,
    // unit, price, VAT from its pick list, and the two computed columns.
    static QList<ui::DBGrid::Column> productLineColumns();

    const rules::DocumentKindInfo &kind() const { return *m_setup.kind; }

    // --- What the openers do --------------------------------------------------------------------
    // A new document numbered `number`: the page shown in Insert mode, a new header pending
    // (stored when the party is chosen) with adjustments and totals at 0, no line.
    void startNew(const rules::DocumentNumber &number) override;
    // The stored document `id`: the page shown in Edit mode on its lines, summary rows set, the
    // line buttons and in-cell editing on when it has lines. The caption is the kind's.
    void openExisting(qint64 id) override;
    // Its save's header step ("PostDocumentHeader"), inside the opener's change.
    void storeHeaderAgain() override { RzShapeButton2Click(); }
    // Both line buttons enabled (a reopened paid invoice).
    void enableLineButtons();

    // --- The product picker's side --------------------------------------------------------------
    // The product list names itself here when it is created; the editor hands itself over when
    // its "Click to Add" button opens the picker (a shell page knows no other window).
    using ProductPicker = std::function<void(DocumentEditPage *caller)>;
    static void setProductPicker(ProductPicker picker);
    // The line started for the picker is filled with `values`, still pending, and the summary
    // rows set. False (nothing written) when this editor no longer shows or has no such line.
    bool fillPickedLine(const rules::ColumnValues &values);
    // The picker's back: the pending line dropped, in-cell editing off.
    void cancelPickedLine();

    // --- The amount dialog's side ---------------------------------------------------------------
    // The dialog names itself here; the editor opens it with its target and the adjustment kind.
    using AmountDialog = std::function<void(const QString &target, const QString &adjustmentKind)>;
    static void setAmountDialog(AmountDialog dialog);
    // The editor whose kind the dialog's target names ("facture", "devis"), or nullptr.
    static DocumentEditPage *adjustmentTarget(const QString &target);
    // ApplyGlobalAdjustment: the entry added to its column (rounded to two decimals) and the
    // totals rebuilt from the stored lines, words included.
    void applyAdjustment(rules::Adjustment which, double amount);

    // --- Controls (their names are what the other pages and the tests reach) ---------------------
    QPushButton *AdvSmoothButton1;        // "<"
    QPushButton *RzShapeButton2;          // hidden: PostDocumentHeader
    QPushButton *AdvSmoothButton5;        // hidden: RecalcDocumentTotals
    QPushButton *okay;                    // "SAUVEGARDER"
    QPushButton *add;                     // "Ajouter un Article"
    QPushButton *AdvSmoothButton3;        // new party
    QPushButton *AdvSmoothButton2;        // edit the chosen party
    QPushButton *AdvSmoothButton6 = nullptr; // "Plus d'actions"
    QAction *Ajouterunpaiment1 = nullptr;     // "Ajouter une remise générale"
    QAction *Consulterladpense1 = nullptr;    // "Ajouter une commission"
    QAction *Ajouteruneremisegnrale1 = nullptr; // "Ajouter un taxe générale"
    ui::DBLookupComboBox *DBLookupComboboxEh1; // the party
    ui::DBEdit *DBEditEh1;                // hidden: copy of the party's name
    ui::DBEdit *DBEditEh2;                // reference
    ui::DBEdit *DBEditEh5;                // hidden: id
    ui::DBEdit *DBEditEh7;                // hidden: No
    ui::DBComboBox *RzDBComboBox1 = nullptr; // payment mode
    ui::DBDateTimeEdit *DBDateTimeEditEh1;   // createDate
    ui::DBDateTimeEdit *DBDateTimeEditEh2 = nullptr; // createdAt
    ui::DBMemo *DBMemoEh1;                // headerText
    ui::DBEdit *RzDBEdit1 = nullptr;      // updatedByUser ("Observation")
    ui::DBGrid *DBGridEh1;                // the lines
    QScrollArea *ScrollBox1;
    // Totals panel: amountHT, totalTVA, amount, then the summary rows.
    ui::DBText *DBText5;
    ui::DBText *DBText7 = nullptr; // not on purchase orders
    ui::DBText *DBText6 = nullptr;
    ui::DBText *DBText8 = nullptr;  // stamp
    ui::DBText *DBText10 = nullptr; // taxes_G
    ui::DBText *DBText11 = nullptr; // commission
    ui::DBText *DBText9 = nullptr;  // discount
    ui::DBText *DBText12 = nullptr; // taxes
    ui::DBText *DBText13 = nullptr; // total_p

    // The background of a removable summary value, and the red under the pointer.
    static QColor summaryBackground();
    static QColor removableHover();

public slots:
    void AdvSmoothButton1Click();   // back
    void AdvSmoothButton2Click();   // edit the chosen party
    void AdvSmoothButton3Click();   // new party
    void okayClick();               // save
    void addClick();                // "Ajouter un Article"
    void RzShapeButton2Click();     // PostDocumentHeader
    void AdvSmoothButton5Click();   // RecalcDocumentTotals
    void RzDBComboBox1Change();     // payment-mode change
    void DBLookupComboboxEh1Change(); // party pick
    void DBGridEh1Columns0CellButtons0Click(); // "Click to Add": the product picker
    void DBGridEh1KeyPress();       // Enter in the line grid
    void DBGridEh1MouseWheel();     // the wheel over the line grid
    void Ajouterunpaiment1Click();
    void Consulterladpense1Click();
    void Ajouteruneremisegnrale1Click();
    void DBText9DblClick();
    void DBText10DblClick();
    void DBText11DblClick();

protected:
    DocumentEditPage(const Setup &setup, QWidget *parent);

    // "Click to delete": the current line deleted once confirmed and the totals rebuilt; answered
    // No, the current line is validated as Enter would. The kinds name the handler.
    void deleteCurrentLine();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // --- layout (DocumentEditPage.cpp) ---
    void buildPage();
    QWidget *buildPartyGroup();
    QWidget *buildHeaderGroup();
    QWidget *buildTotalsPanel();
    void addSummaryRow(class QGridLayout *grid, int row, const char *captionName, const QString &caption,
                       ui::DBText *&value, const char *valueName, const QString &field, const char *currencyName);

    // --- the header, kept by id (DocumentEditPage.cpp) ---
    db::Query *lines() const;
    db::Query *party() const;
    // Writes values into the document's header row and posts it.
    void writeHeader(const rules::ColumnValues &values);
    // J, M, A of the date held by `column` of the header.
    rules::ColumnValues dateParts(const QString &column) const;
    bool requireParty();
    void setPartyControls(bool chosen);
    // Puts the shared party list on the document's party; false when it has none (or it is gone).
    bool locateChosenParty();
    // The summary back on the document's party, while the page shows.
    void showChosenParty();
    // One action of the user that writes several rows, over the header and the lines
    // (StoreAsOneChange). InTheWork: the work rebuilds the totals of the lines it posts itself;
    // Own: a line posted in it is stored with its totals, as by the grid.
    enum class LinePosts { InTheWork, Own };
    void storeAsOneChange(const std::function<void()> &work, LinePosts linePosts = LinePosts::InTheWork);
    // The line typed takes the next free key too; a document numbered again takes its lines along.
    bool takeFreeKey(const QString &table) override;
    void postNewHeader();
    void postEditedHeader();

    // --- lines (DocumentEditLines.cpp) ---
    void restrictLines();
    // Starts a pending line of this document; returns its id.
    qint64 startLine(bool withDefaults);
    QString designation() const;
    bool hasCurrentLine() const;
    // The current line (if any) posted with its amounts.
    void validateLine();
    void computeLineBeforePost();
    // Every post of a line: with a designation, the line and the totals it changes are one change.
    void postLine(const std::function<void()> &store);
    // Deletes the document's lines without a designation; true when it deleted some.
    bool sweepEmptyLines();
    void setLineButtons(bool enabled);

    // --- totals (DocumentEditTotals.cpp) ---
    // The header's totals rebuilt from the stored lines, its adjustments and payment mode.
    bool recalcHeader();
    // What the document has paid and still owes, from its stored total and payments, written in
    // the change that moved either (kinds with payments only).
    void settleHeader();
    void showSummaryRows();
    void setSummaryRow(int row, bool shown);
    void openAmountDialog(rules::Adjustment which);
    void removeAdjustment(rules::Adjustment which);
    bool hasSummaryRows() const { return DBText8 != nullptr; }
    static void registerAdjustmentTarget(DocumentEditPage *editor);

    Setup m_setup;
    std::optional<qint64> m_pickerLineId;       // the line started for the product picker
    std::optional<qint64> m_postedLineDocument; // a line with a designation is being posted
    bool m_validating = false;                  // the action posts lines and rebuilds the totals itself,
                                                // in one change of its own
    int m_pickerButton = -1;                    // row buttons
    int m_deleteButton = -1;
    QList<QWidget *> m_partyControls;           // shown once the party is chosen
    QList<QList<QWidget *>> m_summaryRows;      // stamp, global tax, commission, discount, product taxes, total to pay
};
