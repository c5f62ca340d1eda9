#pragma once

#include <rules/Payments.h>

#include <ui/StandIn.h>

#include <QDialog>

#include <functional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog of one payment on a document: a client's instalment on an invoice, or the
// business's on a supplier's expense. The document's view opens it on its document (by id);
// "Enregistrer" records what was typed through the one payment routine (rules::recordPayment)
// with the document's book, which checks it, stores the instalment and moves the document's
// amounts and state in one transaction. The dialogs differ only by their title and their book.
class PaymentDialog : public QDialog, public ui::StandIn<PaymentDialog>
{
    Q_OBJECT
public:
    struct Setup
    {
        QString windowName;              // "PaimentF"
        QString title;                   // "Marquer la dépense comme payée"
        const rules::PaymentBook *book = nullptr;
        QSize size;
    };

    QLabel *Label1;                      // the title
    QDateTimeEdit *DBDateTimeEditEh1;    // "Date de paiement"
    QComboBox *DBComboBoxEh1;            // "Mode de paiement"
    QLineEdit *DBEditEh2;                // "Réf du paiement"
    QLineEdit *DBEditEh1;                // "Montant TTC"
    QLineEdit *DBEditEh3;                // hidden: the document's id
    QPushButton *AdvSmoothButton3;       // "Fermer"
    QPushButton *AdvSmoothButton1;       // "Enregistrer"

    // Shown modally for the document `documentId`: the date now, the amount what the document
    // still owes as stored, mode and reference empty. QDialog::Accepted once a payment is stored.
    int openFor(qint64 documentId);
    qint64 documentId() const { return m_documentId; }
    // What the last "Enregistrer" gave (the new state and amounts after a payment).
    const rules::PaymentResult &result() const { return m_result; }

public slots:
    void AdvSmoothButton1Click(); // record the payment
    void AdvSmoothButton3Click(); // close, nothing stored

protected:
    PaymentDialog(const Setup &setup, QWidget *parent);
    // After a payment is stored, before the dialog closes: what else the book's pages need.
    virtual void paymentRecorded() {}

private:
    void paintFields(bool red);

    Setup m_setup;
    qint64 m_documentId = 0;
    rules::PaymentResult m_result;
};
