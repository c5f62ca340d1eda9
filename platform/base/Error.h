#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// What every platform component throws when it cannot do what it was asked (the data layer, the
// workbook writer): a message meant for the user, kept as text so accents survive. Whoever ends
// a user's action catches this one type and shows text().
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), m_text(message) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

} // namespace platform
