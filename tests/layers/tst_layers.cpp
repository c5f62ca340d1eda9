// Every library read as source: the platform libraries, the rules, the core of the pages, the
// master data pages, the sales pages and the application. A source includes headers of its own
// library or of the libraries it links, never climbing out of its folder, and names no window of
// a library it does not link.

#include "Libraries.h"

#include <QtTest>

#include <QFile>
#include <QHash>
#include <QRegularExpression>

using namespace layers;

namespace {

// The libraries a header spelt `path` may belong to: those of which it names a header by one of
// its spellings.
QStringList librariesNamedBy(const QString &path)
{
    static const QHash<QString, QStringList> owners = [] {
        QHash<QString, QStringList> found;
        for (const Library &l : libraries())
            for (const QString &header : headersOf(l))
                for (const QString &spelling : spellings(l, header))
                    found[spelling] << l.target;
        return found;
    }();
    return owners.value(path);
}

// The includes of `text`, a source in the folder of `target`, that climb out of it with "../"
// or name a header only a library `target` does not link holds; each as "line: what is wrong".
QStringList misplacedIncludes(const QString &text, const QString &target)
{
    static const QRegularExpression include(QStringLiteral("^[ \\t]*#[ \\t]*include[ \\t]*[<\"]([^>\"]+)[>\"]"),
                                            QRegularExpression::MultilineOption);
    const QSet<QString> visible = visibleFrom(target);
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
        // Qt's, the system's, or a header of a library it sees (its own among them).
        const QStringList owners = librariesNamedBy(path);
        if (owners.isEmpty() || std::any_of(owners.begin(), owners.end(), [&](const QString &o) { return visible.contains(o); }))
            continue;
        found << QStringLiteral("%1: %2 is a header of %3").arg(line).arg(path, owners.join(QLatin1String(", ")));
    }
    return found;
}

// `text` with its comments blanked out, its lines kept where they were.
QString withoutComments(const QString &text)
{
    static const QRegularExpression comment(QStringLiteral("//[^\\n]*|/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString kept = text;
    auto it = comment.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        for (qsizetype i = match.capturedStart(); i < match.capturedEnd(); ++i)
            if (kept.at(i) != QLatin1Char('\n'))
                kept[i] = QLatin1Char(' ');
    }
    return kept;
}

// The windows each library declares, read from its list of windows: ROW(Class, name).
const QHash<QString, QString> &windowOwners()
{
    static const QHash<QString, QString> owners = [] {
        static const QRegularExpression row(QStringLiteral("\\bROW\\((\\w+), (\\w+)\\)"));
        QHash<QString, QString> found;
        for (const Library &l : libraries())
            for (const QString &header : headersOf(l)) {
                if (!header.endsWith(QLatin1String("Windows.h")) || header == QLatin1String("AllWindows.h"))
                    continue;
                QFile file(sourceRoot() + QLatin1Char('/') + l.folder + QLatin1Char('/') + header);
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(file.fileName()));
                auto it = row.globalMatch(withoutComments(QString::fromUtf8(file.readAll())));
                while (it.hasNext()) {
                    const QRegularExpressionMatch match = it.next();
                    found.insert(match.captured(1), l.target);
                    found.insert(match.captured(2), l.target);
                }
            }
        return found;
    }();
    return owners;
}

// The windows (classes or pointers) that `text`, a source of `target`, names outside its
// comments although a library `target` does not link declares them; each as "line: name".
QStringList windowsNamedAbove(const QString &text, const QString &target)
{
    static const QRegularExpression word(QStringLiteral("\\b\\w+\\b"));
    const QSet<QString> visible = visibleFrom(target);
    const QStringList lines = withoutComments(text).split(QLatin1Char('\n'));
    QStringList found;
    for (int i = 0; i < lines.size(); ++i) {
        auto it = word.globalMatch(lines.at(i));
        while (it.hasNext()) {
            const QString name = it.next().captured();
            const QString owner = windowOwners().value(name);
            if (!owner.isEmpty() && !visible.contains(owner))
                found << QStringLiteral("%1: %2, a window of %3").arg(i + 1).arg(name, owner);
        }
    }
    return found;
}

QString readSource(const Library &l, const QString &name)
{
    QFile file(sourceRoot() + QLatin1Char('/') + l.folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void findsMisplacedIncludes_data();
    void findsMisplacedIncludes();
    void findsWindowsNamedAbove_data();
    void findsWindowsNamedAbove();
    void everyLibraryDeclaresItsWindows();
    void librariesIncludeNothingAbove_data();
    void librariesIncludeNothingAbove();
};

void TestLayers::findsMisplacedIncludes_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("misplaced");

    QTest::newRow("core: the main window") << "tarvento_pages" << "#include \"menuU.h\"\n" << 1;
    QTest::newRow("core: the e-mail dialog, angled") << "tarvento_pages" << "#include <sendU.h>\n" << 1;
    QTest::newRow("core: the page table's creation") << "tarvento_pages" << "#include \"AllWindows.h\"\n" << 1;
    QTest::newRow("core: a master data page") << "tarvento_pages" << "#include \"list_clientU.h\"\n" << 1;
    QTest::newRow("core: a sales page, from the root") << "tarvento_pages" << "#include <sales/list_factU.h>\n" << 1;
    QTest::newRow("core: its own headers") << "tarvento_pages" << "#include \"dmU.h\"\n#include \"Windows.h\"\n" << 0;
    QTest::newRow("master data: the core, by folder") << "tarvento_masterdata" << "#include \"shell/pages/EditPage.h\"\n" << 0;
    QTest::newRow("master data: the main window, by folder") << "tarvento_masterdata" << "#include \"shell/menuU.h\"\n" << 1;
    QTest::newRow("master data: a sales page") << "tarvento_masterdata" << "#include \"select_profilU.h\"\n" << 1;
    QTest::newRow("master data: climbing") << "tarvento_masterdata" << "  #  include \"../shell/pages/dmU.h\"\n" << 1;
    QTest::newRow("sales: the client editor") << "tarvento_sales" << "#include \"C_clientU.h\"\n" << 0;
    QTest::newRow("sales: the settings") << "tarvento_sales" << "#include \"C_profilesU.h\"\n#include <parametreU.h>\n" << 2;
    QTest::newRow("sales: platform, rules and Qt") << "tarvento_sales"
                                                  << "#include <db/Query.h>\n#include \"ui/DBGrid.h\"\n"
                                                     "#include <rules/Money.h>\n#include <QWidget>\n"
                                                  << 0;
    QTest::newRow("sales: the mail library") << "tarvento_sales" << "#include <mail/Smtp.h>\n" << 1;
    QTest::newRow("sales: a comment") << "tarvento_sales" << "// #include \"menuU.h\"\n" << 0;
    QTest::newRow("application: its own and every page") << "tarvento_app"
                                                         << "#include \"menuU.h\"\n#include \"shw_factU.h\"\n"
                                                            "#include <mail/Smtp.h>\n"
                                                         << 0;
    QTest::newRow("rules: the core, every spelling") << "tarvento_rules"
                                                     << "#include <shell/pages/Windows.h>\n#include \"pages/dmU.h\"\n"
                                                        "#include \"dmU.h\"\n"
                                                     << 3;
    QTest::newRow("rules: the data layer and its own") << "tarvento_rules"
                                                       << "#include <db/Query.h>\n#include <base/Decimal.h>\n"
                                                          "#include \"Money.h\"\n#include <rules/Words.h>\n"
                                                       << 0;
    QTest::newRow("rules: the widgets") << "tarvento_rules" << "#include <ui/DataSource.h>\n" << 1;
    QTest::newRow("base: the data layer") << "platform_base" << "#include <db/Query.h>\n#include <platform/csv/Reader.h>\n" << 2;
    QTest::newRow("data layer: the widgets and the csv reader") << "platform_db"
                                                                << "#include <ui/DataSource.h>\n#include <csv/Reader.h>\n"
                                                                << 2;
    QTest::newRow("data layer: its own and the base") << "platform_db"
                                                      << "#include \"Query.h\"\n#include <db/Values.h>\n"
                                                         "#include <base/Error.h>\n"
                                                      << 0;
    QTest::newRow("mail: the data layer, from the root") << "platform_mail" << "#include \"platform/db/Query.h\"\n" << 1;
    QTest::newRow("xlsx: climbing to a sibling") << "platform_xlsx" << "#include \"../base/Error.h\"\n" << 1;
}

void TestLayers::findsMisplacedIncludes()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(int, misplaced);
    const QStringList found = misplacedIncludes(text, target);
    QVERIFY2(found.size() == misplaced, qPrintable(found.join(QLatin1String("; "))));
}

void TestLayers::findsWindowsNamedAbove_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("named");

    QTest::newRow("core: the main window") << "tarvento_pages" << "MenuF->GoHome();\n" << 1;
    QTest::newRow("core: a page's class, declared") << "tarvento_pages" << "class Tlist_factF;\n" << 1;
    QTest::newRow("core: the e-mail dialog, by name") << "tarvento_pages" << "find(\"x\"); sendF->show();\n" << 1;
    QTest::newRow("core: its own") << "tarvento_pages" << "DM->Invoices; FormXlsxExportOptions->ask();\n" << 0;
    QTest::newRow("core: in comments") << "tarvento_pages" << "// c_factF\n/* shw_factF\n MenuF */ int x;\n" << 0;
    QTest::newRow("core: a longer word") << "tarvento_pages" << "int sendFlags; QString c_factFolder;\n" << 0;
    QTest::newRow("master data: the client editor") << "tarvento_masterdata" << "C_clientF->show(); DM->x;\n" << 0;
    QTest::newRow("master data: the invoice editor") << "tarvento_masterdata" << "c_factF->show();\n" << 1;
    QTest::newRow("sales: the client editor and its own") << "tarvento_sales" << "C_clientF->show(); c_factF->x;\n" << 0;
    QTest::newRow("sales: the column chooser") << "tarvento_sales" << "list_chek_clientF->x;\n" << 1;
    QTest::newRow("rules: the data module") << "tarvento_rules" << "DM->x;\n" << 1;
    QTest::newRow("application: every window") << "tarvento_app" << "MenuF; DM; c_factF; C_clientF;\n" << 0;
}

void TestLayers::findsWindowsNamedAbove()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(int, named);
    const QStringList found = windowsNamedAbove(text, target);
    QVERIFY2(found.size() == named, qPrintable(found.join(QLatin1String("; "))));
}

// The windows the libraries declare are the 42 of the table start-up creates, each declared once.
void TestLayers::everyLibraryDeclaresItsWindows()
{
    QHash<QString, int> perLibrary;
    for (auto it = windowOwners().begin(); it != windowOwners().end(); ++it)
        if (it.key().startsWith(QLatin1Char('T')))
            ++perLibrary[it.value()];
    QCOMPARE(perLibrary.value("tarvento_pages"), 2);
    QCOMPARE(perLibrary.value("tarvento_masterdata"), 17);
    QCOMPARE(perLibrary.value("tarvento_sales"), 14);
    QCOMPARE(perLibrary.value("tarvento_app"), 9);
    QCOMPARE(windowOwners().size(), 2 * 42);
}

void TestLayers::librariesIncludeNothingAbove_data()
{
    QTest::addColumn<QString>("target");
    for (const Library &l : libraries())
        QTest::newRow(qPrintable(l.folder)) << l.target;
}

void TestLayers::librariesIncludeNothingAbove()
{
    QFETCH(QString, target);
    const Library &l = library(target);
    const QStringList sources = sourcesOf(l);
    QVERIFY2(!headersOf(l).isEmpty() && sources.size() > headersOf(l).size(),
             qPrintable(l.folder + QStringLiteral(": no sources")));
    QStringList misplaced;
    for (const QString &name : sources) {
        const QString text = readSource(l, name);
        for (const QString &problem : misplacedIncludes(text, target) + windowsNamedAbove(text, target))
            misplaced << QStringLiteral("%1/%2:%3").arg(l.folder, name, problem);
    }
    QVERIFY2(misplaced.isEmpty(), qPrintable(QLatin1Char('\n') + misplaced.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
