/*
 * Shows a dataset as a table: a QTableView over a GridModel, edited through a GridDelegate, with
 * an optional search bar above it and an optional options column of row buttons at the model's
 * first section. The grid connects to its source's dataset: dataset signals rebuild the model and
 * move the selection onto the dataset's current row, while the user's row changes move the
 * dataset's cursor back, with m_syncing keeping the two from echoing each other. A hidden grid
 * only marks itself stale, and showEvent or ensureFresh rebuilds it before it is shown or read.
 * m_columns holds each data column's field, title, width and flags; view sections are those
 * indexes shifted by the model's offset. Long lists are searched through a GridSearchIndex, built
 * in short slices by a zero-interval timer while the search bar is on screen.
 */
#include "DBGrid.h"

#include "Application.h"
#include "GridDelegate.h"
#include "GridModel.h"
#include "GridSearch.h"

#include <db/Values.h>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <limits>

namespace ui {

namespace {

// A list this long searches through an index of its shown texts, built in idle moments.
constexpr int kSearchIndexFrom = 2000;
// The amount handed to each GridSearchIndex::build call; buildSearchIndexSome keeps calling until
// the build reports completion or the time slice runs out.
constexpr int kSearchIndexBatch = 250;
// After this many milliseconds within one timeout the building stops, and the timer's next timeout
// carries on.
constexpr int kSearchIndexSliceMs = 4;

// Draws a magnifier (a ring with a round-capped handle) on a transparent 32×32 pixmap, in the
// given colour; the search field uses the palette's placeholder colour so the icon matches its
// hint text.
QIcon searchIcon(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QRectF(5, 5, 15, 15));
    p.drawLine(QPointF(18.5, 18.5), QPointF(26, 26));
    return QIcon(pixmap);
}

} // namespace

// --- DBGrid ----------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget *parent)
    : QWidget(parent)
{
    // The search bar starts hidden (below); setSearchPanelVisible shows it and starts building the
    // index.
    m_searchPanel = new QWidget(this);
    m_searchPanel->setObjectName(QStringLiteral("searchBar"));
    auto *searchLayout = new QHBoxLayout(m_searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 4);
    m_searchEdit = new QLineEdit(m_searchPanel);
    m_searchEdit->setObjectName(QStringLiteral("searchPanel"));
    m_searchEdit->setPlaceholderText(QStringLiteral("Rechercher…"));
    m_searchEdit->setClearButtonEnabled(true);
    m_searchEdit->addAction(searchIcon(palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    m_searchEdit->setMaximumWidth(360);
    m_searchEdit->setMinimumWidth(220);
    searchLayout->addWidget(m_searchEdit);
    searchLayout->addStretch();
    m_searchPanel->hide();
    // Each slot reading the dataset is where a user's action (or a dataset's change) reaches the
    // grid: a failure to read is shown there, never thrown back through the signal.
    connect(m_searchEdit, &QLineEdit::textChanged, this, [this] { Application::runGuarded([this] { applySearch(); }); });
    // With a zero interval the timer fires once the event loop has no pending events, so indexing
    // runs between the user's events rather than blocking them.
    m_indexTimer = new QTimer(this);
    m_indexTimer->setObjectName(QStringLiteral("searchIndexTimer"));
    m_indexTimer->setInterval(0);
    connect(m_indexTimer, &QTimer::timeout, this, [this] { buildSearchIndexSome(); });

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_model = new GridModel(this);
    m_delegate = new GridDelegate(this);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideRight);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setTabKeyNavigation(false);
    // Tracking gives MouseMove with no button held, for hovering row buttons; both filters route
    // events into eventFilter.
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_view->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: #e2e6eb; alternate-background-color: #f5f7fa;"
        " selection-background-color: #cfe2f8; selection-color: #15191e; }"));

    // Rows have one fixed height: at least 26 pixels, or the font height plus 10 (a 20-pixel font
    // gives 30).
    QHeaderView *rows = m_view->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(18);
    rows->setDefaultSectionSize(qMax(26, fontMetrics().height() + 10));
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *header = m_view->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(16);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStyleSheet(QStringLiteral(
        "QHeaderView::section { background-color: #eceff3; color: #1f2933; font-weight: bold;"
        " padding: 5px 6px; border: none; border-right: 1px solid #d3d8df;"
        " border-bottom: 1px solid #bfc6cf; }"));
    // Widths the user drags are remembered in m_columns. Resizes done by applyColumnGeometry
    // itself are ignored, as are the options section (dataColumn below 0) and a size of 0, so
    // hiding a column keeps its width.
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int c = m_model->dataColumn(section);
        if (!m_applyingGeometry && c >= 0 && c < m_columns.size() && size > 0)
            m_columns[c].width = size;
    });

    // Fires when the user moves the selection; while syncViewToDataset moves it, m_syncing is set
    // and the dataset is left alone.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                if (!m_syncing && current.isValid())
                    Application::runGuarded([this, row = current.row()] { moveDatasetTo(row); });
            });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_searchPanel);
    layout->addWidget(m_view, 1);
    setFocusProxy(m_view);
    // Sets the edit triggers for the initial m_readOnly value.
    updateEditTriggers();
}

DBGrid::~DBGrid()
{
    // Dataset connections are cut first, so no dataset signal reaches the grid while it is being
    // torn down.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    // The view goes first: hiding it as the widget goes would ask the model for the columns
    // after they are gone.
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    delete m_view;
    m_view = nullptr;
}

// Replaces the grid's dataset connections with those of the new source's dataset; a null source is
// accepted, leaving the grid with nothing to show.
void DBGrid::setDataSource(DataSource *source)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (db::Query *q = dataset()) {
        // The grid follows its dataset to show it: while another program holds the file it
        // shows what it showed, and says nothing (the action that changed the dataset does).
        m_connections << connect(q, &db::Query::rowsChanged, this,
                                 [this] { Application::showGuarded([this] { datasetChanged(); }); });
        m_connections << connect(q, &db::Query::stateChanged, this,
                                 [this] { Application::showGuarded([this] { datasetChanged(); }); });
        // A current-row change repaints the dataset's current row and the insert row, then moves
        // the selection there; a stale model is skipped, as its rows are rebuilt before use.
        m_connections << connect(q, &db::Query::currentChanged, this, [this] {
            if (m_stale)
                return;
            Application::showGuarded([this] {
                const db::Query *q = dataset();
                if (q && q->isActive()) {
                    m_model->refreshRow(m_model->gridRowOf(q->recNo()));
                    m_model->refreshRow(m_model->insertRow());
                }
                syncViewToDataset();
            });
        });
        // When the dataset goes away, the grid drops its connections and empties itself.
        m_connections << connect(q, &QObject::destroyed, this, [this] { setDataSource(nullptr); });
    }
    reshape({});
}

// A hidden grid is reset once and marked stale; later changes while hidden do nothing until it is
// shown. A visible stale grid gets a full reset; otherwise only the rows are rebuilt and the
// selection and index follow.
void DBGrid::datasetChanged()
{
    if (!isVisible()) {
        if (!m_stale)
            reshape({});
        return;
    }
    if (m_stale) {
        ensureFresh();
        return;
    }
    m_model->rebuild();
    syncViewToDataset();
    scheduleSearchIndex();
}

// Applies `change` inside the model's reset, telling it whether the grid is visible; a hidden grid
// stays stale until showEvent or ensureFresh resets it again as shown.
void DBGrid::reshape(const std::function<void()> &change)
{
    const bool shown = isVisible();
    m_model->reset(change, shown);
    m_stale = !shown;
    applyColumnGeometry();
    if (shown) {
        syncViewToDataset();
        scheduleSearchIndex();
    }
}

// Lists the dataset field names behind the visible columns, in column order, skipping columns
// whose field the dataset lacks; `dateTimes`, when given, gets one flag per returned field.
QStringList DBGrid::searchFields(QVector<bool> *dateTimes) const
{
    QStringList fields;
    const db::Query *q = dataset();
    if (!q || !q->isActive())
        return fields;
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns.at(i);
        if (!column.visible || !q->hasField(column.field))
            continue;
        fields << q->fieldNames().at(q->fieldIndex(column.field));
        if (dateTimes)
            *dateTimes << isDateTimeColumn(i);
    }
    return fields;
}

// Returns the index for the visible columns, or null for lists under kSearchIndexFrom records (the
// index is then dropped) or with no searchable column. An index for the same fields and flags is
// kept; if the dataset's generation has moved on, it first tries to update the changed rows, and a
// failed update starts a new index.
GridSearchIndex *DBGrid::searchIndex(bool complete)
{
    db::Query *q = dataset();
    if (!q || !q->isActive() || q->recordCount() < kSearchIndexFrom) {
        m_searchIndex.reset();
        return nullptr;
    }
    QVector<bool> dateTimes;
    const QStringList fields = searchFields(&dateTimes);
    if (fields.isEmpty())
        return nullptr;
    const bool sameColumns = m_searchIndex && m_searchIndex->fields() == fields && m_searchIndex->dateTimes() == dateTimes;
    // A post or a delete changes single rows: the index reads those again, not the table.
    if (!sameColumns || (m_searchIndex->generation() != q->generation() && !m_searchIndex->update(q)))
        m_searchIndex = std::make_unique<GridSearchIndex>(q, fields, dateTimes);
    // With `complete`, the rest of the index is built now rather than in idle moments.
    if (complete)
        m_searchIndex->build(std::numeric_limits<int>::max());
    return m_searchIndex.get();
}

// Indexing runs only while the grid and its search bar are on screen; an already running timer is
// left to continue.
void DBGrid::scheduleSearchIndex()
{
    if (!isVisible() || !isSearchPanelVisible() || m_indexTimer->isActive())
        return;
    m_indexTimer->start();
}

void DBGrid::buildSearchIndexSome()
{
    // A batch per idle moment, while the grid is on the screen; the first keystroke then finds
    // the index ready.
    try {
        // No index to build (grid or bar hidden, short list, no searchable field): the timer stops
        // until scheduled again.
        GridSearchIndex *index = isVisible() && isSearchPanelVisible() ? searchIndex(false) : nullptr;
        if (!index) {
            m_indexTimer->stop();
            return;
        }
        // A few milliseconds at a time: a keystroke arriving meanwhile waits for no more.
        QElapsedTimer slice;
        slice.start();
        // build returns true once the index is complete, which also stops the timer below.
        while (!index->build(kSearchIndexBatch)) {
            if (slice.elapsed() >= kSearchIndexSliceMs)
                return;
        }
        m_indexTimer->stop();
    } catch (...) {
        // The search asks the dataset instead, which shows what fails.
        m_searchIndex.reset();
        m_indexTimer->stop();
    }
}

// Called by readers of the model before they use it, so a grid changed while hidden answers from
// current rows.
void DBGrid::ensureFresh()
{
    if (m_stale)
        reshapeShown();
}

// The same steps as reshape for a visible grid, with no column change.
void DBGrid::reshapeShown()
{
    m_model->reset({}, true);
    m_stale = false;
    applyColumnGeometry();
    syncViewToDataset();
    scheduleSearchIndex();
}

// A grid that went stale while hidden is rebuilt as it appears; otherwise only indexing resumes.
void DBGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        reshapeShown();
    else
        scheduleSearchIndex();
}

// --- Columns -----------------------------------------------------------------------------------

void DBGrid::setColumns(const QList<Column> &columns)
{
    // The change is made inside reshape so the model's reset covers the new column list.
    reshape([&] { m_columns = columns; });
}

int DBGrid::addColumn(const QString &field, const QString &title, int width, bool visible)
{
    Column column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.visible = visible;
    return addColumn(column);
}

int DBGrid::addColumn(const Column &column)
{
    reshape([&] { m_columns << column; });
    // The new column is always last, so its index is the list's size less one.
    return int(m_columns.size()) - 1;
}

void DBGrid::clearColumns()
{
    reshape([&] { m_columns.clear(); });
}

void DBGrid::setColumn(int index, const Column &column)
{
    if (index < 0 || index >= m_columns.size())
        return;
    reshape([&] { m_columns[index] = column; });
}

// Visibility only hides or shows a section, so no model reset is needed; an active search is run
// again because it looks at visible columns only.
void DBGrid::setColumnVisible(int index, bool visible)
{
    if (index < 0 || index >= m_columns.size() || m_columns.at(index).visible == visible)
        return;
    m_columns[index].visible = visible;
    applyColumnGeometry();
    if (!searchText().trimmed().isEmpty()) // the search looks at visible columns only
        applySearch();
}

void DBGrid::setColumnReadOnly(int index, bool readOnly)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_columns[index].readOnly = readOnly;
    m_model->refreshAll();
}

// Finds the first column whose field matches case-insensitively; -1 when none does.
int DBGrid::columnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Maps a column index to its view section by adding the model's offset (the options column); -1
// when out of range.
int DBGrid::viewColumn(int index) const
{
    return index < 0 || index >= m_columns.size() ? -1 : index + m_model->offset();
}

// Sizes every section from m_columns while m_applyingGeometry keeps the resize handler from
// writing the widths back. The options section has a fixed computed width; data columns stay
// user-resizable, hidden ones keep their stored width, and a shown width never goes below the
// header minimum (a width of 10 shows as 16).
void DBGrid::applyColumnGeometry()
{
    m_applyingGeometry = true;
    QHeaderView *header = m_view->horizontalHeader();
    const int offset = m_model->offset();
    if (offset) {
        m_view->setColumnHidden(0, false);
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, optionsWidth());
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &column = m_columns.at(i);
        const int section = i + offset;
        header->setSectionResizeMode(section, QHeaderView::Interactive);
        if (column.visible) {
            m_view->setColumnHidden(section, false);
            header->resizeSection(section, qMax(column.width, header->minimumSectionSize()));
        } else {
            m_view->setColumnHidden(section, true);
        }
    }
    m_applyingGeometry = false;
}

// --- Row buttons -------------------------------------------------------------------------------

int DBGrid::addRowButton(const QString &name, const QIcon &icon, const QString &hint)
{
    // A button added while the options column is shown only widens it; otherwise the column may
    // appear, which changes the model's sections and so needs a reset.
    const bool hadColumn = isOptionsColumnShown();
    RowButton button;
    button.name = name;
    button.icon = icon;
    button.hint = hint;
    if (hadColumn) {
        m_buttons << button;
        applyColumnGeometry();
        m_view->viewport()->update();
    } else {
        reshape([&] { m_buttons << button; });
    }
    return int(m_buttons.size()) - 1;
}

void DBGrid::setRowButtonVisible(int index, bool visible)
{
    if (index < 0 || index >= m_buttons.size() || m_buttons.at(index).visible == visible)
        return;
    m_buttons[index].visible = visible;
    applyColumnGeometry();
    m_view->viewport()->update();
}

void DBGrid::setRowButtonEnabled(int index, bool enabled)
{
    if (index < 0 || index >= m_buttons.size() || m_buttons.at(index).enabled == enabled)
        return;
    m_buttons[index].enabled = enabled;
    m_view->viewport()->update();
}

// Values apply by position: entries beyond the buttons are ignored, and buttons beyond the list
// keep their state.
void DBGrid::setRowButtonsVisible(const QList<bool> &visible)
{
    for (int i = 0; i < visible.size(); ++i)
        setRowButtonVisible(i, visible.at(i));
}

void DBGrid::setRowButtonsEnabled(const QList<bool> &enabled)
{
    for (int i = 0; i < enabled.size(); ++i)
        setRowButtonEnabled(i, enabled.at(i));
}

bool DBGrid::isRowButtonVisible(int index) const
{
    return index >= 0 && index < m_buttons.size() && m_buttons.at(index).visible;
}

bool DBGrid::isRowButtonEnabled(int index) const
{
    return index >= 0 && index < m_buttons.size() && m_buttons.at(index).enabled;
}

// Showing or hiding the options column adds or removes a model section, hence the reset.
void DBGrid::setOptionsColumnVisible(bool visible)
{
    if (m_optionsVisible == visible)
        return;
    reshape([&] { m_optionsVisible = visible; });
}

// The options column is shown only when it is wanted and at least one button exists.
bool DBGrid::isOptionsColumnShown() const
{
    return m_optionsVisible && !m_buttons.isEmpty();
}

// The title is the options section's header and part of its width, so both are refreshed.
void DBGrid::setOptionsTitle(const QString &title)
{
    m_optionsTitle = title;
    if (isOptionsColumnShown()) {
        emit m_model->headerDataChanged(Qt::Horizontal, 0, 0);
        applyColumnGeometry();
    }
}

// A button with an icon is 22 pixels wide; a text button is its text width plus 10, at least 22
// (text 40 wide gives 50).
int DBGrid::buttonWidth(int index) const
{
    const RowButton &button = m_buttons.at(index);
    if (!button.icon.isNull())
        return 22;
    return qMax(22, m_view->fontMetrics().horizontalAdvance(button.name) + 10);
}

// Visible buttons with 2-pixel gaps plus a 12-pixel margin, or the bold title plus 20, whichever
// is wider: two icon buttons give 22+2+22+12 = 58, but a 70-pixel title gives 90.
int DBGrid::optionsWidth() const
{
    int buttons = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i).visible)
            buttons += (buttons ? 2 : 0) + buttonWidth(i);
    }
    QFont bold = m_view->horizontalHeader()->font();
    bold.setBold(true);
    const int title = QFontMetrics(bold).horizontalAdvance(m_optionsTitle) + 20;
    return qMax(buttons + 12, title);
}

// Lays the visible buttons out centred in the cell, at least 2 pixels from its left edge, 22
// pixels high or the cell height less 2. In a 100×30 cell two icon buttons (46 wide) start 27
// pixels in, 4 pixels down.
QList<QPair<int, QRect>> DBGrid::buttonRects(const QRect &cell) const
{
    QList<QPair<int, QRect>> rects;
    int total = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i).visible)
            total += (total ? 2 : 0) + buttonWidth(i);
    }
    const int height = qMin(22, cell.height() - 2);
    int x = cell.left() + qMax(2, (cell.width() - total) / 2);
    const int y = cell.top() + (cell.height() - height) / 2;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (!m_buttons.at(i).visible)
            continue;
        const int width = buttonWidth(i);
        rects << qMakePair(i, QRect(x, y, width, height));
        x += width + 2;
    }
    return rects;
}

int DBGrid::buttonAt(const QRect &cell, const QPoint &pos) const
{
    for (const auto &[i, rect] : buttonRects(cell)) {
        if (rect.contains(pos))
            return i;
    }
    return -1;
}

// Returns an empty rectangle when the options column is hidden, the row's cell is off the
// viewport, or the button is not visible.
QRect DBGrid::rowButtonRect(int gridRow, int buttonIndex) const
{
    const_cast<DBGrid *>(this)->ensureFresh();
    if (!isOptionsColumnShown())
        return {};
    const QRect cell = m_view->visualRect(m_model->index(gridRow, 0));
    if (!cell.isValid() || !m_view->viewport()->rect().intersects(cell))
        return {};
    for (const auto &[i, rect] : buttonRects(cell)) {
        if (i == buttonIndex)
            return rect;
    }
    return {};
}

// The dataset moves to the row before the signal, so handlers act on the clicked row; a refused
// move emits nothing.
void DBGrid::clickRowButton(int gridRow, int buttonIndex)
{
    if (!isRowButtonVisible(buttonIndex) || !isRowButtonEnabled(buttonIndex))
        return;
    if (!moveDatasetTo(gridRow))
        return;
    Application::runGuarded([&] { emit rowButtonClicked(buttonIndex); });
}

// Repaints the options cells of the previously and newly hovered rows so their buttons' hover look
// follows the mouse.
void DBGrid::setHovered(int gridRow, int buttonIndex)
{
    if (gridRow == m_hoverRow && buttonIndex == m_hoverButton)
        return;
    const int oldRow = m_hoverRow;
    m_hoverRow = gridRow;
    m_hoverButton = buttonIndex;
    if (isOptionsColumnShown()) {
        for (int row : {oldRow, gridRow}) {
            if (row >= 0)
                m_view->viewport()->update(m_view->visualRect(m_model->index(row, 0)));
        }
    }
}

// Writes an open cell editor through the delegate; false means the value was refused and the
// editor stays open. No open editor counts as written.
bool DBGrid::writeOpenCell()
{
    QWidget *editor = m_view->indexWidget(m_view->currentIndex());
    return !editor || m_delegate->writeAndClose(editor);
}

// Enter and Return on the view are consumed and become enterPressed, so the view never acts on
// them itself.
bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return) {
            emit enterPressed();
            return true;
        }
        return false;
    }
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        // What the open cell shows is written first, as Enter does: a page that validates the
        // row on the wheel stores what the user sees. A cell holding no number stays open, the
        // user told, and the row is not validated.
        if (!writeOpenCell())
            return true;
        emit wheelTurned();
    }

    // Finds the row under the point and, only in the options section (dataColumn below 0), the row
    // button under it; -1 for either when absent.
    auto hit = [this](const QPoint &pos, int &row, int &button) {
        const QModelIndex index = m_view->indexAt(pos);
        row = index.isValid() ? index.row() : -1;
        button = -1;
        if (index.isValid() && m_model->dataColumn(index.column()) < 0)
            button = buttonAt(m_view->visualRect(index), pos);
    };

    switch (event->type()) {
    case QEvent::MouseMove: {
        int row, button;
        hit(static_cast<QMouseEvent *>(event)->position().toPoint(), row, button);
        // Only a row with a button under the mouse counts as hovered.
        setHovered(button >= 0 ? row : -1, button);
        break;
    }
    case QEvent::Leave:
        setHovered(-1, -1);
        break;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        int row, button;
        hit(mouse->position().toPoint(), row, button);
        // A press only arms an enabled button; the click happens on release.
        if (mouse->button() == Qt::LeftButton && button >= 0 && isRowButtonEnabled(button)) {
            m_pressedRow = row;
            m_pressedButton = button;
            m_view->viewport()->update(m_view->visualRect(m_model->index(row, 0)));
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || m_pressedButton < 0)
            break;
        int row, button;
        hit(mouse->position().toPoint(), row, button);
        // A click needs the release on the same button of the same row; the pressed state is
        // cleared either way and the pressed cell repainted.
        const bool clicked = row == m_pressedRow && button == m_pressedButton;
        const int pressedRow = m_pressedRow;
        m_pressedRow = m_pressedButton = -1;
        m_view->viewport()->update(m_view->visualRect(m_model->index(pressedRow, 0)));
        if (clicked)
            clickRowButton(row, button);
        break;
    }
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        int row, button;
        hit(mouse->position().toPoint(), row, button);
        if (button >= 0)
            return true; // a second click on a row button is not a double click of the row
        // A double click moves the dataset to the row first, and signals only if that move
        // succeeded.
        if (mouse->button() == Qt::LeftButton && row >= 0 && moveDatasetTo(row))
            Application::runGuarded([&] { emit doubleClicked(); });
        break;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        int row, button;
        hit(help->pos(), row, button);
        if (button >= 0) {
            // The tooltip stays while the mouse is inside the button's rectangle.
            QToolTip::showText(help->globalPos(), m_buttons.at(button).hint, m_view->viewport(),
                               rowButtonRect(row, button));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// --- Cursor ------------------------------------------------------------------------------------

bool DBGrid::moveDatasetTo(int gridRow)
{
    // Puts the dataset's cursor on the grid row, returning true only if it ends in browse state on
    // that row. The insert row succeeds only while the dataset is inserting; a row with no dataset
    // row fails.
    ensureFresh();
    db::Query *q = dataset();
    if (!q || !q->isActive())
        return false;
    if (m_model->isInsertRow(gridRow))
        return q->state() == db::Query::State::Insert;
    const int row = m_model->datasetRow(gridRow);
    if (row < 0)
        return false;
    // Already on the row with nothing being inserted: no post is needed.
    if (q->state() != db::Query::State::Insert && q->recNo() == row)
        return true;

    // Leaving a pending row posts it first. A posted insert is appended, leaving the row numbers
    // before it alone; an edited row that no longer passes the dataset's filter shifts the rows
    // after it, and then the target is no longer known: the cursor stays where the post left it.
    const int before = q->recordCount();
    const bool inserting = q->state() == db::Query::State::Insert;
    const bool ok = Application::runGuarded([&] {
        q->checkBrowseMode();
        const int after = q->recordCount();
        // Example: 100 records while inserting, 101 after the post, so the numbers hold and the
        // cursor moves; 99 after an edit means a row left the filter, so it stays.
        if (after == before || (inserting && after == before + 1))
            q->moveTo(row);
    });
    syncViewToDataset();
    return ok && q->state() == db::Query::State::Browse && q->recNo() == row;
}

// Selects the grid row of the dataset's current row (the insert row while inserting), keeping the
// current column unless it is hidden, else taking the first visible data column. With no matching
// row (no dataset, or the row hidden by the search) the selection is cleared. Skipped while stale.
void DBGrid::syncViewToDataset()
{
    if (m_stale)
        return;
    db::Query *q = dataset();
    QItemSelectionModel *selection = m_view->selectionModel();
    int gridRow = -1;
    if (q && q->isActive())
        gridRow = q->state() == db::Query::State::Insert ? m_model->insertRow() : m_model->gridRowOf(q->recNo());

    m_syncing = true;
    if (gridRow < 0) {
        if (selection->hasSelection() || selection->currentIndex().isValid())
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    } else {
        int column = selection->currentIndex().isValid() ? selection->currentIndex().column() : -1;
        if (column < 0 || m_view->isColumnHidden(column)) {
            column = 0;
            for (int i = 0; i < m_columns.size(); ++i) {
                if (m_columns.at(i).visible) {
                    column = i + m_model->offset();
                    break;
                }
            }
        }
        const QModelIndex index = m_model->index(gridRow, column);
        // Selecting and scrolling happen only when something changed, so repeated syncs do not
        // jump the view.
        if (selection->currentIndex() != index || !selection->isRowSelected(gridRow, QModelIndex())) {
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_view->scrollTo(index);
        }
    }
    m_syncing = false;
}

// --- Search ------------------------------------------------------------------------------------

void DBGrid::setSearchPanelVisible(bool visible)
{
    m_searchPanel->setVisible(visible);
    if (visible)
        scheduleSearchIndex();
}

bool DBGrid::isSearchPanelVisible() const
{
    // isHidden reflects the bar's own flag, so the answer holds even while the grid itself is off
    // screen.
    return !m_searchPanel->isHidden();
}

void DBGrid::setSearchText(const QString &text)
{
    m_searchEdit->setText(text);
}

QString DBGrid::searchText() const
{
    return m_searchEdit->text();
}

// Rebuilds the model's rows, after which the grid counts as fresh.
void DBGrid::applySearch()
{
    m_stale = false;
    m_model->rebuild();
    // Row actions work on the dataset's current row: keep it on a row the user can see.
    db::Query *q = dataset();
    // When the search hides the dataset's current row and no edit is pending, the cursor moves to
    // the first shown row.
    if (q && q->isActive() && !q->isEditing() && q->recNo() >= 0 && m_model->gridRowOf(q->recNo()) < 0
        && !m_model->rows().isEmpty()) {
        const int first = m_model->rows().first();
        Application::runGuarded([&] { q->moveTo(first); });
    }
    syncViewToDataset();
}

// Dataset row numbers of the rows the grid shows, in grid order.
QVector<int> DBGrid::visibleRowNumbers() const
{
    const_cast<DBGrid *>(this)->ensureFresh();
    return m_model->rows();
}

// True only when an index exists for this list and is fully built.
bool DBGrid::searchesThroughIndex()
{
    const GridSearchIndex *index = searchIndex(false);
    return index && index->isComplete();
}

// --- Editing and look ----------------------------------------------------------------------------

void DBGrid::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    updateEditTriggers();
    m_model->refreshAll();
}

void DBGrid::updateEditTriggers()
{
    // A read-only grid opens no editors; otherwise a double click, the edit key, any typed key or
    // a click on the selected cell opens one.
    m_view->setEditTriggers(m_readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed
                                             | QAbstractItemView::SelectedClicked);
}

// Writes `value` into the column's field on the dataset row behind `gridRow`. Unchanged values
// return true without touching the dataset: invalid, null and empty text all count as empty, and
// other values compare as text (5 and "5" match). Otherwise the cursor moves there and the source
// must accept a user edit.
bool DBGrid::writeCell(int gridRow, int column, const QVariant &value)
{
    db::Query *q = dataset();
    if (!q || !m_source || column < 0 || column >= m_columns.size())
        return false;
    const QVariant old = m_model->rawValue(gridRow, column);
    const bool oldEmpty = !old.isValid() || old.isNull();
    const bool newEmpty = !value.isValid() || value.isNull() || value.toString().isEmpty();
    // An editor closed without a change must not put the row into edit state.
    if ((oldEmpty && newEmpty) || (!oldEmpty && !newEmpty && old.toString() == value.toString()))
        return true;
    if (!moveDatasetTo(gridRow))
        return false;
    bool written = false;
    Application::runGuarded([&] {
        if (!m_source->prepareForUserEdit())
            return;
        q->setValue(m_columns.at(column).field, value);
        written = true;
    });
    return written;
}

// The styler changes every cell's look, so all cells are refreshed.
void DBGrid::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    m_model->refreshAll();
}

// Text of a cell as the grid shows it: empty for check-box columns and unknown columns, number
// formatting for number columns, displayText for the rest.
QString DBGrid::cellText(int datasetRow, int columnIndex) const
{
    const_cast<DBGrid *>(this)->ensureFresh();
    const int gridRow = m_model->gridRowOf(datasetRow);
    if (columnIndex < 0 || columnIndex >= m_columns.size()
        || m_columns.at(columnIndex).kind == Column::Kind::CheckBox)
        return {};
    const Column &column = m_columns.at(columnIndex);
    const auto shown = [&](const QVariant &value) {
        return column.kind == Column::Kind::Number ? GridModel::numberText(value) : displayText(value, isDateTimeColumn(columnIndex));
    };
    // Rows hidden by the search are still the dataset's rows: read them directly.
    if (gridRow >= 0)
        return shown(m_model->rawValue(gridRow, columnIndex));
    const db::Query *q = dataset();
    if (!q || !q->isActive() || !q->hasField(column.field))
        return {};
    return shown(q->valueAt(datasetRow, q->fieldIndex(column.field)));
}

// Whether the column's field is a date-time column, as the dataset's connection reports it; false
// without a dataset or for a bad index.
bool DBGrid::isDateTimeColumn(int columnIndex) const
{
    const db::Query *q = dataset();
    return q && columnIndex >= 0 && columnIndex < m_columns.size()
        && q->connection().isDateTimeColumn(m_columns.at(columnIndex).field);
}

// Null values show as empty; doubles use the amount format, dates and date-times day first, blobs
// nothing, and text of date-time columns is reformatted from its stored form.
QString DBGrid::displayText(const QVariant &value, bool dateTime)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return db::formatAmount(value.toDouble());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QByteArray:
        return {}; // pictures and other blobs
    case QMetaType::QString:
        return dateTime ? db::formatStoredDateTime(value.toString()) : value.toString();
    default:
        return value.toString();
    }
}

// Builds a number column with the given pick list; other members keep their defaults.
DBGrid::Column DBGrid::Column::number(const QString &field, const QString &title, int width,
                                      const QStringList &pickList)
{
    Column column;
    column.field = field;
    column.title = title;
    column.width = width;
    column.kind = Kind::Number;
    column.pickList = pickList;
    return column;
}

} // namespace ui
