#include "DateTimeEdit.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextCharFormat>

namespace ui {

DateTimeEdit::DateTimeEdit(QWidget *parent)
    : DateTimeEdit(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), parent)
{
}

DateTimeEdit::DateTimeEdit(const QDateTime &value, QWidget *parent)
    : QDateTimeEdit(value, parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    lineEdit()->installEventFilter(this);
    showLocaleWeeks();
}

bool DateTimeEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress)
        forgetTypedDay();
    // A click only places the cursor, and a digit typed in the middle of "05" makes no date: the
    // part clicked is selected instead, as Tab does. A drag that selected text keeps it.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()) {
        const bool handled = QDateTimeEdit::eventFilter(watched, event);
        setSelectedSection(currentSection());
        return handled;
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void DateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.at(0).isDigit()
        && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    if (digit && currentSection() == DaySection) {
        typeDayDigit(text.at(0).digitValue());
        return;
    }
    m_dayDigits.clear();
    if (!digit)
        m_typedDay = 0;
    QDateTimeEdit::keyPressEvent(event);
    // The month or the year typed after the day: the day typed once the date has it again.
    if (m_typedDay && date().day() != m_typedDay && m_typedDay <= date().daysInMonth()) {
        const Section typingIn = currentSection();
        setDate(QDate(date().year(), date().month(), m_typedDay));
        setSelectedSection(typingIn);
    }
}

void DateTimeEdit::stepBy(int steps)
{
    // An arrow, the wheel or a page key changes the date: what was typed before is done with.
    forgetTypedDay();
    QDateTimeEdit::stepBy(steps);
}

void DateTimeEdit::typeDayDigit(int digit)
{
    m_dayDigits += QString::number(digit);
    const int day = m_dayDigits.toInt();
    // A first digit above 3 is the whole day; two digits always are.
    const bool whole = m_dayDigits.size() == 2 || digit > 3;
    if (!whole) {
        if (day > 0)
            showDay(day);
        setSelectedSection(DaySection);
        return;
    }
    m_dayDigits.clear();
    if (day < 1 || day > 31) {
        setSelectedSection(DaySection); // no such day: typed again from its first digit
        return;
    }
    showDay(day);
    setSelectedSection(MonthSection);
}

void DateTimeEdit::showDay(int day)
{
    const QDate shown = date();
    m_typedDay = day;
    setDate(QDate(shown.year(), shown.month(), qMin(day, shown.daysInMonth())));
}

void DateTimeEdit::forgetTypedDay()
{
    m_dayDigits.clear();
    m_typedDay = 0;
}

void DateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    forgetTypedDay();
    QDateTimeEdit::focusOutEvent(event);
}

void DateTimeEdit::changeEvent(QEvent *event)
{
    QDateTimeEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        showLocaleWeeks();
}

void DateTimeEdit::showLocaleWeeks()
{
    QCalendarWidget *calendar = calendarWidget();
    if (!calendar)
        return;
    // The calendar paints Saturday and Sunday red whatever the locale; the weekend is the days
    // the locale does not count as working days.
    const QList<Qt::DayOfWeek> workingDays = locale().weekdays();
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        const auto dayOfWeek = Qt::DayOfWeek(day);
        calendar->setWeekdayTextFormat(dayOfWeek, workingDays.contains(dayOfWeek) ? QTextCharFormat() : weekend);
    }
    calendar->setFirstDayOfWeek(locale().firstDayOfWeek());
    // Room for the day names of the locale ("sam.", "mer.") in the header, not "sa...".
    int widest = 0;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        widest = qMax(widest, calendar->fontMetrics().horizontalAdvance(locale().dayName(day, QLocale::ShortFormat)));
    calendar->setMinimumWidth(qMax(calendar->sizeHint().width(), 7 * (widest + 14)));
}

} // namespace ui
