// The libraries above the platform and the rules, held apart: the core of the pages, the master
// data pages, the sales pages and the application, in that order. A source includes headers of
// its own library or of the libraries below it, by name, never climbing out of its folder.

#include <QtTest>

#include <QDir>
#include <QHash>
#include <QRegularExpression>

namespace {

struct Layer
{
    const char *name;
    const char *folder; // under the source root; its subfolders are other libraries' or none
};

// Bottom to top.
const Layer kLayers[] = {
    {"core of the pages", "shell/pages"},
    {"master data pages", "masterdata"},
    {"sales pages", "sales"},
    {"application", "shell"},
};
constexpr int kApplication = 3;

QString sourceRoot()
{
    return QStringLiteral(TARVENTO_SOURCE_DIR);
}

QStringList sourcesOf(int layer)
{
    QDir dir(sourceRoot() + QLatin1Char('/') + QLatin1String(kLayers[layer].folder));
    return dir.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDir::Name);
}

// Which layer each header of the four libraries belongs to, by its name.
const QHash<QString, int> &headerLayers()
{
    static const QHash<QString, int> layers = [] {
        QHash<QString, int> found;
        for (int layer = 0; layer < int(std::size(kLayers)); ++layer)
            for (const QString &file : sourcesOf(layer))
                if (file.endsWith(QLatin1String(".h")))
                    found.insert(file, layer);
        return found;
    }();
    return layers;
}

// The includes of `text`, a source of `layer`, that leave its folder with "../" or name a header
// of a library above it; each as "line: what is wrong".
QStringList misplacedIncludes(const QString &text, int layer)
{
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*[<\"]([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    static const QStringList layerFolders{QStringLiteral("shell"), QStringLiteral("pages"),
                                          QStringLiteral("masterdata"), QStringLiteral("sales")};
    QStringList found;
    auto it = include.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString path = match.captured(1);
        const int line = int(text.left(match.capturedStart()).count(QLatin1Char('\n'))) + 1;
        if (path.contains(QLatin1String("../"))) {
            found << QStringLiteral("%1: %2 climbs out of its folder").arg(line).arg(path);
            continue;
        }
        const QStringList parts = path.split(QLatin1Char('/'));
        // <db/Query.h>, <rules/Money.h>, <QWidget>: a layer below these libraries, or Qt's.
        if (parts.size() > 1 && !layerFolders.contains(parts.at(parts.size() - 2)))
            continue;
        const int target = headerLayers().value(parts.last(), -1);
        if (target > layer)
            found << QStringLiteral("%1: %2 is a header of the %3").arg(line).arg(path, QLatin1String(kLayers[target].name));
    }
    return found;
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void findsMisplacedIncludes_data();
    void findsMisplacedIncludes();
    void librariesIncludeNothingAbove_data();
    void librariesIncludeNothingAbove();
};

void TestLayers::findsMisplacedIncludes_data()
{
    QTest::addColumn<int>("layer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("misplaced");

    QTest::newRow("core: the main window") << 0 << "#include \"menuU.h\"\n" << 1;
    QTest::newRow("core: the e-mail dialog, angled") << 0 << "#include <sendU.h>\n" << 1;
    QTest::newRow("core: the page table's creation") << 0 << "#include \"AllWindows.h\"\n" << 1;
    QTest::newRow("core: a master data page") << 0 << "#include \"list_clientU.h\"\n" << 1;
    QTest::newRow("core: its own headers") << 0 << "#include \"dmU.h\"\n#include \"Windows.h\"\n" << 0;
    QTest::newRow("master data: the core, by folder") << 1 << "#include \"shell/pages/EditPage.h\"\n" << 0;
    QTest::newRow("master data: the main window, by folder") << 1 << "#include \"shell/menuU.h\"\n" << 1;
    QTest::newRow("master data: a sales page") << 1 << "#include \"select_profilU.h\"\n" << 1;
    QTest::newRow("master data: climbing") << 1 << "  #  include \"../shell/pages/dmU.h\"\n" << 1;
    QTest::newRow("sales: the client editor") << 2 << "#include \"C_clientU.h\"\n" << 0;
    QTest::newRow("sales: the settings") << 2 << "#include \"C_profilesU.h\"\n#include <parametreU.h>\n" << 2;
    QTest::newRow("sales: platform, rules and Qt") << 2
                                                  << "#include <db/Query.h>\n#include \"ui/DBGrid.h\"\n"
                                                     "#include <rules/Money.h>\n#include <QWidget>\n"
                                                  << 0;
    QTest::newRow("sales: a comment") << 2 << "// #include \"menuU.h\"\n" << 0;
    QTest::newRow("application: its own and every page") << kApplication
                                                         << "#include \"menuU.h\"\n#include \"shw_factU.h\"\n"
                                                         << 0;
}

void TestLayers::findsMisplacedIncludes()
{
    QFETCH(int, layer);
    QFETCH(QString, text);
    QFETCH(int, misplaced);
    const QStringList found = misplacedIncludes(text, layer);
    QVERIFY2(found.size() == misplaced, qPrintable(found.join(QLatin1String("; "))));
}

void TestLayers::librariesIncludeNothingAbove_data()
{
    QTest::addColumn<int>("layer");
    for (int layer = 0; layer < kApplication; ++layer)
        QTest::newRow(kLayers[layer].folder) << layer;
}

void TestLayers::librariesIncludeNothingAbove()
{
    QFETCH(int, layer);
    const QString folder = sourceRoot() + QLatin1Char('/') + QLatin1String(kLayers[layer].folder);
    const QStringList sources = sourcesOf(layer);
    QVERIFY2(sources.size() > 4, qPrintable(folder + QStringLiteral(": no sources")));
    QStringList misplaced;
    for (const QString &name : sources) {
        QFile file(folder + QLatin1Char('/') + name);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        for (const QString &problem : misplacedIncludes(QString::fromUtf8(file.readAll()), layer))
            misplaced << QStringLiteral("%1/%2:%3").arg(QLatin1String(kLayers[layer].folder), name, problem);
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(QLatin1Char('\n') + misplaced.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
