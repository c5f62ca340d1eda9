#pragma once

// What a user does on a date field: clicks a part of the date (the day, the month...) and types.

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace datetyping {

// Clicks the middle of the part of `field` that starts at `column` of its text ("dd/MM/yyyy":
// the day at 0, the month at 3, the year at 6), as a mouse does: the cursor lands inside it.
inline void clickPart(QDateTimeEdit *field, int column)
{
    auto *line = field->findChild<QLineEdit *>();
    QVERIFY(line);
    const int y = line->height() / 2;
    for (int x = 0; x < line->width(); ++x) {
        if (line->cursorPositionAt(QPoint(x, y)) == column + 1) {
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            return;
        }
    }
    QFAIL("the part of the date is not on the screen");
}

// Types on the keyboard: the keys go where the focus is, as a user's do.
inline void typeKeys(const QString &keys)
{
    QWidget *focused = QApplication::focusWidget();
    QVERIFY2(focused, "no field has the focus");
    QTest::keyClicks(focused, keys);
}

// Clicks the day of `field` and types `digits` on the keyboard ("15042025").
inline void typeFromDay(QDateTimeEdit *field, const QString &digits)
{
    clickPart(field, 0);
    typeKeys(digits);
}

} // namespace datetyping
