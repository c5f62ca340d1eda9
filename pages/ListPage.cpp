/*
 * Builds a list page from a Setup: a grid on the setup's data source with a search panel, optional
 * tool buttons in the title bar (import, export, column chooser), show/edit/delete row buttons,
 * and a bottom bar with an optional period filter and the "new" buttons. Two pieces of
 * process-wide state are shared by all pages: one column chooser function and a table of pages by
 * chooser key, which the constructor fills and the destructor empties. The column set is applied
 * through the hidden Button1 when the page is shown, or earlier by readBeforeShowing. Importing
 * runs the wizard and gives rows without a key or time stamps the next id and the run's time.
 */
#include "ListPage.h"

#include "ExportListToXlsx.h"
#include "StateColours.h"
#include "dmU.h"

#include <ui/Application.h>
#include <ui/ColumnSet.h>
#include <ui/Dialogs.h>
#include <ui/DBGrid.h>
#include <ui/ImportWizard.h>
#include <ui/PeriodFilter.h>
#include <db/Error.h>
#include <db/Query.h>
#include <rules/Numbering.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <QSet>

#include <memory>
#include <optional>

// Each row button is a name and a hint; the constructor picks the button's icon by the hint text,
// so any other hint gets the trash icon.
QPair<QString, QString> ListPage::showButton()
{
    return {QStringLiteral("show"), QStringLiteral("Click to Show")};
}

QPair<QString, QString> ListPage::editButton()
{
    return {QStringLiteral("edit"), QStringLiteral("Click to Edit")};
}

QPair<QString, QString> ListPage::deleteButton()
{
    return {QStringLiteral("delete"), QStringLiteral("Click to Delete")};
}

namespace {

// One chooser serves every page; until setColumnChooser is called it is empty and the "Colonnes"
// button does nothing.
ListPage::ColumnChooser &columnChooser()
{
    static ListPage::ColumnChooser chooser;
    return chooser;
}

// Maps a chooser key to the last page constructed with it; a newer page with the same key replaces
// the older one here.
QHash<QString, ListPage *> &pagesByChooserKey()
{
    static QHash<QString, ListPage *> pages;
    return pages;
}

// The part document and master lists share: one key for the column set and the chooser,
// show/edit/delete row buttons.
ListPage::Setup keyedList(const QString &windowName, ui::DataSource *source, const QString &key)
{
    ListPage::Setup s;
    s.windowName = windowName;
    s.source = source;
    s.columnSetKey = key;
    s.chooserKey = key;
    s.rowButtons = {ListPage::showButton(), ListPage::editButton(), ListPage::deleteButton()};
    return s;
}

} // namespace

// fixedColumns also becomes the number of frozen columns in the Excel export. The period filter
// needs a non-null source, since the constructor reads its dataset.
ListPage::Setup ListPage::documentList(const QString &windowName, ui::DataSource *source, const QString &key,
                                       int fixedColumns)
{
    Setup s = keyedList(windowName, source, key);
    s.fixedColumns = fixedColumns;
    s.periodFilter = true;
    s.newButtons = {QStringLiteral("RzShapeButton1")};
    return s;
}

// Two "new" buttons: the constructor gives the first "+  " followed by newCaption, and the second
// only "+".
ListPage::Setup ListPage::masterList(const QString &windowName, ui::DataSource *source, const QString &key,
                                     const QString &newCaption)
{
    Setup s = keyedList(windowName, source, key);
    s.importButton = true;
    s.newButtons = {QStringLiteral("RzShapeButton1"), QStringLiteral("RzShapeButton5")};
    s.newCaption = newCaption;
    return s;
}

ListPage::ListPage(const Setup &setup, QWidget *parent)
    : PageWindow(setup.windowName, Title::UpperX, parent), m_setup(setup)
{
    // Pages with an empty chooser key are not registered and get no "Colonnes" button.
    if (!setup.chooserKey.isEmpty())
        pagesByChooserKey().insert(setup.chooserKey, this);
    Label1 = new QLabel(setup.columnSetKey, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label2 = new QLabel(m_visibleFlag, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->hide();
    // Button1 stays hidden; showEvent clicks it to apply the column set.
    onClicked(Button1, [this] { ApplyColumnSet(); });

    // Tool buttons at the right end of the title bar.
    if (setup.importButton) {
        RzShapeButton2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Importer"), this);
        RzShapeButton2->setObjectName(QStringLiteral("RzShapeButton2"));
        RzShapeButton2->setToolTip(QStringLiteral("Importer un fichier CSV"));
        titleBar()->addWidget(RzShapeButton2);
        // The click is passed on as the importClicked signal, and the import is attached to that
        // signal rather than to the button itself.
        connect(RzShapeButton2, &QPushButton::clicked, this, &ListPage::importClicked);
        onGuarded(this, &ListPage::importClicked, [this] { importFile(); });
    }
    if (setup.exportButton) {
        RzShapeButton3 = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Excel"), this);
        RzShapeButton3->setObjectName(QStringLiteral("RzShapeButton3"));
        RzShapeButton3->setToolTip(QStringLiteral("Exporter la liste vers un classeur"));
        titleBar()->addWidget(RzShapeButton3);
        onClicked(RzShapeButton3, [this] { RzShapeButton3Click(); });
    }
    if (!setup.chooserKey.isEmpty()) {
        RzShapeButton4 = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("Colonnes"), this);
        RzShapeButton4->setObjectName(QStringLiteral("RzShapeButton4"));
        RzShapeButton4->setToolTip(QStringLiteral("Choisir les colonnes"));
        titleBar()->addWidget(RzShapeButton4);
        onClicked(RzShapeButton4, [this] { RzShapeButton4Click(); });
    }

    DBGridEh1 = new ui::DBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setDataSource(setup.source);
    DBGridEh1->setSearchPanelVisible(true);
    const QList<QStyle::StandardPixmap> icons = {QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogDetailedView,
                                                 QStyle::SP_TrashIcon};
    // Example: the hint "Click to Edit" gets the detailed-view icon, "Click to Show" the
    // contents-view icon, and any other hint the trash icon.
    for (const auto &[name, hint] : setup.rowButtons) {
        const QStyle::StandardPixmap icon = hint == QLatin1String("Click to Show") ? icons[0]
            : hint == QLatin1String("Click to Edit")                            ? icons[1]
                                                                                 : icons[2];
        DBGridEh1->addRowButton(name, style()->standardIcon(icon), hint);
    }
    // State cells in the colour of their state.
    DBGridEh1->setCellStyler([stateText = setup.stateText](const QString &field, const QVariant &value, QColor &background,
                                                            QColor &foreground) {
        // Only the field "etat" is styled, in any letter case. The styler returns false when the
        // state has no colour, and the Excel export then keeps its default cell style.
        if (field.compare(QLatin1String("etat"), Qt::CaseInsensitive) != 0)
            return false;
        const QString state = value.toString();
        background = stateColour(state);
        // A valid setup.stateText overrides the text colour of every state.
        foreground = stateText.isValid() ? stateText : stateTextColour(state);
        return background.isValid();
    });
    connect(DBGridEh1, &ui::DBGrid::rowButtonClicked, this, &ListPage::rowButtonClicked);
    body()->addWidget(DBGridEh1, 1);

    // Bottom bar: period filter, room for totals, "new" buttons.
    m_bottomBar = new QWidget(this);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(0, 4, 0, 0);
    if (setup.periodFilter) {
        periodFilter = new ui::PeriodFilter(m_bottomBar);
        periodFilter->setDataset(setup.source->dataset());
        bottom->addWidget(periodFilter);
    }
    bottom->addStretch(1);
    for (const QString &name : setup.newButtons) {
        // newButtons is still empty while the first button is being made, so only the first button
        // shows the caption. Every button emits newClicked, so the handler given to onNew runs for
        // all of them.
        auto *button = new QPushButton(newButtons.isEmpty() ? QStringLiteral("+  ") + setup.newCaption : QStringLiteral("+"),
                                       m_bottomBar);
        button->setObjectName(name);
        button->setProperty("primary", true);
        button->setToolTip(setup.newCaption);
        bottom->addWidget(button);
        newButtons << button;
        connect(button, &QPushButton::clicked, this, &ListPage::newClicked);
    }
    body()->addWidget(m_bottomBar);
}

ListPage::~ListPage()
{
    // The entry is removed only while it still names this page, so a newer page registered under
    // the same key stays registered.
    if (pagesByChooserKey().value(m_setup.chooserKey) == this)
        pagesByChooserKey().remove(m_setup.chooserKey);
}

void ListPage::setColumnChooser(ColumnChooser chooser)
{
    columnChooser() = std::move(chooser);
}

ListPage *ListPage::pageOfChooserKey(const QString &key)
{
    // Returns null when no live page holds the key.
    return pagesByChooserKey().value(key);
}

void ListPage::importFile()
{
    db::Query *dataset = DBGridEh1->dataset();
    if (!dataset)
        return;
    const QString table = dataset->updateTable();
    ui::ImportWizard wizard(dataset, table, this);
    wizard.setObjectName(QStringLiteral("QImportWizard1"));
    // Trailing slashes are stripped from the caption path; when nothing is left, the table name is
    // used as the title.
    QString title = captionPath();
    while (title.endsWith(QLatin1Char('/')))
        title.chop(1);
    wizard.setListTitle(title.isEmpty() ? table : title);
    for (const auto &[column, kind] : std::as_const(m_setup.importKinds))
        wizard.setColumnKind(column, kind);

    // A file saved from this list carries the list's column titles.
    QHash<QString, QString> titles;
    // Maps each non-blank trimmed label of the column set to its column name. When two rows share
    // a label, the later one wins.
    db::Query columnSet(dataset->connection(), QStringLiteral("importTitles"));
    columnSet.setSql(QStringLiteral("select colums, label from tables_ where table_name = :t"));
    columnSet.setParam(QStringLiteral("t"), m_setup.columnSetKey);
    columnSet.open();
    for (columnSet.first(); !columnSet.eof(); columnSet.next()) {
        if (!columnSet.text(QStringLiteral("label")).trimmed().isEmpty())
            titles.insert(columnSet.text(QStringLiteral("label")).trimmed(), columnSet.text(QStringLiteral("colums")));
    }
    wizard.setColumnTitles(titles);

    // Rows the file gives no key or time stamps get them as a new row from an edit page does:
    // the next id and the current time. A key the file gives must be a new one: two rows with
    // one key would share what names them (a product's tax lines) and go when either is
    // deleted. The keys taken are read once per run and kept up to date as rows go in; the
    // first key handed out comes from rules::nextId, the next ones follow it (the run's rows
    // are the only new ones), without reading the table again.
    struct Keys
    {
        QSet<qint64> taken;
        std::optional<qint64> next;
        QString now; // the run's time stamp, read once (the clock's time zone is a file)
    };
    // Shared by beforeImport and prepareRow, so the keys taken during a run are the same set in
    // both.
    auto keys = std::make_shared<Keys>();
    const bool keyed = dataset->hasField(QStringLiteral("id"));
    wizard.beforeImport = [keys, keyed, dataset, table] {
        *keys = Keys();
        keys->now = QDateTime::currentDateTime().toString(QString::fromLatin1(db::kDateTimeFormat));
        if (!keyed)
            return;
        db::Query stored(dataset->connection(), QStringLiteral("importKeys"));
        // Only keys that are stored count as taken; a null id is skipped.
        stored.setSql(QStringLiteral("select id from %1 where id is not null").arg(table));
        stored.open();
        for (stored.first(); !stored.eof(); stored.next())
            keys->taken.insert(stored.value(QStringLiteral("id")).toLongLong());
    };
    wizard.setFilledColumns({QStringLiteral("id"), QStringLiteral("createdAt"), QStringLiteral("updatedAt")});
    wizard.prepareRow = [keys, keyed, table](ui::ImportWizard::Row &row) {
        if (keyed) {
            if (row.text(QStringLiteral("id")).isEmpty()) {
                // nextId is called only once per run, at the first row without an id. Example: if
                // it returns 7, that row gets 7 and next becomes 8, and if a later row gives 12,
                // next moves on to 13.
                if (!keys->next)
                    keys->next = rules::nextId(row.connection(), table);
                row.setValue(QStringLiteral("id"), *keys->next);
                keys->taken.insert((*keys->next)++);
            } else {
                const qint64 given = row.value(QStringLiteral("id")).toLongLong();
                // A repeated key throws db::Error, whether it is already stored, given earlier in
                // the file, or handed out earlier in the run.
                if (keys->taken.contains(given))
                    throw db::Error(QStringLiteral("colonne « id » : la clé « %1 » est déjà prise").arg(given));
                keys->taken.insert(given);
                // A key the file gives before any key has been handed out does not move next. It
                // is only added to the taken keys.
                if (keys->next && given >= *keys->next)
                    keys->next = given + 1;
            }
        }
        // Only blank stamps are filled, and every row of the run gets the same time; stamps the
        // file gives are kept.
        for (const QString &column : {QStringLiteral("createdAt"), QStringLiteral("updatedAt")}) {
            if (row.hasField(column) && row.text(column).isEmpty())
                row.setValue(column, keys->now);
        }
    };
    wizard.Execute();
}

bool ListPage::hasCurrentRow() const
{
    db::Query *dataset = DBGridEh1->dataset();
    // A negative recNo means there is no current row, for example when the dataset is empty.
    return dataset && dataset->isActive() && dataset->recNo() >= 0;
}

void ListPage::onRowButtons(const QList<std::function<void()>> &handlers)
{
    // The index emitted by rowButtonClicked selects the handler, so handlers must follow the order
    // of setup.rowButtons. An index out of range does nothing.
    connect(this, &ListPage::rowButtonClicked, this, [handlers](int button) {
        if (button >= 0 && button < handlers.size())
            ui::Application::runGuarded(handlers.at(button));
    });
}

void ListPage::onNew(std::function<void()> handler)
{
    onGuarded(this, &ListPage::newClicked, std::move(handler));
}

bool ListPage::refuseWhileReferenced(const QString &id, const QString &countSql, const QString &refusal)
{
    // countSql is run with :id bound to the row's id. Any count above zero is put into refusal's
    // %1 and shown as a warning.
    const int documents = DM->FDConnection1.scalar(countSql, {{QStringLiteral("id"), id}}).toInt();
    if (documents <= 0)
        return false;
    ui::Dialogs::warn(refusal.arg(documents), QStringLiteral("Suppression impossible"));
    // True means the delete was refused.
    return true;
}

void ListPage::removeUnlessReferenced(db::Query *dataset, const QString &countSql, const QString &refusal)
{
    if (refuseWhileReferenced(dataset->text(QStringLiteral("id")), countSql, refusal))
        return;
    // The row is removed only after the user confirms; the count is checked first, so a referenced
    // row never reaches the question.
    if (ui::Dialogs::confirm(QStringLiteral("voulez-vous vraiment supprimer"), QStringLiteral("confirmation")))
        dataset->remove();
}

void ListPage::readBeforeShowing()
{
    // A list whose column set or rows cannot be read is not shown at all, rather than shown with
    // its fixed columns only (the show event would apply the set in vain, and a page already
    // shown is not shown again).
    if (!m_setup.columnSetKey.isEmpty() && DM->tables->isActive())
        ApplyColumnSet();
    // The count itself is not used; the call makes the rows be read before the page is shown.
    if (db::Query *rows = DBGridEh1->dataset(); rows && rows->isActive())
        rows->recordCount();
}

void ListPage::showEvent(QShowEvent *event)
{
    PageWindow::showEvent(event);
    // The condition is the same one readBeforeShowing uses, so the set is applied again each time
    // the page is shown.
    if (!m_setup.columnSetKey.isEmpty() && DM->tables->isActive())
        Button1->click();
}

void ListPage::ApplyColumnSet()
{
    ui::applyColumnSet(DBGridEh1, DM->tables, m_setup.columnSetKey, m_visibleFlag, m_setup.fixedColumns,
                       m_setup.titleFromField);
}

void ListPage::RzShapeButton4Click()
{
    if (columnChooser())
        columnChooser()(m_setup.chooserKey);
}

void ListPage::RzShapeButton3Click()
{
    // The grid's fixed columns stay frozen in the sheet too, unless they would cover every shown
    // column.
    ExportListToXlsx(DBGridEh1, m_setup.fixedColumns);
}
