#pragma once

// A fresh program for each test: a temporary folder with a bddok.db laid out from the schema,
// the windows created and the main window shown, as start-up does.

#include "DateTyping.h"

#include <AllWindows.h>
#include <Tarvento.h>
#include <dmU.h>
#include <menuU.h>

#include <db/Connection.h>
#include <report/PreviewWindow.h>
#include <report/Report.h>
#include <ui/DBGrid.h>
#include <ui/Dialogs.h>
#include <ui/FittingLabel.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace fixture {

inline QString schemaScript()
{
    QFile schema(QStringLiteral(TARVENTO_SOURCE_DIR "/shell/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema.sql not found: the repository's shell/schema.sql is missing");
    return QString::fromUtf8(schema.readAll());
}

class Program
{
public:
    // Lays out bddok.db (unless withoutDatabase) and runs `prepare` on it before start-up.
    explicit Program(bool withoutDatabase = false)
    {
        TDM::setProgramFolder(m_dir.path());
        // The document views print from the repository's templates.
        report::Report::setTemplateFolder(QStringLiteral(TARVENTO_SOURCE_DIR "/reports"));
        if (!withoutDatabase)
            db::Connection::createFromScript(databasePath(), schemaScript());
        ui::Dialogs::clearShown();
        ui::Dialogs::setResponder({});
    }
    ~Program()
    {
        DestroyWindows();
        ui::Dialogs::setResponder({});
    }

    QString databasePath() const { return m_dir.filePath(QStringLiteral("bddok.db")); }
    QString folder() const { return m_dir.path(); }

    // Runs statements on the file before the program opens it.
    void seed(const QString &script)
    {
        db::Connection c;
        c.setDatabaseName(databasePath());
        c.open();
        c.executeScript(script);
    }

    // What becomes of the one-shot home action that start-up arms (it fires about a second
    // later and closes every page): run at once, so that a slow run cannot have it close the
    // pages a test is driving, or left to its timer for the tests that watch it.
    enum class HomeTimer { RunAtOnce, LeftRunning };

    // Start-up as the program does it, then the queued first activation.
    void start(HomeTimer homeTimer = HomeTimer::RunAtOnce)
    {
        StartUp();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (homeTimer == HomeTimer::RunAtOnce && MenuF && MenuF->Timer1->isActive()) {
            MenuF->Timer1->stop();
            MenuF->Timer1Timer();
        }
    }

    // Reads one value through a connection of its own (what is really in the file).
    QVariant scalar(const QString &sql)
    {
        db::Connection c;
        c.setDatabaseName(databasePath());
        c.open();
        return c.scalar(sql);
    }

private:
    QTemporaryDir m_dir;
};

// --- what a user does, and what a user sees -----------------------------------------------------

// Clicks one of the "Options" buttons of a grid row (row among the rows shown).
inline void clickRowButton(ui::DBGrid *grid, int row, int button)
{
    const QRect rect = grid->rowButtonRect(row, button);
    QVERIFY2(rect.isValid(), "row button not on screen");
    QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// The grid row (among the rows shown) whose `field` column shows value, or -1.
inline int rowOf(ui::DBGrid *grid, const QString &field, const QString &value)
{
    const int column = grid->columnIndex(field);
    const QVector<int> rows = grid->visibleRowNumbers();
    for (int i = 0; i < rows.size(); ++i) {
        if (grid->cellText(rows.at(i), column) == value)
            return i;
    }
    return -1;
}

// The texts a grid shows in one column, row by row.
inline QStringList gridColumn(ui::DBGrid *grid, const QString &field)
{
    const int column = grid->columnIndex(field);
    QStringList texts;
    for (const int row : grid->visibleRowNumbers())
        texts << grid->cellText(row, column);
    return texts;
}

// Titles of the grid's visible data columns, in order.
inline QStringList visibleTitles(ui::DBGrid *grid)
{
    QStringList titles;
    for (const ui::DBGrid::Column &c : grid->columns()) {
        if (c.visible)
            titles << c.title;
    }
    return titles;
}

// Clicks a check box on its box, as a user does (its middle may lie past its caption).
inline void tick(QAbstractButton *box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// Types into a field given the focus, where its cursor stands.
inline void typeInto(QWidget *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Types from the start of a field (a masked field is full of blanks, its cursor at the end).
inline void typeAtStart(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, text);
}

// Types over the whole text of a field.
inline void typeOver(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// The main window on a small screen (1024 x 768), where tiles are narrowest.
inline void onASmallScreen()
{
    MenuF->setGeometry(0, 0, 1024, 768);
    QCoreApplication::processEvents();
}

// Whether the whole text of a label is drawn inside it: a label that shrinks its text to fit is
// measured in the font it draws with, and must draw all of it (nothing elided).
inline bool textFits(const QLabel *label)
{
    QString shown = label->text();
    QFont font = label->font();
    if (auto *fitting = qobject_cast<const ui::FittingLabel *>(label)) {
        shown = fitting->shownText();
        font = fitting->shownFont();
    }
    return shown == label->text() && QFontMetrics(font).horizontalAdvance(shown) <= label->contentsRect().width();
}

// Why a label's text does not fit, for a failed check.
inline QByteArray whyNotFitting(const QLabel *label)
{
    return QStringLiteral("\"%1\" (%2 px wide) in %3 px").arg(label->text())
        .arg(QFontMetrics(label->font()).horizontalAdvance(label->text())).arg(label->contentsRect().width()).toUtf8();
}

// Whether a field is painted as left blank.
inline bool isRed(QWidget *field)
{
    return field->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)"));
}

// How many failures were shown (error boxes) since the messages were last cleared.
inline int errorsShown()
{
    int errors = 0;
    for (const ui::Dialogs::Message &m : ui::Dialogs::shown())
        errors += m.kind == ui::Dialogs::Kind::Error ? 1 : 0;
    return errors;
}

// Answers every question with `answer` and every other message with Ok.
inline void answerQuestions(ui::Dialogs::Answer answer)
{
    ui::Dialogs::setResponder([answer](const ui::Dialogs::Message &m) {
        return m.kind == ui::Dialogs::Kind::Question ? answer : ui::Dialogs::Answer::Ok;
    });
}

// The text of a PDF as pdftotext reads it (with `layout`, each printed row on one line); a null
// string when pdftotext fails or does not end.
enum class PdfLayout { Flowing, Kept };
inline QString pdfText(const QString &path, PdfLayout layout = PdfLayout::Flowing)
{
    QStringList arguments{path, QStringLiteral("-")};
    if (layout == PdfLayout::Kept)
        arguments.prepend(QStringLiteral("-layout"));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), arguments);
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit || pdftotext.exitCode() != 0)
        return QString();
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    return text.isNull() ? QStringLiteral("") : text; // read, though empty
}

// The print windows shown; each is a top-level window of its own.
inline QList<report::PreviewWindow *> printWindows()
{
    QList<report::PreviewWindow *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<report::PreviewWindow *>(w); window && window->isVisible())
            windows << window;
    }
    return windows;
}

// Closes every print window, shown or not.
inline void closePrintWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<report::PreviewWindow *>(w))
            w->close();
    }
}

} // namespace fixture
