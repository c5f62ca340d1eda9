#pragma once

#include <QString>
#include <stdexcept>

namespace report {

// Every failure of the report engine (a template that cannot be read, a dataset that is not
// bound, a field that no dataset has, a PDF that cannot be written) throws this; text() is the
// message to show.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_text(message) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace report
