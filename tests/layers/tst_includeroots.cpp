// Every library compiled with its own flags, as the build gives them (compile_commands.json): a
// header of a library it does not link is not found, by any spelling (the bare name, the folder,
// the path from the source root), while those of its own and of the libraries it links are.

#include "Libraries.h"

#include <QtTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace layers;

namespace {

// The compiler command line of a unit of `target`, without its source, output and dependency
// file: what a one-line file needs to be compiled as that library compiles its own.
QStringList compileFlags(const QString &target)
{
    static const QJsonArray commands = [] {
        QFile file(QStringLiteral(TARVENTO_BUILD_DIR "/compile_commands.json"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        return QJsonDocument::fromJson(file.readAll()).array();
    }();
    const QString marker = QStringLiteral("CMakeFiles/%1.dir/").arg(target);
    for (const QJsonValue &value : commands) {
        const QJsonObject command = value.toObject();
        const QStringList words = QProcess::splitCommand(command.value(QLatin1String("command")).toString());
        const qsizetype output = words.indexOf(QLatin1String("-o"));
        if (output < 0 || output + 1 >= words.size() || !words.at(output + 1).contains(marker))
            continue;
        const QString source = command.value(QLatin1String("file")).toString();
        QStringList flags;
        for (int i = 0; i < words.size(); ++i) {
            const QString &word = words.at(i);
            if (word == QLatin1String("-o") || word == QLatin1String("-MF") || word == QLatin1String("-MT")
                || word == QLatin1String("-MQ"))
                ++i;
            else if (word != QLatin1String("-c") && word != QLatin1String("-MD") && word != QLatin1String("-MMD")
                     && word != source)
                flags << word;
        }
        if (!flags.isEmpty() && QFileInfo(flags.first()).fileName() == QLatin1String("ccache"))
            flags.removeFirst();
        return flags;
    }
    return {};
}

struct Run
{
    int exitCode;
    QString output;
    QString errors;
};

// Runs the compiler of `flags` on `source` (a file's text) with `extra` options.
Run compile(const QStringList &flags, const QString &source, const QStringList &extra, const QString &folder)
{
    static int serial = 0;
    const QString path = QStringLiteral("%1/probe%2.cpp").arg(folder).arg(++serial);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    QProcess compiler;
    compiler.start(flags.first(), flags.mid(1) + extra + QStringList{path});
    if (!compiler.waitForFinished(60000))
        qFatal("the compiler did not finish on %s", qPrintable(path));
    return {compiler.exitStatus() == QProcess::NormalExit ? compiler.exitCode() : -1,
            QString::fromUtf8(compiler.readAllStandardOutput()), QString::fromUtf8(compiler.readAllStandardError())};
}

} // namespace

class TestIncludeRoots : public QObject
{
    Q_OBJECT

private slots:
    void headersFoundOnlyWhereLinked_data();
    void headersFoundOnlyWhereLinked();
};

void TestIncludeRoots::headersFoundOnlyWhereLinked_data()
{
    QTest::addColumn<QString>("target");
    for (const Library &l : libraries())
        QTest::newRow(qPrintable(l.target)) << l.target;
}

void TestIncludeRoots::headersFoundOnlyWhereLinked()
{
    QFETCH(QString, target);
    const QStringList flags = compileFlags(target);
    QVERIFY2(!flags.isEmpty(), qPrintable(target + QStringLiteral(": no unit in compile_commands.json")));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    // Which spellings the library may find: any of its own headers' and its links' (a name shared
    // with a library it does not link proves nothing either way).
    const QSet<QString> visible = visibleFrom(target);
    QSet<QString> allowed;
    QStringList expected;   // found, as the program spells them
    QStringList forbidden;  // not found, by any spelling
    QHash<QString, QStringList> firstOfLibrary; // a header of each library not linked, every spelling
    for (const Library &l : libraries())
        if (visible.contains(l.target))
            for (const QString &header : headersOf(l)) {
                expected << usualSpelling(l, header);
                for (const QString &spelling : spellings(l, header))
                    allowed.insert(spelling);
            }
    for (const Library &l : libraries()) {
        if (visible.contains(l.target))
            continue;
        for (const QString &header : headersOf(l)) {
            QStringList own = spellings(l, header);
            own.removeIf([&](const QString &spelling) { return allowed.contains(spelling); });
            forbidden << own;
            if (!firstOfLibrary.contains(l.target) && own.size() == spellings(l, header).size())
                firstOfLibrary.insert(l.target, own);
        }
        QVERIFY2(firstOfLibrary.contains(l.target), qPrintable(l.folder + QStringLiteral(": no header to try")));
    }
    QVERIFY(!expected.isEmpty());
    QVERIFY(!forbidden.isEmpty() || target == QLatin1String("tarvento_app"));

    // One pass over every spelling through the compiler's own search (__has_include).
    QString sweep;
    for (const QString &spelling : expected + forbidden)
        sweep += QStringLiteral("#if __has_include(\"%1\")\ntarvento_found \"%1\"\n#endif\n").arg(spelling);
    const Run run = compile(flags, sweep, {QStringLiteral("-E"), QStringLiteral("-P")}, folder.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
    QSet<QString> found;
    for (const QString &line : run.output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("tarvento_found ")))
            found.insert(line.mid(15).trimmed().remove(QLatin1Char('"')));
    QStringList missing, reached;
    for (const QString &spelling : expected)
        if (!found.contains(spelling))
            missing << spelling;
    for (const QString &spelling : forbidden)
        if (found.contains(spelling))
            reached << spelling;
    QVERIFY2(missing.isEmpty(), qPrintable(target + QStringLiteral(" does not find ") + missing.join(QLatin1String(", "))));
    QVERIFY2(reached.isEmpty(), qPrintable(target + QStringLiteral(" finds ") + reached.join(QLatin1String(", "))));

    // And a unit of one line including a header of each library it does not link fails to
    // compile, because that header is not found.
    QStringList compiled;
    for (auto it = firstOfLibrary.cbegin(); it != firstOfLibrary.cend(); ++it)
        for (const QString &spelling : it.value()) {
            const Run one = compile(flags, QStringLiteral("#include \"%1\"\n").arg(spelling),
                                    {QStringLiteral("-fsyntax-only")}, folder.path());
            const bool notFound = one.errors.contains(spelling)
                && (one.errors.contains(QLatin1String("No such file")) || one.errors.contains(QLatin1String("not found")));
            if (one.exitCode == 0 || !notFound)
                compiled << spelling + QStringLiteral(" (") + one.errors.left(200).trimmed() + QLatin1Char(')');
        }
    QVERIFY2(compiled.isEmpty(), qPrintable(target + QStringLiteral(" compiles ") + compiled.join(QLatin1String("; "))));
}

QTEST_GUILESS_MAIN(TestIncludeRoots)
#include "tst_includeroots.moc"
