/*
 * Builds the table of document kinds that the other rules read: one DocumentKindInfo per kind,
 * holding table and column names, captions, questions, and print and mail settings. The entries
 * are made by small builders: salesKind gives the defaults of the three sales kinds, and
 * withPaymentPanels and printedAndMailed add settings on top. documentKinds() builds the list once
 * and keeps it for the life of the program. Lookups walk that list in its fixed order, and
 * kindInfo skips the credit-note entry, which shares the invoice's kind and tables and differs
 * only by its row filter. copyLinks and documentCountSql derive SQL-facing data from the same
 * list.
 */
#include "DocumentKinds.h"

#include "DocumentCopies.h"
#include "Payments.h"

#include <algorithm>

namespace rules {

namespace {

// What the three sales kinds share: a client, product lines with their amounts.
DocumentKindInfo salesKind(DocumentKind kind, const char *headerTable, const char *lineTable, const char *lineLink,
                           const char *lineDate, const char *prefix)
{
    // Starts from a default-built info and fills the fields shared by invoices, estimates and
    // delivery notes. Callers then override what differs, such as the invoice's partyName and
    // newState or the delivery note's lineVatColumn.
    DocumentKindInfo k;
    k.kind = kind;
    k.headerTable = QLatin1String(headerTable);
    k.lineTable = QLatin1String(lineTable);
    k.lineLink = QLatin1String(lineLink);
    k.lineDate = QLatin1String(lineDate);
    k.designationColumn = QStringLiteral("label");
    k.quantityColumn = QStringLiteral("quantity");
    k.partyTable = QStringLiteral("clients");
    k.partyLink = QStringLiteral("clientId");
    k.partyName = QStringLiteral("Client");
    k.prefix = QLatin1String(prefix);
    k.paddedReference = true;
    // Sales documents start "Normal". invoice() replaces this with unpaidState() because invoices
    // have payments.
    k.newState = normalState();
    k.taxTotals = true;
    k.lineTotalColumn = QStringLiteral("total_HT");
    k.lineVatColumn = QStringLiteral("total_tva");
    k.incompleteMessage = QStringLiteral("Livraison Incomplète !!!");
    return k;
}

// Estimates and delivery notes made into an invoice.
QString invoiceLinkQuestion()
{
    // Shared by estimates and delivery notes, the two kinds an invoice can be made from.
    return QStringLiteral("Ce Bon est associé à une Facture, si vous décidez de le modifier, l'association sera perdue");
}

// Invoices and estimates: paid in a mode (cash pays the stamp), totals in words, adjustments, a
// picked product's stamp flag kept in the line.
void withPaymentPanels(DocumentKindInfo &k)
{
    // Only invoice() and estimate() call this, so delivery notes keep these flags at their
    // defaults.
    k.paymentMode = true;
    k.words = true;
    k.adjustments = true;
    k.stampFlagInLine = true;
}

enum class Layout { Lines, Summary };
struct Mail
{
    // Plain UTF-8 literals, turned into QString by printedAndMailed.
    const char *kind, *file, *subject, *documentName;
};

// How a kind prints ("<template>-preview", "<template>-print"; the summary layout or the lines
// alone) and what the e-mail dialog sends of it.
void printedAndMailed(DocumentKindInfo &k, const char *reportTemplate, Layout layout, const Mail &mail)
{
    // The template name is stored once; the preview and print variants are derived from it by the
    // printing code.
    k.reportTemplate = QLatin1String(reportTemplate);
    k.summaryLayout = layout == Layout::Summary;
    k.mailKind = QString::fromUtf8(mail.kind);
    k.mailFile = QString::fromUtf8(mail.file);
    k.mailSubject = QString::fromUtf8(mail.subject);
    k.mailDocumentName = QString::fromUtf8(mail.documentName);
}

DocumentKindInfo invoice()
{
    // The payment table, owed, remaining and paid columns below make the invoice a kind with
    // payments, which copyDocument relies on to store its settlement.
    DocumentKindInfo k = salesKind(DocumentKind::Invoice, "Invoices", "InvoiceProducts", "invoice_id", "date_facture", "FAC");
    k.key = QStringLiteral("invoice");
    k.paymentTable = QStringLiteral("paiment_fact");
    k.paymentLink = QStringLiteral("id_fact");
    k.owedColumn = QStringLiteral("total_p");
    k.remainingColumn = QStringLiteral("m_reste");
    k.paidColumn = QStringLiteral("m_verse");
    // Each entry pairs a column of this header with the table its value points into. copyLinks
    // reads these entries to find the documents made from a given one.
    k.sources = {{QStringLiteral("statementId"), QStringLiteral("Estimates")},
                 {QStringLiteral("id_livraison"), QStringLiteral("Deliveries")}};
    // Overrides salesKind's `Client`, because the invoice table spells this column in lower case.
    k.partyName = QStringLiteral("client");
    k.newState = unpaidState();
    // Invoices derive J, M and A from createdAt both at insert and at edit, whereas estimates use
    // createDate at insert.
    k.datePartsAtInsert = QStringLiteral("createdAt");
    k.datePartsAtEdit = QStringLiteral("createdAt");
    k.columnSetKey = QStringLiteral("invoices");
    k.listCaption = QStringLiteral("Factures/");
    k.newCaption = QStringLiteral("Factures /Nouveau Facture");
    k.editCaption = QStringLiteral("Factures/");
    k.viewCaption = QStringLiteral("Facture/");
    k.copyCaption = QStringLiteral("Facture/");
    k.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer cette Facture");
    k.pickerMode = QStringLiteral("pour facture");
    k.adjustmentTarget = QStringLiteral("facture");
    withPaymentPanels(k);
    k.duplicateText = QStringLiteral("facture");
    k.reopenPaidQuestion = QStringLiteral("Cette Facture est payée, si vous décidez de la modifier, elle sera "
                                          "considérée comme non payée.");
    // Summary layout, sent as "Facture.pdf" with the mail kind "facture" that kindInfoByMailKind
    // looks up.
    printedAndMailed(k, "invoice", Layout::Summary, {"facture", "Facture.pdf", "Facture", "invoice"});
    return k;
}

DocumentKindInfo estimate()
{
    DocumentKindInfo k = salesKind(DocumentKind::Estimate, "Estimates", "EstimateProducts", "estimateId", "date_devis", "DEV");
    k.key = QStringLiteral("estimate");
    k.datePartsAtInsert = QStringLiteral("createDate");
    k.datePartsAtEdit = QStringLiteral("createdAt");
    k.columnSetKey = QStringLiteral("estimates");
    k.listCaption = QStringLiteral("DEVIS/");
    k.newCaption = QStringLiteral("Devis /Nouveau Devis");
    k.editCaption = QStringLiteral("Devis/");
    k.viewCaption = QStringLiteral("Devis/");
    k.copyCaption = QStringLiteral("Devis/");
    k.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer cette Devis");
    k.unlinkQuestion = invoiceLinkQuestion();
    k.shownStates = {normalState(), convertedState()};
    k.pickerMode = QStringLiteral("pour devis");
    k.adjustmentTarget = QStringLiteral("devis");
    withPaymentPanels(k);
    k.duplicateText = QStringLiteral("devis");
    printedAndMailed(k, "estimate", Layout::Summary, {"devis", "Devis.pdf", "Devis", "estimate"});
    return k;
}

DocumentKindInfo deliveryNote()
{
    DocumentKindInfo k = salesKind(DocumentKind::DeliveryNote, "Deliveries", "DeliveryProducts", "deliveryId", "date_livraison", "BDL");
    k.key = QStringLiteral("deliveryNote");
    // Delivery lines spell the VAT column with a capital T. The other sales kinds keep salesKind's
    // total_tva.
    k.lineVatColumn = QStringLiteral("Total_tva");
    k.columnSetKey = QStringLiteral("Deliveries");
    k.listCaption = QStringLiteral("Bons de Livraisons/");
    k.newCaption = QStringLiteral("Livraison /Nouveau Livraison");
    k.editCaption = QStringLiteral("Livraison/");
    k.viewCaption = QStringLiteral("Livraison/");
    k.copyCaption = QStringLiteral("Livraison/");
    k.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer cette Livraison");
    k.unlinkQuestion = invoiceLinkQuestion();
    k.shownStates = {normalState(), convertedState()};
    k.pickerMode = QStringLiteral("pour livraison");
    k.duplicateText = QStringLiteral("livraison");
    printedAndMailed(k, "delivery-note", Layout::Lines, {"livraison", "bon_livraison.pdf", "Bon de Livraison", "delivery note"});
    return k;
}

// An invoice in the state "Annulée": the invoice's tables and totals, a list of its own, no editor.
DocumentKindInfo creditNote()
{
    // Starts from a full invoice, so its tables, payment columns and sources are the invoice's.
    // The texts used to create, edit, pick, adjust or duplicate are cleared, so the lookups that
    // skip empty values never return this entry.
    DocumentKindInfo k = invoice();
    k.key = QStringLiteral("creditNote");
    // A non-empty rowFilter makes this a filtered view of the invoice table. kindInfo and
    // documentCountSql skip such entries, so invoices are neither found twice nor counted twice.
    k.rowFilter = QStringLiteral("etat ='Annulée'");
    k.columnSetKey.clear();
    k.listCaption = QStringLiteral("Factures Avoir/");
    k.newCaption.clear();
    k.editCaption.clear();
    k.viewCaption = QStringLiteral("Facture Avoir/");
    k.copyCaption.clear();
    k.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer cette Facture Avoir");
    k.pickerMode.clear();
    k.adjustmentTarget.clear();
    k.duplicateText.clear();
    k.reopenPaidQuestion.clear();
    printedAndMailed(k, "credit-note", Layout::Summary, {"facture avoir", "Facture_avoir.pdf", "Facture Avoir", "credit note"});
    return k;
}

DocumentKindInfo purchaseOrder()
{
    // Built field by field instead of through salesKind: a supplier party, its own line columns,
    // and no tax totals, VAT column or payment panels.
    DocumentKindInfo k;
    k.key = QStringLiteral("purchaseOrder");
    k.kind = DocumentKind::PurchaseOrder;
    k.headerTable = QStringLiteral("orders");
    k.lineTable = QStringLiteral("R_orders");
    k.lineLink = QStringLiteral("id_commande");
    k.lineDate = QStringLiteral("date_commande");
    k.designationColumn = QStringLiteral("produit");
    k.quantityColumn = QStringLiteral("qte_com");
    k.lineTotalColumn = QStringLiteral("total");
    k.partyTable = QStringLiteral("Suppliers");
    k.partyLink = QStringLiteral("supplierId");
    k.partyName = QStringLiteral("nom_fournisseur");
    k.prefix = QStringLiteral("BDC");
    k.paddedReference = true;
    k.newState = normalState();
    k.columnSetKey = QStringLiteral("orders");
    k.listCaption = QStringLiteral("Bons de commandes/");
    k.newCaption = QStringLiteral("Commandes/Nouveau commande");
    k.editCaption = QStringLiteral("Commandes/");
    k.viewCaption = QStringLiteral("Commandes/");
    k.copyCaption = QStringLiteral("Commande/");
    k.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer cette commande");
    k.unlinkQuestion = QStringLiteral("Ce Bon est associé à une dépense, si vous décidez de le modifier, l'association sera perdue");
    k.shownStates = {normalState(), convertedState()};
    k.duplicateText = QStringLiteral("commande");
    k.incompleteMessage = QStringLiteral("Commande Incomplète !!!");
    printedAndMailed(k, "purchase-order", Layout::Lines, {"commande", "bon_commande.pdf", "Bon de Commande", "purchase order"});
    return k;
}

DocumentKindInfo expense()
{
    // No line table and no printing or mail settings are set; the payment columns make it the
    // second kind with payments, with amount as what is owed.
    DocumentKindInfo k;
    k.key = QStringLiteral("expense");
    k.kind = DocumentKind::Expense;
    k.headerTable = QStringLiteral("Expenses");
    k.paymentTable = QStringLiteral("Paiment");
    k.paymentLink = QStringLiteral("id_dep");
    k.owedColumn = QStringLiteral("amount");
    k.remainingColumn = QStringLiteral("m_reste");
    k.paidColumn = QStringLiteral("m_verse");
    k.sources = {{QStringLiteral("id_commande"), QStringLiteral("orders")}};
    k.partyTable = QStringLiteral("Suppliers");
    k.partyLink = QStringLiteral("supplierId");
    k.partyName = QStringLiteral("nom_fournisseur");
    k.prefix = QStringLiteral("DEP0");
    k.newState = unpaidState();
    k.columnSetKey = QStringLiteral("expenses");
    k.listCaption = QStringLiteral("Dépenses/");
    k.newCaption = QStringLiteral("Depences/Nouveau Dépence");
    k.editCaption = QStringLiteral("Depences/");
    k.viewCaption = QStringLiteral("Depences/"); // followed by the type, "/" and the reference
    k.copyCaption = QStringLiteral("Depences/");
    k.deleteQuestion = QStringLiteral("Voulez-vous vraiment supprimer cette dépance");
    k.duplicateText = QStringLiteral("depence");
    k.reopenPaidQuestion = QStringLiteral("Cette dépense est payée, si vous décidez de la modifier, elle sera "
                                          "considérée comme non payée.");
    return k;
}

} // namespace

QString DocumentKindInfo::editCaptionFor(const QString &reference) const
{
    // For instance, "Factures/" with the reference R gives "Factures/R /Modifier".
    return editCaption + reference + QStringLiteral(" /Modifier");
}

QString DocumentKindInfo::viewCaptionFor(const QString &reference) const
{
    return viewCaption + reference;
}

QString DocumentKindInfo::copyCaptionFor(const QString &reference) const
{
    return copyCaption + reference + QStringLiteral(" /Modifier");
}

const QList<DocumentKindInfo> &documentKinds()
{
    // A function-local static built on the first call. Its order decides which entry each lookup
    // finds first, and pointers into it stay valid because the list is never changed.
    static const QList<DocumentKindInfo> kinds = {invoice(),    estimate(),      deliveryNote(),
                                                  creditNote(), purchaseOrder(), expense()};
    return kinds;
}

const DocumentKindInfo &kindInfo(DocumentKind kind)
{
    // Filtered entries are skipped, so kindInfo(DocumentKind::Invoice) returns the invoice and
    // never the credit note. The list holds an unfiltered entry for each of Invoice, Estimate,
    // DeliveryNote, PurchaseOrder and Expense.
    for (const DocumentKindInfo &k : documentKinds()) {
        if (k.kind == kind && k.rowFilter.isEmpty())
            return k;
    }
    Q_UNREACHABLE();
}

const DocumentKindInfo &creditNoteInfo()
{
    // The list always holds an entry keyed "creditNote", so the pointer is never null here.
    return *kindInfoByKey(QStringLiteral("creditNote"));
}

const DocumentKindInfo *kindInfoByKey(const QString &key)
{
    for (const DocumentKindInfo &k : documentKinds()) {
        if (k.key == key)
            return &k;
    }
    // An unknown key returns nullptr; callers must check for it.
    return nullptr;
}

QList<CopyLink> copyLinks(const DocumentKindInfo &kind)
{
    QList<CopyLink> links;
    // For estimates (table "Estimates"), the invoice's source entry {statementId, Estimates}
    // matches and gives {Invoices, statementId}. For orders, the expense's entry gives {Expenses,
    // id_commande}.
    for (const DocumentKindInfo &other : documentKinds()) {
        for (const SourceLink &source : other.sources) {
            // Table names are compared without regard to letter case, in the same way SQLite
            // matches table names.
            if (source.sourceTable.compare(kind.headerTable, Qt::CaseInsensitive) != 0)
                continue;
            const CopyLink link{other.headerTable, source.linkColumn};
            // The credit note repeats the invoice's table and sources, so it would add {Invoices,
            // statementId} a second time. This check keeps only the first.
            const bool known = std::any_of(links.cbegin(), links.cend(), [&](const CopyLink &l) {
                return l.copyTable == link.copyTable && l.linkColumn == link.linkColumn;
            });
            if (!known)
                links << link;
        }
    }
    return links;
}

QString documentCountSql(const QString &column, const QString &partyTable)
{
    QStringList counts;
    for (const DocumentKindInfo &k : documentKinds()) {
        // Filtered entries are left out so the invoice table is counted once. A non-empty
        // partyTable keeps only the kinds of that party.
        if (!k.rowFilter.isEmpty() || (!partyTable.isEmpty() && k.partyTable != partyTable))
            continue;
        counts << QStringLiteral("(select count(*) from %1 where %2 = :id)").arg(k.headerTable, column);
    }
    // With column clientId and party table "clients", the result is "select (select count(*) from
    // Invoices where clientId = :id) + …" over Invoices, Estimates and Deliveries; with
    // "Suppliers", over orders and Expenses.
    return QStringLiteral("select ") + counts.join(QStringLiteral(" + "));
}

const DocumentKindInfo *kindInfoByPickerMode(const QString &mode)
{
    for (const DocumentKindInfo &k : documentKinds()) {
        // The empty check stops an empty mode from matching the kinds that have no picker, such as
        // orders, expenses and the credit note.
        if (!k.pickerMode.isEmpty() && k.pickerMode == mode)
            return &k;
    }
    return nullptr;
}

const DocumentKindInfo *kindInfoByMailKind(const QString &mailKind)
{
    for (const DocumentKindInfo &k : documentKinds()) {
        // Expenses set no mail kind, so an empty mailKind would otherwise return them.
        if (!k.mailKind.isEmpty() && k.mailKind == mailKind)
            return &k;
    }
    return nullptr;
}

const DocumentKindInfo *kindInfoByAdjustmentTarget(const QString &target)
{
    for (const DocumentKindInfo &k : documentKinds()) {
        // Only invoices and estimates set an adjustment target, so these are the only two this
        // lookup can return.
        if (!k.adjustmentTarget.isEmpty() && k.adjustmentTarget == target)
            return &k;
    }
    return nullptr;
}

} // namespace rules
