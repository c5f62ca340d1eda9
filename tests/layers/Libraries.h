#pragma once

// The libraries of the program, bottom to top, as the build is meant to hold them: each sees its
// own headers and those of the libraries it links (directly or through another), nothing else.
// Both layer tests read this table: one reads the sources, the other compiles with the flags the
// build gives each library.

#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>

#include <iterator>

namespace layers {

struct Library
{
    QString target; // the CMake target
    QString folder; // under the source root; its subfolders are other libraries' or none
    QStringList links;
};

inline const QList<Library> &libraries()
{
    static const QList<Library> all{
        {"platform_base", "platform/base", {}},
        {"platform_db", "platform/db", {"platform_base"}},
        {"platform_csv", "platform/csv", {"platform_db"}},
        {"platform_mail", "platform/mail", {"platform_base"}},
        {"platform_xlsx", "platform/xlsx", {"platform_base"}},
        {"platform_ui", "platform/ui", {"platform_db", "platform_csv"}},
        {"platform_report", "platform/report", {"platform_db", "platform_ui"}},
        {"tarvento_rules", "rules", {"platform_db"}},
        {"tarvento_pages", "pages",
         {"tarvento_rules", "platform_csv", "platform_db", "platform_report", "platform_ui", "platform_xlsx"}},
        {"tarvento_masterdata", "masterdata", {"tarvento_pages"}},
        {"tarvento_sales", "sales", {"tarvento_masterdata"}},
        {"tarvento_app", "shell", {"tarvento_sales", "tarvento_masterdata", "tarvento_pages", "platform_mail"}},
    };
    return all;
}

inline const Library &library(const QString &target)
{
    for (const Library &l : libraries())
        if (l.target == target)
            return l;
    qFatal("no library %s", qPrintable(target));
}

// `target` and every library it links, directly or through another.
inline QSet<QString> visibleFrom(const QString &target)
{
    QSet<QString> seen;
    QStringList pending{target};
    while (!pending.isEmpty()) {
        const QString next = pending.takeLast();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        pending << library(next).links;
    }
    return seen;
}

inline QString sourceRoot()
{
    return QStringLiteral(TARVENTO_SOURCE_DIR);
}

inline QStringList sourcesOf(const Library &l, const QStringList &patterns = {"*.h", "*.cpp"})
{
    return QDir(sourceRoot() + QLatin1Char('/') + l.folder).entryList(patterns, QDir::Files, QDir::Name);
}

inline QStringList headersOf(const Library &l)
{
    return sourcesOf(l, {"*.h"});
}

// The platform and the rules are included by their folder (<db/Query.h>); the libraries above
// them by the bare name (<menuU.h>).
inline bool includedByFolder(const Library &l)
{
    return l.target.startsWith(QLatin1String("platform_")) || l.target == QLatin1String("tarvento_rules");
}

inline QString folderName(const Library &l)
{
    return l.folder.section(QLatin1Char('/'), -1);
}

// The spelling this program uses for `header` of `l`.
inline QString usualSpelling(const Library &l, const QString &header)
{
    return includedByFolder(l) ? folderName(l) + QLatin1Char('/') + header : header;
}

// Every spelling a unit could try for `header` of `l`: the bare name, the folder, the path from
// the source root.
inline QStringList spellings(const Library &l, const QString &header)
{
    QStringList all{header, folderName(l) + QLatin1Char('/') + header, l.folder + QLatin1Char('/') + header};
    all.removeDuplicates();
    return all;
}

} // namespace layers
