/*
 * Builds a fixed-size frameless dialog with a payment date, a mode, a reference and an amount,
 * plus a hidden field holding the document id. openFor() reads what the document still owes,
 * resets the fields and runs the dialog. The save button passes the typed values to
 * rules::recordPayment with the setup's book and applies its answer: red or plain fields, a
 * message, focus on the amount and, once the payment is recorded, acceptance followed by the
 * paymentRecorded() hook. The close button only rejects.
 */
#include "PaymentDialog.h"

#include "DialogButtons.h"
#include "EditPage.h"
#include "OneChange.h"
#include "dmU.h"

#include <db/Values.h>
#include <rules/DocumentKinds.h>
#include <ui/Application.h>
#include <ui/DateTimeEdit.h>
#include <ui/Dialogs.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PaymentDialog::PaymentDialog(const Setup &setup, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_setup(setup)
{
    // Every save dereferences the book, so a setup without one is stopped here in debug builds.
    Q_ASSERT(setup.book);
    setObjectName(setup.windowName);
    setWindowTitle(setup.title);
    setFixedSize(setup.size);
    // The selector names this dialog's object name, so the white background and the border apply
    // to the dialog and not to its child widgets.
    setStyleSheet(QStringLiteral("QDialog#%1 { background: white; border: 1px solid #aab7c4; }").arg(setup.windowName));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(12);
    Label1 = new QLabel(setup.title, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #1f2d3d;"));
    layout->addWidget(Label1);

    auto *form = new QFormLayout;
    // WrapAllRows puts each caption above its field rather than beside it.
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    form->setVerticalSpacing(6);
    DBDateTimeEditEh1 = EditPage::named(new ui::DateTimeEdit(this), "DBDateTimeEditEh1");
    form->addRow(QStringLiteral("Date de paiement"), DBDateTimeEditEh1);
    DBComboBoxEh1 = EditPage::named(new QComboBox(this), "DBComboBoxEh1");
    // The first, empty item is the one openFor() selects, so no mode is chosen until the user
    // picks one.
    DBComboBoxEh1->addItems({QString(), QStringLiteral("Cheque"), QStringLiteral("Virment"), QStringLiteral("Cheque/Virment")});
    form->addRow(QStringLiteral("Mode de paiement"), DBComboBoxEh1);
    DBEditEh2 = EditPage::named(new QLineEdit(this), "DBEditEh2");
    form->addRow(QStringLiteral("Réf du paiement"), DBEditEh2);
    DBEditEh1 = EditPage::named(new QLineEdit(this), "DBEditEh1");
    form->addRow(QStringLiteral("Montant TTC"), DBEditEh1);
    layout->addLayout(form);
    DBEditEh3 = EditPage::named(new QLineEdit(this), "DBEditEh3");
    // Never shown or typed into; it only holds the id that openFor() writes.
    DBEditEh3->setEnabled(false);
    DBEditEh3->hide();
    layout->addStretch(1);

    const DialogButtons buttons = addDialogButtons(this, layout, QStringLiteral("Fermer                "),
                                                   DialogButtonsPlacement::Apart,
                                                   [this] { AdvSmoothButton1Click(); }, [this] { AdvSmoothButton3Click(); });
    AdvSmoothButton3 = buttons.close;
    AdvSmoothButton1 = buttons.save;
}

int PaymentDialog::openFor(qint64 documentId)
{
    // What remains is what its stored total and payments leave, never what a page shows; read
    // before the dialog opens, so that the file is not held for reading while the user types.
    const rules::Cents remains =
        rules::readSettlement(DM->FDConnection1, rules::kindInfo(m_setup.book->documentKind), documentId).remaining;
    m_documentId = documentId;
    // Cleared so that result() does not report an earlier payment when this dialog is closed
    // without saving.
    m_result = {};
    // The amount starts at what is left to pay, so a full settlement needs no typing.
    DBEditEh1->setText(db::formatAmount(remains.toDouble(), db::AmountStyle::AsTyped));
    DBEditEh3->setText(QString::number(documentId));
    DBDateTimeEditEh1->setDateTime(QDateTime::currentDateTime());
    DBComboBoxEh1->setCurrentIndex(0);
    DBEditEh2->clear();
    // Fields painted red by a refused earlier try return to plain for the new document.
    paintFields(false);
    DBEditEh1->setFocus();
    return executeAnswered();
}

void PaymentDialog::AdvSmoothButton1Click()
{
    rules::PaymentEntry entry;
    entry.amountText = DBEditEh1->text();
    entry.date = DBDateTimeEditEh1->dateTime();
    entry.type = DBComboBoxEh1->currentText();
    entry.reference = DBEditEh2->text();
    // recordPayment checks and stores; this method only reflects its answer, in the order fields,
    // message, focus, close.
    m_result = rules::recordPayment(DM->FDConnection1, *m_setup.book, m_documentId, entry);
    // Unchanged keeps the painting as it was; Red paints the amount and the date as missing, and
    // any other value makes them plain again.
    if (m_result.fields != rules::PaymentResult::Fields::Unchanged)
        paintFields(m_result.fields == rules::PaymentResult::Fields::Red);
    if (!m_result.message.isEmpty())
        ui::Dialogs::inform(m_result.message);
    if (m_result.focusAmount)
        DBEditEh1->setFocus();
    // Any other outcome keeps the dialog open with what was typed, ready for another try.
    if (m_result.outcome == rules::PaymentResult::Outcome::Recorded) {
        // A stored payment closes the dialog, whatever the pages then read of it.
        accept();
        // Runs after accept(), with the answer already in m_result for a subclass to read.
        paymentRecorded();
    }
}

void PaymentDialog::AdvSmoothButton3Click()
{
    reject();
}

void PaymentDialog::paintFields(bool red)
{
    // Only the amount and the date are ever painted; the mode and the reference never turn red.
    EditPage::paintMissing(DBEditEh1, red);
    EditPage::paintMissing(DBDateTimeEditEh1, red);
}
