#pragma once

#include "DocumentEditor.h"
#include "EditPage.h"

#include <rules/Totals.h>

#include <optional>

class QPushButton;

namespace ui {
class DBComboBox;
class DBDateTimeEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBText;
} // namespace ui

// The expense edit page: one expense, kept by its id in a header dataset of the page's own
// (DocumentEditor), so it goes on with its expense across a switch of the active profile and
// stores it under the profile it belongs to. The user types its type, supplier, dates,
// description, amount before tax and VAT rate; the VAT and the total with tax follow as they are
// typed and are stored by the save, which leaves the expense owing its whole total again (a paid
// expense is reopened before it is modified).
class TC_depF : public EditPage, public DocumentEditor
{
    Q_OBJECT
public:
    explicit TC_depF(QWidget *parent = nullptr);

    // --- What the openers do --------------------------------------------------------------------
    // "Nouveau": a new expense numbered `number`, pending until it is saved, dated now, at 0 %.
    void startNew(const rules::DocumentNumber &number) override;
    // The stored expense `id`, in Edit mode, its type fixed.
    void openExisting(qint64 id) override;
    qint64 expenseId() const { return documentId(); }

    QPushButton *AdvSmoothButton1;        // "<"
    ui::DBComboBox *RzComboBox1;          // expenseType
    ui::DBEdit *DBEditEh2;                // reference ("Code")
    ui::DBLookupComboBox *DBLookupComboboxEh1; // supplierId
    ui::DBEdit *DBEditEh1;                // hidden: nom_fournisseur
    ui::DBDateTimeEdit *DBDateTimeEditEh1; // createDate
    ui::DBDateTimeEdit *DBDateTimeEditEh2; // dueDate
    ui::DBMemo *DBMemoEh1;                // description
    ui::DBEdit *DBEditEh3;                // amountHT
    ui::DBEdit *DBEditEh4;                // tva, two characters
    ui::DBEdit *DBEditEh6;                // total_tva, computed
    ui::DBText *XDBText1;                 // amount ("Total TTC"), computed
    ui::DBEdit *DBEditEh5;                // hidden: id
    ui::DBEdit *DBEditEh7;                // hidden: No
    QPushButton *RzShapeButton2;          // save

public slots:
    void RzShapeButton2Click();         // save
    void AdvSmoothButton1Click();       // back
    void DBLookupComboboxEh1CloseUp();  // the supplier's name copied

private:
    // The three fields an expense is not stored without, painted red while empty.
    bool requireFields();
    // The expense as typed, with its amounts, posted (the new one under its own profile).
    void postExpense(bool inserting, const rules::ExpenseAmounts &amounts);
    // The VAT and total of what is typed; nothing while either is not a number.
    std::optional<rules::ExpenseAmounts> typedAmounts() const;
    void showComputed();
    void paintFields(bool missing);
    void leave();
};
