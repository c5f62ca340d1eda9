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

// A window as a list names it: ROW(Class, name), and the library whose list it is (or, for a
// row of the page table, the library holding the table).
struct Window
{
    QString className;
    QString name;
    QString library;
};

// The ROW(Class, name...) rows of `text`, outside its comments.
QList<Window> rowsOf(const QString &text, const QString &library)
{
    static const QRegularExpression row(QStringLiteral("\\bROW\\((\\w+), (\\w+)[,)]"));
    QList<Window> rows;
    auto it = row.globalMatch(withoutComments(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        rows << Window{match.captured(1), match.captured(2), library};
    }
    return rows;
}

QString readSource(const Library &l, const QString &name)
{
    QFile file(sourceRoot() + QLatin1Char('/') + l.folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

// The windows each library declares, read from its lists of windows (its headers named
// "...Windows.h"; the application's AllWindows.h only gathers the others).
const QList<Window> &declaredWindows()
{
    static const QList<Window> declared = [] {
        QList<Window> found;
        for (const Library &l : libraries())
            for (const QString &header : headersOf(l))
                if (header.endsWith(QLatin1String("Windows.h")) && header != QLatin1String("AllWindows.h"))
                    found << rowsOf(readSource(l, header), l.target);
        return found;
    }();
    return declared;
}

// The page table start-up creates the windows from: its library and its rows.
const QList<Window> &pageTable()
{
    static const QList<Window> rows = [] {
        const Library &application = library(QStringLiteral("tarvento_app"));
        return rowsOf(readSource(application, QStringLiteral("Windows.cpp")), application.target);
    }();
    return rows;
}

// What is wrong between the page table and the libraries' lists: a row no library declares, or
// declares under another class; a window declared twice, or by a library the table's cannot
// see; a declared window without its row. Each as one sentence.
QStringList tableProblems(const QList<Window> &table, const QList<Window> &declared)
{
    QStringList found;
    QHash<QString, Window> byName;
    for (const Window &w : declared) {
        if (byName.contains(w.name))
            found << QStringLiteral("%1 is declared by %2 and by %3").arg(w.name, byName.value(w.name).library, w.library);
        else
            byName.insert(w.name, w);
    }
    QSet<QString> inTable;
    for (const Window &row : table) {
        if (inTable.contains(row.name)) {
            found << QStringLiteral("%1 has two rows").arg(row.name);
            continue;
        }
        inTable.insert(row.name);
        const auto it = byName.constFind(row.name);
        if (it == byName.cend())
            found << QStringLiteral("%1 has a row but no library declares it").arg(row.name);
        else if (it->className != row.className)
            found << QStringLiteral("%1 is a %2 in the table but a %3 in %4").arg(row.name, row.className, it->className, it->library);
        else if (!visibleFrom(row.library).contains(it->library))
            found << QStringLiteral("%1 is declared by %2, which %3 does not link").arg(row.name, it->library, row.library);
    }
    for (const Window &w : declared)
        if (!inTable.contains(w.name))
            found << QStringLiteral("%1, declared by %2, has no row").arg(w.name, w.library);
    return found;
}

// The library declaring each window, by its class and by its name.
QHash<QString, QString> ownersOf(const QList<Window> &declared)
{
    QHash<QString, QString> found;
    for (const Window &w : declared) {
        found.insert(w.className, w.library);
        found.insert(w.name, w.library);
    }
    return found;
}

const QHash<QString, QString> &windowOwners()
{
    static const QHash<QString, QString> owners = ownersOf(declaredWindows());
    return owners;
}

// The windows (classes or pointers) that `text`, a source of `target`, names outside its
// comments although a library `target` does not link declares them (`owners`: the library
// declaring each window); each as "line: name".
QStringList windowsNamedAbove(const QString &text, const QString &target,
                              const QHash<QString, QString> &owners = windowOwners())
{
    static const QRegularExpression word(QStringLiteral("\\b\\w+\\b"));
    const QSet<QString> visible = visibleFrom(target);
    const QStringList lines = withoutComments(text).split(QLatin1Char('\n'));
    QStringList found;
    for (int i = 0; i < lines.size(); ++i) {
        auto it = word.globalMatch(lines.at(i));
        while (it.hasNext()) {
            const QString name = it.next().captured();
            const QString owner = owners.value(name);
            if (!owner.isEmpty() && !visible.contains(owner))
                found << QStringLiteral("%1: %2, a window of %3").arg(i + 1).arg(name, owner);
        }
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
    void findsWindowsNamedAbove_data();
    void findsWindowsNamedAbove();
    void findsTableProblems_data();
    void findsTableProblems();
    void everyWindowHasItsRowAndOneLibrary();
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
    QTest::newRow("master data: the core, by folder") << "tarvento_masterdata" << "#include \"pages/EditPage.h\"\n" << 0;
    QTest::newRow("master data: the main window, by folder") << "tarvento_masterdata" << "#include \"shell/menuU.h\"\n" << 1;
    QTest::newRow("master data: a sales page") << "tarvento_masterdata" << "#include \"select_profilU.h\"\n" << 1;
    QTest::newRow("master data: climbing") << "tarvento_masterdata" << "  #  include \"../pages/dmU.h\"\n" << 1;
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
                                                     << "#include <pages/Windows.h>\n#include \"pages/dmU.h\"\n"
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
    // Windows where the libraries hold them today, written here so that a window moved to
    // another library leaves these cases as they are.
    static const QHash<QString, QString> owners = ownersOf({
        {"TMenuF", "MenuF", "tarvento_app"},
        {"TsendF", "sendF", "tarvento_app"},
        {"Tlist_chek_clientF", "list_chek_clientF", "tarvento_app"},
        {"TDM", "DM", "tarvento_pages"},
        {"TFormXlsxExportOptions", "FormXlsxExportOptions", "tarvento_pages"},
        {"TC_clientF", "C_clientF", "tarvento_masterdata"},
        {"Tlist_factF", "list_factF", "tarvento_sales"},
        {"Tc_factF", "c_factF", "tarvento_sales"},
        {"Tshw_factF", "shw_factF", "tarvento_sales"},
    });
    const QStringList found = windowsNamedAbove(text, target, owners);
    QVERIFY2(found.size() == named, qPrintable(found.join(QLatin1String("; "))));
}

void TestLayers::findsTableProblems_data()
{
    // Windows written "Class name library".
    QTest::addColumn<QStringList>("table");
    QTest::addColumn<QStringList>("declared");
    QTest::addColumn<QStringList>("problems");

    const QString app = QStringLiteral(" tarvento_app");
    const QStringList table{"TMenuF MenuF" + app, "TDM DM" + app, "Tc_factF c_factF" + app};
    const QStringList declared{"TMenuF MenuF tarvento_app", "TDM DM tarvento_pages", "Tc_factF c_factF tarvento_sales"};
    QTest::newRow("agree") << table << declared << QStringList();
    QTest::newRow("a window in another library") << table
                                                 << QStringList{"TMenuF MenuF tarvento_app", "TDM DM tarvento_pages",
                                                                "Tc_factF c_factF tarvento_masterdata"}
                                                 << QStringList();
    QTest::newRow("a row no library declares") << table + QStringList{"TC_clientF C_clientF" + app} << declared
                                               << QStringList{"C_clientF has a row but no library declares it"};
    QTest::newRow("a row twice") << table + QStringList{"TDM DM" + app} << declared << QStringList{"DM has two rows"};
    QTest::newRow("another class") << QStringList{"TMenuF MenuF" + app, "TDM DM" + app, "Tshw_factF c_factF" + app}
                                   << declared
                                   << QStringList{"c_factF is a Tshw_factF in the table but a Tc_factF in tarvento_sales"};
    QTest::newRow("declared twice") << table << declared + QStringList{"Tc_factF c_factF tarvento_masterdata"}
                                    << QStringList{"c_factF is declared by tarvento_sales and by tarvento_masterdata"};
    QTest::newRow("declared without a row") << table << declared + QStringList{"TC_clientF C_clientF tarvento_masterdata"}
                                            << QStringList{"C_clientF, declared by tarvento_masterdata, has no row"};
    QTest::newRow("declared above the table")
        << QStringList{"TDM DM tarvento_sales", "Tc_factF c_factF tarvento_sales"}
        << QStringList{"TDM DM tarvento_pages", "Tc_factF c_factF tarvento_app"}
        << QStringList{"c_factF is declared by tarvento_app, which tarvento_sales does not link"};
}

void TestLayers::findsTableProblems()
{
    QFETCH(QStringList, table);
    QFETCH(QStringList, declared);
    QFETCH(QStringList, problems);
    const auto windows = [](const QStringList &texts) {
        QList<Window> out;
        for (const QString &text : texts) {
            const QStringList parts = text.split(QLatin1Char(' '));
            out << Window{parts.at(0), parts.at(1), parts.at(2)};
        }
        return out;
    };
    QCOMPARE(tableProblems(windows(table), windows(declared)), problems);
}

// The page table start-up creates the windows from and the libraries' lists agree, whichever
// library declares a window: each row declared once, under its class, by a library the table's
// links, and each declared window has its row. Which sources may name a window follows from
// the lists (librariesIncludeNothingAbove).
void TestLayers::everyWindowHasItsRowAndOneLibrary()
{
    QVERIFY(!pageTable().isEmpty());
    QVERIFY(!declaredWindows().isEmpty());
    const QStringList problems = tableProblems(pageTable(), declaredWindows());
    QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    QCOMPARE(windowOwners().size(), 2 * pageTable().size()); // no class shares a name with another window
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
