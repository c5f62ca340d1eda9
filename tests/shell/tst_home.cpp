// The home dashboard as a user sees it: the unpaid-invoice notice, the tiles, the year box and
// the monthly chart, over the rows already in the database.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <PageHost.h>
#include <PaymentDialog.h>
#include <list_profilesU.h>
#include <parametreU.h>
#include <shw_factU.h>

#include <ui/DataControls.h>
#include <ui/ResponsiveList.h>

#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QValueAxis>

#include <sqlite3.h>

namespace {

// The current year as text, computed once when the program starts; it is the default year of
// seeded invoices and expenses, and the text the year box is expected to show after a start or a
// reactivation.
const QString Y = QString::number(QDate::currentDate().year());
// No-break space, the thousands separator in formatted amounts: a thousand shows as "1", this
// character, then "000,00".
const QChar nbsp(0x00A0);

// Turns a date into the midnight timestamp text used by the date columns, so due dates built
// relative to today compare with the stored createDate values.
QString day(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// An invoice of the current year unless told otherwise: date in March, due (createdAt) on `due`.
QString invoice(int id, int profile, const QString &state, double total, double remaining,
                const QString &client = QStringLiteral("Client"), const QString &year = Y,
                const QString &due = QString(), int month = 3)
{
    // The creation date is the 10th of the given month in the given year; the month is
    // zero-padded, so month 3 gives the month part "03".
    const QString date = QStringLiteral("%1-%2-10 00:00:00").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    // The id fills both id and No, and its four-digit padding builds the reference, so id 3 gives
    // "FAC0003/26". Single quotes in the client are doubled so a name like O'Brien stays valid
    // SQL. m_verse is total minus remaining. createdAt, read as the due date, falls back to the
    // creation date when no due date is given. M is the unpadded month and A the year.
    return QStringLiteral("insert into Invoices (id, No, profileId, reference, etat, client, total_p, m_reste, m_verse, "
                          "createDate, createdAt, J, M, A) values (%1, %1, %2, 'FAC%3/26', '%4', '%5', %6, %7, %8, "
                          "'%9', '%10', '10', '%11', '%12');")
        .arg(id)
        .arg(profile)
        .arg(id, 4, 10, QLatin1Char('0'))
        .arg(state, QString(client).replace(QLatin1Char('\''), QStringLiteral("''")))
        .arg(total, 0, 'g', 15)
        .arg(remaining, 0, 'g', 15)
        .arg(total - remaining, 0, 'g', 15)
        .arg(date, due.isEmpty() ? date : due)
        .arg(month)
        .arg(year);
}

// A customer payment row, linked to its invoice through id_fact; the collected-sales tile sums
// these.
QString payment(int id, int invoiceId, double amount)
{
    return QStringLiteral("insert into paiment_fact (id, label, montant, id_fact) values (%1, 'Tranche 1', %2, %3);")
        .arg(id)
        .arg(amount, 0, 'g', 15)
        .arg(invoiceId);
}

// An expense created on the 5th of the given month of the current year. m_verse is amount minus
// remaining. The state is always 'Non payé', even when remaining is zero, so the tests can check
// how paid expenses are recognised without relying on the state.
QString expense(int id, int profile, double amount, double remaining, const QString &due, int month = 3)
{
    const QString date = QStringLiteral("%1-%2-05 00:00:00").arg(Y).arg(month, 2, 10, QLatin1Char('0'));
    return QStringLiteral("insert into Expenses (id, No, reference, profileId, amount, m_verse, m_reste, etat, createDate, "
                          "dueDate, J, M, A) values (%1, %1, 'DEP0%1', %2, %3, %4, %5, 'Non payé', '%6', '%7', '5', "
                          "'%8', '%9');")
        .arg(id)
        .arg(profile)
        .arg(amount, 0, 'g', 15)
        .arg(amount - remaining, 0, 'g', 15)
        .arg(remaining, 0, 'g', 15)
        .arg(date, due)
        .arg(month)
        .arg(Y);
}

// A supplier payment row, linked to its expense through id_dep; the paid-expenses tile sums these.
QString supplierPayment(int id, int expenseId, double amount)
{
    return QStringLiteral("insert into Paiment (id, label, montant, id_dep) values (%1, 'Tranche 1', %2, %3);")
        .arg(id)
        .arg(amount, 0, 'g', 15)
        .arg(expenseId);
}

// Alpha is the selected profile ('Oui'), so at start the dashboard uses profile 1 and shows DZD.
// Beta, profile 2, uses EUR and holds data that must stay out of Alpha's figures.
const QString kTwoProfiles = QStringLiteral(
    "insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD');"
    "insert into profiles (id, name, selected, currency) values (2, 'Beta', 'Non', 'EUR');");

// The six amount tiles: sales collected, due, late; expenses paid, due, late.
QStringList tiles()
{
    // Same order as currencies(), so entry i of one list is the currency label beside entry i of
    // the other.
    return {MenuF->DBText4->text(), MenuF->DBText2->text(), MenuF->DBText7->text(),
            MenuF->DBText11->text(), MenuF->DBText9->text(), MenuF->DBText6->text()};
}

// Currency labels beside the six tiles, in the order of tiles().
QStringList currencies()
{
    return {MenuF->DBText5->text(), MenuF->DBText3->text(), MenuF->DBText13->text(),
            MenuF->DBText12->text(), MenuF->DBText10->text(), MenuF->DBText8->text()};
}

// Reads a bar set's values by index. The chart has one bar per month with January at index 0, so
// these lists compare directly with zeroBars() and onlyMonth().
QList<double> bars(QBarSet *set)
{
    QList<double> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

QList<double> zeroBars()
{
    return QList<double>(12, 0.0);
}

// Twelve zeros with one month set. The month is 1-based: onlyMonth(3, 70) puts 70 at index 2.
QList<double> onlyMonth(int month, double value)
{
    QList<double> values = zeroBars();
    values[month - 1] = value;
    return values;
}

// Header texts of the unpaid-invoice notice, in display order, each in the form "reference |
// state".
QStringList noticeHeaders()
{
    QStringList texts;
    for (int i = 0; i < MenuF->ResponsiveList1->count(); ++i)
        texts << MenuF->ResponsiveList1->item(i).headerText;
    return texts;
}

// Checks visibility relative to the home panel, so the result does not depend on whether the main
// window itself is shown. A warning is printed when the two labels disagree, and the result is
// true only when both are shown.
bool noticeLabelsShown()
{
    const bool label5 = MenuF->Label5->isVisibleTo(MenuF->panola);
    const bool label4 = MenuF->Label4->isVisibleTo(MenuF->panola);
    if (label5 != label4)
        qWarning("Label5 and Label4 differ");
    return label5 && label4;
}

// Another window had the focus and the main window has it again (a dialog closed).
void reactivate()
{
    // Sends deactivation and then activation, so the main window sees a full change of focus as
    // when a dialog closes. The tests expect the activation to rebuild the dashboard.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(MenuF, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(MenuF, &activate);
}

void home()
{
    // The home button, which the tests expect to rebuild the dashboard and reset the year.
    QTest::mouseClick(MenuF->AdvSmoothButton3, Qt::LeftButton);
}

// Types a year into the year box as a user does.
void typeYear(const QString &text)
{
    // Replaces the editable text of the year box the way typing would, so the box's input
    // filtering and its rebuild on edit both run.
    fixture::typeOver(MenuF->RzComboBox1->lineEdit(), text);
}

// Picks a profile in the chooser. setCurrentIndex alone does not emit activated, which Qt emits
// only for user choices, so the signal is sent by hand to trigger the same reaction a user's
// choice would.
void chooseProfile(const QString &name)
{
    ui::DBLookupComboBox *chooser = MenuF->RzDBLookupComboBox1;
    const int index = chooser->findText(name);
    QVERIFY(index >= 0);
    chooser->setCurrentIndex(index);
    emit chooser->activated(index);
}

// Sends a mouse move with matching local and global positions to the chart viewport and returns
// the tooltip the chart then holds; the result is empty when no bar is under the point.
QString hintOver(const QPoint &position)
{
    QMouseEvent move(QEvent::MouseMove, position, MenuF->DBChart4->viewport()->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MenuF->DBChart4->viewport(), &move);
    return MenuF->DBChart4->toolTip();
}

} // namespace

// Each test starts its own fixture::Program over a freshly seeded database and then checks the
// main window's home widgets.
class TestHome : public QObject
{
    Q_OBJECT

private slots:
    void emptyDatabaseShowsZeros();
    void invoicesOnlyInAnotherYear();
    void cancelledInvoiceNeitherListedNorCounted();
    void unpaidInvoiceOfAnotherProfileCountedNotListed();
    void noticeItemsTellStateAndAmount();
    void noticeLeavesTheSharedInvoicesAlone();
    void overdueIsWhatIsDueAndLate_data();
    void overdueIsWhatIsDueAndLate();
    void expensesCountOncePaidOrNot();
    void statisticsFollowTheActiveProfile();
    void currencyIsTheActiveProfilesWhileAnotherIsEdited();
    void yearBoxTakesDigitsOnly();
    void yearResetAtReactivation();
    void reactivationWhileAnotherProgramHoldsTheFile();
    void axisGrowsToShowABigMonth();
    void hintNamesTheBarUnderTheMouse();
    void noticeItemOpensItsInvoice();
    void homeReadsWhatItShows();
    void tilesShowWholeAmountsAndCurrency();
};

// One profile and no documents: every count, tile and bar must read zero, and the year box has no
// items but still shows the current year as its text.
void TestHome::emptyDatabaseShowsZeros()
{
    fixture::Program program;
    program.seed(QStringLiteral("insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD');"));
    program.start();

    QVERIFY(MenuF->panola->isVisible());
    QCOMPARE(MenuF->ResponsiveList1->count(), 0);
    QVERIFY(!MenuF->Label5->isVisibleTo(MenuF->panola));
    QVERIFY(!MenuF->Label4->isVisibleTo(MenuF->panola));
    QCOMPARE(MenuF->DBText1->text(), QStringLiteral("0"));
    QCOMPARE(tiles(), QStringList(6, QStringLiteral("0,00")));
    QCOMPARE(currencies(), QStringList(6, QStringLiteral("DZD")));
    // The list holds only years that have invoices, so it is empty here. The current year is still
    // shown through the editable text, as the next check confirms.
    QCOMPARE(MenuF->RzComboBox1->count(), 0);
    QCOMPARE(MenuF->RzComboBox1->currentText(), Y);
    QCOMPARE(bars(MenuF->Series7), zeroBars());
    QCOMPARE(bars(MenuF->Series5), zeroBars());
    QVERIFY(MenuF->DBChart4->isVisible());

    // The home action leaves the same page.
    home();
    QCOMPARE(tiles(), QStringList(6, QStringLiteral("0,00")));
    QVERIFY(!MenuF->Label5->isVisibleTo(MenuF->panola));
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
}

// All invoices belong to past years, so the current year shows nothing until 2019 or 2021 is
// chosen.
void TestHome::invoicesOnlyInAnotherYear()
{
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("PART PAYÉE"), 1000.10, 600.05, QStringLiteral("A"),
                                        QStringLiteral("2019"), QStringLiteral("2019-04-10 00:00:00"), 3)
                 + invoice(2, 1, QStringLiteral("Payé"), 0.1, 0, QStringLiteral("B"), QStringLiteral("2019"), QString(), 3)
                 + invoice(3, 1, QStringLiteral("Payé"), 0.2, 0, QStringLiteral("C"), QStringLiteral("2019"), QString(), 3)
                 + invoice(4, 1, QStringLiteral("Payé"), 99.99, 0, QStringLiteral("D"), QStringLiteral("2021"), QString(), 7)
                 + payment(1, 1, 400.05) + payment(2, 2, 0.1) + payment(3, 3, 0.2) + payment(4, 4, 99.99));
    program.start();

    QCOMPARE(MenuF->RzComboBox1->currentText(), Y);
    QCOMPARE(tiles(), QStringList(6, QStringLiteral("0,00")));
    QCOMPARE(bars(MenuF->Series7), zeroBars());
    // The unpaid invoice of 2019 is still listed: the notice is not by year.
    QCOMPARE(noticeHeaders(), QStringList{QStringLiteral("FAC0001/26 | PART PAYÉE")});

    QStringList years;
    for (int i = 0; i < MenuF->RzComboBox1->count(); ++i)
        years << MenuF->RzComboBox1->itemText(i);
    // Only years that have invoices are listed, each once and in ascending order; the current year
    // is not added.
    QCOMPARE(years, (QStringList{QStringLiteral("2019"), QStringLiteral("2021")}));

    // The user picks 2019 from the list.
    MenuF->RzComboBox1->setCurrentIndex(0);
    QCOMPARE(MenuF->RzComboBox1->currentText(), QStringLiteral("2019"));
    // Collected is the sum of payments: 400.05 + 0.1 + 0.2 = 400.35. Due is invoice 1's remaining
    // 600.05, and it is also late because its due date is long past.
    QCOMPARE(tiles(), (QStringList{QStringLiteral("400,35"), QStringLiteral("600,05"), QStringLiteral("600,05"),
                                   QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00")}));
    // 1000.10 + 0.1 + 0.2 in March, to the cent.
    QCOMPARE(bars(MenuF->Series7), onlyMonth(3, 1000.40));
    // Checks the March sum as exact cents (100040) rather than as a floating-point bar value, so
    // 0.1 + 0.2 leaves no rounding error.
    QCOMPARE(MenuF->chartSales()[2], rules::Cents::fromCents(100040));
    QCOMPARE(bars(MenuF->Series5), zeroBars());

    // And types 2021.
    typeYear(QStringLiteral("2021"));
    // Only invoice 4 is in 2021: 99.99 collected, with its bar in July.
    QCOMPARE(tiles().first(), QStringLiteral("99,99"));
    QCOMPARE(bars(MenuF->Series7), onlyMonth(7, 99.99));
}

// The cancelled invoice has a payment of 200, but collected stays at zero: both its payment and
// its amount are ignored.
void TestHome::cancelledInvoiceNeitherListedNorCounted()
{
    fixture::Program program;
    const QString lastWeek = day(QDate::currentDate().addDays(-7));
    program.seed(kTwoProfiles
                 + invoice(1, 1, QStringLiteral("Annulée"), 500, 500, QStringLiteral("Annulé SARL"), Y, lastWeek)
                 + invoice(2, 1, QStringLiteral("Non payé"), 70, 70, QStringLiteral("Ouvert SARL"), Y, lastWeek)
                 + payment(1, 1, 200));
    program.start();

    QCOMPARE(noticeHeaders(), QStringList{QStringLiteral("FAC0002/26 | Non payé")});
    // DBText1 counts the unpaid invoices; the cancelled one is not counted.
    QCOMPARE(MenuF->DBText1->text(), QStringLiteral("1"));
    QCOMPARE(bars(MenuF->Series7), onlyMonth(3, 70));
    // Collected, due and late leave the cancelled invoice out.
    QCOMPARE(tiles().mid(0, 3), (QStringList{QStringLiteral("0,00"), QStringLiteral("70,00"), QStringLiteral("70,00")}));
}

// The profile-2 invoice raises the unpaid count in DBText1 to 1, yet it is neither listed nor
// drawn. The chart shows only profile 1's paid 90 in March.
void TestHome::unpaidInvoiceOfAnotherProfileCountedNotListed()
{
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(1, 2, QStringLiteral("Non payé"), 80, 80, QStringLiteral("Autre profil"))
                 + invoice(2, 1, QStringLiteral("Payé"), 90, 0));
    program.start();

    QCOMPARE(MenuF->DBText1->text(), QStringLiteral("1"));
    QCOMPARE(MenuF->ResponsiveList1->count(), 0);
    QVERIFY(!noticeLabelsShown());
    QCOMPARE(bars(MenuF->Series7), onlyMonth(3, 90));
}

// Invoice 3 is seeded first but listed after invoice 1, so the order does not follow insertion.
// The paid invoice is left out.
void TestHome::noticeItemsTellStateAndAmount()
{
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(3, 1, QStringLiteral("PART PAYÉE"), 300, 100, QStringLiteral("Boulangerie"))
                 + invoice(1, 1, QStringLiteral("Non payé"), 1250.5, 1250.5, QStringLiteral("Lefèvre & Fils"))
                 + invoice(2, 1, QStringLiteral("Payé"), 10, 0, QStringLiteral("Payé SARL"))
                 + invoice(4, 1, QStringLiteral("Non payé"), 1000000, 1000000, QStringLiteral("O'Brien")));
    program.start();

    ui::ResponsiveList *list = MenuF->ResponsiveList1;
    QCOMPARE(list->count(), 3);
    QVERIFY(noticeLabelsShown());
    QCOMPARE(MenuF->DBText1->text(), QStringLiteral("3"));

    struct Expected
    {
        QString header, content, footer;
        QColor colour;
    };
    // The content shows the invoice total, not what remains (300, not 100), formatted without
    // padding zeros. Headers are orange for 'Non payé' and blue for 'PART PAYÉE'.
    const QList<Expected> expected = {
        {QStringLiteral("FAC0001/26 | Non payé"), QStringLiteral("Lefèvre & Fils| Montant : 1250,5 DZD"),
         QStringLiteral("FAC0001/26"), QColor(255, 128, 0)},
        {QStringLiteral("FAC0003/26 | PART PAYÉE"), QStringLiteral("Boulangerie| Montant : 300 DZD"),
         QStringLiteral("FAC0003/26"), QColor(0, 0, 255)},
        {QStringLiteral("FAC0004/26 | Non payé"), QStringLiteral("O'Brien| Montant : 1000000 DZD"),
         QStringLiteral("FAC0004/26"), QColor(255, 128, 0)},
    };
    for (int i = 0; i < expected.size(); ++i) {
        const ui::ResponsiveList::Item &item = list->item(i);
        QCOMPARE(item.headerText, expected.at(i).header);
        QCOMPARE(item.content, expected.at(i).content);
        QCOMPARE(item.footerText, expected.at(i).footer);
        QCOMPARE(item.headerColor, expected.at(i).colour);
        QCOMPARE(item.headerTextColor, QColor(Qt::white));
        QCOMPARE(item.width, 300);
        QCOMPARE(list->itemRect(i).width(), 300);
    }

    // Paid in full: the item goes at the next rebuild, and so does the count.
    program.seed(QStringLiteral("update Invoices set etat = 'Payé', m_reste = 0 where id = 3;"));
    reactivate();
    QCOMPARE(noticeHeaders(), (QStringList{QStringLiteral("FAC0001/26 | Non payé"), QStringLiteral("FAC0004/26 | Non payé")}));
    QCOMPARE(MenuF->DBText1->text(), QStringLiteral("2"));
}

void TestHome::noticeLeavesTheSharedInvoicesAlone()
{
    // The invoice view and editor work on TDM.Invoices; every closing of a dialog rebuilds the
    // home page, which must not move that dataset nor change its filter.
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("Non payé"), 10, 10)
                 + invoice(2, 1, QStringLiteral("Payé"), 20, 0) + invoice(3, 1, QStringLiteral("PART PAYÉE"), 30, 5));
    program.start();

    // The filter is switched off before it is replaced and switched on again afterwards, as a view
    // using the shared dataset would do; the rebuild must leave both the filter and the current
    // row as found.
    DM->Invoices->setFiltered(false);
    DM->Invoices->setFilter(QStringLiteral("id=2"));
    DM->Invoices->setFiltered(true);
    reactivate();
    home();
    QCOMPARE(DM->Invoices->filter(), QStringLiteral("id=2"));
    QVERIFY(DM->Invoices->isFiltered());
    QCOMPARE(DM->Invoices->text(QStringLiteral("id")), QStringLiteral("2"));

    DM->Invoices->setFiltered(false);
    // Unfiltered this time: the current record is placed on id 2, and it must still be there after
    // the rebuild.
    QVERIFY(DM->Invoices->locate(QStringLiteral("id"), 2));
    reactivate();
    QVERIFY(!DM->Invoices->isFiltered());
    QCOMPARE(DM->Invoices->text(QStringLiteral("id")), QStringLiteral("2"));
    // Invoices 1 and 3 are unpaid or partly paid, so the notice lists two items while the shared
    // dataset stays on id 2.
    QCOMPARE(MenuF->ResponsiveList1->count(), 2);
}

// Late counts only unpaid or partly paid invoices whose due date is strictly before today. An
// invoice due today is not late, and neither are paid or cancelled ones.
void TestHome::overdueIsWhatIsDueAndLate_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("dueInDays"); // createdAt relative to today
    QTest::addColumn<double>("remaining");
    QTest::addColumn<QString>("late");

    QTest::newRow("due yesterday, unpaid") << "Non payé" << -1 << 250.25 << "250,25";
    QTest::newRow("due a year ago, partly paid") << "PART PAYÉE" << -365 << 40.0 << "40,00";
    QTest::newRow("due today") << "Non payé" << 0 << 250.25 << "0,00";
    QTest::newRow("due next month") << "Non payé" << 30 << 250.25 << "0,00";
    QTest::newRow("due yesterday, paid") << "Payé" << -1 << 0.0 << "0,00";
    QTest::newRow("due yesterday, cancelled") << "Annulée" << -1 << 250.25 << "0,00";
}

void TestHome::overdueIsWhatIsDueAndLate()
{
    QFETCH(QString, state);
    QFETCH(int, dueInDays);
    QFETCH(double, remaining);
    QFETCH(QString, late);

    fixture::Program program;
    const QString due = day(QDate::currentDate().addDays(dueInDays));
    // Invoice 2 belongs to the other profile and is overdue by 77. Since the expected value never
    // includes it, the late tile covers only the active profile.
    program.seed(kTwoProfiles + invoice(1, 1, state, 1000, remaining, QStringLiteral("Client"), Y, due)
                 + invoice(2, 2, QStringLiteral("Non payé"), 77, 77, QStringLiteral("Autre"), Y,
                           day(QDate::currentDate().addDays(-3))));
    program.start();
    QCOMPARE(MenuF->DBText7->text(), late);
}

// Expense 1 is fully paid through two payments of 400 and 600. Expense 2 is unpaid and due last
// week, expense 3 is unpaid and due next week in May, and expense 4 belongs to profile 2.
void TestHome::expensesCountOncePaidOrNot()
{
    fixture::Program program;
    const QString lastWeek = day(QDate::currentDate().addDays(-7));
    const QString nextWeek = day(QDate::currentDate().addDays(7));
    program.seed(kTwoProfiles
                 + expense(1, 1, 1000, 0, lastWeek) + supplierPayment(1, 1, 400) + supplierPayment(2, 1, 600)
                 + expense(2, 1, 250.10, 250.10, lastWeek) + expense(3, 1, 0.2, 0.2, nextWeek, 5)
                 + expense(4, 2, 999, 999, lastWeek));
    program.start();

    // March holds 1000 + 250.10 = 1250.10 and May (index 4) holds 0.2; each expense is counted
    // once, whatever its payments, and profile 2's expense stays out.
    QCOMPARE(bars(MenuF->Series5), [] {
        QList<double> v = onlyMonth(3, 1250.10);
        v[4] = 0.2;
        return v;
    }());
    QCOMPARE(bars(MenuF->Series7), zeroBars());
    // Paid: the payments made; due: what the expenses still owe; late: that of the past dues.
    QCOMPARE(tiles().mid(3), (QStringList{QStringLiteral("1") + nbsp + QStringLiteral("000,00"),
                                          QStringLiteral("250,30"), QStringLiteral("250,10")}));
}

// Profile 1 has 100 unpaid and overdue. Profile 2 has 200 in June with 50 paid and 150 left, plus
// a 30 expense; both are overdue by a week.
void TestHome::statisticsFollowTheActiveProfile()
{
    fixture::Program program;
    const QString lastWeek = day(QDate::currentDate().addDays(-7));
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("Non payé"), 100, 100, QStringLiteral("Un"), Y, lastWeek)
                 + invoice(2, 2, QStringLiteral("PART PAYÉE"), 200, 150, QStringLiteral("Deux"), Y, lastWeek, 6)
                 + payment(1, 2, 50) + expense(1, 2, 30, 30, lastWeek, 6));
    program.start();
    QCOMPARE(tiles(), (QStringList{QStringLiteral("0,00"), QStringLiteral("100,00"), QStringLiteral("100,00"),
                                   QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00")}));

    // The chooser: the tiles follow at once, the overdue ones too; the chart and the notice at
    // the next rebuild.
    chooseProfile(QStringLiteral("Beta"));
    // Beta: collected 50, due and late 150, no expense payments, expenses due and late 30.
    const QStringList beta = {QStringLiteral("50,00"), QStringLiteral("150,00"), QStringLiteral("150,00"),
                              QStringLiteral("0,00"),  QStringLiteral("30,00"),  QStringLiteral("30,00")};
    QCOMPARE(tiles(), beta);
    QCOMPARE(currencies(), QStringList(6, QStringLiteral("EUR")));
    home();
    QCOMPARE(tiles(), beta);
    // The home rebuild moves the chart to Beta's June bars (index 5) and lists its partly paid
    // invoice.
    QCOMPARE(bars(MenuF->Series7), onlyMonth(6, 200));
    QCOMPARE(bars(MenuF->Series5), onlyMonth(6, 30));
    QCOMPARE(noticeHeaders(), QStringList{QStringLiteral("FAC0002/26 | PART PAYÉE")});

    // The one switch routine the other windows use, then a dialog closing.
    SwitchActiveProfile(QStringLiteral("1"));
    reactivate();
    QCOMPARE(tiles(), (QStringList{QStringLiteral("0,00"), QStringLiteral("100,00"), QStringLiteral("100,00"),
                                   QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00")}));
    QCOMPARE(currencies(), QStringList(6, QStringLiteral("DZD")));
    QCOMPARE(bars(MenuF->Series7), onlyMonth(3, 100));
    QCOMPARE(noticeHeaders(), QStringList{QStringLiteral("FAC0001/26 | Non payé")});
}

// The profile editor's dataset is moved to Beta, which is not the active profile; the tiles'
// currency must come from the active profile, not from that dataset.
void TestHome::currencyIsTheActiveProfilesWhileAnotherIsEdited()
{
    fixture::Program program;
    program.seed(kTwoProfiles);
    program.start();

    // The profile editor opens Beta, the profile that is not active.
    QTest::mouseClick(MenuF->AdvSmoothButton2, Qt::LeftButton);
    // Finds Beta's row in the profile list and clicks its first row button to open the editor on
    // it.
    ui::DBGrid *grid = list_profilesF->DBGridEh1;
    const int row = fixture::rowOf(grid, QStringLiteral("name"), QStringLiteral("Beta"));
    QVERIFY(row >= 0);
    fixture::clickRowButton(grid, row, 0);
    QVERIFY(C_profilesF->isVisible());
    QCOMPARE(DM->Profilesx->text(QStringLiteral("currency")), QStringLiteral("EUR"));

    home();
    QCOMPARE(currencies(), QStringList(6, QStringLiteral("DZD")));
    reactivate();
    QCOMPARE(currencies(), QStringList(6, QStringLiteral("DZD")));
}

void TestHome::yearBoxTakesDigitsOnly()
{
    fixture::Program program;
    program.seed(kTwoProfiles);
    program.start();

    // Non-digits are dropped as they are typed: "2'0a2) 5" leaves "2025", and the SQL-like text
    // keeps only its two 1s, giving "11".
    typeYear(QStringLiteral("2'0a2) 5"));
    QCOMPARE(MenuF->RzComboBox1->currentText(), QStringLiteral("2025"));
    typeYear(QStringLiteral("' OR 1=1 --"));
    QCOMPARE(MenuF->RzComboBox1->currentText(), QStringLiteral("11"));
    // Year 11 has no rows, so all tiles are zero and no error dialog appears.
    QCOMPARE(tiles(), QStringList(6, QStringLiteral("0,00")));
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
}

// One invoice in 2020 and one of 40 in the current year, both paid in full.
void TestHome::yearResetAtReactivation()
{
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("Payé"), 500, 0, QStringLiteral("Ancien"), QStringLiteral("2020"))
                 + payment(1, 1, 500) + invoice(2, 1, QStringLiteral("Payé"), 40, 0) + payment(2, 2, 40));
    program.start();
    QCOMPARE(tiles().first(), QStringLiteral("40,00"));

    typeYear(QStringLiteral("2020"));
    QCOMPARE(tiles().first(), QStringLiteral("500,00"));
    QCOMPARE(bars(MenuF->Series7), onlyMonth(3, 500));

    // Reactivation puts the year box back to the current year and rebuilds the tiles and chart
    // with it.
    reactivate();
    QCOMPARE(MenuF->RzComboBox1->currentText(), Y);
    QCOMPARE(tiles().first(), QStringLiteral("40,00"));
    QCOMPARE(bars(MenuF->Series7), onlyMonth(3, 40));

    // The home button resets the year in the same way.
    typeYear(QStringLiteral("2020"));
    home();
    QCOMPARE(MenuF->RzComboBox1->currentText(), Y);
    QCOMPARE(tiles().first(), QStringLiteral("40,00"));
}

void TestHome::reactivationWhileAnotherProgramHoldsTheFile()
{
    // A message box closing makes the main window active again, which rebuilds the dashboard:
    // while another program holds the file, that gives no message of its own (one would come
    // back at every close), and the dashboard keeps what it showed.
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("Payé"), 40, 0) + payment(1, 1, 40));
    program.start();
    QCOMPARE(tiles().first(), QStringLiteral("40,00"));
    const QList<double> chart = bars(MenuF->Series7);

    // A second connection to the same database file, separate from the program's own connection.
    db::Connection other;
    other.setDatabaseName(program.databasePath());
    other.open();
    // The other connection holds an exclusive transaction while the program reactivates twice; no
    // message may appear after either reactivation, and the tiles and chart keep their earlier
    // values.
    other.execute(QStringLiteral("BEGIN EXCLUSIVE"));
    ui::Dialogs::clearShown();
    reactivate();
    reactivate();
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList());
    QCOMPARE(tiles().first(), QStringLiteral("40,00"));
    QCOMPARE(bars(MenuF->Series7), chart);

    // Once it lets go, the next activation reads what it did.
    other.execute(invoice(2, 1, QStringLiteral("Payé"), 60, 0));
    other.execute(payment(2, 2, 60));
    other.execute(QStringLiteral("COMMIT"));
    reactivate();
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList());
    QCOMPARE(tiles().first(), QStringLiteral("100,00"));
}

// This year has 90000 in March. The 2020 invoice is far larger and is only in view once 2020 is
// chosen.
void TestHome::axisGrowsToShowABigMonth()
{
    fixture::Program program;
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("Payé"), 90000, 0)
                 + invoice(2, 1, QStringLiteral("Payé"), 1234567.89, 0, QStringLiteral("Gros"), QStringLiteral("2020")));
    program.start();

    auto *axis = qobject_cast<QValueAxis *>(MenuF->DBChart4->chart()->axes(Qt::Vertical).constFirst());
    QVERIFY(axis);
    QCOMPARE(axis->min(), 0.0);
    // 90000 gives a maximum of 100000, so the top is rounded up above the largest bar. The labels
    // are fully transparent.
    QCOMPARE(axis->max(), 100000.0);
    QCOMPARE(axis->labelsBrush().color().alpha(), 0); // no figures shown
    QCOMPARE(axis->titleText(), QStringLiteral("Total des Ventes/Dépences"));

    typeYear(QStringLiteral("2020"));
    // For 2020 the axis must reach the 1234567.89 bar but stay under twice that value.
    QVERIFY2(axis->max() >= 1234567.89, qPrintable(QString::number(axis->max())));
    QVERIFY(axis->max() <= 2 * 1234567.89);
}

void TestHome::hintNamesTheBarUnderTheMouse()
{
    fixture::Program program;
    const QString lastWeek = day(QDate::currentDate().addDays(-7));
    program.seed(kTwoProfiles + invoice(1, 1, QStringLiteral("Payé"), 61250.5, 0)
                 + expense(1, 1, 30000, 0, lastWeek, 3));
    program.start();
    // The resize and the event processing let the layout and the chart settle, so the bar
    // positions match what is drawn.
    MenuF->resize(1200, 800);
    QCoreApplication::processEvents();

    // The bars are drawn where the hint finds them: sales cyan, expenses red.
    const QImage drawn = MenuF->DBChart4->viewport()->grab().toImage();
    // chartBarCentre takes a series (0 sales, 1 expenses) and a month index (2 is March). The
    // pixel colours confirm the drawn bars sit where the hint looks for them.
    QCOMPARE(drawn.pixelColor(MenuF->chartBarCentre(0, 2)), QColor(0, 240, 240));
    QCOMPARE(drawn.pixelColor(MenuF->chartBarCentre(1, 2)), QColor(Qt::red));
    // The hint is the formatted amount followed by the series name, "Vente" or "Depence".
    QCOMPARE(hintOver(MenuF->chartBarCentre(0, 2)), QStringLiteral("61") + nbsp + QStringLiteral("250,50 Vente"));
    QCOMPARE(hintOver(MenuF->chartBarCentre(1, 2)), QStringLiteral("30") + nbsp + QStringLiteral("000,00 Depence"));
    // April has no bar; nor has the space above March's.
    QCOMPARE(hintOver(MenuF->chartBarCentre(0, 3)), QString());
    // Uses the red bar's x with a y 20 pixels above the cyan bar's centre; the test expects this
    // point to fall outside every bar and so give no hint.
    QPoint above = MenuF->chartBarCentre(1, 2);
    above.setY(MenuF->chartBarCentre(0, 2).y() - 20);
    QCOMPARE(hintOver(above), QString());
}

// Invoices 3 and 4 share the reference FAC0003/26 and the client Sarl Atlas, but invoice 4 belongs
// to profile 2. A click must open invoice 3 by id, not whichever invoice has that reference.
void TestHome::noticeItemOpensItsInvoice()
{
    fixture::Program program;
    // Profile 2 has an invoice of the same reference as the one clicked.
    program.seed(kTwoProfiles
                 + QStringLiteral("insert into clients (id, name, createdAt, updatedAt) values (1, 'Sarl Atlas', '2025-01-01', '2025-01-01');")
                 + invoice(1, 1, QStringLiteral("Non payé"), 100, 100, QStringLiteral("Sarl Atlas"))
                 + invoice(3, 1, QStringLiteral("PART PAYÉE"), 300, 200, QStringLiteral("Sarl Atlas"))
                 + invoice(4, 2, QStringLiteral("Non payé"), 999, 999, QStringLiteral("Sarl Atlas"))
                 + QStringLiteral("update Invoices set clientId = 1, reference = 'FAC0003/26' where id in (3, 4);")
                 + payment(1, 3, 100));
    program.start();
    QCOMPARE(noticeHeaders(), (QStringList{QStringLiteral("FAC0001/26 | Non payé"), QStringLiteral("FAC0003/26 | PART PAYÉE")}));

    ui::ResponsiveList *list = MenuF->ResponsiveList1;
    // The second item is FAC0003/26, and clicking its centre opens the invoice view while the home
    // panel is hidden.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->itemRect(1).center());
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(shw_factF->documentId(), 3);
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/FAC0003/26"));
    QCOMPARE(shw_factF->Label3->text(), QStringLiteral("ok"));
    QVERIFY(!MenuF->panola->isVisible());

    // A payment recorded from the view, then the main window active again as the dialog
    // closes: the view still shows the invoice it had, with its new state.
    PaymentDialog::setResponder([](PaymentDialog &dialog) {
        fixture::typeOver(dialog.DBEditEh1, QStringLiteral("50"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    shw_factF->Ajouterunpaiment1->trigger();
    PaymentDialog::setResponder({});
    // The rebuild on activation must not switch the view to another invoice. The remaining amount
    // drops from 200 to 150.
    reactivate();
    QCOMPARE(shw_factF->documentId(), 3);
    QVERIFY(shw_factF->isVisible());
    QCOMPARE(program.scalar(QStringLiteral("select m_reste from Invoices where id = 3")).toDouble(), 150.0);
    QCOMPARE(shw_factF->captionPath(), QStringLiteral("Facture/FAC0003/26"));
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());

    // "<" goes home, with the notice.
    QTest::mouseClick(shw_factF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(!shw_factF->isVisible());
    QVERIFY(MenuF->panola->isVisible());
    QCOMPARE(MenuF->ResponsiveList1->count(), 2);
}

void TestHome::homeReadsWhatItShows()
{
    // Three thousand invoices, payments and expenses of an old year, a few of this one: building
    // the home page walks none of the old ones. The file was made before the home page's indexes.
    fixture::Program program;
    // The home-page indexes are dropped first. Three thousand rows per table are then added in
    // 2015, with invoice profiles alternating between 1 and 2. Invoice ids start above 100 to stay
    // clear of invoices 1 and 2, and payment ids run up to 3000, so the later payment uses 5000.
    program.seed(QStringLiteral("DROP INDEX Invoices_A; DROP INDEX Invoices_A_nocase; DROP INDEX Invoices_etat;"
                                "DROP INDEX Invoices_year; DROP INDEX Expenses_A; DROP INDEX Expenses_A_nocase;")
                 + kTwoProfiles
                 + QStringLiteral(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     " INSERT INTO Invoices (id, No, profileId, reference, etat, client, total_p, m_reste, createDate,"
                     " createdAt, A) SELECT i + 100, i + 100, 1 + i % 2, 'FAC' || i, 'Payé', 'Ancien', 10, 0,"
                     " '2015-05-05 00:00:00', '2015-05-05 00:00:00', '2015' FROM n;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     " INSERT INTO paiment_fact (id, montant, id_fact) SELECT i, 10, i + 100 FROM n;"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                     " INSERT INTO Expenses (id, No, profileId, amount, m_reste, etat, createDate, dueDate, A)"
                     " SELECT i, i, 1, 5, 5, 'Non payé', '2015-05-05 00:00:00', '2015-06-05 00:00:00', '2015' FROM n;")
                 + invoice(1, 1, QStringLiteral("Non payé"), 100, 100) + invoice(2, 1, QStringLiteral("Payé"), 50, 0)
                 + payment(5000, 2, 50));
    program.start();

    struct Walk
    {
        QString sql;
        int fullScanSteps;
    };
    QList<Walk> walks;
    // Every statement finished on the program's connection is logged with its count of
    // full-table-scan steps. For SQLITE_TRACE_PROFILE the statement arrives as the third callback
    // argument, and the callback returns 0.
    sqlite3_trace_v2(
        DM->FDConnection1.handle(), SQLITE_TRACE_PROFILE,
        [](unsigned, void *context, void *statement, void *) {
            auto *stmt = static_cast<sqlite3_stmt *>(statement);
            static_cast<QList<Walk> *>(context)->append(
                {QString::fromUtf8(sqlite3_sql(stmt)), sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0)});
            return 0;
        },
        &walks);
    // After a change of the invoices, as a payment makes: nothing is taken from an earlier read.
    DM->FDConnection1.execute(QStringLiteral("UPDATE Invoices SET m_verse = m_verse WHERE id = 1"));
    home();
    typeYear(QStringLiteral("2014"));
    // A mask of 0 removes the trace before walks is inspected; walks is a local the callback
    // writes through.
    sqlite3_trace_v2(DM->FDConnection1.handle(), 0, nullptr, nullptr);

    QCOMPARE(tiles(), (QStringList(6, QStringLiteral("0,00"))));
    int documentReads = 0;
    for (const Walk &walk : walks) {
        // Lowercasing also turns the strftime format into '%y', which is why the comparison below
        // uses that spelling.
        const QString sql = walk.sql.toLower();
        if (!sql.contains(QLatin1String("invoices")) && !sql.contains(QLatin1String("expenses")))
            continue;
        ++documentReads;
        // The year list reads the years of every invoice, from their index.
        if (sql.contains(QLatin1String("distinct strftime('%y', createdate)")))
            continue;
        // Fewer than 100 full-scan steps means that no read walked the 3000 old rows of any table.
        QVERIFY2(walk.fullScanSteps < 100, qPrintable(QStringLiteral("%1 steps: %2").arg(walk.fullScanSteps).arg(walk.sql)));
    }
    // At least ten document reads must have been seen, so the loop above cannot pass by checking
    // nothing.
    QVERIFY(documentReads >= 10);
}

// The currency and both due amounts are longer than any other test's, and each label must show its
// whole text.
void TestHome::tilesShowWholeAmountsAndCurrency()
{
    fixture::Program program;
    // The longest currency of the profile editor's list, and 13 digits due.
    program.seed(QStringLiteral("insert into profiles (id, name, selected, currency) values"
                                " (1, 'Alpha', 'Oui', 'Bolívar vénézuélien fort (ancien)');")
                 + invoice(1, 1, QStringLiteral("Non payé"), 1999999999999.99, 1999999999999.99)
                 + expense(1, 1, 999999999999.99, 999999999999.99, day(QDate::currentDate().addDays(30))));
    program.start();
    // Thirteen-digit integer parts are grouped by threes with no-break spaces, and the two
    // decimals are kept.
    QCOMPARE(MenuF->DBText2->text(), QStringLiteral("1 999 999 999 999,99").replace(QLatin1Char(' '), nbsp));
    QCOMPARE(MenuF->DBText9->text(), QStringLiteral("999 999 999 999,99").replace(QLatin1Char(' '), nbsp));
    // DBText2 and DBText9 hold the sales and expense amounts due, and DBText3 and DBText10 hold
    // their currencies. Each must be visible and show its text in full.
    for (QLabel *label : {static_cast<QLabel *>(MenuF->DBText2), static_cast<QLabel *>(MenuF->DBText9), MenuF->DBText3,
                          MenuF->DBText10}) {
        QVERIFY(label->isVisible());
        QVERIFY2(fixture::textFits(label), fixture::whyNotFitting(label));
    }
    QCOMPARE(MenuF->DBText3->text(), QStringLiteral("Bolívar vénézuélien fort (ancien)"));
}

// Runs the TestHome slots through the program's test entry point.
TARVENTO_TEST_MAIN(TestHome)
#include "tst_home.moc"
