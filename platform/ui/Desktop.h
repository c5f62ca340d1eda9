#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace ui {

// The one way the program hands a file to the desktop: open it in the application the desktop
// associates with it, or show it in a folder window. Tests install a responder and read back
// what was asked; under the offscreen platform nothing is started and, without a responder,
// no application is found.
class Desktop
{
public:
    enum class Opened {
        Yes,           // an application took the file
        NoApplication, // the desktop knows no application for this kind of file
        Failed         // there is one, but it could not be started with the file
    };

    static Opened openDocument(const QString &path);
    // A folder window showing the file (selected where the file manager can do it). False when
    // none could be started.
    static bool showInFolder(const QString &path);

    // --- for tests --------------------------------------------------------------------------
    enum class Action { OpenDocument, ShowInFolder };
    struct Request
    {
        Action action;
        QString path;
    };
    // Answers both actions; for ShowInFolder only Opened::Yes counts as shown.
    using Responder = std::function<Opened(const Request &)>;
    static void setResponder(Responder responder);
    static const QList<Request> &requests();
    static void clearRequests();
};

} // namespace ui
