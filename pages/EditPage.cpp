/*
 * Base for edit pages, offering layout helpers (scrolled columns, styled forms, a save bar) and
 * one save path. saveRow decides between insert and edit, checks a required field, stamps the row,
 * and posts it with the page's other writes as one change. setMode records the mode and mirrors it
 * on a hidden label; a new page starts in Insert.
 */
#include "EditPage.h"

#include "OneChange.h"
#include "dmU.h"

#include <rules/Numbering.h>

#include <ui/Dialogs.h>

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

EditPage::EditPage(const QString &windowName, Title title, QWidget *parent)
    : PageWindow(windowName, title, parent)
{
    RzLabel1 = named(new QLabel(this), "RzLabel1");
    RzLabel1->hide();
    setMode(Mode::Insert);
}

void EditPage::setMode(Mode mode)
{
    m_mode = mode;
    RzLabel1->setText(mode == Mode::Insert ? QStringLiteral("insert") : QStringLiteral("edit"));
}

void EditPage::paintMissing(QWidget *field, bool missing)
{
    // A missing field is painted red; passing false clears any style sheet on the field.
    field->setStyleSheet(missing ? QStringLiteral("background: rgb(255, 0, 0);") : QString());
}

QHBoxLayout *EditPage::addScrolledColumns()
{
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(12);
    scroll->setWidget(content);
    // The page's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area takes all the spare height (stretch 1).
    body()->addWidget(scroll, 1);
    return columns;
}

QFormLayout *EditPage::formOf(QGroupBox *group)
{
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    form->setContentsMargins(14, 18, 14, 14);
    return form;
}

EditPage::SaveBar EditPage::addSaveBar(bool withBack)
{
    SaveBar buttons;
    auto *bar = new QHBoxLayout;
    if (withBack) {
        buttons.back = named(new QPushButton(QStringLiteral("<  Retour"), this), "RzShapeButton1");
        bar->addWidget(buttons.back);
    }
    buttons.save = named(new QPushButton(QStringLiteral("SAUVEGARDER"), this), "RzShapeButton2");
    // The save button carries the "primary" property for styling, and the stretch keeps it at the
    // right end.
    buttons.save->setProperty("primary", true);
    bar->addStretch(1);
    bar->addWidget(buttons.save);
    body()->addLayout(bar);
    return buttons;
}

bool EditPage::requireFilled(QLineEdit *field)
{
    // Whitespace alone counts as empty: "  " trims to nothing.
    if (field->text().trimmed().isEmpty()) {
        ui::Dialogs::inform(QStringLiteral("Saisissez les champs vide !"));
        paintMissing(field, true);
        return false;
    }
    paintMissing(field, false);
    return true;
}

qint64 EditPage::stampNewRow(db::Query *row, const QString &table)
{
    // The key is taken now, when the save is pressed, not when the page was opened.
    const qint64 id = rules::nextId(DM->FDConnection1, table);
    const QDateTime now = QDateTime::currentDateTime();
    // createdAt and updatedAt get the same moment.
    row->setValue(QStringLiteral("id"), id);
    row->setValue(QStringLiteral("createdAt"), now);
    row->setValue(QStringLiteral("updatedAt"), now);
    return id;
}

void EditPage::stampEditedRow(db::Query *row)
{
    // edit() opens the row before updatedAt is set. Only the date is written here, unlike the date
    // and time that stampNewRow writes.
    row->edit();
    row->setValue(QStringLiteral("updatedAt"), QDate::currentDate());
}

bool EditPage::saveRow(db::Query *row, const QString &table, QLineEdit *required, const SaveSteps &steps)
{
    // One decision, one post: a row being inserted is a new record whatever the mode says.
    Mode saved;
    // A row in insert state saves as Insert even in Edit mode. A row that is not inserting, on a
    // page in Insert mode, returns false with no message and no change.
    if (row->state() == db::Query::State::Insert)
        saved = Mode::Insert;
    else if (m_mode == Mode::Edit)
        saved = Mode::Edit;
    else
        return false;
    // The required check comes after the mode decision and before any stamping, so an empty field
    // leaves the row unstamped.
    if (!requireFilled(required))
        return false;

    if (saved == Mode::Insert)
        stampNewRow(row, table);
    else
        stampEditedRow(row);
    // beforePost runs outside the one change. afterPost runs inside it, after the post, so its
    // writes join the row's.
    if (steps.beforePost)
        steps.beforePost(saved);
    // The row and what its page writes with it (lines following it, the active profile) are
    // one change.
    StoreAsOneChange({row}, [&] {
        row->post();
        if (steps.afterPost)
            steps.afterPost(saved);
    });
    // The page closes only after StoreAsOneChange has returned.
    if (steps.closePage)
        close();
    return true;
}

bool EditPage::saveRow(db::Query *row, const QString &table, QLineEdit *required)
{
    return saveRow(row, table, required, SaveSteps());
}

void EditPage::cancelAndClose(db::Query *row, QWidget *required)
{
    // The row's pending change is dropped before the page closes, and the red mark is removed so
    // the page opens unmarked next time.
    row->cancel();
    paintMissing(required, false);
    close();
}
