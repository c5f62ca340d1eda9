#pragma once

#include <base/Error.h>

namespace report {

// Every failure of the report engine (a template that cannot be read, a dataset that is not
// bound, a field that no dataset has, a PDF that cannot be written) throws this; text() is the
// message to show. It is a platform error, so the one handler of the event loop shows it like
// the data layer's.
class Error : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace report
