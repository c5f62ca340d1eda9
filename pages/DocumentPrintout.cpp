/*
 * Builds the print spec of a kind of document and prints one document of that kind. printSpecOf
 * derives the template names and, for a summary layout, the totals dataset and the band rules.
 * DocumentPrintout opens its own header and join queries from that spec, and setDocument reopens
 * both for an id. prepare loads a template once, binds the lines to the join and the totals to the
 * header, and hides the zero summary bands before preparing it.
 */
#include "DocumentPrintout.h"

#include <db/Connection.h>
#include <db/Query.h>
#include <rules/Money.h>

DocumentPrintSpec printSpecOf(const rules::DocumentKindInfo &kind, const QString &joinSql)
{
    DocumentPrintSpec spec;
    spec.kind = &kind;
    // The two names differ only by their suffix: a reportTemplate of "invoice" gives
    // "invoice-preview" and "invoice-print".
    spec.previewTemplate = kind.reportTemplate + QStringLiteral("-preview");
    spec.printTemplate = kind.reportTemplate + QStringLiteral("-print");
    spec.joinSql = joinSql;
    // Only a summary layout gets a totals dataset and band rules. Other kinds keep an empty
    // totalsDataset, so prepare binds no header and applyBandRules has no rule to run.
    if (kind.summaryLayout) {
        spec.totalsDataset = QStringLiteral("frxDBDataset4");
        spec.bandRules = summaryBandRules();
    }
    // An empty kind message keeps the spec's default message.
    if (!kind.incompleteMessage.isEmpty())
        spec.incompleteMessage = kind.incompleteMessage;
    return spec;
}

QList<BandRule> summaryBandRules()
{
    const auto rule = [](const char *band, const char *first, const char *second, QStringList columns) {
        return BandRule{QLatin1String(band), QLatin1String(first), QLatin1String(second), std::move(columns)};
    };
    return {rule("Child1", "Memo67", "SysMemo27", {QStringLiteral("commission"), QStringLiteral("discount")}),
            rule("MasterData8", "Memo65", "Memo64", {QStringLiteral("stamp")}),
            rule("MasterData2", "Memo61", "Memo62", {QStringLiteral("stamp")}),
            rule("MasterData4", "Memo38", "Memo55", {QStringLiteral("discount")}),
            rule("MasterData5", "Memo39", "Memo56", {QStringLiteral("commission")}),
            rule("MasterData6", "Memo57", "Memo58", {QStringLiteral("taxes")}),
            rule("MasterData7", "Memo59", "Memo60", {QStringLiteral("taxes_G")})};
}

DocumentPrintout::DocumentPrintout(db::Connection &connection, DocumentPrintSpec spec)
    : m_spec(std::move(spec))
{
    const rules::DocumentKindInfo &kind = *m_spec.kind;
    m_header = std::make_unique<db::Query>(connection, kind.key + QStringLiteral(".printout.header"));
    m_header->setSql(QStringLiteral("select * from %1 where id = :id").arg(kind.headerTable));
    m_join = std::make_unique<db::Query>(connection, kind.key + QStringLiteral(".printout.join"));
    // The lines come in the order they were stored (the link index keeps it), with no sort: each
    // row carries the profile's logo.
    m_join->setSql(m_spec.joinSql + QStringLiteral("\nwhere %1.id = :id").arg(kind.headerTable));
}

DocumentPrintout::~DocumentPrintout() = default;

void DocumentPrintout::setDocument(qint64 id)
{
    m_id = id;
    for (db::Query *query : {m_header.get(), m_join.get()}) {
        query->close();
        query->setParam(QStringLiteral("id"), id);
        query->open();
    }
}

bool DocumentPrintout::isComplete() const
{
    // An id of 0 is never complete, whatever the queries hold.
    return m_id != 0 && m_header->isActive() && !m_header->isEmpty() && !m_join->isEmpty();
}

const report::Report &DocumentPrintout::loaded(const QString &name) const
{
    // Each template is loaded once per printout and kept in m_templates, so later previews and
    // prints reuse it.
    auto found = m_templates.find(name);
    if (found == m_templates.end())
        found = m_templates.insert(name, report::Report::load(name));
    return *found;
}

void DocumentPrintout::applyBandRules(report::Report &r) const
{
    for (const BandRule &rule : m_spec.bandRules) {
        report::Band *band = r.band(rule.band);
        if (!band || !band->object(rule.first) || !band->object(rule.second))
            continue;
        // The band shows when any listed column is not 0. With an empty header, or a column the
        // header lacks, the flag stays false and the band is hidden.
        bool notZero = false;
        for (const QString &column : rule.columns) {
            if (m_header->hasField(column) && !m_header->isEmpty())
                notZero = notZero || !rules::Cents::fromStored(m_header->value(column)).isZero();
        }
        band->visible = notZero;
    }
}

report::PreparedReport DocumentPrintout::prepare(const QString &templateName) const
{
    report::Report r = loaded(templateName);
    r.setDataset(m_spec.linesDataset, *m_join);
    if (!m_spec.totalsDataset.isEmpty())
        r.setDataset(m_spec.totalsDataset, *m_header);
    applyBandRules(r);
    return r.prepare();
}

void DocumentPrintout::writePdf(const QString &path) const
{
    preparePrint().writePdf(path);
}
