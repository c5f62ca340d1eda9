#pragma once

#include "Numbering.h"

#include <QList>
#include <QString>
#include <QStringList>

// The six kinds of document a user writes or keeps: invoices, estimates, delivery notes, credit
// notes, purchase orders and expenses. One row per kind says where it is stored, who it is
// written to, how its pages are captioned and which panels and rules it has. The list, editor
// and view pages, the cascades and the tests read this table instead of asking which kind they
// are on.
namespace rules {

// A document another one was made from, named by a link column of the header: deleting the
// document gives the source back its "Normal" state (an invoice converted from an estimate).
struct SourceLink
{
    QString linkColumn;  // in the header: "statementId"
    QString sourceTable; // whose row of that id goes back to "Normal": "Estimates"
};

// The other way round: a document made from one of this kind names it in a link column of its
// own header (the expense converted from an order, in Expenses.id_commande).
struct CopyLink
{
    QString copyTable;  // "Expenses"
    QString linkColumn; // "id_commande"
};

struct DocumentKindInfo
{
    QString key;       // "invoice", "estimate", "deliveryNote", "creditNote", "purchaseOrder", "expense"
    DocumentKind kind; // how it is stored, numbered and totalled: a credit note is an invoice

    // --- storage ---
    QString headerTable; // "Invoices"
    QString rowFilter;   // which header rows are of this kind: credit notes "etat ='Annulée'"
    QString lineTable;   // "InvoiceProducts"; empty for expenses
    QString lineLink;    // "invoice_id": the document's id in each line
    QString lineDate;    // "date_facture": when the line was added
    QString designationColumn; // "label": a line without it is not computed
    QString quantityColumn;    // "quantity"
    QString paymentTable;      // "paiment_fact"; empty when the kind has no payments
    QString paymentLink;       // "id_fact"
    QString owedColumn;        // "total_p": what the document owes in full ("amount" for expenses)
    QList<SourceLink> sources;

    // --- the party the document is written to ---
    QString partyTable;  // "clients" / "Suppliers"
    QString partyLink;   // "clientId": the party's id in the header
    QString partyName;   // "client": the copy of the party's name in the header

    // --- numbering and states ---
    QString prefix;      // "FAC"; "DEP0" for expenses
    // The reference is the prefix, the number with leading zeros, "/" and the year ("FAC0009/25");
    // otherwise the prefix and the number alone ("DEP012").
    bool paddedReference = false;
    QString newState;    // what the header is stored with: "Non payé" / "Normal"
    // The states in which the kind's list shows a document ("Normal", "Converti"); a document
    // in any other state is not shown. Empty: shown in any state.
    QStringList shownStates;
    // Where the date parts J, M, A are taken from when a new header is stored and when an
    // existing one is saved; empty when the kind keeps none.
    QString datePartsAtInsert;
    QString datePartsAtEdit;

    // --- pages ---
    QString columnSetKey;    // "invoices"; empty: fixed columns
    QString listCaption;     // "Factures/"
    QString newCaption;      // "Factures /Nouveau Facture"
    QString editCaption;     // "Factures/": followed by the reference and " /Modifier"
    QString viewCaption;     // "Facture/": followed by the reference
    // "Facture/": the editor opened on a copy (a duplicate, or an invoice converted from an
    // estimate or a delivery note), followed by the reference and " /Modifier".
    QString copyCaption;
    QString deleteQuestion;  // "Voulez-vous vraiment supprimer cette Facture"
    // Asked before a document made into another one is reopened, which unlinks them; empty
    // when nothing is made from the kind.
    QString unlinkQuestion;
    QString pickerMode;      // "pour facture": the product list as this kind's picker; empty: none
    QString adjustmentTarget; // "facture": what the amount dialog names the document by
    QString duplicateText;    // "facture": what the duplicate dialog names the kind by; empty: none
    // Asked before a paid document is reopened for a change (its payments go, it owes its whole
    // total again); empty when its editor does not reopen it.
    QString reopenPaidQuestion;

    // --- printing and mail ---
    // The templates "<name>-preview" and "<name>-print" in reports/; empty: not printed.
    QString reportTemplate;
    // The full layout: the header row as a dataset of its own and the summary bands.
    bool summaryLayout = false;
    QString incompleteMessage; // said when the document cannot be printed or sent
    QString mailKind;          // the e-mail dialog's kind: "facture"; empty: not mailed
    QString mailFile;          // the attachment's file name: "Facture.pdf"
    QString mailSubject;       // the message's subject: "Facture"
    QString mailDocumentName;  // what the e-mail dialog's messages call it: "invoice"

    // --- totals: what the header and the lines store of them, spelt as their tables spell them ---
    QString lineTotalColumn;  // a line's total before tax: "total_HT"; an order line keeps only "total"
    QString lineVatColumn;    // a line's VAT: "total_tva", "Total_tva" in delivery lines; empty: none
    // What the document still owes and what is paid on it, "m_reste" and "m_verse" of invoices
    // and expenses (empty for the kinds without payments): never written but by
    // storeSettlement() (Payments.h), from owedColumn and the stored payments.
    QString remainingColumn;
    QString paidColumn;

    // --- panels and rules ---
    bool taxTotals = false;   // VAT and the total with taxes besides the total before tax; without
                              // them the header keeps only amountHT and the lines lineTotalColumn
    bool paymentMode = false; // a payment mode, and with it the cash stamp duty
    bool words = false;       // the total to pay in words (footerText)
    bool adjustments = false; // discount, commission and global tax ("Plus d'actions")
    bool stampFlagInLine = false; // a picked product's stamp flag goes into the line's price

    bool payments() const { return !paymentTable.isEmpty(); }
    bool hasLines() const { return !lineTable.isEmpty(); }
    // "Factures/FAC0001/25 /Modifier"
    QString editCaptionFor(const QString &reference) const;
    // "Facture/FAC0001/25"
    QString viewCaptionFor(const QString &reference) const;
    // "Facture/FAC0001/25 /Modifier"
    QString copyCaptionFor(const QString &reference) const;
};

// Every kind, in the order above.
const QList<DocumentKindInfo> &documentKinds();
// The kind stored as `kind` (an invoice for DocumentKind::Invoice, never a credit note).
const DocumentKindInfo &kindInfo(DocumentKind kind);
const DocumentKindInfo &creditNoteInfo();
// The kind with this key, or nullptr.
const DocumentKindInfo *kindInfoByKey(const QString &key);
// The documents that can be made from a document of `kind`: every link of another kind naming
// its header table, each table and column once (an invoice's statementId for an estimate).
QList<CopyLink> copyLinks(const DocumentKindInfo &kind);
// SQL counting the stored documents that name :id in `column`, over each kind's header table once;
// with `partyTable`, over the kinds written to that party only: a profile's documents
// ("profileId"), a client's ("clientId", "clients"), a supplier's ("supplierId", "Suppliers").
QString documentCountSql(const QString &column, const QString &partyTable = QString());
// The kind whose product picker mode, or amount dialog target, is this text; nullptr for none.
const DocumentKindInfo *kindInfoByPickerMode(const QString &mode);
const DocumentKindInfo *kindInfoByAdjustmentTarget(const QString &target);
// The kind the e-mail dialog knows by this mail kind; nullptr for none.
const DocumentKindInfo *kindInfoByMailKind(const QString &mailKind);

} // namespace rules
