#pragma once

#include <QDateTimeEdit>

namespace ui {

// A date field, as every page has them: the date typed on the keyboard, day, month, year in the
// order of the display format, or picked in the calendar that drops down.
// - A click on a part of the date (the day, the month...) selects that part, so that the digits
//   typed replace it; once a part is complete the typing goes on into the next one, so that
//   "15042025" gives 15/04/2025.
// - A day is typed whatever month is shown, and kept through the month and year typed after it:
//   "30" typed over a February shows the 28th until the month typed next has a 30th (the plain
//   editor takes that "3" for the 3rd and the "0" for the month), and "29022024" typed in 2025
//   gives the 29th, not the 28th that February 2025 forced meanwhile.
// - The calendar shows the weeks and the weekend of the field's locale: in French (Algeria) a
//   week starts on Saturday and Friday and Saturday are painted as the weekend.
class DateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit DateTimeEdit(QWidget *parent = nullptr);
    explicit DateTimeEdit(const QDateTime &value, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void stepBy(int steps) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void typeDayDigit(int digit);
    void showDay(int day);
    void forgetTypedDay();
    void showLocaleWeeks();

    QString m_dayDigits; // the digits of the day being typed
    int m_typedDay = 0;  // the day typed, kept while the month and the year are typed
};

} // namespace ui
