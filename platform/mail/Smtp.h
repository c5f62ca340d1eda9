#pragma once

#include "Account.h"
#include "Message.h"

namespace mail {

// Submits one message through the account's server, holding the caller until it ends:
// a plain connection upgraded by STARTTLS, which is required (a server that does not offer it
// gets neither the login nor the message), TLS 1.2 or later, the server's certificate and name
// checked against the system's authorities or the account's certificate file, then the login
// with the sender's address and password, the envelope and the message with its Date and
// Message-ID. Throws mail::Error with a message naming what failed (no server, no STARTTLS,
// certificate, login, sender, recipient, message); a failure before the server took the
// message leaves nothing delivered.
void send(const Account &account, const Message &message);

} // namespace mail
