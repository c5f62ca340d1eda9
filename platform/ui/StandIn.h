#pragma once

#include "Dialogs.h"

#include <functional>
#include <utility>

namespace ui {

// What a modal dialog gives the tests: a responder that acts for the user while the dialog is
// open (types, clicks its buttons), so no test waits on a modal window. One of the program's own
// dialogs derives from StandIn<itself> and shows itself with executeAnswered(); a dialog of Qt's
// (a page setup) is shown with StandIn<QPageSetupDialog>::execute(dialog).
template <class Dialog>
class StandIn
{
public:
    using Responder = std::function<void(Dialog &)>;
    // Every later showing of a Dialog is answered by `responder`; an empty one gives the dialogs
    // back to the user.
    static void setResponder(Responder responder) { slot() = std::move(responder); }

    // Shows `dialog` modally through Dialogs::execute, answered by the responder if one is set,
    // and returns its result.
    static int execute(Dialog &dialog)
    {
        // A copy: a responder may set another one while it runs.
        const Responder responder = slot();
        if (!responder)
            return Dialogs::execute(dialog, {});
        return Dialogs::execute(dialog, [&] { responder(dialog); });
    }

protected:
    int executeAnswered() { return execute(static_cast<Dialog &>(*this)); }

private:
    static Responder &slot()
    {
        static Responder responder;
        return responder;
    }
};

} // namespace ui
