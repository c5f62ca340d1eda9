/*
 * Implements template loading, lookups by name, visibility switches and dataset binding for
 * Report; the template files themselves are read by readTemplate and readTemplateFile. Every name
 * comparison here ignores case, and each lookup returns the first match in list order. The
 * template folder chosen by setTemplateFolder is one process-wide value that every later load()
 * uses.
 */
#include "Report.h"

#include "TemplateReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace report {

namespace {

// A function-local static, so setTemplateFolder and templateFolder share one value for the whole
// process; an empty string means no folder was set.
QString &templateFolderOverride()
{
    static QString folder;
    return folder;
}

// Every lookup in this file goes through here, so "MasterData2" and "masterdata2" find the same
// band, object or dataset.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ReportObject *Band::object(const QString &name)
{
    for (ReportObject &o : objects) {
        if (sameName(o.name, name))
            return &o;
    }
    return nullptr;
}

const ReportObject *Band::object(const QString &name) const
{
    // The const overload reuses the non-const search, which only reads.
    return const_cast<Band *>(this)->object(name);
}

Report Report::load(const QString &name)
{
    // For example "invoice-print" with no folder set reads "<executable's
    // folder>/reports/invoice-print.json".
    return fromFile(QDir(templateFolder()).filePath(name + QStringLiteral(".json")));
}

Report Report::fromFile(const QString &path)
{
    return readTemplateFile(path);
}

Report Report::fromJson(const QByteArray &json, const QString &folder)
{
    // JSON given in memory has no file name, so error messages name the template "modèle".
    return readTemplate(json, folder, QStringLiteral("modèle"));
}

void Report::setTemplateFolder(const QString &folder)
{
    templateFolderOverride() = folder;
}

QString Report::templateFolder()
{
    if (!templateFolderOverride().isEmpty())
        return templateFolderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
}

Band *Report::band(const QString &name)
{
    for (Band &b : bands) {
        if (sameName(b.name, name))
            return &b;
    }
    return nullptr;
}

const Band *Report::band(const QString &name) const
{
    return const_cast<Report *>(this)->band(name);
}

// Bands are searched in order and the first band holding a match wins.
ReportObject *Report::object(const QString &name)
{
    for (Band &b : bands) {
        if (ReportObject *o = b.object(name))
            return o;
    }
    return nullptr;
}

const ReportObject *Report::object(const QString &name) const
{
    return const_cast<Report *>(this)->object(name);
}

bool Report::setBandVisible(const QString &name, bool visible)
{
    Band *b = band(name);
    if (b)
        b->visible = visible;
    return b != nullptr;
}

bool Report::setObjectVisible(const QString &name, bool visible)
{
    ReportObject *o = object(name);
    if (o)
        o->visible = visible;
    return o != nullptr;
}

// Binding a name a second time replaces its rows in place; only a new name is appended.
void Report::setDataset(const QString &name, std::shared_ptr<const Dataset> rows)
{
    for (auto &bound : m_bound) {
        if (sameName(bound.first, name)) {
            bound.second = std::move(rows);
            return;
        }
    }
    m_bound.append({name, std::move(rows)});
}

void Report::setDataset(const QString &name, const db::Query &query)
{
    setDataset(name, std::make_shared<QueryDataset>(query));
}

// nullptr when nothing is bound under that name.
std::shared_ptr<const Dataset> Report::dataset(const QString &name) const
{
    for (const auto &bound : m_bound) {
        if (sameName(bound.first, name))
            return bound.second;
    }
    return nullptr;
}

} // namespace report
