#pragma once

#include <base/Error.h>

namespace mail {

// Every failure of the mail layer (a settings file that cannot be used, an address that is not
// one, a server that cannot be reached, refuses the login or a recipient) is thrown as this, with
// a message for the user that names what failed.
class Error : public platform::Error
{
public:
    using platform::Error::Error;
};

} // namespace mail
