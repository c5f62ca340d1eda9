#pragma once

#include <QString>

namespace mail {

// One account on a submission server. The login is the sender's address.
struct Account
{
    QString host;
    int port = 587;
    QString senderAddress;
    QString senderName;       // optional display name
    QString password;
    // Authorities the server's certificate is checked against instead of the system's (a
    // server with a certificate of its own); empty for the system's.
    QString certificateFile;
    // Connection, greeting, STARTTLS and login must end within the first; the whole send
    // within the second.
    int connectTimeoutSeconds = 30;
    int timeoutSeconds = 300;
};

// Reads an account from a settings file of "key = value" lines (UTF-8; blank lines and lines
// starting with "#" or ";" are skipped; blanks around keys and values are dropped):
//   host, sender, password   required
//   port                     optional, 587 when absent
//   certificate              optional, a PEM file of authorities (relative to the file's folder)
//   name                     optional, the sender's display name
// Throws mail::Error naming the file and what is missing or wrong. The file is only read.
Account readAccountFile(const QString &path);

} // namespace mail
