#pragma once

#include <QString>
#include <stdexcept>

namespace mail {

// Every failure of the mail layer (a settings file that cannot be used, an address that is not
// one, a server that cannot be reached, refuses the login or a recipient) is thrown as this, with
// a message for the user that names what failed.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_text(message) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace mail
