#pragma once

#include <QValidator>

class QLineEdit;

namespace ui {

// What a number field lets the user type: every keystroke, so that the text is never changed
// behind the user's back ("1e5" is not turned into "15", "-5" into "5"). The text is Acceptable
// when it is empty or a number db::numberFromText() reads (digits alone for a whole number, such
// as a width); anything else is Intermediate, and whoever stores the field refuses it by name.
class NumberValidator : public QValidator
{
public:
    explicit NumberValidator(QObject *parent, bool wholeNumber = false);
    State validate(QString &input, int &position) const override;
    // Whether `text` is a number the field stores (an empty text counts as none, not as a refusal).
    static bool isNumber(const QString &text, bool wholeNumber = false);

private:
    bool m_wholeNumber = false;
};

// The check a page makes before it stores a number field: an empty field or a number passes;
// any other text is refused with db::notANumberMessage() through the message seam, and the field
// gets the focus back with its text as typed.
bool requireNumber(QLineEdit *field);

} // namespace ui
