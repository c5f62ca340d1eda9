// Start-up, the no-profile lock, navigation and the home action, driven as a user would.

#include <ProgramTestMain.h>
#include "ShellFixture.h"

#include <rules/LinkIndexes.h>
#include <ui/DataControls.h>
#include <ui/GroupBar.h>

#include <QAction>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <unistd.h>

namespace {

// Compared with exact equality, so its double spaces and trailing space are part of the expected
// text.
const QString kNoProfileMessage = QStringLiteral("Salam ,  Merci de bien vouloir créer votre profil  ! ");

// Controls the lock disables, and those it must leave alone.
QList<QWidget *> lockedWidgets()
{
    // Every widget listed must follow the lock, disabled while locked and enabled otherwise.
    return {MenuF->RzGroupBar2, MenuF->RzGroup1, MenuF->RzGroup5, MenuF->RzGroup6, MenuF->RzGroup8,
            MenuF->AdvMetroScrollBox1, MenuF->RzPanel2};
}

void verifyLock(bool locked)
{
    // The Fichiers and Facturations menus follow the lock, while Parametres, Aides and the page
    // host stay enabled either way, so the profile list can still be reached.
    QCOMPARE(MenuF->Fichiers1->menuAction()->isEnabled(), !locked);
    QCOMPARE(MenuF->Facturations1->menuAction()->isEnabled(), !locked);
    for (QWidget *w : lockedWidgets())
        QVERIFY2(w->isEnabled() != locked, qPrintable(w->objectName()));
    QVERIFY(MenuF->Parametres1->menuAction()->isEnabled());
    QVERIFY(MenuF->Aides1->menuAction()->isEnabled());
    QVERIFY(MenuF->ScrollBox2->isEnabled());
}

// True only when the settings page fills the page host with the profile list embedded in its
// current tab AdvTabSheet1, titled "Profiles/".
bool settingsPageShowsProfileList()
{
    return parametreF->isVisible() && parametreF->parentWidget() == MenuF->ScrollBox2
        && list_profilesF->isVisible() && list_profilesF->parentWidget() == parametreF->AdvTabSheet1
        && parametreF->AdvPageControl1->currentWidget() == parametreF->AdvTabSheet1
        && list_profilesF->captionPath() == QLatin1String("Profiles/");
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void emptyDatabaseLocksAndAsksForAProfile();
    void lockSurvivesTheHomeTimer();
    void noActiveProfileSelectsNoDocument();
    void profilesWithoutActiveOneLocks();
    void activeProfileFiltersTheLists();
    void firstOfTwoActiveProfilesWins();
    void failedStartShowsWhatFailedAndWritesNothing_data();
    void failedStartShowsWhatFailedAndWritesNothing();
    void itemTableCreatedOnce();
    void olderFileGetsItsLinkIndexes();
    void keysStoredTwiceAreNamedOnceAndKept_data();
    void keysStoredTwiceAreNamedOnceAndKept();
    void navigationEntries_data();
    void navigationEntries();
    void navigationCancelsPendingInsert();
    void homeHidesEveryStackedPage();
    void wheelOverPageHostMovesOuterScrollBox();
    void startsInFrenchOfAlgeria();
};

void TestStartup::emptyDatabaseLocksAndAsksForAProfile()
{
    fixture::Program program;
    program.start();

    // Exactly one message at start-up, asking for a profile.
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kNoProfileMessage});
    QVERIFY(settingsPageShowsProfileList());
    verifyLock(true);
    QVERIFY(MenuF->activeProfileId().isEmpty());
    QVERIFY(MenuF->RzDBLookupComboBox1->text().isEmpty());
    // Without an active profile the profiles dataset is not filtered; activeProfileFiltersTheLists
    // shows the filter once a profile is active.
    QVERIFY(!DM->Profilesx->isFiltered());
    // Every profile-filtered dataset is still open, with an empty profile parameter.
    for (db::Query *dataset : DM->profileFilteredDatasets()) {
        QVERIFY2(dataset->isActive(), qPrintable(dataset->name()));
        QCOMPARE(dataset->param(QStringLiteral("c")).toString(), QString());
    }
    QVERIFY(DM->Invoices->isEmpty());
    // The year box starts on the current year.
    QCOMPARE(MenuF->RzComboBox1->currentText(), QString::number(QDate::currentDate().year()));

    // A later activation (the user comes back from another window) asks again, once.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(MenuF, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(MenuF, &activate);
    QCoreApplication::sendEvent(MenuF, &activate);
    QCOMPARE(ui::Dialogs::shownTexts(), (QStringList{kNoProfileMessage, kNoProfileMessage}));
    verifyLock(true);
}

void TestStartup::noActiveProfileSelectsNoDocument()
{
    // Documents whose profileId is empty, and no active profile: the empty parameter selects
    // none of them in any of the profile-filtered datasets.
    fixture::Program program;
    // One profile, not selected, and documents of every kind whose profileId is the empty string.
    program.seed(QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Un', 'Non');"
        "insert into Invoices (id, No, profileId, etat, A, amount, amountHT, total_p, m_verse, m_reste, createdAt) values "
        "(1, 1, '', 'Non payé', '2025', 100, 90, 100, 40, 60, '2025-01-02 08:00:00'),"
        "(2, 2, '', 'Annulée', '2025', 50, 45, 50, 0, 50, '2025-01-02 08:00:00');"
        "insert into paiment_fact (id, id_fact, montant) values (1, 1, 40);"
        "insert into Estimates (id, No, profileId) values (1, 1, '');"
        "insert into Deliveries (id, No, profileId) values (1, 1, '');"
        "insert into orders (id, No, profileId) values (1, 1, '');"
        "insert into Expenses (id, No, profileId, A, amount, amountHT, m_verse, m_reste, dueDate) values "
        "(1, 1, '', '2025', 80, 70, 20, 60, '2025-01-02 08:00:00');"
        "insert into Paiment (id, id_dep, montant) values (1, 1, 20);"));
    program.start();
    QVERIFY(MenuF->activeProfileId().isEmpty());

    for (db::Query *dataset : DM->profileFilteredDatasets()) {
        // A sum over no row still gives one row, of NULLs.
        QStringList selected;
        // Each non-null value is collected as "name=value", so a failure lists what was selected
        // in which dataset.
        for (int row = 0; row < dataset->recordCount(); ++row) {
            for (int field = 0; field < dataset->fieldNames().size(); ++field) {
                if (!dataset->valueAt(row, field).isNull())
                    selected << dataset->fieldNames().at(field) + QLatin1Char('=') + dataset->valueAt(row, field).toString();
            }
        }
        QVERIFY2(selected.isEmpty(), qPrintable(dataset->name() + QStringLiteral(": ") + selected.join(QLatin1Char(' '))));
    }
}

void TestStartup::lockSurvivesTheHomeTimer()
{
    fixture::Program program;
    // LeftRunning lets Timer1 fire as it would in a real start.
    program.start(fixture::Program::HomeTimer::LeftRunning);
    QVERIFY(settingsPageShowsProfileList());
    // The one-shot home action fires about a second after the main window was created.
    QTRY_VERIFY_WITH_TIMEOUT(!MenuF->Timer1->isActive(), 3000);
    // The home action, once fired, leaves the settings page and the lock as they were.
    QVERIFY(settingsPageShowsProfileList());
    verifyLock(true);
    // The timer's action does not ask for a profile a second time.
    QCOMPARE(ui::Dialogs::shownTexts().count(kNoProfileMessage), 1);
    // Waits longer than the timer's delay to show it was a one-shot.
    QTest::qWait(1200);
    QVERIFY(!MenuF->Timer1->isActive()); // it does not run again
}

void TestStartup::profilesWithoutActiveOneLocks()
{
    fixture::Program program;
    // A profile that exists but is not selected locks just as an empty table does.
    program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Non');"));
    program.start();
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList{kNoProfileMessage});
    verifyLock(true);
    QVERIFY(MenuF->activeProfileId().isEmpty());
}

void TestStartup::activeProfileFiltersTheLists()
{
    fixture::Program program;
    // Three profiles, only 2 selected; profile 2 has invoices 1 and 3, profile 12 has invoice 2.
    program.seed(QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Non');"
        "insert into profiles (id, name, selected) values (2, 'Boulangerie de l''Est', 'Oui');"
        "insert into profiles (id, name, selected) values (12, 'Douze', 'Non');"
        "insert into Invoices (id, No, profileId, reference, etat) values (1, 1, 2, 'FAC0001/26', 'Non payé');"
        "insert into Invoices (id, No, profileId, reference, etat) values (2, 1, 12, 'FAC0001/26', 'Non payé');"
        "insert into Invoices (id, No, profileId, reference, etat) values (3, 2, 2, 'FAC0002/26', 'Annulée');"));
    program.start();

    QVERIFY(ui::Dialogs::shownTexts().isEmpty());
    verifyLock(false);
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("2"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Boulangerie de l'Est"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->count(), 3);
    QCOMPARE(DM->Profilesx->filter(), QStringLiteral("selected='Oui'"));
    QVERIFY(DM->Profilesx->isFiltered());
    // "2" selects profile 2 only, not 12.
    QCOMPARE(DM->Invoices->recordCount(), 2);
    // Of profile 2's two invoices, only invoice 3 is "Annulée"; this dataset counts one row.
    QCOMPARE(DM->avoir_fact->recordCount(), 1);
    QCOMPARE(DM->TTC->param(QStringLiteral("C")).toString(), QStringLiteral("2"));
    // With an active profile, the settings page is not forced open.
    QVERIFY(!parametreF->isVisible());
}

void TestStartup::firstOfTwoActiveProfilesWins()
{
    fixture::Program program;
    program.seed(QStringLiteral(
        "insert into profiles (id, name, selected) values (5, 'Cinq', 'Oui');"
        "insert into profiles (id, name, selected) values (3, 'Trois', 'Oui');"));
    program.start();
    QCOMPARE(MenuF->activeProfileId(), QStringLiteral("5"));
    QCOMPARE(MenuF->RzDBLookupComboBox1->text(), QStringLiteral("Cinq"));
    verifyLock(false);
}

void TestStartup::failedStartShowsWhatFailedAndWritesNothing_data()
{
    // "none", "garbage", "empty", "text", "foreign", "locked" or a script run on the file
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("named");  // what the message must name, in French
    QTest::addColumn<QString>("detail");     // what its detail must hold (sqlite's words)
    QTest::addColumn<QString>("failedDataset");

    // Start-up creates Item when it is missing (itemTableCreatedOnce); the script rows create it
    // beforehand, as the test requires the file to be unchanged.
    const QString item = QStringLiteral("CREATE TABLE Item (ShopItem  TEXT NOT NULL);");
    // The sentence that names a file which is not a Tarvento database.
    const QString notOurs = QStringLiteral("n'est pas une base de données Tarvento : il a été laissé tel quel");
    // The last column is the dataset that must stay closed; "P" where the file itself fails.
    QTest::newRow("no file") << "none" << QStringList{"bddok.db", "introuvable"} << "Aucun fichier" << "P";
    QTest::newRow("damaged file") << "garbage" << QStringList{"bddok.db", notOurs}
                                  << "ne commence pas comme une base SQLite" << "P";
    QTest::newRow("empty file") << "empty" << QStringList{"bddok.db", notOurs} << "vide (0 octet)" << "P";
    QTest::newRow("text file") << "text" << QStringList{"bddok.db", notOurs}
                               << "ne commence pas comme une base SQLite" << "P";
    QTest::newRow("another program's database") << "foreign" << QStringList{"bddok.db", notOurs}
                                                << "Tables absentes : profiles, tables_, clients, Invoices, InvoiceProducts"
                                                << "P";
    QTest::newRow("file locked by another program")
        << "locked" << QStringList{"bddok.db", "bloquée par un autre programme", "relancez Tarvento"}
        << "database is locked" << "P";
    // A missing table is named with its dataset, here TDM.Conflicts.
    QTest::newRow("missing table") << item + "DROP TABLE Conflicts;" << QStringList{"TDM.Conflicts", "bddok.db"}
                                   << "no such table: Conflicts" << "Conflicts";
    // Dropping one column makes dataset CL fail, and the message names TDM.CL.
    QTest::newRow("missing column") << item + "ALTER TABLE Invoices DROP COLUMN m_reste;"
                                    << QStringList{"TDM.CL", "bddok.db"} << "no such column: m_reste" << "CL";
}

void TestStartup::failedStartShowsWhatFailedAndWritesNothing()
{
    QFETCH(QString, file);
    QFETCH(QStringList, named);
    QFETCH(QString, detail);
    QFETCH(QString, failedDataset);

    // These files are not a schema, so the program starts without a database and the test writes
    // the file itself.
    const QStringList noSchema{"none", "garbage", "empty", "text", "foreign"};
    fixture::Program program(/*withoutDatabase=*/noSchema.contains(file));
    const QString path = program.databasePath();
    // A profile is there: whatever fails, the program must not say there is none.
    if (QFile::exists(path))
        program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    // Holds an open connection with an exclusive transaction through the whole start, so the
    // program finds the file locked.
    std::unique_ptr<db::Connection> holder;
    const auto writeFile = [&](const QByteArray &bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    if (file == QLatin1String("garbage")) {
        // 8192 bytes of one repeated value: not the start of an SQLite file.
        writeFile(QByteArray(8192, '\x5a'));
    } else if (file == QLatin1String("empty")) {
        writeFile(QByteArray());
    } else if (file == QLatin1String("text")) {
        writeFile("nom;prix\nPain;20\n");
    } else if (file == QLatin1String("foreign")) {
        // A valid SQLite file holding none of the program's tables; the detail lists the ones
        // missing.
        db::Connection::createFromScript(path, QStringLiteral("CREATE TABLE moz_places (id INTEGER, url TEXT);"
                                                              "INSERT INTO moz_places VALUES (1, 'https://example.org');"));
    } else if (file == QLatin1String("locked")) {
        holder = std::make_unique<db::Connection>();
        holder->setDatabaseName(path);
        holder->open();
        holder->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } else if (file != QLatin1String("none")) {
        // Any other value is a script run on a normal schema.
        program.seed(file);
    }
    // A snapshot of the file's bytes, empty when there is no file, compared after start.
    QFile before(path);
    const QByteArray bytes = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
    before.close();

    // LeftRunning so the home action also runs after the failed start, checked below.
    program.start(fixture::Program::HomeTimer::LeftRunning);

    const QList<ui::Dialogs::Message> shown = ui::Dialogs::shown();
    QCOMPARE(shown.size(), 1); // the failure, and no "create your profile"
    QCOMPARE(shown.first().kind, ui::Dialogs::Kind::Error);
    for (const QString &name : named)
        QVERIFY2(shown.first().text.contains(name), qPrintable(shown.first().text));
    // sqlite's words and the statement lie behind the sentence, never in it.
    QVERIFY2(shown.first().detail.contains(detail), qPrintable(shown.first().detail));
    QVERIFY2(!shown.first().text.contains(detail), qPrintable(shown.first().text));
    QVERIFY2(!shown.first().text.contains(QStringLiteral("select"), Qt::CaseInsensitive), qPrintable(shown.first().text));
    QVERIFY(!parametreF->isVisible());
    verifyLock(true);
    // The dataset named by the row, and every profile-filtered one, stays closed.
    QVERIFY(!DM->dataset(failedDataset)->isActive());
    for (db::Query *dataset : DM->profileFilteredDatasets())
        QVERIFY2(!dataset->isActive(), qPrintable(dataset->name()));
    QTRY_VERIFY_WITH_TIMEOUT(!MenuF->Timer1->isActive(), 3000); // the home action finds nothing to do
    QCOMPARE(ui::Dialogs::shown().size(), 1);

    // Nothing written: the file is as it was (or still absent), byte for byte.
    holder.reset();
    QFile after(path);
    // The "none" row must leave no file behind; every other row keeps its file.
    QCOMPARE(after.exists(), file != QLatin1String("none"));
    if (after.open(QIODevice::ReadOnly))
        QVERIFY(after.readAll() == bytes);
}

// Item is absent from a fresh file, created at start, and never doubled.
void TestStartup::itemTableCreatedOnce()
{
    fixture::Program program;
    const QString countItem = QStringLiteral("select count(*) from sqlite_master where name = 'Item'");
    QCOMPARE(program.scalar(countItem).toInt(), 0);
    program.start();
    QCOMPARE(program.scalar(countItem).toInt(), 1);
    DM->FDConnection1AfterConnect(); // every connect runs it again: nothing changes
    QCOMPARE(program.scalar(countItem).toInt(), 1);
}

void TestStartup::olderFileGetsItsLinkIndexes()
{
    // A file made before the indexes on the lines' and payments' links gets them at start-up.
    fixture::Program program;
    // Drops the two link indexes to make the file look older.
    program.seed(QStringLiteral("DROP INDEX InvoiceProducts_invoice_id; DROP INDEX paiment_fact_id_fact;"));
    const QString indexes = QStringLiteral("select count(*) from sqlite_master where type = 'index'"
                                           " and name in ('InvoiceProducts_invoice_id', 'paiment_fact_id_fact')");
    QCOMPARE(program.scalar(indexes).toInt(), 0);
    program.start();
    QCOMPARE(program.scalar(indexes).toInt(), 2);
}

void TestStartup::keysStoredTwiceAreNamedOnceAndKept_data()
{
    QTest::addColumn<QString>("rows");           // what an older file holds (its key indexes plain)
    QTest::addColumn<QStringList>("keysTwice"); // the tables start-up names

    const QString invoices = QStringLiteral(
        "insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"
        "insert into Invoices (id, No, profileId, reference, etat) values (1, 1, 1, 'FAC0001/25', 'Non payé'),"
        " (2, 2, 1, 'FAC0002/25', 'Non payé');");
    // Two distinct invoices: start-up warns about nothing.
    QTest::newRow("every key once") << invoices << QStringList();
    QTest::newRow("an invoice stored twice")
        << invoices + QStringLiteral("insert into Invoices (id, No, profileId, reference, etat) values"
                                     " (2, 3, 1, 'FAC0003/25', 'Non payé');")
        << QStringList{QStringLiteral("Invoices")};
    // InvoiceProducts holds id 7 twice and relation_pro holds id_relation 3 twice; the order of
    // the expected tables does not matter, as each is checked with contains.
    QTest::newRow("a line and a product tax line stored twice")
        << invoices + QStringLiteral("insert into InvoiceProducts (id, invoice_id, label) values (7, 1, 'Ciment'), (7, 2, 'Sable');"
                                     "insert into relation_pro (id_relation, id_produit, id_taxes) values (3, 1, 1), (3, 1, 2);")
        << QStringList{QStringLiteral("relation_pro"), QStringLiteral("InvoiceProducts")};
}

void TestStartup::keysStoredTwiceAreNamedOnceAndKept()
{
    // A file made before the keys' unique indexes gets them where its rows allow it; a table
    // holding a key twice keeps its rows and a plain index, and start-up names it, once.
    QFETCH(QString, rows);
    QFETCH(QStringList, keysTwice);
    fixture::Program program;
    QString older;
    // Each key's unique index is replaced by a plain one of the same name, "<table>_<column>", as
    // an older file has.
    for (const rules::KeyColumn &key : rules::keyColumns())
        older += QStringLiteral("DROP INDEX %1_%2; CREATE INDEX %1_%2 ON %1 (%2);").arg(key.table, key.column);
    program.seed(older + rows);
    // Row counts of three tables as one string; for the "invoice stored twice" row it reads
    // "3/0/0" and stays so.
    const QString countRows = QStringLiteral("select (select count(*) from Invoices) || '/' || (select count(*) from InvoiceProducts)"
                                             " || '/' || (select count(*) from relation_pro)");
    const QString before = program.scalar(countRows).toString();

    // Two starts on the same file: the warning comes again each time, still once, and nothing is
    // deleted either time.
    for (int start = 0; start < 2; ++start) {
        ui::Dialogs::clearShown();
        program.start();
        const QList<ui::Dialogs::Message> &said = ui::Dialogs::shown();
        if (keysTwice.isEmpty()) {
            QVERIFY2(said.isEmpty(), qPrintable(ui::Dialogs::shownTexts().join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(said.size(), 1);
            QCOMPARE(said.first().kind, ui::Dialogs::Kind::Warning);
            QVERIFY2(said.first().text.contains(QStringLiteral("contient des doublons")), qPrintable(said.first().text));
            QVERIFY2(said.first().text.contains(QStringLiteral("n'a rien supprimé")), qPrintable(said.first().text));
            // A table appears in « » exactly when it holds a key twice.
            for (const rules::KeyColumn &key : rules::keyColumns())
                QCOMPARE(said.first().text.contains(QStringLiteral("« %1 »").arg(key.table)), keysTwice.contains(key.table));
        }
        // Nothing deleted, and the program works on as before.
        QCOMPARE(program.scalar(countRows).toString(), before);
        QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
        QVERIFY(list_factF->isVisible());
        // The invoice list shows as many rows as the table holds, duplicates included.
        QCOMPARE(list_factF->DBGridEh1->visibleRowNumbers().size(), program.scalar(QStringLiteral("select count(*) from Invoices")).toInt());
        // Every other key is now refused twice by the file itself.
        for (const rules::KeyColumn &key : rules::keyColumns()) {
            const bool unique = program.scalar(QStringLiteral("select \"unique\" from pragma_index_list('%1') where name = '%1_%2'")
                                                   .arg(key.table, key.column)).toInt() == 1;
            QVERIFY2(unique != keysTwice.contains(key.table), qPrintable(key.table));
        }
        // The windows are destroyed so the second start begins without those of the first.
        DestroyWindows();
    }
}

// An entry is a button or menu action by object name; "reopened" names the list's dataset whose
// profile parameter must come back, empty where there is none.
void TestStartup::navigationEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("reopened");

    QTest::newRow("Devis") << "AdvSmoothButton10" << "List_devisF" << "DEVIS/" << "Estimates";
    QTest::newRow("Factures") << "AdvSmoothButton11" << "list_factF" << "Factures/" << "Invoices";
    QTest::newRow("Livraison") << "AdvSmoothButton12" << "list_bon_livraisonF" << "Bons de Livraisons/" << "Deliveries";
    QTest::newRow("Avoir") << "AdvSmoothButton13" << "list_avoirF" << "Factures Avoir/" << "avoir_fact";
    QTest::newRow("Dépenses") << "AdvSmoothButton5" << "list_depenceF" << "Dépenses/" << "Expenses";
    QTest::newRow("Commande") << "AdvSmoothButton6" << "list_comF" << "Bons de commandes/" << "orders";
    QTest::newRow("Clients") << "AdvSmoothButton7" << "list_clientF" << "Clients/" << "";
    QTest::newRow("Fournisseurs") << "AdvSmoothButton8" << "list_fourniseurF" << "Fournisseurs/" << "";
    QTest::newRow("Produits") << "AdvSmoothButton9" << "produitF" << "Produits/" << "";
    QTest::newRow("Taxes") << "AdvSmoothButton4" << "list_texesF" << "Taxes/" << "";
    // Menu entries must reach the same pages as the buttons.
    QTest::newRow("menu Factures") << "Factures1" << "list_factF" << "Factures/" << "Invoices";
    QTest::newRow("menu DEVIS") << "DEVIS1" << "List_devisF" << "DEVIS/" << "Estimates";
    QTest::newRow("menu Clients") << "Clients1" << "list_clientF" << "Clients/" << "";
    QTest::newRow("menu Produits") << "Produits1" << "produitF" << "Produits/" << "";
}

void TestStartup::navigationEntries()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    QFETCH(QString, caption);
    QFETCH(QString, reopened);

    fixture::Program program;
    program.seed(QStringLiteral("insert into profiles (id, name, selected) values (7, 'Sept', 'Oui');"));
    program.start();

    // Someone else left the profile parameter of the list's dataset on another profile.
    if (!reopened.isEmpty()) {
        db::Query *list = DM->dataset(reopened);
        list->close();
        // Closed, changed and reopened, so the dataset selects profile 99's rows until navigation
        // resets it.
        list->setParam(QStringLiteral("C"), QStringLiteral("99"));
        list->open();
    }

    // A button is clicked; otherwise the entry is a menu action and is triggered.
    if (auto *button = MenuF->findChild<QPushButton *>(entry))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        MenuF->findChild<QAction *>(entry)->trigger();

    // The page must be a direct child of the host.
    auto *shown = MenuF->ScrollBox2->findChild<PageWindow *>(page, Qt::FindDirectChildrenOnly);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->captionPath(), caption);
    // The page fills the whole host.
    QCOMPARE(shown->geometry(), MenuF->ScrollBox2->rect());
    // panola, shown by the home action, is hidden while a page is open.
    QVERIFY(!MenuF->panola->isVisible());
    if (!reopened.isEmpty())
        QCOMPARE(DM->dataset(reopened)->param(QStringLiteral("c")).toString(), QStringLiteral("7"));
}

void TestStartup::navigationCancelsPendingInsert()
{
    fixture::Program program;
    program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Un', 'Oui');"));
    program.start();

    // Two pending inserts with values, in two datasets, left open before navigating.
    DM->Invoices->insert();
    DM->Invoices->setValue(QStringLiteral("id"), 1);
    DM->Invoices->setValue(QStringLiteral("reference"), QStringLiteral("FAC0001/26"));
    DM->clients->insert();
    DM->clients->setValue(QStringLiteral("name"), QStringLiteral("L'Oasis"));

    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton); // "Clients"

    QVERIFY(!DM->Invoices->isEditing());
    QVERIFY(!DM->clients->isEditing());
    // Neither insert was posted: both tables are still empty.
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from Invoices")).toInt(), 0);
    QCOMPARE(program.scalar(QStringLiteral("select count(*) from clients")).toInt(), 0);
    QVERIFY(list_clientF->isVisible());
    QCOMPARE(list_clientF->captionPath(), QStringLiteral("Clients/"));
}

void TestStartup::homeHidesEveryStackedPage()
{
    fixture::Program program;
    // An unpaid invoice: the notice shows its labels.
    program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Un', 'Oui');"
                                "insert into Invoices (id, No, profileId, reference, etat) values (1, 1, 1, 'FAC0001/26', 'Non payé');"));
    program.start();

    // Three pages opened one over another, then a pending insert in Users.
    QTest::mouseClick(MenuF->AdvSmoothButton7, Qt::LeftButton);
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton);
    QTest::mouseClick(MenuF->AdvSmoothButton2, Qt::LeftButton);
    QVERIFY(list_clientF->isVisible() && list_factF->isVisible() && parametreF->isVisible());
    DM->Users->insert();

    QTest::mouseClick(MenuF->AdvSmoothButton3, Qt::LeftButton); // "Accueil"

    // "Accueil" hides every page in the host, whichever is on top.
    for (PageWindow *page : MenuF->ScrollBox2->findChildren<PageWindow *>(QString(), Qt::FindDirectChildrenOnly))
        QVERIFY2(!page->isVisible(), qPrintable(page->objectName()));
    QVERIFY(!DM->Users->isEditing());
    QVERIFY(MenuF->panola->isVisible());
    // The seeded unpaid invoice is what makes Label4 show.
    QVERIFY(MenuF->Label4->isVisible());
    verifyLock(false);
}

void TestStartup::wheelOverPageHostMovesOuterScrollBox()
{
    fixture::Program program;
    program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Un', 'Oui');"));
    program.start();
    // A normal window is needed for resize to take effect.
    MenuF->showNormal();
    // At 700×400 the outer box gets a scroll range; more than 40 gives room for a 20-pixel step
    // down without being clamped.
    MenuF->resize(700, 400); // smaller than the designed size: the outer box scrolls
    QCoreApplication::processEvents();
    QScrollBar *bar = MenuF->ScrollBox1->verticalScrollBar();
    QVERIFY(bar->maximum() > 40);
    bar->setValue(0);

    const QPointF at(10, 10);
    // An angle delta of -120 is one notch downward; sent to the page host, it moves the outer
    // box's bar by 20 pixels.
    QWheelEvent down(at, MenuF->ScrollBox2->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(MenuF->ScrollBox2, &down);
    QCOMPARE(bar->value(), 20);
    QWheelEvent up(at, MenuF->ScrollBox2->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(MenuF->ScrollBox2, &up);
    QCOMPARE(bar->value(), 0);
}

void TestStartup::startsInFrenchOfAlgeria()
{
    fixture::Program program;
    program.seed(QStringLiteral("insert into profiles (id, name, selected) values (1, 'Alpha', 'Oui');"));
    program.start();
    // The default locale is French as used in Algeria.
    QCOMPARE(QLocale(), QLocale(QLocale::French, QLocale::Algeria));
    // The date fields of the pages: weeks from Saturday, Friday and Saturday as the weekend.
    QTest::mouseClick(MenuF->AdvSmoothButton11, Qt::LeftButton); // "Factures"
    auto *from = list_factF->findChild<QDateTimeEdit *>(QStringLiteral("AdvDateTimePicker1"));
    QVERIFY(from);
    QCalendarWidget *calendar = from->calendarWidget();
    // Weeks start on Saturday; Friday is drawn in red and Sunday has no brush of its own.
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Saturday);
    QCOMPARE(calendar->weekdayTextFormat(Qt::Friday).foreground().color(), QColor(Qt::red));
    QCOMPARE(calendar->weekdayTextFormat(Qt::Sunday).foreground().style(), Qt::NoBrush);
    // Qt's own texts in French, where Qt's translation is installed.
    if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm")))
        QSKIP("Qt's French translation is not installed (Debian: qt6-translations-l10n)");
    // A standard button box shows "Annuler" once Qt's French translation is loaded.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
}

TARVENTO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
