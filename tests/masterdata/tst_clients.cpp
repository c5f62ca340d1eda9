// Clients and suppliers, driven like a user: the bar's "Clients" and "Fournisseurs  " buttons,
// the lists' buttons, the edit pages and the cards.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <ui/DBGrid.h>
#include <ui/DataControls.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTableView>

#include <ForeignLock.h>

#include <chrono>

namespace {

using fixture::answerQuestions;
using fixture::ForeignLock;
using fixture::settle;
using fixture::clickRowButton;
using fixture::isRed;
using fixture::rowOf;
using fixture::tick;
using fixture::typeAtStart;

// The grid row showing this name.
int rowOf(ui::DBGrid *grid, const QString &name)
{
    // Forwards to the fixture's search in the "name" column; callers read -1 as "not listed" and
    // any value from 0 up as the row that shows the name.
    return rowOf(grid, QStringLiteral("name"), name);
}

// The only text expected in ui::Dialogs::shownTexts() after saving with an empty name, for either
// kind and for a new or an edited record alike.
const QString kEmptyField = QStringLiteral("Saisissez les champs vide !");
// Two profiles: 'Alpha' (id 1) marked 'Oui' is the one the card tests treat as active, and 'Beta'
// (id 2) carries documents that should count in a card's totals but never show in its tabs.
const QString kProfiles = QStringLiteral(
    "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
    "insert into profiles (id, name, selected) values (2, 'Beta', 'Non');");

// One of the two kinds of partner, as the user reaches its pages.
struct Kind
{
    // SQL table of the kind, used in count(*) and select queries; spelt "clients" or "Suppliers"
    // as in the seeds.
    QString table;
    // The bar button that shows the kind's list page.
    QAbstractButton *navigation = nullptr;
    ListPage *list = nullptr;
    QPushButton *newButton = nullptr;
    // A second "new" button on the same list; the numbering test uses it to open another blank
    // edit page after the first save.
    QPushButton *secondNewButton = nullptr;
    PageWindow *editPage = nullptr;
    // Label whose text reads "insert" for a new record and "edit" for an existing one.
    QLabel *mode = nullptr;
    ui::DBEdit *name = nullptr;
    ui::DBEdit *rc = nullptr;
    ui::DBEdit *nif = nullptr;
    ui::DBEdit *ai = nullptr;
    ui::DBCheckBox *vat = nullptr;
    QPushButton *save = nullptr;
    QPushButton *back = nullptr;
    // Start of the edit page's caption path when editing, as in "Clients/" + "L'Oasis/ Modifier".
    QString captionPrefix; // of the edit page
};

// Any value other than "client" selects the supplier. Every test calls this only after
// program.start(), because it dereferences the program's window pointers.
Kind kindOf(const QString &which)
{
    Kind k;
    // Kept as the common edit-page type so the shared members below are read once for both kinds.
    PartyEditPage *page = nullptr;
    if (which == QLatin1String("client")) {
        k.table = QStringLiteral("clients");
        k.navigation = MenuF->AdvSmoothButton7;
        k.list = list_clientF;
        k.newButton = list_clientF->RzShapeButton1;
        k.secondNewButton = list_clientF->RzShapeButton5;
        page = C_clientF;
        // The name field is the only edit-page member taken per kind; the others come from `page`
        // below.
        k.name = C_clientF->DBEditEH1;
        k.captionPrefix = QStringLiteral("Clients/");
    } else {
        k.table = QStringLiteral("Suppliers");
        k.navigation = MenuF->AdvSmoothButton8;
        k.list = list_fourniseurF;
        k.newButton = list_fourniseurF->RzShapeButton1;
        k.secondNewButton = list_fourniseurF->RzShapeButton5;
        page = C_fournisseurF;
        k.name = C_fournisseurF->DBEditEh1;
        k.captionPrefix = QStringLiteral("Fournisseur/");
    }
    // The rest of the edit page is the same on both.
    k.editPage = page;
    k.mode = page->RzLabel1;
    k.rc = page->DBEditEh4;
    k.nif = page->DBEditEh5;
    k.ai = page->DBEditEh7;
    k.vat = page->DBCheckBoxEh1;
    k.save = page->RzShapeButton2;
    k.back = page->AdvSmoothButton1;
    return k;
}

// Unlike typeAtStart, it first empties the field (focus, select all, Delete) and then types, so a
// stored name is replaced rather than extended. With an empty `text` it only clears, which is how
// the empty-name refusal on edit is produced.
void replaceText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A client and a supplier (id 10, a quote in the name) with documents in profiles 1 (the active
// one) and 2, and a neighbour (id 9) with documents of its own in profile 1.
QString clientDocuments()
{
    // Partner 10 (client): invoices 1 and 2 give billed 1000 + 2500.5 = 3500.5, paid 400 + 0 = 400
    // and owed 600 + 2500.5 = 3100.5 over both profiles, the tile values the card test expects.
    // Only profile 1's FAC0001/26 and DEV0001/26 belong in its tabs. Partner 9's rows check that
    // nothing of another client leaks in.
    return QStringLiteral(
        "insert into clients (id, name, address, code, phone, tva) values "
        "(10, 'L''Oasis', '12 rue Didouche Mourad, Alger', 'C10', '0550 12 34 56', 1), (9, 'Autre', '', '', '', 0);"
        "insert into Invoices (id, No, profileId, clientId, reference, amount, m_verse, m_reste, etat) values "
        "(1, 1, 1, 10, 'FAC0001/26', 1000, 400, 600, 'PART PAYÉE'),"
        "(2, 1, 2, 10, 'FAC0001/26-B', 2500.5, 0, 2500.5, 'Annulée'),"
        "(3, 2, 1, 9, 'FAC0002/26', 99, 99, 0, 'Payé');"
        "insert into Estimates (id, No, profileId, clientId, reference, amount) values "
        "(1, 1, 1, 10, 'DEV0001/26', 300), (2, 1, 2, 10, 'DEV0001/26-B', 400), (3, 2, 1, 9, 'DEV0002/26', 5);");
}

QString supplierDocuments()
{
    // Partner 10 (supplier): expenses give billed 1200 + 800.25 = 2000.25, paid 1200 + 300 = 1500
    // and owed 0 + 500.25 = 500.25, and three orders across both profiles give the "NBR" tile its
    // 3. tva is written as text here ('19', '0'), while the client seed writes integers.
    return QStringLiteral(
        "insert into Suppliers (id, name, address, code, phone, tva) values "
        "(10, 'L''Oasis', 'Zone industrielle, Oran', 'F10', '041 00 00 00', '19'), (9, 'Autre', '', '', '', '0');"
        "insert into Expenses (id, No, profileId, supplierId, reference, amount, m_verse, m_reste) values "
        "(1, 1, 1, 10, 'DEP01', 1200, 1200, 0), (2, 1, 2, 10, 'DEP01-B', 800.25, 300, 500.25),"
        "(3, 2, 1, 9, 'DEP02', 50, 0, 50);"
        "insert into orders (id, No, profileId, supplierId, reference) values "
        "(1, 1, 1, 10, 'BDC0001/26'), (2, 1, 2, 10, 'BDC0001/26-B'), (3, 2, 2, 10, 'BDC0002/26-B'),"
        "(4, 2, 1, 9, 'BDC0002/26');");
}

// One row per kind of partner, in the column "kind".
void bothKinds()
{
    // Must run inside a _data slot, since QTest::addColumn and newRow act on that slot's table;
    // the row names are also the values passed to kindOf.
    QTest::addColumn<QString>("kind");
    QTest::newRow("client") << "client";
    QTest::newRow("supplier") << "supplier";
}

QString amount(const char *text)
{
    // Thousands are grouped with a no-break space.
    return QString::fromUtf8(text).replace(QLatin1Char(' '), QChar(0x00A0));
}

} // namespace

// Each test builds its own fixture::Program, seeds it before start(), then drives the windows
// through kindOf. Row button 0 opens a partner's card, 1 its edit page and 2 its deletion, as the
// calls below use them.
class TestClients : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before every test function and data row; clearing the recorded dialogs lets
    // each check of shown() see only messages raised by the current row.
    void init() { ui::Dialogs::clearShown(); }

    void newOneIsNumberedAtSave_data();
    void newOneIsNumberedAtSave();
    void newRowIsPostedOnceWhateverTheMode_data();
    void newRowIsPostedOnceWhateverTheMode();
    void editKeepsCreatedAt_data();
    void editKeepsCreatedAt();
    void vatBoxStoresTheKindsValues_data();
    void vatBoxStoresTheKindsValues();
    void cardNeverShowsAnotherPartysVat_data();
    void cardNeverShowsAnotherPartysVat();
    void cardTotalsCoverAllProfiles_data();
    void cardTotalsCoverAllProfiles();
    void cardTilesShowWholeAmounts_data();
    void cardTilesShowWholeAmounts();
    void cardLeavesNoFilterBehind_data();
    void cardLeavesNoFilterBehind();
    void deleteAsksAndKeepsReferencedOnes_data();
    void deleteAsksAndKeepsReferencedOnes();
    void foreignLockGivesOneTrueMessagePerAction();
};

void TestClients::newOneIsNumberedAtSave_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("newCaption");
    QTest::newRow("client") << "client" << "Clients/Nouveau Client";
    QTest::newRow("supplier") << "supplier" << "Fournisseur/Nouveau Fournisseur";
}

// Saves the first record with id 1, shows the masks' output in the stored fields, and shows that
// the key is taken when saving, not when the page opens.
void TestClients::newOneIsNumberedAtSave()
{
    QFETCH(QString, kind);
    QFETCH(QString, newCaption);

    // Seeding has to come before start(), which opens the windows on the seeded database.
    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    const Kind k = kindOf(kind);
    // Queries the table again on each call, so each comparison sees the rows stored at that
    // moment.
    const auto count = [&] { return program.scalar(QStringLiteral("select count(*) from %1").arg(k.table)).toInt(); };

    QTest::mouseClick(k.navigation, Qt::LeftButton);
    QVERIFY(k.list->isVisible());
    QTest::mouseClick(k.newButton, Qt::LeftButton);
    QVERIFY(k.editPage->isVisible());
    QCOMPARE(k.editPage->captionPath(), newCaption);
    QCOMPARE(k.mode->text(), QStringLiteral("insert"));

    // An empty name is refused: message, red field, the page stays, nothing stored.
    QTest::mouseClick(k.save, Qt::LeftButton);
    // Exactly one message, with the empty-field text, and nothing else.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kEmptyField});
    QVERIFY(isRed(k.name));
    QVERIFY(k.editPage->isVisible());
    QCOMPARE(count(), 0);

    // The masks take only what fits: digits and a letter in the trade register, digits only in
    // the tax number, twenty characters in the tax article.
    typeAtStart(k.name, QStringLiteral("L'Oasis"));
    typeAtStart(k.rc, QStringLiteral("16B01234560012"));
    typeAtStart(k.nif, QStringLiteral("0012ab34"));
    typeAtStart(k.ai, QStringLiteral("123456789012345678901234"));
    QTest::mouseClick(k.save, Qt::LeftButton);

    QVERIFY(!k.editPage->isVisible());
    QVERIFY(!isRed(k.name));
    QCOMPARE(count(), 1);
    const QString row = QStringLiteral("select %2 from %1 where id = 1").arg(k.table);
    QCOMPARE(program.scalar(row.arg(QStringLiteral("name"))).toString(), QStringLiteral("L'Oasis"));
    // Fourteen typed characters "16B01234560012" are kept and stored with the mask's separators:
    // "16B0123456-00/12".
    QCOMPARE(program.scalar(row.arg(QStringLiteral("rc"))).toString(), QStringLiteral("16B0123456-00/12"));
    // The letters of "0012ab34" are refused by the digit-only mask, leaving "001234".
    QCOMPARE(program.scalar(row.arg(QStringLiteral("nif"))).toString(), QStringLiteral("001234"));
    // Twenty-four digits are typed and only the first twenty are stored.
    QCOMPARE(program.scalar(row.arg(QStringLiteral("ai"))).toString(), QStringLiteral("12345678901234567890"));
    // createdAt is stored as "yyyy-MM-dd HH:mm:ss" text; parsing it and asking for less than 60 s
    // from now shows it holds the save's time of day, not just the date.
    const QDateTime created = QDateTime::fromString(program.scalar(row.arg(QStringLiteral("createdAt"))).toString(),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(qAbs(created.secsTo(QDateTime::currentDateTime())) < 60);
    // On a new record updatedAt is written with exactly the same value as createdAt.
    QCOMPARE(program.scalar(row.arg(QStringLiteral("updatedAt"))), program.scalar(row.arg(QStringLiteral("createdAt"))));
    QVERIFY(rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")) >= 0);

    // The key is the largest one when the save is pressed, not when the page was opened.
    QTest::mouseClick(k.secondNewButton, Qt::LeftButton);
    typeAtStart(k.name, QStringLiteral("Sarl Ben Amar"));
    // Row 7 is written straight to the database while the page is open. A key chosen at opening
    // would be 2; chosen at save it is max(1, 7) + 1 = 8, the value checked.
    program.seed(QStringLiteral("insert into %1 (id, name) values (7, 'Entre-temps')").arg(k.table));
    QTest::mouseClick(k.save, Qt::LeftButton);
    QCOMPARE(program.scalar(QStringLiteral("select id from %1 where name = 'Sarl Ben Amar'").arg(k.table)).toInt(), 8);
}

void TestClients::newRowIsPostedOnceWhateverTheMode_data()
{
    bothKinds();
}

void TestClients::newRowIsPostedOnceWhateverTheMode()
{
    QFETCH(QString, kind);

    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    const Kind k = kindOf(kind);
    QTest::mouseClick(k.navigation, Qt::LeftButton);
    QTest::mouseClick(k.newButton, Qt::LeftButton);
    typeAtStart(k.name, QStringLiteral("L'Oasis"));
    // An opener that set the page to edit a record while a new one is pending (as a document
    // conversion does from outside): the new row is stored once, as new, and nothing else.
    static_cast<EditPage *>(k.editPage)->setMode(EditPage::Mode::Edit);
    QCOMPARE(k.mode->text(), QStringLiteral("edit"));
    QTest::mouseClick(k.save, Qt::LeftButton);

    QVERIFY(!k.editPage->isVisible());
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from %1").arg(k.table)).toInt(), 1);
    const QString row = QStringLiteral("select %2 from %1 where id = 1").arg(k.table);
    // Equal timestamps are what an insert writes; an update would leave them different.
    QCOMPARE(program.scalar(row.arg(QStringLiteral("updatedAt"))), program.scalar(row.arg(QStringLiteral("createdAt"))));
    // The edit path writes updatedAt as a date at 00:00:00 (see editKeepsCreatedAt), so a
    // createdAt with a real time of day shows the row went through the insert path.
    QVERIFY(!program.scalar(row.arg(QStringLiteral("createdAt"))).toString().endsWith(QLatin1String(" 00:00:00")));
}

void TestClients::editKeepsCreatedAt_data()
{
    bothKinds();
}

void TestClients::editKeepsCreatedAt()
{
    QFETCH(QString, kind);

    fixture::Program program;
    program.seed(kProfiles);
    // The table is picked by hand because the seed must run before start(), and kindOf is only
    // called after it.
    const QString table = kind == QLatin1String("client") ? QStringLiteral("clients") : QStringLiteral("Suppliers");
    // Fixed, distinct timestamps, so any rewrite of createdAt or any touch on row 1 can be seen.
    program.seed(QStringLiteral("insert into %1 (id, name, code, createdAt, updatedAt) values "
                                "(1, 'Alpha', 'A1', '2024-01-01 08:00:00', '2024-01-01 08:00:00'),"
                                "(2, 'L''Oasis', 'C7', '2024-05-02 10:11:12', '2024-05-02 10:11:12');")
                     .arg(table));
    program.start();
    const Kind k = kindOf(kind);
    const QString row = QStringLiteral("select %2 from %1 where id = 2").arg(k.table);
    QTest::mouseClick(k.navigation, Qt::LeftButton);

    // Back abandons the change.
    clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")), 1);
    // The edit caption is the prefix, the partner's name and "/ Modifier".
    QCOMPARE(k.editPage->captionPath(), k.captionPrefix + QStringLiteral("L'Oasis/ Modifier"));
    QCOMPARE(k.mode->text(), QStringLiteral("edit"));
    QCOMPARE(k.name->text(), QStringLiteral("L'Oasis"));
    replaceText(k.name, QStringLiteral("Ancien nom"));
    // Back leaves the page without storing: the database still holds "L'Oasis".
    QTest::mouseClick(k.back, Qt::LeftButton);
    QVERIFY(!k.editPage->isVisible());
    QCOMPARE(program.scalar(row.arg(QStringLiteral("name"))).toString(), QStringLiteral("L'Oasis"));

    // An emptied name is refused as for a new one.
    clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")), 1);
    // Clears the name field without typing anything, to provoke the same refusal as on a new
    // record.
    replaceText(k.name, QString());
    QTest::mouseClick(k.save, Qt::LeftButton);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kEmptyField});
    QVERIFY(isRed(k.name));
    QVERIFY(k.editPage->isVisible());
    QCOMPARE(program.scalar(row.arg(QStringLiteral("name"))).toString(), QStringLiteral("L'Oasis"));

    replaceText(k.name, QStringLiteral("L'Oasis du Sud"));
    QTest::mouseClick(k.save, Qt::LeftButton);
    QVERIFY(!k.editPage->isVisible());
    QVERIFY(!isRed(k.name));
    QCOMPARE(program.scalar(row.arg(QStringLiteral("name"))).toString(), QStringLiteral("L'Oasis du Sud"));
    // Fields not on the screen's path, such as code, keep their stored values.
    QCOMPARE(program.scalar(row.arg(QStringLiteral("code"))).toString(), QStringLiteral("C7"));
    QCOMPARE(program.scalar(row.arg(QStringLiteral("createdAt"))).toString(), QStringLiteral("2024-05-02 10:11:12"));
    // On edit, updatedAt is today's date at midnight while createdAt keeps its seeded value.
    QCOMPARE(program.scalar(row.arg(QStringLiteral("updatedAt"))).toString(),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    // The other row is untouched.
    QCOMPARE(program.scalar(QStringLiteral("select name || updatedAt from %1 where id = 1").arg(k.table)).toString(),
             QStringLiteral("Alpha2024-01-01 08:00:00"));
}

void TestClients::vatBoxStoresTheKindsValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("checked");
    QTest::newRow("client") << "client" << "1";
    QTest::newRow("supplier") << "supplier" << "19";
}

// The stored value of a ticked box is "1" for a client and "19" for a supplier; unticking stores
// "0" for both.
void TestClients::vatBoxStoresTheKindsValues()
{
    QFETCH(QString, kind);
    QFETCH(QString, checked);

    fixture::Program program;
    program.seed(kProfiles);
    program.start();
    const Kind k = kindOf(kind);
    const bool client = kind == QLatin1String("client");
    // For a client the card is show_frF and for a supplier Show_clF, as the code pairs them; their
    // back buttons differ too.
    BadgeLabel *badge = client ? show_frF->AdvBadgeLabel1 : Show_clF->AdvBadgeLabel1;
    PageWindow *card = client ? static_cast<PageWindow *>(show_frF) : Show_clF;
    const auto openCard = [&] {
        clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")), 0);
        QVERIFY(card->isVisible());
    };
    const auto leaveCard = [&] {
        QTest::mouseClick(client ? show_frF->xez : Show_clF->AdvSmoothButton1, Qt::LeftButton);
        QVERIFY(!card->isVisible());
    };

    QTest::mouseClick(k.navigation, Qt::LeftButton);
    QTest::mouseClick(k.newButton, Qt::LeftButton);
    typeAtStart(k.name, QStringLiteral("L'Oasis"));
    // tick toggles the box; the new page starts with it unticked.
    tick(k.vat);
    QTest::mouseClick(k.save, Qt::LeftButton);
    QCOMPARE(program.scalar(QStringLiteral("select tva from %1 where id = 1").arg(k.table)).toString(), checked);
    openCard();
    QCOMPARE(badge->text(), QStringLiteral("L'Oasis"));
    QCOMPARE(badge->badge(), QStringLiteral("Assujetti à la tva"));
    leaveCard();

    // Row 0 is the only row at this point, so its edit button opens L'Oasis.
    clickRowButton(k.list->DBGridEh1, 0, 1);
    QVERIFY(k.vat->isChecked());
    tick(k.vat);
    QTest::mouseClick(k.save, Qt::LeftButton);
    QCOMPARE(program.scalar(QStringLiteral("select tva from %1 where id = 1").arg(k.table)).toString(), QStringLiteral("0"));
    openCard();
    QCOMPARE(badge->badge(), QStringLiteral(" Non Assujetti à la tva"));
    leaveCard();

    // A row whose tva is empty is not subject to VAT.
    program.seed(QStringLiteral("insert into %1 (id, name) values (2, 'Sans TVA')").arg(k.table));
    // The seed writes behind the program's back; refreshing the dataset lets the list show the new
    // row.
    DM->dataset(k.table)->refresh();
    // A card opened on a row whose tva was left out of the insert still reads as not subject to
    // VAT.
    clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("Sans TVA")), 0);
    QCOMPARE(badge->text(), QStringLiteral("Sans TVA"));
    QCOMPARE(badge->badge(), QStringLiteral(" Non Assujetti à la tva"));
}

void TestClients::cardNeverShowsAnotherPartysVat_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("subject");
    QTest::newRow("client") << "client" << "1";
    QTest::newRow("supplier") << "supplier" << "19";
}

void TestClients::cardNeverShowsAnotherPartysVat()
{
    QFETCH(QString, kind);
    QFETCH(QString, subject);

    fixture::Program program;
    program.seed(kProfiles);
    // A VAT payer, and a row of an older file whose tva was never written.
    program.seed(QStringLiteral("insert into %1 (id, name, tva) values (1, 'Assujetti', '%2'), (2, 'Ancien', NULL)")
                     .arg(kind == QLatin1String("client") ? QStringLiteral("clients") : QStringLiteral("Suppliers"),
                          subject));
    program.start();
    const Kind k = kindOf(kind);
    const bool client = kind == QLatin1String("client");
    BadgeLabel *badge = client ? show_frF->AdvBadgeLabel1 : Show_clF->AdvBadgeLabel1;
    QPushButton *cardBack = client ? show_frF->xez : Show_clF->AdvSmoothButton1;
    // Opens the card of `name`, reads its title and badge joined by '|', and goes back to the
    // list, so successive calls each start from the list.
    const auto badgeOf = [&](const QString &name) {
        clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, name), 0);
        const QString shown = badge->text() + QLatin1Char('|') + badge->badge();
        QTest::mouseClick(cardBack, Qt::LeftButton);
        return shown;
    };

    // A new party saved without touching the box stores the box's unchecked value.
    QTest::mouseClick(k.navigation, Qt::LeftButton);
    QTest::mouseClick(k.newButton, Qt::LeftButton);
    // A new page opens with the box unticked.
    QVERIFY(!k.vat->isChecked());
    typeAtStart(k.name, QStringLiteral("Nouveau"));
    QTest::mouseClick(k.save, Qt::LeftButton);
    // SQLite's quote() shows the stored type: the client's unticked value is the integer 0, the
    // supplier's the text '0'.
    QCOMPARE(program.scalar(QStringLiteral("select quote(tva) from %1 where name = 'Nouveau'").arg(k.table)).toString(),
             client ? QStringLiteral("0") : QStringLiteral("'0'"));

    // Each card shows its own party's status, whichever card was opened before.
    const QString subjectBadge = QStringLiteral("Assujetti à la tva");
    const QString otherBadge = QStringLiteral(" Non Assujetti à la tva");
    // The order subject, not subject, subject, then NULL makes each card follow a card of the
    // opposite status, so a badge left over from the previous card would show.
    QCOMPARE(badgeOf(QStringLiteral("Assujetti")), QStringLiteral("Assujetti|") + subjectBadge);
    QCOMPARE(badgeOf(QStringLiteral("Nouveau")), QStringLiteral("Nouveau|") + otherBadge);
    QCOMPARE(badgeOf(QStringLiteral("Assujetti")), QStringLiteral("Assujetti|") + subjectBadge);
    QCOMPARE(badgeOf(QStringLiteral("Ancien")), QStringLiteral("Ancien|") + otherBadge);
}

void TestClients::cardTotalsCoverAllProfiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("billed");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<QString>("orderCount"); // supplier card only
    QTest::addColumn<QStringList>("firstTab");
    QTest::addColumn<QStringList>("secondTab");

    // The partner is id 10 and its name has a quote; id 9 has documents of its own that must
    // not leak into the card (its totals come first in the unfiltered statistics). Profile 1 is the active one.
    QTest::newRow("client") << "client"
        << clientDocuments()
        << "Clients/L'Oasis" << amount("3 500,50") << amount("400,00") << amount("3 100,50") << QString()
        << QStringList{QStringLiteral("FAC0001/26")} << QStringList{QStringLiteral("DEV0001/26")};

    QTest::newRow("supplier") << "supplier"
        << supplierDocuments()
        << "Fournisseurs/L'Oasis" << amount("2 000,25") << amount("1 500,00") << amount("500,25") << "3"
        << QStringList{QStringLiteral("DEP01")} << QStringList{QStringLiteral("BDC0001/26")};
}

void TestClients::cardTotalsCoverAllProfiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, seed);
    QFETCH(QString, caption);
    QFETCH(QString, billed);
    QFETCH(QString, paid);
    QFETCH(QString, owed);
    QFETCH(QString, orderCount);
    QFETCH(QStringList, firstTab);
    QFETCH(QStringList, secondTab);

    fixture::Program program;
    program.seed(kProfiles);
    program.seed(seed);
    program.start();
    const Kind k = kindOf(kind);
    const bool client = kind == QLatin1String("client");
    // Same pairing of kind and card as in vatBoxStoresTheKindsValues.
    PageWindow *card = client ? static_cast<PageWindow *>(show_frF) : Show_clF;

    QTest::mouseClick(k.navigation, Qt::LeftButton);
    clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")), 0);
    QVERIFY(card->isVisible());
    QCOMPARE(card->captionPath(), caption);

    // A missing tile gives "<no tile>", so the QCOMPARE fails with a readable value instead of
    // dereferencing null.
    const auto tileText = [card](const char *name) {
        auto *tile = card->findChild<AmountTile *>(QString::fromLatin1(name));
        return tile ? tile->value()->text() : QStringLiteral("<no tile>");
    };
    QCOMPARE(tileText("TotalFacture"), billed);
    QCOMPARE(tileText("TotalPaye"), paid);
    QCOMPARE(tileText("TotalCreance"), owed);
    // Only the supplier's card has the "NBR" tile (the order count); the client rows leave
    // orderCount empty.
    if (!client)
        QCOMPARE(tileText("NBR"), orderCount);

    // The tabs list the active profile's documents of this partner only.
    const auto references = [](ui::DBGrid *grid) {
        QStringList shown;
        const int column = grid->columnIndex(QStringLiteral("reference"));
        for (int row : grid->visibleRowNumbers())
            shown << grid->cellText(row, column);
        return shown;
    };
    ui::DBGrid *first = client ? show_frF->DBGridEh1 : Show_clF->DBGridEh1;
    ui::DBGrid *second = client ? show_frF->DBGridEh2 : Show_clF->DBGridEh2;
    // Unlike the totals, the tabs are limited to profile 1 and partner 10.
    QCOMPARE(references(first), firstTab);
    QCOMPARE(references(second), secondTab);

    // Back switches the card's filters off: the lists see every document of the profile again.
    QTest::mouseClick(client ? show_frF->xez : Show_clF->AdvSmoothButton1, Qt::LeftButton);
    QVERIFY(!card->isVisible());
    QVERIFY(k.list->isVisible());
    // The datasets a card filters for each kind; every one must have its filter off after Back.
    const QList<db::Query *> released = client ? QList<db::Query *>{DM->Invoices, DM->Estimates, DM->CL}
                                               : QList<db::Query *>{DM->Expenses, DM->orders, DM->FR};
    for (db::Query *dataset : released)
        QVERIFY2(!dataset->isFiltered(), qPrintable(dataset->name()));
    // Profile 1 has two invoices (ids 1 and 3, of partners 10 and 9) and two expenses (ids 1 and
    // 3), so a count of 2 shows both partners' documents are back.
    QCOMPARE(DM->dataset(client ? QStringLiteral("Invoices") : QStringLiteral("Expenses"))->recordCount(), 2);
}

void TestClients::cardTilesShowWholeAmounts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("seed");
    QTest::newRow("client") << "client"
        << "insert into clients (id, name) values (1, 'Atlas');"
           "insert into Invoices (id, No, profileId, reference, clientId, etat, amount, m_verse, m_reste) values"
           " (1, 1, 1, 'FAC0001/26', 1, 'PART PAYÉE', 999999999999.99, 123456789012.34, 876543210987.65);";
    QTest::newRow("supplier") << "supplier"
        << "insert into Suppliers (id, name) values (1, 'Atlas');"
           "insert into Expenses (id, No, profileId, reference, supplierId, etat, amount, m_verse, m_reste) values"
           " (1, 1, 1, 'DEP01', 1, 'PART PAYÉE', 999999999999.99, 123456789012.34, 876543210987.65);";
}

void TestClients::cardTilesShowWholeAmounts()
{
    QFETCH(QString, kind);
    QFETCH(QString, seed);
    fixture::Program program;
    program.seed(kProfiles);
    program.seed(seed);
    program.start();
    // Called after start() so the card is laid out at the small size before the tiles are
    // measured.
    fixture::onASmallScreen();
    const Kind k = kindOf(kind);
    QTest::mouseClick(k.navigation, Qt::LeftButton);
    clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("Atlas")), 0);
    PageWindow *card = kind == QLatin1String("client") ? static_cast<PageWindow *>(show_frF) : Show_clF;
    QVERIFY(card->isVisible());
    const QList<AmountTile *> tiles = card->findChildren<AmountTile *>();
    // Three tiles on the client card; the supplier card adds "NBR".
    QCOMPARE(tiles.size(), kind == QLatin1String("client") ? 3 : 4);
    // 999999999999.99 is shown whole: groups of three joined by no-break spaces and a decimal
    // comma.
    QCOMPARE(card->findChild<AmountTile *>(QStringLiteral("TotalFacture"))->value()->text(),
             QStringLiteral("999\u00A0999\u00A0999\u00A0999,99"));
    // Each tile's value label must show its full text at this size; whyNotFitting supplies the
    // failure message.
    for (AmountTile *tile : tiles)
        QVERIFY2(fixture::textFits(tile->value()), fixture::whyNotFitting(tile->value()));
}

void TestClients::cardLeavesNoFilterBehind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");   // the navigation entry pressed while the card shows
    QTest::addColumn<QString>("dataset"); // what that entry's list shows
    QTest::addColumn<QStringList>("references");

    QTest::newRow("client card, then Factures") << "client" << "AdvSmoothButton11" << "Invoices"
                                                << QStringList{QStringLiteral("FAC0001/26"), QStringLiteral("FAC0002/26")};
    QTest::newRow("client card, then Devis") << "client" << "AdvSmoothButton10" << "Estimates"
                                             << QStringList{QStringLiteral("DEV0001/26"), QStringLiteral("DEV0002/26")};
    QTest::newRow("supplier card, then Dépenses") << "supplier" << "AdvSmoothButton5" << "Expenses"
                                                  << QStringList{QStringLiteral("DEP01"), QStringLiteral("DEP02")};
    QTest::newRow("supplier card, then Commande") << "supplier" << "AdvSmoothButton6" << "orders"
                                                  << QStringList{QStringLiteral("BDC0001/26"), QStringLiteral("BDC0002/26")};
}

void TestClients::cardLeavesNoFilterBehind()
{
    // The card shows one partner's documents; the lists reached from the bar afterwards, and
    // again after "Accueil", show all of the active profile's.
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(QString, dataset);
    QFETCH(QStringList, references);

    fixture::Program program;
    program.seed(kProfiles);
    program.seed(kind == QLatin1String("client") ? clientDocuments() : supplierDocuments());
    program.start();
    const Kind k = kindOf(kind);
    QTest::mouseClick(k.navigation, Qt::LeftButton);
    clickRowButton(k.list->DBGridEh1, rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")), 0);
    QVERIFY((kind == QLatin1String("client") ? static_cast<QWidget *>(show_frF) : Show_clF)->isVisible());

    // The list entry is found by its object name, the "entry" column of the data.
    auto *list = MenuF->findChild<QPushButton *>(entry);
    // First pass: the card is left by the entry itself, pressed twice in a row. Second pass: by
    // MenuF->AdvSmoothButton3, then the entry. Both must end with an unfiltered list.
    for (QPushButton *leaveBy : {list, MenuF->AdvSmoothButton3}) {
        QTest::mouseClick(leaveBy, Qt::LeftButton);
        QTest::mouseClick(list, Qt::LeftButton);
        QVERIFY2(!DM->dataset(dataset)->isFiltered(), qPrintable(DM->dataset(dataset)->filter()));
        // Only pages directly under ScrollBox2 count; the one shown is the visible page whose grid
        // reads the entry's dataset.
        const QList<ListPage *> pages = MenuF->ScrollBox2->findChildren<ListPage *>(QString(), Qt::FindDirectChildrenOnly);
        ListPage *shown = nullptr;
        for (ListPage *candidate : pages) {
            if (candidate->isVisible() && candidate->DBGridEh1->dataset() == DM->dataset(dataset))
                shown = candidate;
        }
        QVERIFY(shown);
        // The expected pair holds profile 1's document of partner 10 and that of partner 9.
        QCOMPARE(fixture::gridColumn(shown->DBGridEh1, QStringLiteral("reference")), references);
    }
}

void TestClients::deleteAsksAndKeepsReferencedOnes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("documents");
    QTest::addColumn<QString>("refusal"); // empty: the delete goes through after a Yes

    QTest::newRow("client without documents") << "client" << QString() << QString();
    QTest::newRow("supplier without documents") << "supplier" << QString() << QString();
    QTest::newRow("client with an invoice")
        << "client" << "insert into Invoices (id, No, profileId, clientId, reference) values (1, 1, 1, 5, 'FAC0001/26');"
        << "Ce client ne peut pas être supprimé : 1 document(s) (factures, devis, bons de livraison) lui sont rattachés.";
    // The estimate is in profile 1 and the delivery note in profile 2, and both count: the refusal
    // says 2 whatever the active profile.
    QTest::newRow("client with an estimate and a delivery note of another profile")
        << "client"
        << "insert into Estimates (id, No, profileId, clientId) values (1, 1, 1, 5);"
           "insert into Deliveries (id, No, profileId, clientId) values (1, 1, 2, 5);"
        << "Ce client ne peut pas être supprimé : 2 document(s) (factures, devis, bons de livraison) lui sont rattachés.";
    QTest::newRow("supplier with an expense")
        << "supplier" << "insert into Expenses (id, No, profileId, supplierId, reference) values (1, 1, 2, 5, 'DEP01');"
        << "Ce fournisseur ne peut pas être supprimé : 1 document(s) (bons de commande, dépenses) lui sont rattachés.";
    QTest::newRow("supplier with a purchase order")
        << "supplier" << "insert into orders (id, No, profileId, supplierId) values (1, 1, 1, 5);"
        << "Ce fournisseur ne peut pas être supprimé : 1 document(s) (bons de commande, dépenses) lui sont rattachés.";
}

void TestClients::deleteAsksAndKeepsReferencedOnes()
{
    QFETCH(QString, kind);
    QFETCH(QString, documents);
    QFETCH(QString, refusal);

    fixture::Program program;
    program.seed(kProfiles);
    const QString table = kind == QLatin1String("client") ? QStringLiteral("clients") : QStringLiteral("Suppliers");
    // The same documents for id 50 (under keys of their own): they must not count for id 5.
    const QString neighbours = QString(documents).replace(QLatin1String(", 5"), QLatin1String(", 50"))
                                   .replace(QLatin1String("values (1, "), QLatin1String("values (2, "));
    program.seed(QStringLiteral("insert into %1 (id, name) values (5, 'L''Oasis'), (50, 'Voisin');").arg(table)
                 + documents + neighbours);
    program.start();
    const Kind k = kindOf(kind);
    const auto stored = [&] {
        return program.scalar(QStringLiteral("select count(*) from %1 where name = 'L''Oasis'").arg(k.table)).toInt();
    };
    QTest::mouseClick(k.navigation, Qt::LeftButton);
    ui::DBGrid *grid = k.list->DBGridEh1;

    // With Yes preset and documents attached, the warning is the only recorded message: the
    // refusal comes without the confirmation question, and the row stays both stored and listed.
    if (!refusal.isEmpty()) {
        answerQuestions(ui::Dialogs::Answer::Yes);
        clickRowButton(grid, rowOf(grid, QStringLiteral("L'Oasis")), 2);
        QCOMPARE(ui::Dialogs::shownTexts(), QStringList{refusal});
        QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Warning);
        QCOMPARE(stored(), 1);
        QVERIFY(rowOf(grid, QStringLiteral("L'Oasis")) >= 0);
        return;
    }

    // No first: the single Question is recorded with its title and text and nothing is deleted;
    // the second click, answered Yes, deletes.
    answerQuestions(ui::Dialogs::Answer::No);
    clickRowButton(grid, rowOf(grid, QStringLiteral("L'Oasis")), 2);
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Question);
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer"));
    QCOMPARE(stored(), 1);

    answerQuestions(ui::Dialogs::Answer::Yes);
    clickRowButton(grid, rowOf(grid, QStringLiteral("L'Oasis")), 2);
    QCOMPARE(stored(), 0);
    QCOMPARE(rowOf(grid, QStringLiteral("L'Oasis")), -1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from %1").arg(k.table)).toInt(), 1); // "Voisin" stays
}

void TestClients::foreignLockGivesOneTrueMessagePerAction()
{
    fixture::Program program;
    program.seed(kProfiles + QStringLiteral("insert into clients (id, name, tva) values (1, 'Alpha', 0), (2, 'Beta', 1);"));
    program.start();
    const Kind k = kindOf(QStringLiteral("client"));
    QTest::mouseClick(k.navigation, Qt::LeftButton);
    // Lets pending events run before the lock tests begin, so no earlier work is counted among
    // their messages.
    settle();
    const auto count = [&] { return program.scalar(QStringLiteral("select count(*) from clients")).toInt(); };
    // Each recorded message with its detail, joined for failure output when the count is not one.
    const auto messages = [] {
        QStringList texts;
        for (const ui::Dialogs::Message &m : ui::Dialogs::shown())
            texts << m.text + QStringLiteral(" [") + m.detail + QLatin1Char(']');
        return texts.join(QLatin1Char('\n'));
    };

    // "nouveau" while another program holds the file: one message, the page not opened.
    {
        // The lock lives only in this block; its end releases the file.
        ForeignLock lock(program.databasePath());
        QVERIFY(lock.locked());
        ui::Dialogs::clearShown();
        QTest::mouseClick(k.newButton, Qt::LeftButton);
        settle();
        QVERIFY2(ui::Dialogs::shown().size() == 1, qPrintable(messages()));
        QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Error);
        QVERIFY(!k.editPage->isVisible());
    }
    // After the release and another settle, the count is still one: no late message follows.
    settle();
    QCOMPARE(ui::Dialogs::shown().size(), 1);

    // "SAUVEGARDER" while it holds the file throughout: one message, nothing stored, the page
    // stays with what was typed.
    ui::Dialogs::clearShown();
    QTest::mouseClick(k.newButton, Qt::LeftButton);
    QVERIFY(k.editPage->isVisible());
    typeAtStart(k.name, QStringLiteral("L'Oasis"));
    {
        ForeignLock lock(program.databasePath());
        QVERIFY(lock.locked());
        QTest::mouseClick(k.save, Qt::LeftButton);
        settle();
        QVERIFY2(ui::Dialogs::shown().size() == 1, qPrintable(messages()));
        QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Error);
        QVERIFY(k.editPage->isVisible());
        QCOMPARE(k.name->text(), QStringLiteral("L'Oasis"));
    }
    settle();
    QCOMPARE(ui::Dialogs::shown().size(), 1);
    // Only the two seeded clients: the locked save stored nothing.
    QCOMPARE(count(), 2);

    // A moment later (the message read), the lock ends while the save waits for it: the client
    // is stored, the page closes, and no message says otherwise.
    QTest::qWait(db::Connection::kBusyWaitMilliseconds);
    ui::Dialogs::clearShown();
    {
        // Built with 400 ms: the lock the comment above says ends while the save waits, so the
        // save succeeds with no message.
        ForeignLock lock(program.databasePath(), std::chrono::milliseconds(400));
        QVERIFY(lock.locked());
        QTest::mouseClick(k.save, Qt::LeftButton);
        settle();
    }
    settle();
    QVERIFY2(ui::Dialogs::shown().isEmpty(), qPrintable(messages()));
    // The two seeded clients plus L'Oasis, which gets the next key, 3.
    QCOMPARE(count(), 3);
    QCOMPARE(program.scalar(QStringLiteral("select name from clients where id = 3")).toString(), QStringLiteral("L'Oasis"));
    QVERIFY(!k.editPage->isVisible());
    QVERIFY(rowOf(k.list->DBGridEh1, QStringLiteral("L'Oasis")) >= 0);
}

TARVENTO_TEST_MAIN(TestClients)
#include "tst_clients.moc"
