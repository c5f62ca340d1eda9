#pragma once

#include <base/Error.h>

namespace db {

// Every failure of the data layer (connect, prepare, step, a refused post, a bad filter) is
// reported by throwing this. The application's event dispatch catches it and shows text().
class Error : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace db
