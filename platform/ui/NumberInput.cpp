/*
 * Validation for number fields: the validator never blocks a keystroke, and requireNumber applies
 * the same test when the page stores the field.
 */
#include "NumberInput.h"

#include "Dialogs.h"

#include <db/Values.h>

#include <QLineEdit>

namespace ui {

NumberValidator::NumberValidator(QObject *parent, bool wholeNumber)
    : QValidator(parent), m_wholeNumber(wholeNumber)
{
}

QValidator::State NumberValidator::validate(QString &input, int &) const
{
    return input.trimmed().isEmpty() || isNumber(input, m_wholeNumber) ? Acceptable : Intermediate;
}

bool NumberValidator::isNumber(const QString &text, bool wholeNumber)
{
    if (wholeNumber) {
        const QString digits = text.trimmed();
        // Nine digits at most keeps any accepted whole number below 1,000,000,000, within a 32-bit
        // int; signs, inner spaces and decimal points are refused.
        if (digits.isEmpty() || digits.size() > 9)
            return false;
        for (const QChar c : digits) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    }
    bool ok = false;
    db::numberFromText(text, &ok);
    return ok;
}

bool requireNumber(QLineEdit *field)
{
    const QString typed = field->text();
    // Uses the decimal test, not the whole-number one, whatever validator the field carries.
    if (typed.trimmed().isEmpty() || NumberValidator::isNumber(typed))
        return true;
    Dialogs::error(db::notANumberMessage(typed));
    field->setFocus();
    return false;
}

} // namespace ui
