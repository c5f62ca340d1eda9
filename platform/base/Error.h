#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// What every platform component throws when it cannot do what it was asked (the data layer, the
// workbook writer): a message meant for the user, kept as text so accents survive, and the
// technical detail behind it (a library's own words, the statement that failed), which the
// message box keeps behind a "Détails" button. Whoever ends a user's action catches this one
// type and shows both.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, const QString &detail = QString())
        : std::runtime_error(message.toStdString()), m_text(message), m_detail(detail) {}
    const QString &text() const { return m_text; }
    // Empty when the message says it all.
    const QString &detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};

} // namespace platform
