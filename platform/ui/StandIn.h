#pragma once

#include "Dialogs.h"

#include <functional>
#include <utility>

namespace ui {

// What one of the program's own modal dialogs gives the tests: a responder that acts for the
// user while the dialog is open (types, clicks its buttons), so no test waits on a modal window.
// A dialog class derives from StandIn<itself> and shows itself with executeAnswered().
template <class Dialog>
class StandIn
{
public:
    using Responder = std::function<void(Dialog &)>;
    // Every later showing of a Dialog is answered by `responder`; an empty one gives the dialogs
    // back to the user.
    static void setResponder(Responder responder) { slot() = std::move(responder); }

protected:
    // Shows the dialog modally through Dialogs::execute and returns its result.
    int executeAnswered()
    {
        Dialog &dialog = static_cast<Dialog &>(*this);
        // A copy: a responder may set another one while it runs.
        const Responder responder = slot();
        if (!responder)
            return Dialogs::execute(dialog, {});
        return Dialogs::execute(dialog, [&] { responder(dialog); });
    }

private:
    static Responder &slot()
    {
        static Responder responder;
        return responder;
    }
};

} // namespace ui
