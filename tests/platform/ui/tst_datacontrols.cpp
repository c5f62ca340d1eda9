/*
 * Tests for the data-bound controls and for the dialog and failure seam around them. Before each
 * test, init builds a fresh database file from kScript in a new temporary directory and opens m_db
 * on it. A test opens Query objects through open(), wraps them in ui::DataSource, binds controls
 * to columns and drives them with QTest keys, clicks and wheel notches. It then checks three
 * levels apart: the dataset's state and buffered values, what the controls show, and what stored()
 * reads back from the file. ui::Dialogs records every message instead of showing it, so tests
 * compare shownTexts(); init and cleanup reset its responder and record so each test sees only its
 * own messages.
 */
#include <ProgramTestMain.h>
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "ui/Application.h"
#include "ui/DataControls.h"
#include "ui/DataSource.h"
#include "ui/Dialogs.h"
#include "ui/StandIn.h"

#include <WheelNotch.h>

#include <QBuffer>
#include <QDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <QTimer>

#include <LockAfterCommit.h>

#include <memory>
#include <stdexcept>

using db::Query;

namespace {

// Tests depend on these rows and their id order. The third client has a NULL createdAt, every
// profile starts with a NULL logo, the users' permissions are admin, keyuser and user in that
// order, and invoice 1 points at client 2 while invoice 2 has a NULL clientId.
const char *const kScript = R"(
CREATE TABLE clients (id INTEGER, name TEXT, code TEXT, createdAt TEXT);
INSERT INTO clients VALUES (1, 'Amine', 'C1', '2024-01-05 10:30:00');
INSERT INTO clients VALUES (2, 'Bouzid', 'C2', '2024-02-06 11:00:00');
INSERT INTO clients VALUES (3, 'Chérif', 'C3', NULL);
CREATE TABLE profiles (id INTEGER, name TEXT, selected TEXT, logo BLOB);
INSERT INTO profiles VALUES (1, 'Un', 'Oui', NULL);
INSERT INTO profiles VALUES (2, 'Deux', 'Non', NULL);
INSERT INTO profiles VALUES (3, 'Trois', 'Non', NULL);
CREATE TABLE Users (id INTEGER, username TEXT, permissions TEXT);
INSERT INTO Users VALUES (1, 'admin', 'admin');
INSERT INTO Users VALUES (2, 'karim', 'keyuser');
INSERT INTO Users VALUES (3, 'sara', 'user');
CREATE TABLE Invoices (id INTEGER, clientId INTEGER);
INSERT INTO Invoices VALUES (1, 2);
INSERT INTO Invoices VALUES (2, NULL);
)";

// Two of the program's own dialogs, each answered by its own stand-in.
class NameDialog : public QDialog, public ui::StandIn<NameDialog>
{
public:
    // ask returns what executeAnswered gives; the tests read it as QDialog::Accepted or
    // QDialog::Rejected and check that a responder set for this type is called while the dialog is
    // visible.
    int ask() { return executeAnswered(); }
};

// A separate StandIn<> instantiation: standInActsForTheUser checks that a responder set on
// NameDialog is never called for this dialog, which stays unanswered and returns Rejected.
class AmountDialog : public QDialog, public ui::StandIn<AmountDialog>
{
public:
    int ask() { return executeAnswered(); }
};

// Encodes a solid image of `color` as PNG bytes in memory, used both to write picture files for
// DBImage::loadFromFile and to put PNG bytes straight into the logo column. RGB32 has no alpha, so
// a pixel read back compares equal to the opaque Qt color.
QByteArray png(const QColor &color, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes into `bytes`, and it must be opened for writing before QImage::save; if
    // saving fails the function returns an empty array and the test's later picture checks fail.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// QtTest runs each private slot as a test case, calls init before and cleanup after every one, and
// feeds the rows of each *_data slot to the test slot of the same name.
class TestDataControls : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void typingIntoEditPostsTheValue();
    void maskedEditStoresWhatWasTyped_data();
    void maskedEditStoresWhatWasTyped();
    void movingShowsRowWithoutEditing();
    void checkBoxFromCode();
    void comboBoxStoresValues();
    void lookupComboBox();
    void imageStoredAsBitmap();
    void dialogSeam();
    void standInActsForTheUser_data();
    void standInActsForTheUser();
    void runGuardedShowsFailure_data();
    void runGuardedShowsFailure();
    void lockAfterAStoredChangeIsSaidAsSuch_data();
    void lockAfterAStoredChangeIsSaidAsSuch();
    void failingEventHandlerIsShown();
    void refusedWriteStopsAtTheBinding_data();
    void refusedWriteStopsAtTheBinding();
    void wheelChangesOnlyTheFocusedField_data();
    void wheelChangesOnlyTheFocusedField();

private:
    // Builds a Query named "q" on m_db from SQL given as a list of lines and opens it, so it sits
    // on its first row. The caller owns it as a local, so it is destroyed at the end of the test,
    // before cleanup resets m_db.
    std::unique_ptr<Query> open(const QStringList &sql)
    {
        auto q = std::make_unique<Query>(*m_db, QStringLiteral("q"));
        q->setSql(sql);
        q->open();
        return q;
    }
    // Reads one value through m_db rather than through any Query, showing what actually reached
    // the file as opposed to what a dataset only holds in its edit buffer.
    QVariant stored(const QString &sql) { return m_db->scalar(sql); }

    // A new directory per test, so every test starts from kScript's rows whatever earlier tests
    // posted.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_db;
};

void TestDataControls::init()
{
    // Made first because the database file lives inside it; QVERIFY returns early if the directory
    // could not be made.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString path = m_dir->filePath(QStringLiteral("controls.db"));
    db::Connection::createFromScript(path, QString::fromUtf8(kScript));
    m_db = std::make_unique<db::Connection>();
    m_db->setDatabaseName(path);
    m_db->open();
    // With no responder every question is answered No offscreen, and clearing the record leaves
    // shownTexts() holding only this test's messages.
    ui::Dialogs::setResponder({});
    ui::Dialogs::clearShown();
}

void TestDataControls::cleanup()
{
    // Responders set in a test capture its locals by reference; resetting here keeps one from
    // being called after those locals are gone.
    ui::Dialogs::setResponder({});
    // The connection closes before the directory that holds its file is removed.
    m_db.reset();
    m_dir.reset();
}

void TestDataControls::typingIntoEditPostsTheValue()
{
    auto q = open({"select * from clients", "order by id"});
    ui::DataSource source(q.get());
    QWidget form;
    auto *edit = new ui::DBEdit(&form);
    // Bound to the same column, it must show each keystroke typed into `edit` without any post.
    auto *other = new ui::DBEdit(&form); // a second control on the same field
    edit->bind(&source, "name");
    other->bind(&source, "name");
    form.show();
    QCOMPARE(edit->text(), QStringLiteral("Amine"));

    // setText left the cursor at the end, so the keys append: "Amine" becomes "Amine SARL", and
    // the first key puts the query in Edit.
    QTest::keyClicks(edit, " SARL");
    QCOMPARE(q->state(), Query::State::Edit);
    QCOMPARE(edit->text(), QStringLiteral("Amine SARL"));
    QCOMPARE(q->value("name"), QVariant("Amine SARL"));
    QCOMPARE(other->text(), QStringLiteral("Amine SARL"));
    // Until post the change is only in the dataset: the file still says "Amine".
    QCOMPARE(stored("select name from clients where id = 1").toString(), QStringLiteral("Amine"));

    q->post();
    QCOMPARE(stored("select name from clients where id = 1").toString(), QStringLiteral("Amine SARL"));
    QCOMPARE(edit->text(), QStringLiteral("Amine SARL"));

    // On an empty dataset the first key starts a new row.
    auto empty = open({"select * from clients", "where id > 100"});
    // The query filtered with id > 100 has no rows, so the first key typed into `code` puts it in
    // Insert, and the post adds one client with code 'C9'.
    ui::DataSource emptySource(empty.get());
    auto *code = new ui::DBEdit(&form);
    code->bind(&emptySource, "code");
    QTest::keyClicks(code, "C9");
    QCOMPARE(empty->state(), Query::State::Insert);
    QCOMPARE(code->text(), QStringLiteral("C9"));
    empty->post();
    QCOMPARE(stored("select count(*) from clients where code = 'C9'").toInt(), 1);

    // Without autoEdit the dataset is left alone.
    source.setAutoEdit(false);
    // With autoEdit off, the key must not start an edit: the query stays in Browse and keeps
    // "Amine SARL" as posted.
    QTest::keyClicks(edit, "!");
    QCOMPARE(q->state(), Query::State::Browse);
    QCOMPARE(q->value("name"), QVariant("Amine SARL"));

    // So is a result that cannot be written: no failure for each key.
    auto join = open({"select clients.name, Invoices.id from Invoices",
                      "inner join clients on clients.id = Invoices.clientId"});
    // The inner join drops invoice 2, whose clientId is NULL, so the only row is invoice 1 joined
    // to client 2; typing into it must leave the query in Browse and record no message.
    ui::DataSource joinSource(join.get());
    auto *readOnly = new ui::DBEdit(&form);
    readOnly->bind(&joinSource, "name");
    QCOMPARE(readOnly->text(), QStringLiteral("Bouzid"));
    QTest::keyClicks(readOnly, "x");
    QCOMPARE(join->state(), Query::State::Browse);
    QCOMPARE(ui::Dialogs::shownTexts(), QStringList());
}

void TestDataControls::maskedEditStoresWhatWasTyped_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cleared"); // everything then removed by the user
    QTest::addColumn<QString>("stored");

    // Qt mask syntax: 0 is an optional digit, A a required letter, '-', '/' and spaces are
    // literals, and ";_" shows blanks as underscores.
    const QString register_ = QStringLiteral("00A0000000-00/00;_");
    const QString account = QStringLiteral("000 00000 0000000000 00;_");
    // Typed whole, "16B01234560012" fills every position, so both literals are kept:
    // "16B0123456-00/12".
    QTest::newRow("trade register typed whole") << register_ << "16B01234560012" << false << "16B0123456-00/12";
    // Only "12" is typed, so the literals that follow nothing typed are dropped and just "12" is
    // stored.
    QTest::newRow("trade register begun") << register_ << "12" << false << "12";
    QTest::newRow("trade register up to a literal") << register_ << "16B0123456" << false << "16B0123456";
    QTest::newRow("trade register typed and cleared") << register_ << "12" << true << "";
    // "12345678" fills the first group and five places of the second, so the space between them
    // stays and the later literals go: "123 45678".
    QTest::newRow("bank account begun") << account << "12345678" << false << "123 45678";
    QTest::newRow("bank account cleared") << account << "123" << true << "";
}

void TestDataControls::maskedEditStoresWhatWasTyped()
{
    // A masked field stores the user's characters with the literals between them, not the
    // mask's literals that follow nothing typed.
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(bool, cleared);
    QFETCH(QString, stored);

    auto q = open({"select * from clients", "order by id"});
    ui::DataSource source(q.get());
    QWidget form;
    auto *edit = new ui::DBEdit(&form);
    edit->setInputMask(mask);
    edit->bind(&source, "code");
    form.show();
    // Clears the row's "C1" before typing: focus, select everything, Delete, then the cursor goes
    // back to position 0 so the typed characters start at the mask's first place.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, typed);
    // The cleared rows check that removing every character stores an empty string, not the mask's
    // literals or blanks.
    if (cleared) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    q->post();
    QCOMPARE(this->stored("select code from clients where id = 1"), QVariant(stored));
}

void TestDataControls::movingShowsRowWithoutEditing()
{
    auto q = open({"select * from clients", "order by id"});
    auto users = open({"select * from Users", "order by id"});
    ui::DataSource source(q.get());
    ui::DataSource usersSource(users.get());
    QWidget form;
    auto *edit = new ui::DBEdit(&form);
    auto *label = new ui::DBText(&form);
    auto *date = new ui::DBDateTimeEdit(&form);
    auto *role = new ui::DBComboBox(&form);
    edit->bind(&source, "name");
    label->bind(&source, "code");
    date->bind(&source, "createdAt");
    // Shown texts and stored values pair by position: "admin" shows Admin, "user" Utilisateur,
    // "keyuser" Gérant.
    role->setEntries({"Admin", "Utilisateur", "Gérant"}, {"admin", "user", "keyuser"});
    role->bind(&usersSource, "permissions");
    form.show();
    // The spies start after the controls are bound and shown, so they count only state changes
    // caused by the moves that follow, and they must stay at zero.
    QSignalSpy clientStates(q.get(), &Query::stateChanged);
    QSignalSpy userStates(users.get(), &Query::stateChanged);

    q->next();
    // Row 2 holds karim with "keyuser", so the combo shows Gérant; at the last row, sara's "user"
    // shows Utilisateur.
    users->next();
    QCOMPARE(edit->text(), QStringLiteral("Bouzid"));
    QCOMPARE(label->text(), QStringLiteral("C2"));
    QCOMPARE(date->dateTime(), QDateTime(QDate(2024, 2, 6), QTime(11, 0)));
    QCOMPARE(role->currentText(), QStringLiteral("Gérant"));
    q->last();
    users->last();
    QCOMPARE(edit->text(), QStringLiteral("Chérif"));
    QCOMPARE(role->currentText(), QStringLiteral("Utilisateur"));

    QCOMPARE(q->state(), Query::State::Browse);
    QCOMPARE(users->state(), Query::State::Browse);
    QVERIFY(!q->isModified());
    QCOMPARE(clientStates.count(), 0);
    QCOMPARE(userStates.count(), 0);

    // The date-time edit writes the layer's text when the user changes it.
    q->first();
    // Setting the value from code counts as a change: it writes the column as text in the same
    // "yyyy-MM-dd HH:mm:ss" form kScript uses, which the post then stores.
    date->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(9, 15)));
    q->post();
    QCOMPARE(stored("select createdAt from clients where id = 1").toString(),
             QStringLiteral("2024-03-01 09:15:00"));
}

void TestDataControls::checkBoxFromCode()
{
    auto q = open({"select * from profiles", "order by id"});
    ui::DataSource source(q.get());
    ui::DBCheckBox box;
    // The checked state maps to "Oui" and the unchecked one to "Non"; row 1 holds 'Oui', so the
    // box starts checked.
    box.setValues("Oui", "Non");
    // The spy counts changedByClick, which must fire for a real change made by code or by the
    // mouse but never when a row is merely shown.
    QSignalSpy clicks(&box, &ui::DBCheckBox::changedByClick);
    box.bind(&source, "selected");
    box.show();
    QVERIFY(box.isChecked());

    // Showing rows never counts as a click.
    q->next();
    QVERIFY(!box.isChecked());
    q->first();
    q->last();
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(q->state(), Query::State::Browse);

    // A state set from code that changes: the field follows and the handler runs once.
    box.setChecked(true);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(box.isChecked());
    QCOMPARE(q->state(), Query::State::Edit);
    QCOMPARE(q->value("selected"), QVariant("Oui"));
    box.setChecked(true);
    QCOMPARE(clicks.count(), 1);
    q->post();
    // Rows 1 and 2 keep their values and row 3 now holds "Oui".
    QCOMPARE(stored("select group_concat(selected) from profiles").toString(), QStringLiteral("Oui,Non,Oui"));

    // The user's click.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(4, box.height() / 2));
    QCOMPARE(clicks.count(), 2);
    QVERIFY(!box.isChecked());
    QCOMPARE(q->value("selected"), QVariant("Non"));
}

void TestDataControls::comboBoxStoresValues()
{
    auto q = open({"select * from Users", "order by id"});
    ui::DataSource source(q.get());
    ui::DBComboBox role;
    role.setEntries({"Admin", "Utilisateur", "Gérant"}, {"admin", "user", "keyuser"});
    role.bind(&source, "permissions");
    role.show();
    QCOMPARE(role.currentText(), QStringLiteral("Admin"));

    // The user steps down to "Gérant".
    QTest::keyClick(&role, Qt::Key_Down);
    QTest::keyClick(&role, Qt::Key_Down);
    QCOMPARE(role.currentText(), QStringLiteral("Gérant"));
    QCOMPARE(role.storedValue(), QStringLiteral("keyuser"));
    QCOMPARE(q->value("permissions"), QVariant("keyuser"));
    q->post();
    QCOMPARE(stored("select permissions from Users where id = 1").toString(), QStringLiteral("keyuser"));
    // After the post the control still shows the entry for the stored "keyuser".
    QCOMPARE(role.currentText(), QStringLiteral("Gérant"));

    // Without stored values the shown text is stored.
    ui::DBComboBox plain;
    // With no value list, the entry text itself is what reaches the column.
    plain.setEntries({"admin", "user"});
    plain.bind(&source, "username");
    q->last();
    // At the last row the username "sara" matches no entry, so nothing is selected; Down from -1
    // picks index 0, and "admin" is written.
    QCOMPARE(plain.currentIndex(), -1); // "sara" is no entry
    QTest::keyClick(&plain, Qt::Key_Down);
    QCOMPARE(q->value("username"), QVariant("admin"));
}

void TestDataControls::lookupComboBox()
{
    auto clients = open({"select * from clients", "order by id"});
    auto invoices = open({"select * from Invoices", "order by id"});
    ui::DataSource clientsSource(clients.get());
    ui::DataSource invoicesSource(invoices.get());
    ui::DBLookupComboBox lookup;
    QSignalSpy closeUps(&lookup, &ui::DBLookupComboBox::closeUp);
    // Entries come from clientsSource: "id" is the key written to the bound column and "name" is
    // the text shown.
    lookup.setList(&clientsSource, "id", "name");
    lookup.bind(&invoicesSource, "clientId");
    lookup.show();

    QCOMPARE(lookup.count(), 3);
    QCOMPARE(lookup.itemText(2), QStringLiteral("Chérif"));
    // Invoice 1 has clientId 2, which shows as Bouzid; invoice 2's NULL matches no entry, so the
    // index is -1.
    QCOMPARE(lookup.text(), QStringLiteral("Bouzid")); // invoice 1 is client 2
    invoices->next();
    QCOMPARE(lookup.currentIndex(), -1);                // no client

    // The list follows its dataset.
    clients->insert();
    // Posting a new client must grow the list without any call on the lookup, and a filter on the
    // clients narrows it to 1 entry until it is switched off.
    clients->setValue("id", 4);
    clients->setValue("name", "Djamel");
    clients->post();
    QCOMPARE(lookup.count(), 4);
    QCOMPARE(lookup.itemText(3), QStringLiteral("Djamel"));
    clients->setFilter("code='C1'");
    clients->setFiltered(true);
    QCOMPARE(lookup.count(), 1);
    clients->setFiltered(false);
    QCOMPARE(lookup.count(), 4);

    // Hidden, it reads its list when asked, not each time the list's rows change (here by
    // another program, so that the refresh reads every row anew).
    lookup.hide();
    {
        // A second connection changes a row behind the dataset's back, so the refresh below cannot
        // reuse its rows and holds none in memory until the hidden lookup is asked for its
        // entries.
        db::Connection other;
        other.setDatabaseName(m_db->databaseName());
        other.open();
        other.execute("update clients set code = 'C9' where id = 3");
    }
    clients->refresh();
    QCOMPARE(clients->rowsInMemory(), 0);
    // Asking for the entry count makes the hidden lookup read its list: 4 entries, and the
    // clients' rows are now in memory.
    QCOMPARE(lookup.entryCount(), 4);
    QVERIFY(clients->rowsInMemory() > 0);
    lookup.show();

    // setText shows an entry; it is neither a choice nor a change of the field.
    lookup.setText("Chérif");
    QCOMPARE(lookup.text(), QStringLiteral("Chérif"));
    QCOMPARE(closeUps.count(), 0);
    QCOMPARE(invoices->state(), Query::State::Browse);
    QVERIFY(invoices->isNull("clientId"));

    // The user's choice writes the key and closes up once.
    QTest::keyClick(&lookup, Qt::Key_Down);
    QCOMPARE(closeUps.count(), 1);
    QCOMPARE(lookup.text(), QStringLiteral("Djamel"));
    QCOMPARE(lookup.keyValue().toInt(), 4);
    QCOMPARE(invoices->value("clientId").toInt(), 4);
    invoices->post();
    QCOMPARE(stored("select clientId from Invoices where id = 2").toInt(), 4);
}

void TestDataControls::imageStoredAsBitmap()
{
    auto q = open({"select * from profiles", "order by id"});
    ui::DataSource source(q.get());
    ui::DBImage image;
    // Given a size so the bound image has an area to show in.
    image.resize(40, 30);
    image.bind(&source, "logo");
    QVERIFY(!image.hasPicture());

    const QString file = m_dir->filePath("logo.png");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(png(Qt::red, QSize(4, 3)));
    }
    // Loading a PNG file must put the query in Edit; the post then stores the picture as BMP
    // bytes, which start with "BM", not as the PNG it came from.
    QVERIFY(image.loadFromFile(file));
    QVERIFY(image.hasPicture());
    QCOMPARE(q->state(), Query::State::Edit);
    q->post();
    const QByteArray blob = stored("select logo from profiles where id = 1").toByteArray();
    QVERIFY(blob.startsWith("BM"));
    const QImage back = QImage::fromData(blob, "BMP");
    // Decoding the stored BMP gives back the 4 by 3 red image unchanged.
    QCOMPARE(back.size(), QSize(4, 3));
    QCOMPARE(back.pixelColor(1, 1), QColor(Qt::red));
    QVERIFY(image.hasPicture()); // still shown after the post

    // A PNG already in the file is read as it is.
    q->next();
    q->edit();
    // PNG bytes written straight to the column, bypassing the control; the stored value must be a
    // blob.
    q->setValue("logo", png(Qt::green, QSize(5, 2)));
    q->post();
    QCOMPARE(stored("select typeof(logo) from profiles where id = 2").toString(), QStringLiteral("blob"));
    // Close and reopen so the row is read from the file; next() from row 1 reaches row 2, whose
    // PNG must show at its own 5 by 2 size.
    q->close();
    q->open();
    q->next();
    QVERIFY(image.hasPicture());
    QCOMPARE(image.picture().size(), QSize(5, 2));
    QCOMPARE(image.picture().pixelColor(0, 0), QColor(Qt::green));
    // Row 3's logo is NULL, so no picture is shown.
    q->next();
    QVERIFY(!image.hasPicture());

    // A file that is no picture changes nothing.
    const QString text = m_dir->filePath("notes.png");
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    // Bytes that decode as no picture make loadFromFile return false with no edit started and row
    // 3's logo still NULL.
    QVERIFY(!image.loadFromFile(text));
    QCOMPARE(q->state(), Query::State::Browse);
    QVERIFY(q->isNull("logo"));
}

void TestDataControls::standInActsForTheUser_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("answered");
    // Columns are: what the responder does, the result ask() must return, and how many times the
    // responder must be called.
    QTest::newRow("accepts") << "accept" << int(QDialog::Accepted) << 1;
    QTest::newRow("rejects") << "reject" << int(QDialog::Rejected) << 1;
    // The responder neither accepts nor rejects, and ask() must still return Rejected after one
    // call.
    QTest::newRow("leaves it open: closed as by its title bar") << "nothing" << int(QDialog::Rejected) << 1;
    // An empty answer sets no responder at all, so nothing is called and the dialog returns
    // Rejected.
    QTest::newRow("no stand-in: nobody answers offscreen") << "" << int(QDialog::Rejected) << 0;
}

void TestDataControls::standInActsForTheUser()
{
    QFETCH(QString, answer);
    QFETCH(int, result);
    QFETCH(int, answered);

    NameDialog name;
    AmountDialog amount;
    int calls = 0;
    // Set inside the responder: true only if the dialog is visible while answered and is the very
    // object `name`, not a copy.
    bool shownWhileAnswered = false;
    if (!answer.isEmpty()) {
        NameDialog::setResponder([&](NameDialog &dialog) {
            ++calls;
            shownWhileAnswered = dialog.isVisible() && &dialog == &name;
            if (answer == QLatin1String("accept"))
                dialog.accept();
            else if (answer == QLatin1String("reject"))
                dialog.reject();
        });
    }
    // Whatever the answer, the dialog must be hidden once ask() returns.
    QCOMPARE(name.ask(), result);
    QCOMPARE(calls, answered);
    QCOMPARE(shownWhileAnswered, answered == 1);
    QVERIFY(!name.isVisible());

    // Another dialog's stand-in is its own: this one has none and nobody answers it.
    QCOMPARE(amount.ask(), int(QDialog::Rejected));
    QCOMPARE(calls, answered);

    // A stand-in may hand over to another while it runs; the next showing meets the new one.
    NameDialog::setResponder([&](NameDialog &dialog) {
        NameDialog::setResponder([&](NameDialog &later) {
            calls += 10;
            later.accept();
        });
        dialog.reject();
    });
    QCOMPARE(name.ask(), int(QDialog::Rejected));
    QCOMPARE(name.ask(), int(QDialog::Accepted));
    QCOMPARE(calls, answered + 10);
    // With the responder cleared, the next ask is unanswered: Rejected, and `calls` stays where it
    // was.
    NameDialog::setResponder({});
    QCOMPARE(name.ask(), int(QDialog::Rejected));
    QCOMPARE(calls, answered + 10);
}

void TestDataControls::dialogSeam()
{
    using ui::Dialogs;
    // Each call is recorded in order with its kind and title; the warning carries "Attention" as
    // its title.
    Dialogs::inform("Enregistré");
    Dialogs::warn("Saisissez les champs vide !", "Attention");
    Dialogs::error("Impossible d'ouvrir la base de données");
    QCOMPARE(Dialogs::shownTexts(), QStringList({"Enregistré", "Saisissez les champs vide !",
                                                 "Impossible d'ouvrir la base de données"}));
    QCOMPARE(Dialogs::shown().at(1).kind, Dialogs::Kind::Warning);
    QCOMPARE(Dialogs::shown().at(1).title, QStringLiteral("Attention"));
    QCOMPARE(Dialogs::shown().at(2).kind, Dialogs::Kind::Error);

    // Nobody can answer offscreen: a question takes No.
    QVERIFY(!Dialogs::confirm("voulez-vous vraiment supprimer"));

    QList<Dialogs::Message> asked;
    Dialogs::Answer answer = Dialogs::Answer::Yes;
    // `answer` is captured by reference, so setting it to No below changes what the next question
    // receives.
    Dialogs::setResponder([&](const Dialogs::Message &m) {
        asked << m;
        return answer;
    });
    QVERIFY(Dialogs::confirm("Voulez-vous vraiment supprimer cette Facture"));
    answer = Dialogs::Answer::No;
    QVERIFY(!Dialogs::confirm("voulez-vous vraiment supprimer ! "));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).kind, Dialogs::Kind::Question);
    // confirm was given no title, and the recorded message carries "confirmation".
    QCOMPARE(asked.at(0).title, QStringLiteral("confirmation"));
    QCOMPARE(asked.at(0).text, QStringLiteral("Voulez-vous vraiment supprimer cette Facture"));
    // Six records: the three messages, the unanswered question, and the two answered ones;
    // questions are recorded like any other message.
    QCOMPARE(Dialogs::shown().size(), 6);

    Dialogs::clearShown();
    QVERIFY(Dialogs::shownTexts().isEmpty());
}

void TestDataControls::runGuardedShowsFailure_data()
{
    // What is thrown (its message, its detail), and what the box shows: a sentence of the
    // program's, the technical words behind it, never those alone.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownDetail");
    const QString unexpected = QStringLiteral("Une erreur inattendue a interrompu l'opération : elle n'a peut-être pas "
                                              "été faite entièrement. Vérifiez le résultat, puis recommencez.");
    // A db::Error's message is shown as it is, with its detail, if any, as the detail.
    QTest::newRow("data layer error") << 0 << "Le champ « name » doit avoir une valeur." << ""
                                      << "Le champ « name » doit avoir une valeur." << "";
    QTest::newRow("data layer error with its detail")
        << 0 << "Le disque est plein." << "database or disk is full\nCode SQLite : 13"
        << "Le disque est plein." << "database or disk is full\nCode SQLite : 13";
    // An exception from outside the data layer shows the program's own sentence, with what()
    // ("disque plein") as the detail.
    QTest::newRow("other exception") << 1 << "disque plein" << "" << unexpected << "disque plein";
    // Out of memory shows a fixed sentence and no detail.
    QTest::newRow("no memory") << 2 << "" << ""
                               << "La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite. Fermez "
                                  "d'autres programmes, puis recommencez." << "";
    QTest::newRow("no failure") << 3 << "" << "" << "" << "";
}

void TestDataControls::runGuardedShowsFailure()
{
    QFETCH(int, failure);
    QFETCH(QString, message);
    QFETCH(QString, detail);
    QFETCH(QString, shown);
    QFETCH(QString, shownDetail);
    // Set only when the action runs to its last line, so it tells whether runGuarded stopped it at
    // the throw.
    bool after = false;
    const bool ok = ui::Application::runGuarded([&] {
        if (failure == 0)
            throw db::Error(message, db::Error::Kind::General, detail);
        if (failure == 1)
            throw std::runtime_error(message.toStdString());
        if (failure == 2)
            throw std::bad_alloc();
        after = true;
    });
    // runGuarded returns true exactly when nothing was thrown, and then no message is recorded.
    QCOMPARE(ok, shown.isEmpty());
    QCOMPARE(after, shown.isEmpty());
    QCOMPARE(ui::Dialogs::shownTexts(), shown.isEmpty() ? QStringList() : QStringList{shown});
    if (!shown.isEmpty()) {
        // Every failure is recorded as one Error message with the expected detail.
        QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Error);
        QCOMPARE(ui::Dialogs::shown().first().detail, shownDetail);
    }
}

void TestDataControls::lockAfterAStoredChangeIsSaidAsSuch_data()
{
    QTest::addColumn<bool>("stores"); // the action writes a row before it reads
    QTest::addColumn<QString>("then"); // what it does next: "read", "step" (a read in a guard of its own),
                                       // "display" (a read only to show), "write"
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("done");   // the action ran to its end
    QTest::addColumn<int>("stored");  // rows the file holds after it
    // A row is stored and then only read, so the user is told the change was stored and the action
    // ends; the file holds 1 row.
    QTest::newRow("a read after the stored change") << true << "read" << "La modification a été enregistrée." << true << 1;
    QTest::newRow("a step after the stored change") << true << "step" << "La modification a été enregistrée." << true << 1;
    QTest::newRow("a read for display after it") << true << "display" << "" << true << 1;
    // A second write after the stored change counts as a program mistake: "Erreur du programme" is
    // shown, the action does not finish, and only the first row is in the file.
    QTest::newRow("a write after the stored change") << true << "write" << "Erreur du programme" << false << 1;
    // Nothing stored before the lock: the read fails and the user is told the operation was not
    // done.
    QTest::newRow("a read, nothing stored") << false << "read" << "l'opération n'a pas été faite" << false << 0;
}

void TestDataControls::lockAfterAStoredChangeIsSaidAsSuch()
{
    // Another program takes the file right after the action's write. A read of the action that
    // meets its lock does not make the stored change "not done": the user is told once that it
    // is stored, the read waits for the file with the event loop running, and the action goes on
    // to its end. What follows the change only reads.
    QFETCH(bool, stores);
    QFETCH(QString, then);
    QFETCH(QString, said);
    QFETCH(bool, done);
    QFETCH(int, stored);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.db"));
    db::Connection::createFromScript(path, QStringLiteral("CREATE TABLE clients (id INTEGER, name TEXT);"));
    db::Connection c;
    c.setDatabaseName(path);
    c.open();
    // Sets how long c waits on a locked file before failing; the hook below holds the file longer
    // (600 ms).
    c.setLockWait(200);
    const QString count = QStringLiteral("select count(*) from clients");
    std::unique_ptr<db::Connection> other;
    // Per the test's comment, it takes the file right after c's write is committed; taken() says
    // whether it did, which must match `stores`.
    fixture::LockAfterCommit hook(c.handle(), path, std::chrono::milliseconds(600));
    // With nothing to store, the hook never fires, so a second connection holds an exclusive lock
    // from the start and the action's read meets it.
    if (!stores) {
        other = std::make_unique<db::Connection>();
        other->setDatabaseName(path);
        other->open();
        other->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    hook.arm();
    // The "write" row expects the program to report this mistake, whose text must start as the
    // pattern says.
    if (then == QLatin1String("write"))
        fixture::expectMistake(QRegularExpression(QStringLiteral("^write after the action's stored change")));
    // A 20 ms timer: more than 5 ticks during the action shows the event loop kept running while
    // the read waited for the file.
    int timerTicks = 0; // the event loop runs while the action waits
    QTimer ticking;
    connect(&ticking, &QTimer::timeout, [&timerTicks] { ++timerTicks; });
    ticking.start(20);
    QVariant read;
    const bool ok = ui::Application::runGuarded([&] {
        if (stores)
            c.execute(QStringLiteral("insert into clients (id, name) values (1, 'Zeta Import')"));
        if (then == QLatin1String("read"))
            read = c.scalar(count);
        else if (then == QLatin1String("step"))
            ui::Application::runGuarded([&] { read = c.scalar(count); });
        else if (then == QLatin1String("display"))
            ui::Application::showGuarded([&] { read = c.scalar(count); });
        else
            c.execute(QStringLiteral("insert into clients (id, name) values (2, 'Second')"));
    });
    // Read after runGuarded has returned: no wait may still be pending once the action is over.
    const bool wasWaiting = ui::Application::waitingForTheFile();
    // Releases the hook's hold before dropping the other connection, so nothing still holds the
    // file when the counts below are read.
    hook.release();
    other.reset();
    QCOMPARE(hook.taken(), stores);
    QCOMPARE(ok, done);
    QVERIFY(!wasWaiting);
    QCOMPARE(ui::Dialogs::shown().size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty())
        QVERIFY2(ui::Dialogs::shown().first().text.contains(said), qPrintable(ui::Dialogs::shown().first().text));
    if (then == QLatin1String("read") || then == QLatin1String("step")) {
        QCOMPARE(read.toInt(), stored);
        if (stores)
            QVERIFY2(timerTicks > 5, qPrintable(QString::number(timerTicks)));
    }
    // A read made only to show something does not wait for the file: it is given up, `read` stays
    // invalid, and nothing is said.
    if (then == QLatin1String("display"))
        QVERIFY(!read.isValid()); // no wait: what it showed stays
    // Read through c after every lock is released, this is the file's true row count.
    QCOMPARE(c.scalar(count).toInt(), stored);
}

void TestDataControls::failingEventHandlerIsShown()
{
    // A refused post in a button's handler: its message is shown, nothing is written and the
    // program goes on.
    auto q = open({"select * from clients", "order by id"});
    // With "name" required, the blank value set in the handler makes post refuse the row.
    q->setRequiredColumns({"name"});
    // QTest fails the test if any warning matching "not accepted" is logged while the handler
    // runs.
    QTest::failOnWarning(QRegularExpression("not accepted"));
    QPushButton save;
    QObject::connect(&save, &QPushButton::clicked, [&] {
        q->edit();
        q->setValue("name", "");
        q->post();
    });
    save.show();
    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1);
    QVERIFY2(ui::Dialogs::shownTexts().first().contains("name"), qPrintable(ui::Dialogs::shownTexts().first()));
    // The refused post leaves the file's name as "Amine", and the dialog record holds one message
    // naming the field.
    QCOMPARE(stored("select name from clients where id = 1").toString(), QStringLiteral("Amine"));
    // cancel drops the refused edit, so the second click goes through the same steps and records a
    // second message.
    q->cancel();
    QTest::mouseClick(&save, Qt::LeftButton);
    QCOMPARE(ui::Dialogs::shownTexts().size(), 2);
}

void TestDataControls::refusedWriteStopsAtTheBinding_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("check box set by code") << "check box";
    QTest::newRow("date edit set by code") << "date edit";
    QTest::newRow("picture loaded from a file") << "image";
}

void TestDataControls::refusedWriteStopsAtTheBinding()
{
    // A control bound to a column its dataset does not have: the value the user (or a handler)
    // gives it is refused where it reaches the data, with the message shown there, and nothing
    // is thrown through the control's own signal.
    QFETCH(QString, control);
    auto q = open({"select * from clients", "order by id"});
    ui::DataSource source(q.get());
    const QString missing = QStringLiteral("nosuch");
    QWidget form;
    ui::DBCheckBox box(&form);
    ui::DBDateTimeEdit date(&form);
    ui::DBImage image(&form);
    // "nosuch" is not a column of the clients query, so every value these controls give must be
    // refused where it reaches the data.
    box.bind(&source, missing);
    date.bind(&source, missing);
    image.bind(&source, missing);
    const QString picture = m_dir->filePath(QStringLiteral("logo.png"));
    {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(Qt::red, QSize(4, 4)));
    }

    bool loaded = true;
    // The lambda is invoked in place; whichever control the row names, nothing may be thrown out
    // of its setter or load.
    QVERIFY_THROWS_NO_EXCEPTION([&] {
        if (control == QLatin1String("check box"))
            box.setChecked(true);
        else if (control == QLatin1String("date edit"))
            date.setDateTime(QDateTime(QDate(2025, 3, 1), QTime(9, 0)));
        else
            loaded = image.loadFromFile(picture);
    }());
    // Exactly one Error message is recorded, and it names the missing column.
    QCOMPARE(ui::Dialogs::shownTexts().size(), 1);
    QVERIFY2(ui::Dialogs::shownTexts().first().contains(missing), qPrintable(ui::Dialogs::shownTexts().first()));
    QCOMPARE(ui::Dialogs::shown().first().kind, ui::Dialogs::Kind::Error);
    // For the picture row the load must report failure; the other rows leave `loaded` at true.
    QVERIFY(!loaded || control != QLatin1String("image"));
    // Dropping any pending edit, the file still has kScript's three clients.
    q->cancel();
    QCOMPARE(stored("select count(*) from clients").toInt(), 3);
}

void TestDataControls::wheelChangesOnlyTheFocusedField_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("inInnerBox"); // in a scroll box of its own with nothing to scroll
    QTest::newRow("combo box") << "combo" << false;
    QTest::newRow("lookup box") << "lookup" << false;
    QTest::newRow("date field") << "date" << false;
    // A plain QSpinBox with no binding, checked the same way as the bound controls.
    QTest::newRow("spin box, not bound") << "spin" << false;
    QTest::newRow("combo box in an inner box") << "combo" << true;
    QTest::newRow("date field in an inner box") << "date" << true;
}

void TestDataControls::wheelChangesOnlyTheFocusedField()
{
    // A page taller than its scroll box, a field near its top: one wheel notch over the field.
    QFETCH(QString, control);
    QFETCH(bool, inInnerBox);
    auto users = open({"select * from Users", "order by id"});
    auto invoices = open({"select * from Invoices", "order by id"});
    auto clients = open({"select * from clients", "order by id"});
    ui::DataSource userSource(users.get());
    ui::DataSource invoiceSource(invoices.get());
    ui::DataSource clientSource(clients.get());

    // 300 by 200 pixels, far shorter than the content once the 1000-pixel spacing is added, so the
    // page has room to scroll.
    QScrollArea page;
    page.resize(300, 200);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    // Where the user is typing: another field of the page.
    auto *elsewhere = new QLineEdit(content);
    column->addWidget(elsewhere);
    QWidget *field = nullptr;
    std::function<QString()> shown;
    // The spin box has no column, so its stored value stays an empty string and compares equal
    // before and after.
    std::function<QString()> storedValue = [] { return QString(); };
    if (control == QLatin1String("combo")) {
        auto *combo = new ui::DBComboBox(content);
        combo->setEntries({QStringLiteral("Admin"), QStringLiteral("Utilisateur clé"), QStringLiteral("Utilisateur")},
                          {QStringLiteral("admin"), QStringLiteral("keyuser"), QStringLiteral("user")});
        combo->bind(&userSource, QStringLiteral("permissions"));
        shown = [combo] { return combo->currentText(); };
        storedValue = [this] { return stored("select permissions from Users where id = 1").toString(); };
        field = combo;
    } else if (control == QLatin1String("lookup")) {
        auto *lookup = new ui::DBLookupComboBox(content);
        lookup->setList(&clientSource, QStringLiteral("id"), QStringLiteral("name"));
        lookup->bind(&invoiceSource, QStringLiteral("clientId"));
        shown = [lookup] { return lookup->text(); };
        storedValue = [this] { return stored("select clientId from Invoices where id = 1").toString(); };
        field = lookup;
    } else if (control == QLatin1String("date")) {
        auto *date = new ui::DBDateTimeEdit(content);
        date->bind(&clientSource, QStringLiteral("createdAt"));
        shown = [date] { return date->dateTime().toString(Qt::ISODate); };
        storedValue = [this] { return stored("select createdAt from clients where id = 1").toString(); };
        field = date;
    } else {
        auto *spin = new QSpinBox(content);
        spin->setValue(5);
        shown = [spin] { return spin->text(); };
        field = spin;
    }
    // Low enough on the page to stay under the pointer once the page moved.
    column->addSpacing(100);
    if (inInnerBox) {
        // A box that takes no wheel (it has nothing to scroll) passes it on to the page.
        auto *inner = new QScrollArea(content);
        inner->setWidgetResizable(true);
        auto *box = new QWidget;
        (new QVBoxLayout(box))->addWidget(field);
        inner->setWidget(box);
        inner->setMinimumHeight(box->sizeHint().height() + 10);
        column->addWidget(inner);
    } else {
        column->addWidget(field);
    }
    column->addSpacing(1000);
    page.setWidget(content);
    page.show();
    page.activateWindow();
    // The window must be active before setFocus below takes effect and before wheel events are
    // delivered.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    elsewhere->setFocus();
    QScrollBar *bar = page.verticalScrollBar();
    // The page must be able to scroll, or the "page scrolls" check below would prove nothing.
    QVERIFY(bar->maximum() > 0);
    const QString before = shown();
    const QString storedBefore = storedValue();
    // Through the window system: the wheel reaches the child under the pointer (the text of a
    // date field, a spin box or an editable lookup), as a real one does.
    const auto notchDown = [&] { QVERIFY(fixture::wheelNotch(field, -120)); };

    // Without the focus the field keeps its value and the page scrolls.
    QVERIFY(!field->hasFocus());
    // Without the focus, the notch must leave both the shown and the stored value unchanged and
    // scroll the page instead.
    notchDown();
    QCOMPARE(shown(), before);
    QCOMPARE(storedValue(), storedBefore);
    QVERIFY(bar->value() > 0);
    QVERIFY(!field->hasFocus());

    // Once the user is in the field, the wheel changes it, and the page stays.
    const int scrolled = bar->value();
    field->setFocus();
    QVERIFY(field->hasFocus());
    // With the focus, the same notch changes the field's shown value and the page stays where it
    // was.
    notchDown();
    QVERIFY2(shown() != before, qPrintable(shown()));
    QCOMPARE(bar->value(), scrolled);
}

// Hands TestDataControls to the program's test entry point; the .moc include that follows is
// needed because this Q_OBJECT class is declared in the .cpp itself.
TARVENTO_TEST_MAIN(TestDataControls)

#include "tst_datacontrols.moc"
