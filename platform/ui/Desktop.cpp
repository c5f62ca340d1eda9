/*
 * Hands a file to the desktop, either opening it in its associated application or showing it in a
 * folder window, through two static entry points that share one process-wide state. Each call
 * first records a Request, then takes its answer from the test responder when one is installed,
 * else gives the "nothing started" answer on a screenless platform, else does the platform's own
 * work. On Unix other than macOS, opening first asks xdg-mime for an association and only then
 * starts xdg-open detached; elsewhere QDesktopServices decides. Tests set a responder, read
 * requests() and clear them between cases.
 */
#include "Desktop.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace ui {

namespace {

// The record and the test answer shared by openDocument and showInFolder, and read back by the
// test functions.
struct SeamState
{
    Desktop::Responder responder;
    QList<Desktop::Request> requests;
};

SeamState &seam()
{
    // A function-local static: built on first use and kept for the whole run.
    static SeamState state;
    return state;
}

// The two platforms that have no screen, where a started program could not be seen.
bool nothingMayBeStarted()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen")
        || QGuiApplication::platformName() == QLatin1String("minimal");
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The desktop file of the application xdg associates with the file's type, or "" when none.
QString associatedApplication(const QString &path)
{
    // Without xdg-mime no association can be looked up, so the file counts as having none.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // Waits at most five seconds. A query that hangs is killed, given one more second to end, and
    // read as no association.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    // The answer is a desktop file name ending in a newline; trimming makes a blank answer an
    // empty string.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}
#endif

Desktop::Opened open(const QString &path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The lookup comes first because a detached xdg-open reports only whether it started, which
    // would not tell NoApplication apart from Failed.
    if (associatedApplication(path).isEmpty())
        return Desktop::Opened::NoApplication;
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return Desktop::Opened::NoApplication;
    return QProcess::startDetached(xdgOpen, {path}) ? Desktop::Opened::Yes : Desktop::Opened::Failed;
#else
    // The system gives no reason for a refusal; a missing association is by far the usual one,
    // and its answer (the folder window) still lets the user reach the file.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path)) ? Desktop::Opened::Yes
                                                                : Desktop::Opened::NoApplication;
#endif
}

bool reveal(const QString &path)
{
    // An absolute path with the system's separators, since it is handed to another program as an
    // argument.
    const QString native = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
#if defined(Q_OS_WIN)
    // "/select," and the path go in one argument; Explorer then opens the folder with the file
    // selected.
    return QProcess::startDetached(QStringLiteral("explorer.exe"), {QStringLiteral("/select,") + native});
#elif defined(Q_OS_MACOS)
    return QProcess::startDetached(QStringLiteral("open"), {QStringLiteral("-R"), native});
#else
    // File managers that can open the folder with the file selected; else the folder alone.
    for (const char *manager : {"nautilus", "dolphin", "caja"}) {
        // The managers are tried in order and the first that starts wins; findExecutable gives an
        // empty string for one that is not installed.
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(manager));
        if (!program.isEmpty() && QProcess::startDetached(program, {QStringLiteral("--select"), native}))
            return true;
    }
    // No file manager started: the containing folder opens, with nothing selected.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
#endif
}

} // namespace

Desktop::Opened Desktop::openDocument(const QString &path)
{
    // Recorded before anything else, so tests see every call, including those a responder answers
    // or the screenless platform refuses.
    const Request request{Action::OpenDocument, path};
    seam().requests.append(request);
    if (seam().responder)
        return seam().responder(request);
    if (nothingMayBeStarted())
        return Opened::NoApplication;
    return open(path);
}

bool Desktop::showInFolder(const QString &path)
{
    const Request request{Action::ShowInFolder, path};
    seam().requests.append(request);
    // The responder answers with an Opened value; only Yes counts as shown.
    if (seam().responder)
        return seam().responder(request) == Opened::Yes;
    if (nothingMayBeStarted())
        return false;
    return reveal(path);
}

void Desktop::setResponder(Responder responder)
{
    // An empty function removes the responder, and later calls go to the real desktop again.
    seam().responder = std::move(responder);
}

const QList<Desktop::Request> &Desktop::requests()
{
    return seam().requests;
}

void Desktop::clearRequests()
{
    seam().requests.clear();
}

} // namespace ui
