// Company profiles, the active profile and users, driven through the settings page.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <db/Connection.h>
#include <ui/DBGrid.h>
#include <ui/DataControls.h>
#include <ui/GroupBar.h>

#include <QAction>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFormLayout>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace {

using fixture::clickRowButton;
using fixture::isRed;
using fixture::rowOf;
using fixture::tick;
using fixture::typeInto;

// The text shown while no profile exists. Tests compare it character for character, including the
// comma after the greeting and the doubled spaces, so any change to the program's message breaks
// them.
const QString kNoProfileMessage = QStringLiteral("Salam ,  Merci de bien vouloir créer votre profil  ! ");

// Uses isVisibleTo rather than isVisible, so the answer depends only on the field and the
// containers between it and C_profilesF. It holds even when the form window itself is hidden. A
// hidden group box hides each field in it, so one field can stand for its whole row.
bool rowShown(QWidget *field)
{
    // A form row is shown when its field is (its group box being on screen).
    return field->isVisibleTo(C_profilesF);
}

// Reads one column of one profiles row through scalar and returns it as text. Numeric columns
// therefore come back as strings: a stored type of 2 compares as "2". Column and id are pasted
// into the SQL with arg, so only names and numbers chosen by the tests go in.
QString stored(fixture::Program &program, const QString &column, int id)
{
    return program.scalar(QStringLiteral("select %1 from profiles where id = %2").arg(column).arg(id)).toString();
}

// Seeds before start, so the program finds the rows when it first loads. A failing QVERIFY here
// returns only from this helper, not from the calling test.
void startWithProfiles(fixture::Program &program, const QString &rows)
{
    // One string may hold several statements separated by semicolons, as the multi-row seeds in
    // this file rely on.
    program.seed(rows);
    program.start();
    // The profile list is reached through this settings button. Every test built on this helper
    // clicks the list's buttons next, so the list must be visible first.
    QTest::mouseClick(MenuF->AdvSmoothButton2, Qt::LeftButton); // "Paramètres"
    QVERIFY(list_profilesF->isVisible());
}

} // namespace

// Each test builds its own fixture::Program, so no two tests share a database. The dialog record
// and responders in ui::Dialogs are shared across tests.
class TestProfiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and before every data row. It empties the record of shown
    // dialogs so shownTexts holds only the current test's messages. Responders set by a test are
    // not reset here.
    void init() { ui::Dialogs::clearShown(); }

    void firstProfileLiftsTheLockAndBecomesActive();
    void emptyNameIsRefused();
    void secondProfileIsNotActive();
    void unsavedNewProfileDoesNotChangeTheActiveOne();
    // QtTest runs each slot ending in _data first, then runs its partner once per newRow, fetching
    // the columns with QFETCH.
    void kindsShowTheirFields_data();
    void kindsShowTheirFields();
    void vatAndFlatRateExcludeEachOther();
    void openingForEditChangesNothingStored();
    void logoIsStoredAsABitmap();
    void editActsOnTheClickedRow();
    void deleteLeavesAnActiveProfile_data();
    void deleteLeavesAnActiveProfile();
    void activeProfileMarkIsPartOfItsChange();
    void switchResolvesByKey();
    void chooserShowsTheActiveProfileByKey();
    void abandonedProfileChangeIsDropped_data();
    void abandonedProfileChangeIsDropped();
    void deleteRefusedWhileDocumentsNameIt_data();
    void deleteRefusedWhileDocumentsNameIt();
    void newUserNeedsAnActiveProfile();
    void usersAreKept();
};

// Starts on an empty database, where the menu is locked until a profile exists.
void TestProfiles::firstProfileLiftsTheLockAndBecomesActive()
{
    fixture::Program program;
    program.start();
    QVERIFY(MenuF->noProfileLock());

    // On the list, RzShapeButton1 opens the form in insert mode, as the caption and the "insert"
    // label checked next show.
    QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
    QVERIFY(C_profilesF->isVisible());
    QCOMPARE(C_profilesF->captionPath(), QStringLiteral("Profiles/Nouveau Profile"));
    QCOMPARE(C_profilesF->RzLabel1->text(), QStringLiteral("insert"));
    QVERIFY(C_profilesF->AdvGlassButton1->isChecked()); // a new profile starts as AUTRE
    typeInto(C_profilesF->DBEditEh1, QStringLiteral("Boulangerie de l'Est"));
    // Only the name is typed. Every other stored value checked below comes from the new record's
    // defaults: type 2 matches the checked AdvGlassButton1, and regime "ifu" matches the flat-rate
    // box starting checked.
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);

    QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles")).toInt(), 1);
    QCOMPARE(stored(program, QStringLiteral("name"), 1), QStringLiteral("Boulangerie de l'Est"));
    // "Oui" marks the active profile. Saving into an empty table marks the new row active.
    QCOMPARE(stored(program, QStringLiteral("selected"), 1), QStringLiteral("Oui"));
    QCOMPARE(stored(program, QStringLiteral("type"), 1), QStringLiteral("2"));
    QCOMPARE(stored(program, QStringLiteral("currency"), 1), QStringLiteral("Dinars algériens"));
    QCOMPARE(stored(program, QStringLiteral("regime"), 1), QStringLiteral("ifu"));
    // createdAt depends on the clock, so it is only required to be filled.
    QVERIFY(!stored(program, QStringLiteral("createdAt"), 1).isEmpty());
    QVERIFY(!C_profilesF->isVisible());
    // A save that succeeds lifts the lock and re-enables the group bar. The menu then takes the
    // new row as active and shows its name in the chooser.
    QVERIFY(!MenuF->noProfileLock());
    QVERIFY(MenuF->RzGroupBar2->isEnabled());
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Boulangerie de l'Est"));
    // The invoice dataset's parameter "c" follows the active profile id, so document lists are
    // filtered by it.
    QCOMPARE(DM->Invoices->param(QStringLiteral("c")).toString(), QStringLiteral("1"));
    QCOMPARE(rowOf(list_profilesF->DBGridEh1, QStringLiteral("name"), QStringLiteral("Boulangerie de l'Est")), 0);
}

void TestProfiles::emptyNameIsRefused()
{
    fixture::Program program;
    program.start();
    QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
    // Cleared after opening the form, so only the dialogs caused by the save click are compared.
    ui::Dialogs::clearShown();
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);

    // A one-element list: the empty-name save shows exactly this one message and stores nothing.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Saisissez les champs vide !")});
    QVERIFY(C_profilesF->isVisible());
    QVERIFY(isRed(C_profilesF->DBEditEh1));
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles")).toInt(), 0);

    // The back button cannot leave while no profile exists at all.
    QTest::mouseClick(C_profilesF->RzShapeButton1, Qt::LeftButton);
    // Uses last() because the record already holds the refusal from the save. The back click adds
    // the no-profile message and the form stays open.
    QCOMPARE(ui::Dialogs::shownTexts().last(), kNoProfileMessage);
    QVERIFY(C_profilesF->isVisible());
}

void TestProfiles::secondProfileIsNotActive()
{
    fixture::Program program;
    startWithProfiles(program, QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));

    // RzShapeButton5 is expected to open the same new-profile form. The save then creates row id
    // 2.
    QTest::mouseClick(list_profilesF->RzShapeButton5, Qt::LeftButton);
    typeInto(C_profilesF->DBEditEh1, QStringLiteral("Beta"));
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);

    QCOMPARE(stored(program, QStringLiteral("name"), 2), QStringLiteral("Beta"));
    // Only a save into an empty table marks the row active. Later profiles are stored as "Non",
    // and the menu keeps id 1.
    QCOMPARE(stored(program, QStringLiteral("selected"), 2), QStringLiteral("Non"));
    QCOMPARE(stored(program, QStringLiteral("selected"), 1), QStringLiteral("Oui"));
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Alpha"));
    // A count of 2 shows the chooser was reloaded after the save.
    QCOMPARE(MenuF->RzDBLookupComboBox1->count(), 2);
}

void TestProfiles::unsavedNewProfileDoesNotChangeTheActiveOne()
{
    fixture::Program program;
    startWithProfiles(program, QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
        "insert into profiles (id, name, selected) values (2, 'Beta', 'Non');"));
    QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
    typeInto(C_profilesF->DBEditEh1, QStringLiteral("Gamma"));
    // Leaves the form through the invoices entry without saving. The typed name must not reach the
    // table, and the active profile and invoice filter must stay on id 1.
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"

    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    QCOMPARE(DM->Invoices->param(QStringLiteral("c")).toString(), QStringLiteral("1"));
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles")).toInt(), 2);
}

void TestProfiles::kindsShowTheirFields_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("addressCaption");
    QTest::addColumn<bool>("tradeFields");   // capital, rc, nis, the VAT box, trade activities
    QTest::addColumn<bool>("immatriculation");
    QTest::addColumn<bool>("iata");
    QTest::addColumn<bool>("regimeEnabled");

    // Each row gives the button to click and the state expected after it. Auto Entrepreneur swaps
    // the trade fields for RzDBComboBox2, shows the immatriculation field and locks the regime
    // box. Only Agence de Voyage shows the IATA field.
    QTest::newRow("AUTRE") << "AdvGlassButton1" << "Adresse du siege sociale" << true << false << false << true;
    QTest::newRow("Auto Entrepreneur") << "AdvGlassButton2" << "Adresse" << false << true << false << false;
    QTest::newRow("Agence de Voyage") << "AdvGlassButton3" << "Adresse du siege sociale" << true << false << true << true;
}

void TestProfiles::kindsShowTheirFields()
{
    QFETCH(QString, button);
    QFETCH(QString, addressCaption);
    QFETCH(bool, tradeFields);
    QFETCH(bool, immatriculation);
    QFETCH(bool, iata);
    QFETCH(bool, regimeEnabled);

    fixture::Program program;
    startWithProfiles(program, QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
    // Another kind first, so the one under test is a real change.
    QTest::mouseClick(button == QLatin1String("AdvGlassButton2") ? C_profilesF->AdvGlassButton3
                                                                   : C_profilesF->AdvGlassButton2,
                      Qt::LeftButton);
    // The button is found by object name so the data table can name it as text. For the AUTRE row
    // the order is AdvGlassButton2 then AdvGlassButton1; for Auto Entrepreneur it is
    // AdvGlassButton3 then AdvGlassButton2.
    QTest::mouseClick(C_profilesF->findChild<QPushButton *>(button), Qt::LeftButton);

    QCOMPARE(C_profilesF->Label11->text(), addressCaption);
    QCOMPARE(rowShown(C_profilesF->DBEditEh22), tradeFields);
    QCOMPARE(rowShown(C_profilesF->DBEditEh9), tradeFields);
    QCOMPARE(rowShown(C_profilesF->DBEditEh10), tradeFields);
    QCOMPARE(rowShown(C_profilesF->DBCheckBoxEh1), tradeFields);
    QCOMPARE(rowShown(C_profilesF->RzDBComboBox4), tradeFields);
    QCOMPARE(rowShown(C_profilesF->RzDBComboBox2), !tradeFields);
    QCOMPARE(rowShown(C_profilesF->DBEditEh2), immatriculation);
    QCOMPARE(rowShown(C_profilesF->DBEditEh21), iata);
    // These two rows are shown for every kind.
    QVERIFY(rowShown(C_profilesF->DBEditEh6));
    QVERIFY(rowShown(C_profilesF->DBEditEh23));
    QVERIFY(C_profilesF->DBCheckBoxEh3->isChecked());
    QCOMPARE(C_profilesF->DBCheckBoxEh3->isEnabled(), regimeEnabled);
    QCOMPARE(DM->Profilesx->text(QStringLiteral("regime")), QStringLiteral("ifu"));

    typeInto(C_profilesF->DBEditEh1, QStringLiteral("Gamma"));
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);
    // Maps the clicked button to the stored type: AdvGlassButton1 gives 2, AdvGlassButton2 gives 0
    // and AdvGlassButton3 gives 1. The saved row is id 2 because Alpha holds id 1. For example,
    // the Agence de Voyage row clicks AdvGlassButton3 and expects "1".
    const int kind = button == QLatin1String("AdvGlassButton1") ? 2 : button == QLatin1String("AdvGlassButton2") ? 0 : 1;
    QCOMPARE(stored(program, QStringLiteral("type"), 2), QString::number(kind));
}

void TestProfiles::vatAndFlatRateExcludeEachOther()
{
    fixture::Program program;
    startWithProfiles(program, QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
    // A new profile starts with the flat-rate box checked.
    QVERIFY(C_profilesF->DBCheckBoxEh3->isChecked());

    // Ticking the VAT box unchecks the flat-rate box. It writes tva "1" and regime "reel" into the
    // record buffer DM->Profilesx before any save.
    tick(C_profilesF->DBCheckBoxEh1); // "Assujetti à la tva"
    QVERIFY(C_profilesF->DBCheckBoxEh1->isChecked());
    QVERIFY(!C_profilesF->DBCheckBoxEh3->isChecked());
    QCOMPARE(DM->Profilesx->text(QStringLiteral("tva")), QStringLiteral("1"));
    QCOMPARE(DM->Profilesx->text(QStringLiteral("regime")), QStringLiteral("reel"));

    // Ticking the flat-rate box back clears VAT, giving tva "0" and regime "ifu".
    tick(C_profilesF->DBCheckBoxEh3); // "Régime forfaitaire"
    QVERIFY(!C_profilesF->DBCheckBoxEh1->isChecked());
    QCOMPARE(DM->Profilesx->text(QStringLiteral("tva")), QStringLiteral("0"));
    QCOMPARE(DM->Profilesx->text(QStringLiteral("regime")), QStringLiteral("ifu"));

    // Unchecking one leaves the other as it is.
    tick(C_profilesF->DBCheckBoxEh3);
    // Regime follows the flat-rate box alone: unchecking it gives "reel" even though the VAT box
    // stays off.
    QVERIFY(!C_profilesF->DBCheckBoxEh1->isChecked());
    QCOMPARE(DM->Profilesx->text(QStringLiteral("regime")), QStringLiteral("reel"));
}

void TestProfiles::openingForEditChangesNothingStored()
{
    fixture::Program program;
    // The seeded row has VAT on and regime "reel", the opposite of a new profile's defaults.
    // Opening it must show those values, not reset them.
    startWithProfiles(program, QStringLiteral(
        "insert into profiles (id, name, selected, type, tva, regime, createdAt, updatedAt) "
        "values (1, 'Alpha', 'Oui', 2, '1', 'reel', '2024-05-02 10:11:12', '2024-05-02 10:11:12');"));

    // In the list grid, column 0 holds the edit button and column 1 the delete button, as the
    // delete tests use it.
    clickRowButton(list_profilesF->DBGridEh1, 0, 0); // "Click to Edit"
    QVERIFY(C_profilesF->isVisible());
    QCOMPARE(C_profilesF->captionPath(), QStringLiteral("Profiles/Alpha/ Modifier"));
    QCOMPARE(C_profilesF->RzLabel1->text(), QStringLiteral("edit"));
    QVERIFY(C_profilesF->AdvGlassButton1->isChecked());
    QVERIFY(C_profilesF->DBCheckBoxEh1->isChecked());
    QVERIFY(!C_profilesF->DBCheckBoxEh3->isChecked());

    // Saves without touching anything. tva, regime and createdAt keep their stored values.
    // updatedAt is rewritten as the current date with the time " 00:00:00", so a save on any day
    // gives that day's yyyy-MM-dd followed by " 00:00:00".
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(stored(program, QStringLiteral("tva"), 1), QStringLiteral("1"));
    QCOMPARE(stored(program, QStringLiteral("regime"), 1), QStringLiteral("reel"));
    QCOMPARE(stored(program, QStringLiteral("createdAt"), 1), QStringLiteral("2024-05-02 10:11:12"));
    QCOMPARE(stored(program, QStringLiteral("updatedAt"), 1),
             QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

void TestProfiles::logoIsStoredAsABitmap()
{
    fixture::Program program;
    startWithProfiles(program, QStringLiteral("insert into profiles (id, name, selected, type) values (1, 'Alpha', 'Oui', 2);"));
    // A logo as a PNG file, the way a user has it.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    const QString file = program.folder() + QStringLiteral("/logo.png");
    QVERIFY(picture.save(file, "PNG"));

    fixture::clickRowButton(list_profilesF->DBGridEh1, 0, 0);
    // An empty string from the file responder stands for a cancelled file dialog: AdvGlassButton4
    // then loads no picture.
    ui::Dialogs::setFileResponder([](const QString &) { return QString(); });
    QTest::mouseClick(C_profilesF->AdvGlassButton4, Qt::LeftButton); // cancelled: nothing
    QVERIFY(!C_profilesF->DBImageEh1->hasPicture());
    // The path is captured by value in the lambda. The responder is reset with {} right after the
    // click so it does not outlive this step.
    ui::Dialogs::setFileResponder([file](const QString &) { return file; });
    QTest::mouseClick(C_profilesF->AdvGlassButton4, Qt::LeftButton);
    ui::Dialogs::setFileResponder({});
    QVERIFY(C_profilesF->DBImageEh1->hasPicture());
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);

    const QByteArray stored = program.scalar(QStringLiteral("select logo from profiles where id = 1")).toByteArray();
    // "BM" is the start of a BMP file, so the column holds a bitmap rather than the PNG bytes.
    // loadFromData detects the format by itself. Matching size and pixel colour show the same
    // picture was stored without loss.
    QVERIFY(stored.startsWith("BM"));
    QImage back;
    QVERIFY(back.loadFromData(stored));
    QCOMPARE(back.size(), QSize(40, 20));
    QCOMPARE(back.pixelColor(5, 5), QColor(200, 30, 40));
}

void TestProfiles::editActsOnTheClickedRow()
{
    fixture::Program program;
    startWithProfiles(program, QStringLiteral(
        "insert into profiles (id, name, selected, type) values (1, 'Alpha', 'Oui', 2);"
        "insert into profiles (id, name, selected, type) values (2, 'Beta', 'Non', 0);"));
    ui::DBGrid *grid = list_profilesF->DBGridEh1;
    // The row is found by name rather than assumed from the order, so the test checks that the
    // clicked row, not the current one, is opened.
    clickRowButton(grid, rowOf(grid, QStringLiteral("name"), QStringLiteral("Beta")), 0);

    QCOMPARE(C_profilesF->DBEditEh1->text(), QStringLiteral("Beta"));
    // Beta was seeded with type 0, which maps to AdvGlassButton2.
    QVERIFY(C_profilesF->AdvGlassButton2->isChecked()); // its kind: Auto Entrepreneur
    // Selects all first so the typed text replaces the name instead of being added to it.
    C_profilesF->DBEditEh1->selectAll();
    typeInto(C_profilesF->DBEditEh1, QStringLiteral("Beta SARL"));
    QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);

    QCOMPARE(stored(program, QStringLiteral("name"), 2), QStringLiteral("Beta SARL"));
    QCOMPARE(stored(program, QStringLiteral("name"), 1), QStringLiteral("Alpha"));
    // Editing a profile that is not active leaves the active one as it was.
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
}

void TestProfiles::deleteLeavesAnActiveProfile_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("activeAfter");

    const QString three = QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
        "insert into profiles (id, name, selected) values (2, 'Beta', 'Non');"
        "insert into profiles (id, name, selected) values (3, 'Gamma', 'Non');");
    const QString two = QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
        "insert into profiles (id, name, selected) values (2, 'Beta', 'Non');");
    const QString one = QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');");

    // Deleting the active Alpha with Beta and Gamma left makes id 2 active, not 3. Deleting Gamma
    // leaves Alpha active. Deleting the only profile leaves no active id and brings the lock back.
    QTest::newRow("active one, two left") << three << "Alpha" << "2";
    QTest::newRow("another one, two left") << three << "Gamma" << "1";
    QTest::newRow("active one, one left") << two << "Alpha" << "2";
    QTest::newRow("the last one") << one << "Alpha" << "";
}

void TestProfiles::deleteLeavesAnActiveProfile()
{
    QFETCH(QString, seed);
    QFETCH(QString, deleted);
    QFETCH(QString, activeAfter);

    fixture::Program program;
    startWithProfiles(program, seed);
    // Questions get Yes, so the delete is confirmed. Any other dialog gets Ok, so later messages
    // close.
    ui::Dialogs::setResponder([](const ui::Dialogs::Message &m) {
        return m.kind == ui::Dialogs::Kind::Question ? ui::Dialogs::Answer::Yes : ui::Dialogs::Answer::Ok;
    });
    ui::DBGrid *grid = list_profilesF->DBGridEh1;
    clickRowButton(grid, rowOf(grid, QStringLiteral("name"), deleted), 1);

    // The first dialog recorded is the confirmation, with this title and text.
    QCOMPARE(ui::Dialogs::shown().first().title, QStringLiteral("confirmation"));
    QCOMPARE(ui::Dialogs::shown().first().text, QStringLiteral("voulez-vous vraiment supprimer"));
    // The name is pasted into the SQL with arg; none of the names in the data rows contain a
    // quote.
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles where name = '%1'").arg(deleted)).toInt(), 0);
    QCOMPARE(MenuF->activeProfileId(), activeAfter);
    // An empty expected id means no profile is left. The program then shows the no-profile
    // message, sets the lock and keeps the settings page and list on screen.
    if (activeAfter.isEmpty()) {
        QCOMPARE(ui::Dialogs::shownTexts().last(), kNoProfileMessage);
        QVERIFY(MenuF->noProfileLock());
        QVERIFY(list_profilesF->isVisible() && parametreF->isVisible());
    } else {
        QVERIFY(!MenuF->noProfileLock());
        // group_concat over the marked rows must equal the expected id. For example, "2" and not
        // "2,3", so exactly one row carries "Oui".
        QCOMPARE(program.scalar(QStringLiteral("select group_concat(id) from profiles where selected = 'Oui'")).toString(),
                 activeAfter);
        QCOMPARE(DM->Invoices->param(QStringLiteral("c")).toString(), activeAfter);
    }

    // Answering No deletes nothing.
    if (!activeAfter.isEmpty()) {
        // With the responder cleared, the confirmation is expected to come back negative, so the
        // count must not change.
        ui::Dialogs::setResponder({});
        const int before = program.scalar(QStringLiteral("select count(*) from profiles")).toInt();
        clickRowButton(grid, 0, 1);
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles")).toInt(), before);
    }
}

// Saving the first profile marks it active, deleting the active one marks another: when the file
// refuses the mark, the save or the delete is not stored either, and the page is still there.
void TestProfiles::activeProfileMarkIsPartOfItsChange()
{
    // A trigger that aborts any update of the selected column, so writing the active mark fails
    // with an SQL error.
    const QString refuseMark = QStringLiteral(
        "create trigger refused before update of selected on profiles begin select raise(abort, 'écriture refusée'); end;");
    {
        fixture::Program program;
        // The trigger is created before start, as part of the seed.
        program.seed(refuseMark);
        program.start();
        QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
        typeInto(C_profilesF->DBEditEh1, QStringLiteral("Boulangerie de l'Est"));
        ui::Dialogs::clearShown();
        QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);
        // The insert and the mark fail together. Exactly one error dialog is shown, no row is
        // stored, and the form stays open with the typed name while the menu stays locked.
        QCOMPARE(fixture::errorsShown(), 1);
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles")).toInt(), 0);
        QVERIFY(C_profilesF->isVisible());
        QCOMPARE(C_profilesF->DBEditEh1->text(), QStringLiteral("Boulangerie de l'Est"));
        QVERIFY(MenuF->noProfileLock());
    }
    {
        // The mark is written, but the change cannot be stored as a whole: another program
        // reading the file keeps the commit from taking place. The program follows nothing.
        ui::Dialogs::clearShown();
        fixture::Program program;
        program.start();
        // A second connection to the same file. In SQLite a plain BEGIN takes no lock; the select
        // inside the open transaction makes this reader hold the file until the ROLLBACK.
        db::Connection reader;
        reader.setDatabaseName(program.databasePath());
        reader.open();
        reader.execute(QStringLiteral("BEGIN"));
        reader.scalar(QStringLiteral("select count(*) from profiles"));
        QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
        typeInto(C_profilesF->DBEditEh1, QStringLiteral("Boulangerie de l'Est"));
        QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);
        // The file is released only after the save click, so the checks that follow see the
        // outcome of a commit that could not complete.
        reader.execute(QStringLiteral("ROLLBACK"));
        QCOMPARE(fixture::errorsShown(), 1);
        QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles")).toInt(), 0);
        QVERIFY(MenuF->noProfileLock());
        // The menu has taken no active id, though the mark was written inside the failed change.
        QCOMPARE(MenuF->activeProfileId(), QString());
        QVERIFY(C_profilesF->isVisible());
    }
    ui::Dialogs::clearShown();
    fixture::Program program;
    // Alpha is active and Beta is not. The trigger is appended after the inserts; inserts do not
    // fire an update trigger anyway.
    startWithProfiles(program, QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui'), (2, 'Beta', 'Non');")
                                   + refuseMark);
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    ui::DBGrid *grid = list_profilesF->DBGridEh1;
    clickRowButton(grid, rowOf(grid, QStringLiteral("name"), QStringLiteral("Alpha")), 1);
    QCOMPARE(fixture::errorsShown(), 1);
    // Each id joined with its mark. "1Oui,2Non" means the delete and the transfer of the mark were
    // both left undone.
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(id || selected) from profiles")).toString(), QStringLiteral("1Oui,2Non"));
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
    QVERIFY(rowOf(grid, QStringLiteral("name"), QStringLiteral("Alpha")) >= 0);
}

void TestProfiles::switchResolvesByKey()
{
    fixture::Program program;
    // Two rows are named Alpha. The doubled quote is SQL's escape for one apostrophe in a name.
    // The invoice belongs to profile 2.
    program.seed(QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
        "insert into profiles (id, name, selected) values (2, 'Boulangerie de l''Est', 'Non');"
        "insert into profiles (id, name, selected) values (3, 'Alpha', 'Non');"
        "insert into Invoices (id, No, profileId, reference) values (1, 1, 2, 'FAC0001/26');"));
    program.start();

    ui::DBLookupComboBox *chooser = MenuF->RzDBLookupComboBox1;
    // Sets the index and emits activated by hand, because on a QComboBox activated is the signal
    // for a user's choice and setCurrentIndex does not emit it.
    const auto choose = [chooser](int index) {
        chooser->setCurrentIndex(index);
        emit chooser->activated(index);
    };
    choose(chooser->findText(QStringLiteral("Boulangerie de l'Est")));
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("2"));
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(id) from profiles where selected = 'Oui'")).toString(),
             QStringLiteral("2"));
    // The invoice list is refiltered to profile 2, which owns the one seeded invoice. Switching
    // shows no dialog.
    QCOMPARE(DM->Invoices->recordCount(), 1);
    QVERIFY(ui::Dialogs::shownTexts().isEmpty());

    // Two profiles named alike: the one chosen is the one made active.
    choose(2);
    // Entry 2 is expected to be id 3. The key comes from the chosen entry; a lookup by the text
    // "Alpha" would find id 1 first.
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("3"));
    QCOMPARE(program.scalar(QStringLiteral("select group_concat(id) from profiles where selected = 'Oui'")).toString(),
             QStringLiteral("3"));
    // Profile 3 owns no invoices, and the chooser stays on the entry chosen after the reload.
    QCOMPARE(DM->Invoices->recordCount(), 0);
    QCOMPARE(chooser->currentIndex(), 2);
}

void TestProfiles::chooserShowsTheActiveProfileByKey()
{
    // Two profiles named alike, the second one active: the chooser shows that one.
    fixture::Program program;
    program.seed(QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Non');"
        "insert into profiles (id, name, selected) values (2, 'Alpha', 'Oui');"));
    program.start();
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("2"));
    // Both rows show "Alpha", so only the key value tells which one the chooser shows.
    QCOMPARE(MenuF->RzDBLookupComboBox1->keyValue().toString(), QStringLiteral("2"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Alpha"));
}

void TestProfiles::abandonedProfileChangeIsDropped_data()
{
    QTest::addColumn<QString>("first");  // "new" or "edit Beta"
    QTest::addColumn<QString>("leave");  // the navigation entry the user leaves by
    QTest::addColumn<QString>("second"); // "new" or "edit Alpha"

    // Each row opens the form one way, leaves through a menu button named by its object name, then
    // opens the form again the same way or the other way.
    QTest::newRow("new, home, new") << "new" << "AdvSmoothButton3" << "new";
    QTest::newRow("new, clients, edit") << "new" << "AdvSmoothButton7" << "edit Alpha";
    QTest::newRow("edit, home, edit") << "edit Beta" << "AdvSmoothButton3" << "edit Alpha";
    QTest::newRow("edit, settings, new") << "edit Beta" << "AdvSmoothButton2" << "new";
}

void TestProfiles::abandonedProfileChangeIsDropped()
{
    // A profile typed into and left by the navigation is dropped, not stored later by what the
    // user does next (a row without key or time stamps, or an edit nobody saved).
    QFETCH(QString, first);
    QFETCH(QString, leave);
    QFETCH(QString, second);

    fixture::Program program;
    startWithProfiles(program, QStringLiteral(
        "insert into profiles (id, name, selected, createdAt, updatedAt) values "
        "(1, 'Alpha', 'Oui', '2024-01-01 08:00:00', '2024-01-01 08:00:00'),"
        "(2, 'Beta', 'Non', '2024-01-01 08:00:00', '2024-01-01 08:00:00');"));
    ui::DBGrid *grid = list_profilesF->DBGridEh1;
    // "new" clicks the new button. Anything else is taken as "edit " followed by a name, and
    // mid(5) drops those five characters: "edit Beta" gives "Beta". A failing QVERIFY returns only
    // from this lambda.
    const auto open = [grid](const QString &action) {
        if (action == QLatin1String("new"))
            QTest::mouseClick(list_profilesF->RzShapeButton1, Qt::LeftButton);
        else
            clickRowButton(grid, rowOf(grid, QStringLiteral("name"), action.mid(5)), 0);
        QVERIFY(C_profilesF->isVisible());
    };

    open(first);
    // In the edit case this replaces the existing name; in the new case the field is empty and
    // nothing is selected.
    C_profilesF->DBEditEh1->selectAll();
    typeInto(C_profilesF->DBEditEh1, QStringLiteral("Abandonne"));
    QTest::mouseClick(MenuF->findChild<QPushButton *>(leave), Qt::LeftButton);
    // Returns to settings so the list and its buttons are on screen for the second open.
    QTest::mouseClick(MenuF->AdvSmoothButton2, Qt::LeftButton); // "Paramètres" again
    open(second);

    // Each row as id:name:updatedAt, joined by " | ". A stray save would change a name or a time
    // stamp, or add a row.
    const QString rows = QStringLiteral("select group_concat(id || ':' || name || ':' || updatedAt, ' | ') from profiles");
    const QString untouched = QStringLiteral("1:Alpha:2024-01-01 08:00:00 | 2:Beta:2024-01-01 08:00:00");
    QCOMPARE(program.scalar(rows).toString(), untouched);
    // A new record stored after being abandoned would show up as a row with no id.
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles where id is null")).toInt(), 0);

    // What the user does now is stored as such.
    if (second == QLatin1String("new")) {
        // After the dropped insert, the next profile saved still takes id 3.
        typeInto(C_profilesF->DBEditEh1, QStringLiteral("Gamma"));
        QTest::mouseClick(C_profilesF->RzShapeButton2, Qt::LeftButton);
        QCOMPARE(stored(program, QStringLiteral("name"), 3), QStringLiteral("Gamma"));
    } else {
        // Going back without saving an edit leaves both rows exactly as seeded.
        QTest::mouseClick(C_profilesF->RzShapeButton1, Qt::LeftButton); // back
        QCOMPARE(program.scalar(rows).toString(), untouched);
    }
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from profiles where id is null")).toInt(), 0);
}

void TestProfiles::deleteRefusedWhileDocumentsNameIt_data()
{
    QTest::addColumn<QString>("documents");
    QTest::addColumn<int>("count");

    // The count is the number of documents that point at Beta, id 2. The cancelled invoice still
    // counts, and the five tables together give 5.
    QTest::newRow("an invoice") << "insert into Invoices (id, No, profileId) values (1, 1, 2);" << 1;
    QTest::newRow("one of each kind")
        << "insert into Invoices (id, No, profileId, etat) values (1, 1, 2, 'Annulée');"
           "insert into Estimates (id, No, profileId) values (1, 1, 2);"
           "insert into Deliveries (id, No, profileId) values (1, 1, 2);"
           "insert into orders (id, No, profileId) values (1, 1, 2);"
           "insert into Expenses (id, No, profileId) values (1, 1, 2);"
        << 5;
    // A document naming a profile id that no row has does not block the delete.
    QTest::newRow("none: documents of another profile") << "insert into Invoices (id, No, profileId) values (1, 1, 20);" << 0;
}

void TestProfiles::deleteRefusedWhileDocumentsNameIt()
{
    // Deleting a profile under its documents would leave them in no list at all.
    QFETCH(QString, documents);
    QFETCH(int, count);

    fixture::Program program;
    startWithProfiles(program, QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
        "insert into profiles (id, name, selected) values (2, 'Beta', 'Non');") + documents);
    // Confirms with Yes, so a refusal can only come from the document check.
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    ui::DBGrid *grid = list_profilesF->DBGridEh1;
    clickRowButton(grid, rowOf(grid, QStringLiteral("name"), QStringLiteral("Beta")), 1);

    // 1 if the delete was refused, 0 if it went through.
    const int left = program.scalar(QStringLiteral("select count(*) from profiles where id = 2")).toInt();
    if (count == 0) {
        QCOMPARE(left, 0);
        return;
    }
    QCOMPARE(left, 1);
    // The count is placed into the message with arg, for example "5 document(s)". The list holds
    // exactly one text: the warning.
    QCOMPARE(ui::Dialogs::shownTexts(),
             QStringList{QStringLiteral("Ce profil ne peut pas être supprimé : %1 document(s) (factures, devis, bons de "
                                        "livraison, bons de commande, dépenses) lui sont rattachés.").arg(count)});
    QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Warning);
    QVERIFY(rowOf(grid, QStringLiteral("name"), QStringLiteral("Beta")) >= 0);
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("1"));
}

// No profile is seeded, so no profile is active.
void TestProfiles::newUserNeedsAnActiveProfile()
{
    fixture::Program program;
    program.start();
    // Selecting the second tab of the settings page is what shows the users page.
    parametreF->AdvPageControl1->setCurrentWidget(parametreF->AdvTabSheet2);
    QVERIFY(UtilisateurF->isVisible());
    QCOMPARE(UtilisateurF->captionPath(), QStringLiteral("Utilisateurs/"));
    ui::Dialogs::clearShown();

    QTest::mouseClick(UtilisateurF->RzShapeButton1, Qt::LeftButton);
    // This message lacks the greeting that kNoProfileMessage starts with. The user form stays
    // hidden and the Users dataset is not left in edit mode.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{QStringLiteral("Merci de bien vouloir créer votre profil  ! ")});
    QVERIFY(!C_utilisateurF->isVisible());
    QVERIFY(!DM->Users->isEditing());
}

void TestProfiles::usersAreKept()
{
    fixture::Program program;
    startWithProfiles(program, QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    parametreF->AdvPageControl1->setCurrentWidget(parametreF->AdvTabSheet2);

    QTest::mouseClick(UtilisateurF->RzShapeButton1, Qt::LeftButton);
    QVERIFY(C_utilisateurF->isVisible());
    QCOMPARE(C_utilisateurF->captionPath(), QStringLiteral("Utilisateurs/Nouveau Utilisateur"));
    typeInto(C_utilisateurF->DBEditEh1, QStringLiteral("Karim"));
    typeInto(C_utilisateurF->DBEditEh3, QStringLiteral("s3cret"));
    // The confirmation field holds a different text, yet the save below stores the password as
    // typed.
    typeInto(C_utilisateurF->RzEdit1, QStringLiteral("different"));
    QCOMPARE(C_utilisateurF->DBEditEh3->echoMode(), QLineEdit::Password);
    // Ticking RzCheckBox1 switches both the password and its confirmation to plain echo.
    tick(C_utilisateurF->RzCheckBox1);
    QCOMPARE(C_utilisateurF->DBEditEh3->echoMode(), QLineEdit::Normal);
    QCOMPARE(C_utilisateurF->RzEdit1->echoMode(), QLineEdit::Normal);
    C_utilisateurF->AdvDBComboBox1->setCurrentIndex(C_utilisateurF->AdvDBComboBox1->findText(QStringLiteral("Gérant")));
    // The role is chosen by text, and activated is emitted by hand, as with the profile chooser.
    emit C_utilisateurF->AdvDBComboBox1->activated(C_utilisateurF->AdvDBComboBox1->currentIndex());
    QTest::mouseClick(C_utilisateurF->RzShapeButton2, Qt::LeftButton);

    QVERIFY(!C_utilisateurF->isVisible());
    QCOMPARE(program.scalar(QStringLiteral("select id from Users where username = 'Karim'")).toInt(), 1);
    // The role shown as "Gérant" is stored as "keyuser", and the password is stored as the text
    // typed.
    QCOMPARE(program.scalar(QStringLiteral("select permissions from Users where id = 1")).toString(), QStringLiteral("keyuser"));
    QCOMPARE(program.scalar(QStringLiteral("select password from Users where id = 1")).toString(), QStringLiteral("s3cret"));

    // Edit: the role shows as stored, a change keeps createdAt.
    const QString createdAt = program.scalar(QStringLiteral("select createdAt from Users where id = 1")).toString();
    clickRowButton(UtilisateurF->DBGridEh1, 0, 0);
    QCOMPARE(C_utilisateurF->captionPath(), QStringLiteral("Utilisateurs/Karim/ Modifier"));
    // On edit, the stored "keyuser" is shown again as "Gérant".
    QCOMPARE(C_utilisateurF->AdvDBComboBox1->currentText(), QStringLiteral("Gérant"));
    C_utilisateurF->DBEditEh1->selectAll();
    typeInto(C_utilisateurF->DBEditEh1, QStringLiteral("Karima"));
    QTest::mouseClick(C_utilisateurF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(program.scalar(QStringLiteral("select username from Users where id = 1")).toString(), QStringLiteral("Karima"));
    QCOMPARE(program.scalar(QStringLiteral("select createdAt from Users where id = 1")).toString(), createdAt);

    // A second user gets the next id; delete asks first.
    QTest::mouseClick(UtilisateurF->RzShapeButton2, Qt::LeftButton);
    typeInto(C_utilisateurF->DBEditEh1, QStringLiteral("Nadia"));
    QTest::mouseClick(C_utilisateurF->RzShapeButton2, Qt::LeftButton);
    QCOMPARE(program.scalar(QStringLiteral("select id from Users where username = 'Nadia'")).toInt(), 2);
    // Answers Yes to every dialog, so the delete confirmation goes through.
    ui::Dialogs::setResponder([](const ui::Dialogs::Message &) { return ui::Dialogs::Answer::Yes; });
    clickRowButton(UtilisateurF->DBGridEh1, rowOf(UtilisateurF->DBGridEh1, QStringLiteral("username"), QStringLiteral("Nadia")), 1);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from Users")).toInt(), 1);
}

// The test class is declared with Q_OBJECT in this .cpp, so the moc output for this file is
// included right after.
TARVENTO_TEST_MAIN(TestProfiles)
#include "tst_profiles.moc"
