#pragma once

#include <base/Error.h>

namespace report {

// Every failure of the report engine (a template that cannot be read, a dataset that is not
// bound, a field that no dataset has, a PDF that cannot be written) throws this; text() is the
// message to show, in French: what happened and what to do. detail() holds the system's own
// words for it (Qt's or the C library's, often English) for whoever looks further; it may be
// empty. It is a platform error, so the one handler of the event loop shows it like the data
// layer's.
class Error : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace report
