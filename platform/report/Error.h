#pragma once

#include <db/Error.h>

namespace report {

// Every failure of the report engine (a template that cannot be read, a dataset that is not
// bound, a field that no dataset has, a PDF that cannot be written) throws this; text() is the
// message to show. It is the data layer's error, so the one handler of the event loop shows
// both alike.
class Error : public db::Error
{
public:
    using db::Error::Error;
};

} // namespace report
