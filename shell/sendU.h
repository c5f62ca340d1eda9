#pragma once

#include "DocumentViewPage.h"

#include <ui/StandIn.h>

#include <QDialog>
#include <QVariant>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The e-mail dialog: sends the document that a view shows to a recipient as a PDF attachment,
// through the mail account of the settings file beside the program. Created once at start-up
// and only hidden between openings, so the recipient and the body stay for the next one.
class TsendF : public QDialog, public ui::StandIn<TsendF>
{
    Q_OBJECT
public:
    explicit TsendF(QWidget *parent = nullptr);

    QFrame *AdvPanel1;
    QLabel *RzLabel1;              // "Destinataire"
    QLineEdit *RzEdit1;            // recipient address(es)
    QLabel *RzLabel2;              // "Text"
    QPlainTextEdit *RzMemo1;       // message body
    QLabel *Label1;                // hidden, mirrors the mail kind
    QPushButton *AdvSmoothButton2; // "Annuler"
    QPushButton *AdvSmoothButton1; // "Envoyer"

    // What a view does to mail its document: the `email` of the document's client (supplier
    // for a purchase order) goes into the recipient unless it is NULL, the mail kind is set,
    // then the dialog is shown modally. QDialog::Accepted after a send.
    int openFor(const QString &mailKind, const QVariant &email);

    // "commande", "livraison", "devis", "facture" or "facture avoir"; Label1 shows it.
    void setMailKind(const QString &kind);
    QString mailKind() const { return m_kind; }

    // The send button's work. A failure is thrown with its message; the dialog then stays open
    // with its fields as they were.
    void SendDocumentByMail();

    // The mail account's settings file, beside the program; the program only reads it.
    static QString settingsFile();

    // How a view writes the document it shows as a PDF file at `path`, throwing when it cannot.
    // Each document view registers one for its mail kind; it is forgotten with its owner.
    using DocumentExport = DocumentViewPage::DocumentExport;
    static void setDocumentExport(const QString &mailKind, QObject *owner, DocumentExport exporter);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AdvSmoothButton1Click();
    void AdvSmoothButton2Click();

    QString m_kind;
};
