#pragma once

// The page table as the tests of another program's lock drive it: every page of the program's
// page table (shell/Windows.cpp) with the ways a user opens it and the actions of its main
// buttons, the program's data they start from, what a user does on them, and what the user sees
// (the screen, described widget by widget) and what the file holds (every row of every table).
//
// Each action brings a fresh program from its home page to just before the action (`prepare`)
// and then does it (`act`). The table is built once the windows exist (it names them through
// their pages): buildTable() after a program has started.

#include <ProgramTestMain.h>
#include "PurchasingFixture.h"
#include "SourceDocuments.h"

#include <ForeignLock.h>

#include <DocumentViewPage.h>
#include <PageDescriptors.h>
#include <PageHost.h>
#include <PageWindow.h>
#include <PaymentDialog.h>

#include <db/FreeWatch.h>
#include <db/Statement.h>
#include <ui/GroupBar.h>

#include <QAbstractSpinBox>
#include <QEnterEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <chrono>

namespace pagetable {

using fixture::settle;
using sales::choose;
using sales::currentGridRow;
using sales::typeInCell;
using sales::typeInCellWithoutEnter;


// --- the program's data ------------------------------------------------------------------------------

// Something on every page: two profiles, two clients and two suppliers (the first of each with
// documents, the second without), two taxes (the first on a product), products, users, and one
// document of each kind with a line, none paid.
inline QString seed()
{
    using rules::DocumentKind;
    const QString stamps = QStringLiteral("'2025-01-01 08:00:00', '2025-01-01 08:00:00'");
    return QStringLiteral(
               "insert into profiles (id, name, selected, currency) values (1, 'Alpha', 'Oui', 'DZD'), (2, 'Beta', 'Non', 'DZD');"
               "insert into clients (id, name, code, tva, createdAt, updatedAt) values"
               " (1, 'Sarl Atlas', 'C001', 1, %1), (2, 'L''Oasis', 'C002', 0, %1);"
               "insert into Suppliers (id, name, code, tva, createdAt, updatedAt) values"
               " (1, 'Papeterie Benali', 'F001', '19', %1), (2, 'Étoile du Sud', 'F002', '0', %1);"
               "insert into taxes (id, label, value, createdAt, updatedAt) values (1, 'TAP', 2, %1), (2, 'Taxe verte', 3, %1);"
               "insert into Products (id, label, unit, prix, tva, notApplicableToStamp) values"
               " (1, 'Ciment', 'sac', 100, '19', '1'), (2, 'Sable', 'm3', 50, '9', '0');"
               "insert into relation_pro (id_relation, id_produit, id_taxes, valeur, total_taxes) values (1, 2, 1, 2, 1);"
               "insert into Users (id, username, password, permissions, createdAt, updatedAt) values"
               " (1, 'Karim', 's3cret', 'Gérant', %1), (2, 'Nadia', 'n4dia', 'Vendeur', %1);")
               .arg(stamps)
        + sales::invoiceRow(1, 1, 1, QStringLiteral("Non payé"), 150)
        + sales::invoiceRow(2, 2, 1, QStringLiteral("Annulée"), 150)
        + sales::lineRows(rules::kindInfo(DocumentKind::Invoice), 1, {1}) + sales::lineRows(rules::kindInfo(DocumentKind::Invoice), 2, {2})
        + sales::documentRow(rules::kindInfo(DocumentKind::Estimate), QStringLiteral("DEV"), 1, 1, 1, QStringLiteral("Normal"))
        + sales::lineRows(rules::kindInfo(DocumentKind::Estimate), 1, {1})
        + sales::documentRow(rules::kindInfo(DocumentKind::DeliveryNote), QStringLiteral("BDL"), 1, 1, 1, QStringLiteral("Normal"))
        + sales::lineRows(rules::kindInfo(DocumentKind::DeliveryNote), 1, {1})
        + purchasing::orderRow(1, 1, 1, QStringLiteral("Normal"), 300)
        + purchasing::orderLine(1, 1, QStringLiteral("Papier"), 3, 100)
        + purchasing::expenseRow(1, 1, 1000);
}

// --- what the user does ------------------------------------------------------------------------------

inline void click(QAbstractButton *button)
{
    QVERIFY2(button, "no such button");
    // An entry of the navigation bar shows once its group is opened (a group holds its header
    // and its entries).
    QWidget *group = button->parentWidget() ? button->parentWidget()->parentWidget() : nullptr;
    if (!button->isVisible() && group && qobject_cast<ui::GroupBar *>(group->parentWidget()))
        QTest::mouseClick(group->findChild<QPushButton *>(group->objectName() + QStringLiteral("Header")), Qt::LeftButton);
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName() + QStringLiteral(" cannot be pressed")));
    QTest::mouseClick(button, Qt::LeftButton);
}

template <class Widget>
inline Widget *child(QWidget *page, const char *name)
{
    auto *found = page->findChild<Widget *>(QString::fromLatin1(name));
    if (!found)
        QTest::qFail(qPrintable(page->objectName() + QStringLiteral(" has no ") + QString::fromLatin1(name)), __FILE__, __LINE__);
    return found;
}

// An "Options" button of the grid row whose `field` shows `value`.
inline void rowButton(QWidget *page, const QString &field, const QString &value, int button)
{
    auto *grid = child<ui::DBGrid>(page, "DBGridEh1");
    if (!grid)
        return;
    const int row = fixture::rowOf(grid, field, value);
    QVERIFY2(row >= 0, qPrintable(page->objectName() + QStringLiteral(": no row ") + value));
    fixture::clickRowButton(grid, row, button);
}

// A tab of a tab widget, clicked on its tab.
inline void clickTab(QTabWidget *tabs, int index)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
}

// An entry of a view's "Plus d'actions", as the menu offers it when the pointer comes over it.
inline void menuEntry(QWidget *view, const char *name)
{
    auto *entry = view->findChild<QAction *>(QString::fromLatin1(name));
    QVERIFY2(entry, name);
    auto *button = view->findChild<QPushButton *>(QStringLiteral("RzMenuButton1"));
    QVERIFY2(button, "no Plus d'actions");
    QEnterEvent enter(QPointF(5, 5), button->mapTo(button->window(), QPointF(5, 5)), button->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(button, &enter);
    QTest::mouseMove(button, QPoint(6, 6));
    QVERIFY2(entry->isVisible() && entry->isEnabled(), qPrintable(QString::fromLatin1(name) + QStringLiteral(" not offered")));
    entry->trigger();
}

// What the dialogs the actions open were shown and answered: part of the screen an action leaves.
inline QStringList &dialogsShown()
{
    static QStringList shown;
    return shown;
}

// The program's own dialogs answered as a user does: a payment of 100, a copy into the active
// profile, the e-mail dialog closed without sending.
inline void answerDialogs()
{
    fixture::answerQuestions(ui::Dialogs::Answer::Yes);
    PaymentDialog::setResponder([](PaymentDialog &dialog) {
        dialogsShown() << QStringLiteral("payment dialog");
        fixture::typeOver(dialog.DBEditEh1, QStringLiteral("100"));
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    Tselect_profilF::setResponder([](Tselect_profilF &dialog) {
        dialogsShown() << QStringLiteral("duplicate dialog on ") + dialog.AdvDBLookupComboBox1->currentText();
        QTest::mouseClick(dialog.AdvSmoothButton1, Qt::LeftButton);
    });
    TsendF::setResponder([](TsendF &dialog) { dialogsShown() << QStringLiteral("e-mail dialog: ") + dialog.windowTitle(); });
}

inline void forgetDialogs()
{
    PaymentDialog::setResponder({});
    Tselect_profilF::setResponder({});
    TsendF::setResponder({});
    ui::Dialogs::setResponder({});
}

// --- what the user sees, and what the file holds ---------------------------------------------------

// The screen without the dialogs an action showed (an action said not done may have shown its
// dialog, whose "Enregistrer" was refused) and without the control it typed or chose in.
inline QString withoutInput(const QString &screen, const QString &input)
{
    QStringList lines = screen.split(QLatin1Char('\n'));
    lines.removeIf([&input](const QString &line) {
        return line.startsWith(QLatin1String("dialog "))
               || (!input.isEmpty() && line.section(QLatin1Char(':'), 0, 0).section(QLatin1Char(' '), 1) == input);
    });
    return lines.join(QLatin1Char('\n'));
}

// The time of day moves on between two runs of an action: it is left out.
inline QString withoutTimeOfDay(QString text)
{
    static const QRegularExpression time(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d+)?)?\\b"));
    return text.replace(time, QStringLiteral("hh:mm"));
}

// An amount typed as "1000" shows as "1000,00" once the field reads it back: one value.
inline QString withoutNoCents(QString text)
{
    static const QRegularExpression noCents(QStringLiteral("(\\d),00\\b"));
    return text.replace(noCents, QStringLiteral("\\1"));
}

// The page on top of the page host (the last raised of those shown), or none.
inline QWidget *topPage()
{
    const QObjectList &stack = PageHost()->children();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        auto *page = qobject_cast<PageWindow *>(*it);
        if (page && page->isVisible())
            return page;
    }
    return nullptr;
}

// The visible widgets under `widget`, with what they show; of the pages in the page host, the
// one on top (those beneath it show when it goes, and are described then). With `cells`, a
// grid's rows as well (read from its dataset: only once the file is free); without, only what
// the widgets hold.
inline void describe(QWidget *widget, QStringList &lines, bool cells)
{
    for (QObject *object : widget->children()) {
        auto *w = qobject_cast<QWidget *>(object);
        if (!w || w->isWindow() || !w->isVisible())
            continue;
        if (widget == PageHost() && qobject_cast<PageWindow *>(w) && w != topPage())
            continue;
        if (qobject_cast<ui::GroupBar *>(w))
            continue; // which group of the navigation bar is open
        const QString name = w->objectName();
        if (auto *page = qobject_cast<PageWindow *>(w))
            lines << QStringLiteral("page %1 «%2»").arg(name, page->captionPath());
        if (auto *grid = qobject_cast<ui::DBGrid *>(w)) {
            QStringList titles;
            QList<int> shown;
            for (int i = 0; i < grid->columnCount(); ++i) {
                if (grid->column(i).visible) {
                    titles << grid->column(i).title;
                    shown << i;
                }
            }
            QString buttons;
            for (int i = 0; i < grid->rowButtonCount(); ++i)
                buttons += !grid->isRowButtonVisible(i) ? QLatin1Char('-') : grid->isRowButtonEnabled(i) ? QLatin1Char('+') : QLatin1Char('x');
            lines << QStringLiteral("grid %1 [%2]: %3").arg(name, buttons, titles.join(QStringLiteral(" | ")));
            if (cells) {
                for (const int row : grid->visibleRowNumbers()) {
                    QStringList texts;
                    for (const int column : std::as_const(shown))
                        texts << grid->cellText(row, column);
                    lines << QStringLiteral("  ") + texts.join(QStringLiteral(" | "));
                }
            }
            continue;
        }
        if (auto *combo = qobject_cast<QComboBox *>(w)) {
            lines << QStringLiteral("combo %1: %2").arg(name, combo->currentText());
            continue;
        }
        if (auto *field = qobject_cast<QAbstractSpinBox *>(w)) {
            lines << QStringLiteral("field %1: %2").arg(name, field->text());
            continue;
        }
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().isEmpty())
                lines << QStringLiteral("label %1: %2").arg(name, label->text());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            lines << QStringLiteral("edit %1: %2").arg(name, edit->text());
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) {
            lines << QStringLiteral("memo %1: %2").arg(name, memo->toPlainText());
        } else if (auto *memo = qobject_cast<QTextEdit *>(w)) {
            lines << QStringLiteral("memo %1: %2").arg(name, memo->toPlainText());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            lines << QStringLiteral("button %1: %2%3%4").arg(name, button->text(),
                                                             button->isEnabled() ? QString() : QStringLiteral(" (disabled)"),
                                                             button->isChecked() ? QStringLiteral(" (checked)") : QString());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            lines << QStringLiteral("tabs %1: %2").arg(name, tabs->tabText(tabs->currentIndex()));
        }
        describe(w, lines, cells);
    }
}

// The main window with every page shown in it, and the other windows open (print windows),
// with the dialogs shown meanwhile.
inline QString screen(bool cells)
{
    QStringList lines;
    describe(MenuF, lines, cells);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != MenuF && window->isVisible())
            lines << QStringLiteral("window %1 «%2»").arg(QString::fromLatin1(window->metaObject()->className()),
                                                          window->windowTitle());
    }
    for (const QString &dialog : std::as_const(dialogsShown()))
        lines << QStringLiteral("dialog ") + dialog;
    return withoutNoCents(withoutTimeOfDay(lines.join(QLatin1Char('\n'))));
}

// Every row of every table, as the file holds it (through a connection of its own).
inline QString stored(const QString &path)
{
    db::Connection c;
    c.setDatabaseName(path);
    c.open();
    QStringList tables;
    {
        db::Statement names(c, QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
        while (names.step())
            tables << names.column(0).toString();
    }
    QStringList rows;
    for (const QString &table : std::as_const(tables)) {
        db::Statement all(c, QStringLiteral("select * from \"%1\" order by rowid").arg(table));
        while (all.step()) {
            QStringList values{table};
            for (int i = 0; i < all.columnCount(); ++i)
                values << all.column(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return withoutTimeOfDay(rows.join(QLatin1Char('\n')));
}

// Within `ms` (of the other program letting the file go), with no input: the screen shows
// `expected`, and keeps showing it once the program has nothing left to read again.
inline bool screenFollows(const QString &expected, int ms)
{
    const bool reached = QTest::qWaitFor(
        [&] { return !DM->FDConnection1.freeWatch().isWatching() && screen(true) == expected; }, ms);
    if (!reached)
        return false;
    settle();
    return screen(true) == expected;
}

// The messages that report something (the questions a user answers are part of the action).
inline QList<ui::Dialogs::Message> reports()
{
    QList<ui::Dialogs::Message> found;
    for (const ui::Dialogs::Message &m : ui::Dialogs::shown()) {
        if (m.kind != ui::Dialogs::Kind::Question)
            found << m;
    }
    return found;
}

inline QString reportTexts()
{
    QStringList texts;
    for (const ui::Dialogs::Message &m : reports())
        texts << m.text + QStringLiteral(" [") + m.detail + QLatin1Char(']');
    return texts.join(QLatin1Char('\n'));
}

// Where two descriptions differ (the first lines that do), with what was said, for a failed
// check.
inline QByteArray difference(const QString &expected, const QString &actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    QStringList where;
    for (int i = 0; i < qMax(a.size(), b.size()) && where.size() < 8; ++i) {
        if (a.value(i) != b.value(i))
            where << QStringLiteral("line %1: expected «%2», got «%3»").arg(i + 1).arg(a.value(i), b.value(i));
    }
    const QString said = reportTexts();
    return (where.join(QStringLiteral("\n")) + (said.isEmpty() ? QString() : QStringLiteral("\nsaid: ") + said)).toUtf8();
}

// --- the actions of every page ------------------------------------------------------------------

struct Action
{
    QString page;   // the page's window, as the page table names it
    QString name;
    std::function<void()> prepare; // from the home page to just before the action
    std::function<void()> act;
    // The control the action types or chooses in, when it does: said not done, it keeps what
    // the user chose there (pending, for the next try), as a field keeps what was typed.
    QString input;
    // Whether it stores something: only then does a lock ending while it waits matter (an
    // opening, print or e-mail that waited is done as on a free file).
    bool stores = true;
};

inline QList<Action> &table()
{
    static QList<Action> actions;
    return actions;
}

inline void add(const QString &page, const QString &name, std::function<void()> prepare, std::function<void()> act,
         const QString &input = QString())
{
    table().append({page, name, std::move(prepare), std::move(act), input});
}

// An action that only reads and shows (opening a page, leaving a view, printing).
inline void addShowing(const QString &page, const QString &name, std::function<void()> prepare, std::function<void()> act)
{
    table().append({page, name, std::move(prepare), std::move(act), QString(), false});
}

// Runs the steps in turn, each after the events the one before left (the whole is let settle
// once it ran), stopping at the first that failed.
inline std::function<void()> steps(QList<std::function<void()>> all)
{
    return [all] {
        for (const auto &step : all) {
            step();
            if (QTest::currentTestFailed())
                return;
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
    };
}

// The client and supplier pages: list, editor, card.
struct PartyPages
{
    QWidget *(*list)();
    QWidget *(*editor)();
    QWidget *(*card)();
    QAbstractButton *(*barButton)();
    const char *nameField;
    const char *cardBack;
    QString withDocuments;
    QString withoutDocuments;
};

inline void addPartyActions(const PartyPages &p)
{
    const QString list = p.list()->objectName();
    const QString editor = p.editor()->objectName();
    const QString card = p.card()->objectName();
    const auto open = [p] { click(p.barButton()); };
    const auto newOne = [p] { click(static_cast<ListPage *>(p.list())->newButtons.first()); };
    const auto edit = [p] { rowButton(p.list(), QStringLiteral("name"), p.withDocuments, 1); };
    const auto name = [p] { return child<QLineEdit>(p.editor(), p.nameField); };

    addShowing(list, QStringLiteral("opened from the bar"), [] {}, open);
    add(list, QStringLiteral("Click to Delete"), open, [p] { rowButton(p.list(), QStringLiteral("name"), p.withoutDocuments, 2); });
    addShowing(editor, QStringLiteral("opened by nouveau"), open, newOne);
    addShowing(editor, QStringLiteral("opened by Click to Edit"), open, edit);
    add(editor, QStringLiteral("SAUVEGARDER of a new one"), steps({open, newOne, [name] { fixture::typeAtStart(name(), QStringLiteral("Nouvelle")); }}),
        [p] { click(child<QPushButton>(p.editor(), "RzShapeButton2")); });
    add(editor, QStringLiteral("SAUVEGARDER of an edited one"), steps({open, edit, [p] { fixture::typeOver(child<QLineEdit>(p.editor(), "DBEditEh2"), QStringLiteral("X9")); }}),
        [p] { click(child<QPushButton>(p.editor(), "RzShapeButton2")); });
    add(editor, QStringLiteral("<"), steps({open, edit}), [p] { click(child<QPushButton>(p.editor(), "AdvSmoothButton1")); });
    addShowing(card, QStringLiteral("opened by Click to Show"), open, [p] { rowButton(p.list(), QStringLiteral("name"), p.withDocuments, 0); });
    addShowing(card, QStringLiteral("<"), steps({open, [p] { rowButton(p.list(), QStringLiteral("name"), p.withDocuments, 0); }}),
        [p] { click(child<QPushButton>(p.card(), p.cardBack)); });
}

// A kind of document: its list, editor and view.
struct DocumentPages
{
    QString kind;                              // its key in the kind table
    QAbstractButton *(*barButton)();
    QString reference;                         // of the seeded document
    QString party;                             // what its editor's lookup chooses
    QStringList lineFields;                    // designation, quantity, price
    QList<const char *> menuEntries;           // of its view
};

inline void addDocumentActions(const DocumentPages &d)
{
    const PageDescriptor &pages = pageDescriptor(*rules::kindInfoByKey(d.kind));
    DocumentListPage *list = pages.list();
    DocumentEditPage *editor = qobject_cast<DocumentEditPage *>(pages.editorPage());
    DocumentViewPage *view = pages.view();
    const auto open = [d] { click(d.barButton()); };
    const auto listPage = [d] { return pageDescriptor(*rules::kindInfoByKey(d.kind)).list(); };
    const auto editorPage = [d] { return qobject_cast<DocumentEditPage *>(pageDescriptor(*rules::kindInfoByKey(d.kind)).editorPage()); };
    const auto viewPage = [d] { return pageDescriptor(*rules::kindInfoByKey(d.kind)).view(); };
    const bool editable = editor != nullptr;
    const int showButton = 0;
    const int editButton = 1;
    const int deleteButton = editable ? 2 : 1;

    addShowing(list->objectName(), QStringLiteral("opened from the bar"), [] {}, open);
    add(list->objectName(), QStringLiteral("Click to Delete"), open,
        [d, listPage, deleteButton] { rowButton(listPage(), QStringLiteral("reference"), d.reference, deleteButton); });

    if (editor) {
        const auto edit = [d, listPage] { rowButton(listPage(), QStringLiteral("reference"), d.reference, editButton); };
        const auto newOne = [listPage] { click(listPage()->newButtons.first()); };
        const auto chooseParty = [d, editorPage] { choose(editorPage()->DBLookupComboboxEh1, d.party); };
        const auto addLine = [editorPage] { click(editorPage()->add); };
        const auto typeLine = [d, editorPage] {
            ui::DBGrid *grid = editorPage()->DBGridEh1;
            // The lookup's list, closed, may stay the active window under the offscreen platform:
            // the page's window takes the keys again, as it does on a screen.
            QApplication::setActiveWindow(MenuF);
            typeInCellWithoutEnter(grid, currentGridRow(grid), d.lineFields.at(0), QStringLiteral("Brique"));
            typeInCellWithoutEnter(grid, currentGridRow(grid), d.lineFields.at(1), QStringLiteral("4"));
        };
        const QString name = editor->objectName();
        addShowing(name, QStringLiteral("opened by new"), open, newOne);
        addShowing(name, QStringLiteral("opened by Click to Edit"), open, edit);
        add(name, QStringLiteral("party chosen"), steps({open, newOne}), chooseParty, QStringLiteral("DBLookupComboboxEh1"));
        add(name, QStringLiteral("Ajouter un Article"), steps({open, edit}), addLine);
        const auto validateLine = [d, editorPage] {
            ui::DBGrid *grid = editorPage()->DBGridEh1;
            typeInCell(grid, currentGridRow(grid), d.lineFields.at(2), QStringLiteral("10"));
        };
        add(name, QStringLiteral("line validated with Enter"), steps({open, edit, addLine, typeLine}), validateLine);
        if (!rules::kindInfoByKey(d.kind)->pickerMode.isEmpty())
            add(name, QStringLiteral("Click to Add (the product picker)"), steps({open, edit}),
                [editorPage] { fixture::clickRowButton(editorPage()->DBGridEh1, 0, 0); });
        const auto deleteCurrentLine = [editorPage] {
            ui::DBGrid *grid = editorPage()->DBGridEh1;
            fixture::clickRowButton(grid, qMax(0, currentGridRow(grid)), grid->rowButtonCount() - 1);
        };
        add(name, QStringLiteral("Click to delete a line"), steps({open, edit}), deleteCurrentLine);
        add(name, QStringLiteral("Click to delete the line being typed"), steps({open, edit, addLine, typeLine}), deleteCurrentLine);
        add(name, QStringLiteral("Click to delete the line of a new document"),
            steps({open, newOne, chooseParty, addLine, typeLine, validateLine}), deleteCurrentLine);
        add(name, QStringLiteral("SAUVEGARDER"), steps({open, edit}), [editorPage] { click(editorPage()->okay); });
        add(name, QStringLiteral("<"), steps({open, edit}), [editorPage] { click(editorPage()->AdvSmoothButton1); });
    }

    const QString name = view->objectName();
    const auto show = [d, listPage] { rowButton(listPage(), QStringLiteral("reference"), d.reference, showButton); };
    addShowing(name, QStringLiteral("opened by Click to Show"), open, show);
    addShowing(name, QStringLiteral("<"), steps({open, show}), [viewPage] { click(viewPage()->AdvSmoothButton2); });
    addShowing(name, QStringLiteral("print"), steps({open, show}), [viewPage] { click(viewPage()->AdvSmoothButton3); });
    if (view->AdvSmoothButton1)
        addShowing(name, QStringLiteral("e-mail"), steps({open, show}), [viewPage] { click(viewPage()->AdvSmoothButton1); });
    for (const char *entry : d.menuEntries) {
        add(name, QString::fromLatin1(entry), steps({open, show}), [viewPage, entry] { menuEntry(viewPage(), entry); });
    }
}

// The table, built once the windows exist (it names them through their pages).
inline void buildTable()
{
    if (!table().isEmpty())
        return;

    // Clients and suppliers.
    addPartyActions({[]() -> QWidget * { return list_clientF; }, []() -> QWidget * { return C_clientF; },
                     []() -> QWidget * { return show_frF; }, []() -> QAbstractButton * { return MenuF->AdvSmoothButton7; },
                     "DBEditEH1", "xez", QStringLiteral("Sarl Atlas"), QStringLiteral("L'Oasis")});
    addPartyActions({[]() -> QWidget * { return list_fourniseurF; }, []() -> QWidget * { return C_fournisseurF; },
                     []() -> QWidget * { return Show_clF; }, []() -> QAbstractButton * { return MenuF->AdvSmoothButton8; },
                     "DBEditEh1", "AdvSmoothButton1", QStringLiteral("Papeterie Benali"), QStringLiteral("Étoile du Sud")});

    // Taxes.
    const auto taxes = [] { click(MenuF->AdvSmoothButton4); };
    const auto editTax = [] { rowButton(list_texesF, QStringLiteral("label"), QStringLiteral("TAP"), 0); };
    addShowing(QStringLiteral("list_texesF"), QStringLiteral("opened from the bar"), [] {}, taxes);
    add(QStringLiteral("list_texesF"), QStringLiteral("Click to Delete"), taxes,
        [] { rowButton(list_texesF, QStringLiteral("label"), QStringLiteral("Taxe verte"), 1); });
    addShowing(QStringLiteral("C_texesF"), QStringLiteral("opened by nouveau"), taxes, [] { click(list_texesF->RzShapeButton1); });
    addShowing(QStringLiteral("C_texesF"), QStringLiteral("opened by Click to Edit"), taxes, editTax);
    add(QStringLiteral("C_texesF"), QStringLiteral("SAUVEGARDER of a new one"),
        steps({taxes, [] { click(list_texesF->RzShapeButton1); },
               [] {
                   fixture::typeInto(C_texesF->DBEditEh1, QStringLiteral("TCL"));
                   fixture::typeInto(C_texesF->DBEditEh2, QStringLiteral("1"));
               }}),
        [] { click(C_texesF->RzShapeButton2); });
    add(QStringLiteral("C_texesF"), QStringLiteral("SAUVEGARDER of an edited one"),
        steps({taxes, editTax, [] { fixture::typeOver(C_texesF->DBEditEh2, QStringLiteral("4")); }}),
        [] { click(C_texesF->RzShapeButton2); });
    add(QStringLiteral("C_texesF"), QStringLiteral("<"), steps({taxes, editTax}), [] { click(C_texesF->xez); });

    // Products.
    const auto products = [] { click(MenuF->AdvSmoothButton9); };
    const auto editProduct = [] { rowButton(produitF, QStringLiteral("label"), QStringLiteral("Sable"), 0); };
    addShowing(QStringLiteral("produitF"), QStringLiteral("opened from the bar"), [] {}, products);
    add(QStringLiteral("produitF"), QStringLiteral("Click to Delete"), products,
        [] { rowButton(produitF, QStringLiteral("label"), QStringLiteral("Ciment"), 1); });
    addShowing(QStringLiteral("C_produitF"), QStringLiteral("opened by nouveau"), products, [] { click(produitF->newButtons.first()); });
    addShowing(QStringLiteral("C_produitF"), QStringLiteral("opened by Click to Edit"), products, editProduct);
    add(QStringLiteral("C_produitF"), QStringLiteral("SAUVEGARDER of a new one"),
        steps({products, [] { click(produitF->newButtons.first()); },
               [] {
                   fixture::typeInto(C_produitF->DBEditEh1, QStringLiteral("Brique"));
                   fixture::typeOver(C_produitF->DBEditEh4, QStringLiteral("20"));
                   fixture::tick(C_produitF->RzDBCheckBox3);
               }}),
        [] { click(C_produitF->RzShapeButton2); });
    add(QStringLiteral("C_produitF"), QStringLiteral("SAUVEGARDER of an edited one"),
        steps({products, editProduct, [] { fixture::typeOver(C_produitF->DBEditEh4, QStringLiteral("55")); }}),
        [] { click(C_produitF->RzShapeButton2); });
    // A product with tax lines adds one from its grid ("Ajouter une taxe sur produit" is for the first).
    add(QStringLiteral("C_produitF"), QStringLiteral("Click to Add a tax line (the tax picker)"), steps({products, editProduct}),
        [] { fixture::clickRowButton(C_produitF->DBGridEh1, 0, TC_produitF::AddLine); });
    add(QStringLiteral("C_produitF"), QStringLiteral("<"), steps({products, editProduct}), [] { click(C_produitF->AdvSmoothButton1); });

    // Expenses.
    const auto expenses = [] { click(MenuF->AdvSmoothButton5); };
    const auto editExpense = [] { rowButton(list_depenceF, QStringLiteral("reference"), QStringLiteral("DEP01"), 1); };
    const auto showExpense = [] { rowButton(list_depenceF, QStringLiteral("reference"), QStringLiteral("DEP01"), 0); };
    addShowing(QStringLiteral("list_depenceF"), QStringLiteral("opened from the bar"), [] {}, expenses);
    add(QStringLiteral("list_depenceF"), QStringLiteral("Click to Delete"), expenses,
        [] { rowButton(list_depenceF, QStringLiteral("reference"), QStringLiteral("DEP01"), 2); });
    addShowing(QStringLiteral("C_depF"), QStringLiteral("opened by new"), expenses, [] { click(list_depenceF->newButtons.first()); });
    addShowing(QStringLiteral("C_depF"), QStringLiteral("opened by Click to Edit"), expenses, editExpense);
    add(QStringLiteral("C_depF"), QStringLiteral("SAUVEGARDER of a new one"),
        steps({expenses, [] { click(list_depenceF->newButtons.first()); },
               [] {
                   choose(C_depF->RzComboBox1, QStringLiteral("Achat"));
                   fixture::typeOver(C_depF->DBEditEh3, QStringLiteral("1000"));
                   fixture::typeOver(C_depF->DBEditEh4, QStringLiteral("19"));
               }}),
        [] { click(C_depF->RzShapeButton2); });
    add(QStringLiteral("C_depF"), QStringLiteral("SAUVEGARDER of an edited one"),
        steps({expenses, editExpense, [] { fixture::typeOver(C_depF->DBEditEh3, QStringLiteral("1200")); }}),
        [] { click(C_depF->RzShapeButton2); });
    add(QStringLiteral("C_depF"), QStringLiteral("<"), steps({expenses, editExpense}), [] { click(C_depF->AdvSmoothButton1); });
    addShowing(QStringLiteral("shw_depf"), QStringLiteral("opened by Click to Show"), expenses, showExpense);
    addShowing(QStringLiteral("shw_depf"), QStringLiteral("<"), steps({expenses, showExpense}), [] { click(shw_depf->AdvSmoothButton2); });
    add(QStringLiteral("shw_depf"), QStringLiteral("Modifier"), steps({expenses, showExpense}), [] { click(shw_depf->AdvSmoothButton1); });
    add(QStringLiteral("shw_depf"), QStringLiteral("Ajouterunpaiment1"), steps({expenses, showExpense}),
        [] { menuEntry(shw_depf, "Ajouterunpaiment1"); });
    add(QStringLiteral("shw_depf"), QStringLiteral("Duplique1"), steps({expenses, showExpense}), [] { menuEntry(shw_depf, "Duplique1"); });

    // Purchase orders, estimates, delivery notes, invoices, credit notes.
    const QStringList productLine = {QStringLiteral("label"), QStringLiteral("quantity"), QStringLiteral("prix")};
    addDocumentActions({QStringLiteral("purchaseOrder"), [] () -> QAbstractButton * { return MenuF->AdvSmoothButton6; },
                        QStringLiteral("BDC0001/25"), QStringLiteral("Papeterie Benali"),
                        {QStringLiteral("produit"), QStringLiteral("qte_com"), QStringLiteral("prix")},
                        {"Ajouterunpaiment1", "Duplique1"}});
    addDocumentActions({QStringLiteral("estimate"), [] () -> QAbstractButton * { return MenuF->AdvSmoothButton10; },
                        QStringLiteral("DEV0001/25"), QStringLiteral("Sarl Atlas"), productLine,
                        {"Ajouterunpaiment1", "Duplique1"}});
    addDocumentActions({QStringLiteral("deliveryNote"), [] () -> QAbstractButton * { return MenuF->AdvSmoothButton12; },
                        QStringLiteral("BDL0001/25"), QStringLiteral("Sarl Atlas"), productLine,
                        {"Ajouterunpaiment1", "Duplique1"}});
    addDocumentActions({QStringLiteral("invoice"), [] () -> QAbstractButton * { return MenuF->AdvSmoothButton11; },
                        QStringLiteral("FAC0001/25"), QStringLiteral("Sarl Atlas"), productLine,
                        {"Ajouterunpaiment1", "Consulterladpense1", "Duplique1", "AnnulercetteFacture1"}});
    addDocumentActions({QStringLiteral("creditNote"), [] () -> QAbstractButton * { return MenuF->AdvSmoothButton13; },
                        QStringLiteral("FAC0002/25"), QString(), {}, {}});

    // The settings page: profiles and users.
    const auto settings = [] { click(MenuF->AdvSmoothButton2); };
    const auto editProfile = [] { rowButton(list_profilesF, QStringLiteral("name"), QStringLiteral("Alpha"), 0); };
    const auto users = steps({settings, [] { clickTab(parametreF->AdvPageControl1, 1); }});
    const auto editUser = [] { rowButton(UtilisateurF, QStringLiteral("username"), QStringLiteral("Karim"), 0); };
    addShowing(QStringLiteral("parametreF"), QStringLiteral("opened from the bar"), [] {}, settings);
    add(QStringLiteral("list_profilesF"), QStringLiteral("Click to Delete"), settings,
        [] { rowButton(list_profilesF, QStringLiteral("name"), QStringLiteral("Beta"), 1); });
    addShowing(QStringLiteral("C_profilesF"), QStringLiteral("opened by nouveau"), settings, [] { click(list_profilesF->RzShapeButton1); });
    addShowing(QStringLiteral("C_profilesF"), QStringLiteral("opened by Click to Edit"), settings, editProfile);
    add(QStringLiteral("C_profilesF"), QStringLiteral("SAUVEGARDER of a new one"),
        steps({settings, [] { click(list_profilesF->RzShapeButton1); },
               [] { fixture::typeInto(C_profilesF->DBEditEh1, QStringLiteral("Gamma")); }}),
        [] { click(C_profilesF->RzShapeButton2); });
    add(QStringLiteral("C_profilesF"), QStringLiteral("SAUVEGARDER of an edited one"),
        steps({settings, editProfile, [] { fixture::typeOver(C_profilesF->DBEditEh6, QStringLiteral("ALP")); }}),
        [] { click(C_profilesF->RzShapeButton2); });
    add(QStringLiteral("C_profilesF"), QStringLiteral("<"), steps({settings, editProfile}), [] { click(C_profilesF->RzShapeButton1); });
    addShowing(QStringLiteral("UtilisateurF"), QStringLiteral("opened by its tab"), settings, [] { clickTab(parametreF->AdvPageControl1, 1); });
    add(QStringLiteral("UtilisateurF"), QStringLiteral("Click to Delete"), users,
        [] { rowButton(UtilisateurF, QStringLiteral("username"), QStringLiteral("Nadia"), 1); });
    addShowing(QStringLiteral("C_utilisateurF"), QStringLiteral("opened by nouveau"), users, [] { click(UtilisateurF->RzShapeButton1); });
    addShowing(QStringLiteral("C_utilisateurF"), QStringLiteral("opened by Click to Edit"), users, editUser);
    add(QStringLiteral("C_utilisateurF"), QStringLiteral("SAUVEGARDER of a new one"),
        steps({users, [] { click(UtilisateurF->RzShapeButton1); },
               [] {
                   fixture::typeInto(C_utilisateurF->DBEditEh1, QStringLiteral("Samir"));
                   fixture::typeInto(C_utilisateurF->DBEditEh3, QStringLiteral("pass"));
                   fixture::typeInto(C_utilisateurF->RzEdit1, QStringLiteral("pass"));
               }}),
        [] { click(C_utilisateurF->RzShapeButton2); });
    add(QStringLiteral("C_utilisateurF"), QStringLiteral("SAUVEGARDER of an edited one"),
        steps({users, editUser, [] { fixture::typeOver(C_utilisateurF->DBEditEh1, QStringLiteral("Karim B")); }}),
        [] { click(C_utilisateurF->RzShapeButton2); });
    add(QStringLiteral("C_utilisateurF"), QStringLiteral("<"), steps({users, editUser}), [] { click(C_utilisateurF->RzShapeButton1); });
}

// --- the libraries and their pages ------------------------------------------------------------------------

#define TARVENTO_WINDOW_NAME(Class, name) QStringLiteral(#name),
inline QStringList windowsOf(const QString &library)
{
    if (library == QLatin1String("masterdata"))
        return {TARVENTO_MASTERDATA_WINDOWS(TARVENTO_WINDOW_NAME)};
    if (library == QLatin1String("sales"))
        return {TARVENTO_SALES_WINDOWS(TARVENTO_WINDOW_NAME)};
    if (library == QLatin1String("shell"))
        return {TARVENTO_SHELL_WINDOWS(TARVENTO_WINDOW_NAME)};
    if (library == QLatin1String("pages"))
        return {TARVENTO_PAGES_WINDOWS(TARVENTO_WINDOW_NAME)};
    return {};
}
#undef TARVENTO_WINDOW_NAME

inline const QStringList kLibraries = {QStringLiteral("pages"), QStringLiteral("masterdata"), QStringLiteral("sales"),
                                QStringLiteral("shell")};

// The window of the page table named so, or none.
inline QWidget *pageNamed(const QString &name)
{
    for (const WindowRow &row : WindowTable()) {
        if (row.name == name)
            return qobject_cast<QWidget *>(row.window);
    }
    return nullptr;
}

inline bool isPage(const WindowRow &row)
{
    return row.role == WindowRole::Page || row.role == WindowRole::Inner;
}

// What an action leaves: the file, the whole screen, and the screen as its widgets hold it.

// Builds what names the windows (the table, rows made from it) while they exist: once.
inline void buildWithWindows(const std::function<void()> &build)
{
    fixture::Program program;
    program.start();
    build();
}

// Before each row: nothing said, no dialog shown yet.
inline void forgetWhatWasShown()
{
    ui::Dialogs::clearShown();
    dialogsShown().clear();
}

// After each row: the dialogs answered by the user again, the print windows closed.
inline void closeWhatWasOpened()
{
    forgetDialogs();
    fixture::closePrintWindows();
}

// Brings a fresh program, seeded with `data`, to just before the action: started, the dialogs
// answered as a user answers them, the action's steps done. False (the test failed) when a step
// failed or the program said something meanwhile.
inline bool prepare(fixture::Program &program, const Action &action, const QString &data = seed())
{
    program.seed(data);
    program.start();
    answerDialogs();
    action.prepare();
    settle();
    if (QTest::currentTestFailed())
        return false;
    // A field the user typed into lets go of the focus when a button is clicked, and then shows
    // its value as it shows a value it does not edit: what the screen shows before the action is
    // taken once it did.
    if (QWidget *focused = QApplication::focusWidget();
        focused && (qobject_cast<QLineEdit *>(focused) || qobject_cast<QComboBox *>(focused))
        && !qobject_cast<QAbstractItemView *>(focused->parentWidget() ? focused->parentWidget()->parentWidget() : nullptr)) {
        focused->clearFocus();
        settle();
    }
    if (!reports().isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("said while preparing: ") + reportTexts()), __FILE__, __LINE__);
        return false;
    }
    ui::Dialogs::clearShown();
    dialogsShown().clear();
    return true;
}

} // namespace pagetable

Q_DECLARE_METATYPE(pagetable::Action)
