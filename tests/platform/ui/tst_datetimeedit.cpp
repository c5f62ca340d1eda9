/*
 * Drives ui::DateTimeEdit and ui::Application::useLanguage through Qt Test. It checks digits typed
 * after a click on one part of the field, a selection that must survive a mouse release, and the
 * drop-down calendar's first day, weekend colours and column widths for a locale. It also checks
 * Qt's own button texts with and without the French translation. Tests that change the language
 * rely on cleanup(), which Qt Test runs after each test function and which puts back the C locale
 * with no translation folder, so no test inherits another's locale.
 */
#include <ProgramTestMain.h>
#include "DateTyping.h"

#include "ui/Application.h"
#include "ui/DateTimeEdit.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// True when the calendar paints that weekday's names in red; day is a Qt::DayOfWeek number, Monday
// 1 to Sunday 7.
bool paintedRed(const QCalendarWidget *calendar, int day)
{
    const QBrush painted = calendar->weekdayTextFormat(Qt::DayOfWeek(day)).foreground();
    // Only a brush that is actually set counts: one of style Qt::NoBrush is rejected whatever
    // colour it carries.
    return painted.style() != Qt::NoBrush && painted.color() == Qt::red;
}

} // namespace

// The date fields of every page, and the language of Qt's own texts.
class TestDateTimeEdit : public QObject
{
    Q_OBJECT

private slots:
    // The empty folder argument is the same call that qtTextsInFrenchWhenInstalled expects to
    // return false, so each test starts with no translation loaded.
    void cleanup() { ui::Application::useLanguage(QLocale::c(), QString()); }

    void typedAfterAClick_data();
    void typedAfterAClick();
    void aDragKeepsItsSelection();
    void weekendOfTheLocale_data();
    void weekendOfTheLocale();
    void calendarHasRoomForTheDayNames();
    void qtTextsInFrenchWhenInstalled();
    void qtTextsStayEnglishWithoutTheTranslation();
};

void TestDateTimeEdit::typedAfterAClick_data()
{
    QTest::addColumn<QDateTime>("shown");
    QTest::addColumn<int>("column"); // where the click lands in "dd/MM/yyyy HH:mm"
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDateTime>("expected");

    const QDateTime march5(QDate(2025, 3, 5), QTime(10, 30));
    QTest::newRow("day, month and year in one go") << march5 << 0 << "15042024" << QDateTime(QDate(2024, 4, 15), QTime(10, 30));
    QTest::newRow("the day alone") << march5 << 0 << "28" << QDateTime(QDate(2025, 3, 28), QTime(10, 30));
    QTest::newRow("the month alone") << march5 << 3 << "11" << QDateTime(QDate(2025, 11, 5), QTime(10, 30));
    // Each row clicks at a character offset of the shown text and types digits: offset 3 is the
    // first M of dd/MM/yyyy, so typing 122026 gives month 12 and year 2026, while day 5 and 10:30
    // stay.
    QTest::newRow("month and year") << march5 << 3 << "122026" << QDateTime(QDate(2026, 12, 5), QTime(10, 30));
    // Offset 6 is the first y, so only the year changes.
    QTest::newRow("the year alone") << march5 << 6 << "2031" << QDateTime(QDate(2031, 3, 5), QTime(10, 30));
    // Typing runs on past the year into hours and minutes: 01, 01, 2026, 09, 15.
    QTest::newRow("time after the date") << march5 << 0 << "010120260915" << QDateTime(QDate(2026, 1, 1), QTime(9, 15));
    // A day the shown month does not have, then the month that has it.
    // Days the shown month does not have, then the month or the year that has them.
    const QDateTime february5(QDate(2025, 2, 5), QTime(8, 0));
    // 30 cannot stand in February, yet the row expects it kept until month 04 arrives, giving 30
    // April.
    QTest::newRow("30 over February") << february5 << 0 << "30042025" << QDateTime(QDate(2025, 4, 30), QTime(8, 0));
    QTest::newRow("31 over April") << QDateTime(QDate(2025, 4, 5), QTime(8, 0)) << 0 << "31052025"
                                   << QDateTime(QDate(2025, 5, 31), QTime(8, 0));
    QTest::newRow("29 February of a leap year") << february5 << 0 << "29022024" << QDateTime(QDate(2024, 2, 29), QTime(8, 0));
    // Shown in 2025, a common year: day 29 of month 02 is expected to hold until the year 2024
    // makes it a real date.
    QTest::newRow("29 February typed in a common year") << march5 << 0 << "29022024" << QDateTime(QDate(2024, 2, 29), QTime(10, 30));
    // Nothing follows 06, so the 31 typed over May is expected cut down to June's last day, the
    // 30th.
    QTest::newRow("31 typed in May, then June") << QDateTime(QDate(2025, 5, 5), QTime(8, 0)) << 0 << "3106"
                                                << QDateTime(QDate(2025, 6, 30), QTime(8, 0));
    // With no month typed after it, 31 in February is expected to become the 28th.
    QTest::newRow("31 left alone over February") << february5 << 0 << "31" << QDateTime(QDate(2025, 2, 28), QTime(8, 0));
    QTest::newRow("single digit days") << march5 << 0 << "7" << QDateTime(QDate(2025, 3, 7), QTime(10, 30));
    QTest::newRow("a leading zero") << march5 << 0 << "0912" << QDateTime(QDate(2025, 12, 9), QTime(10, 30));
    // 00 is no day: the row expects the day untouched by it, and the 12 that follows to become the
    // day, not the month.
    QTest::newRow("no day 00") << march5 << 0 << "0012" << QDateTime(QDate(2025, 3, 12), QTime(10, 30));
}

// Builds a field showing `shown`, clicks at `column`, types, then compares the value before and
// after focus leaves, so a value that focus-out would alter fails the test.
void TestDateTimeEdit::typedAfterAClick()
{
    QFETCH(QDateTime, shown);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QDateTime, expected);

    ui::DateTimeEdit field(shown);
    field.resize(220, field.sizeHint().height());
    field.show();
    // Clicks sent before the window is exposed may not reach the field.
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    datetyping::clickPart(&field, column);
    datetyping::typeKeys(typed);
    QCOMPARE(field.dateTime(), expected);
    // Leaving the field keeps what was typed.
    field.clearFocus();
    QCOMPARE(field.dateTime(), expected);
}

void TestDateTimeEdit::aDragKeepsItsSelection()
{
    ui::DateTimeEdit field(QDateTime(QDate(2025, 3, 5), QTime(10, 30)));
    field.resize(220, field.sizeHint().height());
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    auto *line = field.findChild<QLineEdit *>();
    line->setFocus();
    // Characters 0 to 9 are the whole date part; the release in the middle of the line edit ends a
    // drag there, and the selection must come out of it unchanged.
    line->setSelection(0, 10);
    QTest::mouseRelease(line, Qt::LeftButton, Qt::NoModifier, QPoint(line->width() / 2, line->height() / 2));
    QCOMPARE(line->selectedText(), QStringLiteral("05/03/2025"));
}

void TestDateTimeEdit::weekendOfTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QList<int>>("weekend");
    QTest::addColumn<int>("firstDay");
    QTest::newRow("French (Algeria)") << QLocale(QLocale::French, QLocale::Algeria)
                                      << QList<int>{Qt::Friday, Qt::Saturday} << int(Qt::Saturday);
    QTest::newRow("French (France)") << QLocale(QLocale::French, QLocale::France)
                                     << QList<int>{Qt::Saturday, Qt::Sunday} << int(Qt::Monday);
}

// The locale is chosen before the field is built; its calendar must then start on firstDay and
// paint red exactly the days listed in weekend.
void TestDateTimeEdit::weekendOfTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QList<int>, weekend);
    QFETCH(int, firstDay);

    // The program's locale is the default one when its fields are made.
    ui::Application::useLanguage(locale, QString());
    ui::DateTimeEdit field;
    QCalendarWidget *calendar = field.calendarWidget();
    QVERIFY(calendar);
    QCOMPARE(int(calendar->firstDayOfWeek()), firstDay);
    // Checked both ways for all seven days: a weekend day left black and a working day painted red
    // both fail, with the day's English name as the message.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        QVERIFY2(paintedRed(calendar, day) == weekend.contains(day), qPrintable(QLocale::c().dayName(day)));

    // A field whose locale changes afterwards follows it.
    ui::DateTimeEdit later;
    // Built under the row's locale, then switched to Arabic (Algeria): Friday must turn red and
    // Sunday must not, so the colours follow setLocale and not only construction.
    later.setLocale(QLocale(QLocale::Arabic, QLocale::Algeria));
    QVERIFY(!paintedRed(later.calendarWidget(), Qt::Sunday));
    QVERIFY(paintedRed(later.calendarWidget(), Qt::Friday));
}

// Opens the calendar the way a user does and checks that every day-name header fits its column
// once the cell margins are added.
void TestDateTimeEdit::calendarHasRoomForTheDayNames()
{
    ui::Application::useLanguage(QLocale(QLocale::French, QLocale::Algeria), QString());
    ui::DateTimeEdit field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // The calendar dropped down by a click on the field's arrow.
    QStyleOptionComboBox option;
    option.initFrom(&field);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    // The arrow's rectangle comes from the field's style, as for an editable combo box, so the
    // click hits the arrow under any style.
    const QRect arrow = field.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &field);
    QTest::mouseClick(&field, Qt::LeftButton, Qt::NoModifier, arrow.center());
    QCalendarWidget *calendar = field.calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    auto *days = calendar->findChild<QTableView *>();
    QVERIFY(days);
    // A cell draws its text between margins of the focus frame's width and one pixel.
    const int margins = 2 * (days->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, days) + 1);
    for (int column = 0; column < 7; ++column) {
        const QString name = days->model()->index(0, column).data().toString();
        QVERIFY2(days->fontMetrics().horizontalAdvance(name) + margins <= days->columnWidth(column),
                 qPrintable(QStringLiteral("%1 in %2 px").arg(name).arg(days->columnWidth(column))));
    }
    // Row 0 of the table holds the day names; with the week starting on Saturday, the first is
    // that day's French abbreviation.
    QCOMPARE(days->model()->index(0, 0).data().toString(), QStringLiteral("sam."));
    calendar->window()->hide();
}

void TestDateTimeEdit::qtTextsInFrenchWhenInstalled()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Skipped rather than failed where Qt's French file is absent from Qt's translations folder.
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_fr.qm")))
        QSKIP("Qt's French translation is not installed (Debian: qt6-translations-l10n)");
    // With no folder given, Qt's installed translations are used; true means one loaded, and the
    // default QLocale becomes the one chosen.
    QVERIFY(ui::Application::useLanguage(QLocale(QLocale::French, QLocale::Algeria)));
    QCOMPARE(QLocale(), QLocale(QLocale::French, QLocale::Algeria));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Oui"));
    // A second call replaces the first translation: back to English with no file.
    QVERIFY(!ui::Application::useLanguage(QLocale::c(), QString()));
    QDialogButtonBox english(QDialogButtonBox::Cancel);
    QCOMPARE(english.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

void TestDateTimeEdit::qtTextsStayEnglishWithoutTheTranslation()
{
    QTemporaryDir empty;
    // An empty temporary folder holds no translation, so the call is expected to return false.
    QVERIFY(!ui::Application::useLanguage(QLocale(QLocale::French, QLocale::Algeria), empty.path()));
    // The locale is the program's all the same; only Qt's own texts stay English.
    QCOMPARE(QLocale(), QLocale(QLocale::French, QLocale::Algeria));
    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    ui::DateTimeEdit field;
    // The week still starts on Saturday: calendar rules follow the locale, not the translation
    // file.
    QCOMPARE(int(field.calendarWidget()->firstDayOfWeek()), int(Qt::Saturday));
}

TARVENTO_TEST_MAIN(TestDateTimeEdit)

#include "tst_datetimeedit.moc"
