#pragma once

#include <rules/DocumentKinds.h>

#include <report/Prepared.h>
#include <report/Report.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Connection;
class Query;
} // namespace db

// A summary band of the full layout shown only while its amount is not 0: the band is looked up
// by name, and the rule runs only when the band holds both named text objects. The band shows
// when any of the columns of the document's header is not 0.
struct BandRule
{
    QString band;     // "MasterData2"
    QString first;    // "Memo61"
    QString second;   // "Memo62"
    QStringList columns; // "stamp"
};

// The rules of the full layout (invoice, credit note, estimate), in the order they run: the
// running "Total  :" line, payment total, stamp, discount, commission, product and global taxes.
QList<BandRule> summaryBandRules();

// How a kind of document is printed: its templates, the report join that gives one row per line
// (the data module's, e.g. imp_facture), the names the templates read it and the header by, and
// the band rules run before a template is prepared.
struct DocumentPrintSpec
{
    const rules::DocumentKindInfo *kind = nullptr;
    QString previewTemplate;   // "invoice-preview" (reports/<name>.json)
    QString printTemplate;     // "invoice-print"
    QString joinSql;           // the report join over every document; restricted here to one
    QString linesDataset = QStringLiteral("frxDBDataset2");
    QString totalsDataset;     // "frxDBDataset4": the header row; empty when the layout has none
    QList<BandRule> bandRules;
    QString incompleteMessage = QStringLiteral("Livraison Incomplète !!!");
};

// The kind's templates, its incomplete message and, for the full layout, the header dataset and
// the summary band rules (the kind table), over the report join `joinSql`.
DocumentPrintSpec printSpecOf(const rules::DocumentKindInfo &kind, const QString &joinSql);

// One document of a kind, ready to be printed: its header and its report join read through
// queries of its own (nothing shared is filtered or moved), the templates loaded once and
// prepared for it with the band rules. No widget: the views, the e-mail attachment and the bench
// all print through it.
class DocumentPrintout
{
public:
    DocumentPrintout(db::Connection &connection, DocumentPrintSpec spec);
    ~DocumentPrintout();
    DocumentPrintout(const DocumentPrintout &) = delete;
    DocumentPrintout &operator=(const DocumentPrintout &) = delete;

    const DocumentPrintSpec &spec() const { return m_spec; }

    // Reads the document `id` (again): its header row and its report join.
    void setDocument(qint64 id);
    qint64 documentId() const { return m_id; }

    // The header row of the document (empty when there is no such document).
    db::Query &header() const { return *m_header; }
    // The report join restricted to the document: one row per line.
    db::Query &join() const { return *m_join; }
    // The document has a header and the join a row (lines, its party and its profile all there).
    bool isComplete() const;

    // The template `name` filled with the document, the band rules applied, prepared.
    report::PreparedReport prepare(const QString &templateName) const;
    report::PreparedReport preparePreview() const { return prepare(m_spec.previewTemplate); }
    report::PreparedReport preparePrint() const { return prepare(m_spec.printTemplate); }
    // The print template as a PDF file (throws report::Error when it cannot be written).
    void writePdf(const QString &path) const;

    // Shows or hides the summary bands of `r` from the document's amounts.
    void applyBandRules(report::Report &r) const;

private:
    const report::Report &loaded(const QString &name) const;

    DocumentPrintSpec m_spec;
    qint64 m_id = 0;
    std::unique_ptr<db::Query> m_header;
    std::unique_ptr<db::Query> m_join;
    mutable QHash<QString, report::Report> m_templates;
};
