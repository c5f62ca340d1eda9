#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the data layer (connect, prepare, step, a refused post, a bad filter) is
// reported by throwing this. The application's event dispatch catches it and shows text().
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_text(message) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace db
