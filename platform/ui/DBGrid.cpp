#include "DBGrid.h"

#include "Application.h"
#include "Dialogs.h"
#include "GridSearch.h"
#include "NumberInput.h"

#include <db/Values.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// A list this long searches through an index of its shown texts, built in idle moments.
constexpr int kSearchIndexFrom = 2000;
constexpr int kSearchIndexBatch = 250;
constexpr int kSearchIndexSliceMs = 4;

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A number column's value as entered, with a decimal comma; a text that is no number as it is.
QString numberText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isNumber(value))
        return db::formatNumber(value.toDouble());
    bool ok = false;
    const double number = db::numberFromText(value.toString(), &ok);
    return ok ? db::formatNumber(number) : value.toString();
}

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

// --- Model -----------------------------------------------------------------------------------

// Adapts the dataset to the view: one row per dataset row the search lets through (in the
// dataset's order), plus the row pending insertion, if any, at the end.
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(DBGrid *grid)
        : QAbstractTableModel(grid), m_grid(grid)
    {
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size()) + (m_insertRow ? 1 : 0);
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid->columnCount() + offset();
    }

    int offset() const { return m_grid->isOptionsColumnShown() ? 1 : 0; }
    int dataColumn(int viewColumn) const { return viewColumn - offset(); } // -1: "Options"
    bool isInsertRow(int gridRow) const { return m_insertRow && gridRow == m_rows.size(); }
    int insertRow() const { return m_insertRow ? int(m_rows.size()) : -1; }
    int datasetRow(int gridRow) const { return gridRow >= 0 && gridRow < m_rows.size() ? m_rows.at(gridRow) : -1; }
    int gridRowOf(int datasetRow) const
    {
        return datasetRow >= 0 && datasetRow < m_gridRowOf.size() ? m_gridRowOf.at(datasetRow) : -1;
    }
    const QVector<int> &rows() const { return m_rows; }

    // The stored value of a cell (the edit buffer on the row being edited or inserted).
    QVariant rawValue(int gridRow, int column) const
    {
        const db::Query *q = m_grid->dataset();
        const int field = m_fieldIndex.value(column, -1);
        if (!q || !q->isActive() || field < 0)
            return {};
        if (isInsertRow(gridRow))
            return q->state() == db::Query::State::Insert ? q->value(m_grid->m_columns.at(column).field) : QVariant();
        return q->valueAt(datasetRow(gridRow), field);
    }

    bool canEdit(int column) const
    {
        if (m_grid->m_readOnly || !m_writable || column < 0 || column >= m_grid->m_columns.size())
            return false;
        return !m_grid->m_columns.at(column).readOnly && m_fieldIndex.value(column, -1) >= 0;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const int c = dataColumn(index.column());
        if (c < 0)
            return role == Qt::TextAlignmentRole ? QVariant::fromValue(Qt::Alignment(Qt::AlignCenter)) : QVariant();
        const DBGrid::Column &column = m_grid->m_columns.at(c);
        const bool check = column.kind == DBGrid::Column::Kind::CheckBox;
        switch (role) {
        case Qt::DisplayRole:
            if (check)
                return {};
            if (column.kind == DBGrid::Column::Kind::Number)
                return numberText(rawValue(index.row(), c));
            return DBGrid::displayText(rawValue(index.row(), c), m_grid->isDateTimeColumn(c));
        case Qt::EditRole:
            return rawValue(index.row(), c);
        case Qt::CheckStateRole:
            if (!check)
                return {};
            return rawValue(index.row(), c).toString() == column.checkedValue ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            Qt::Alignment alignment = column.alignment;
            if (!alignment)
                alignment = check ? Qt::AlignCenter
                                  : (isNumber(rawValue(index.row(), c)) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            return QVariant::fromValue(alignment);
        }
        case Qt::BackgroundRole:
        case Qt::ForegroundRole: {
            if (!m_grid->m_styler)
                return {};
            QColor background, foreground;
            if (!m_grid->m_styler(column.field, rawValue(index.row(), c), background, foreground))
                return {};
            const QColor &colour = role == Qt::BackgroundRole ? background : foreground;
            return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        const int c = dataColumn(section);
        if (role == Qt::DisplayRole) {
            if (c < 0)
                return m_grid->m_optionsTitle;
            const DBGrid::Column &column = m_grid->m_columns.value(c);
            return column.title.isEmpty() ? column.field : column.title;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(c < 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter));
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int c = dataColumn(index.column());
        if (canEdit(c))
            flags |= m_grid->m_columns.at(c).kind == DBGrid::Column::Kind::CheckBox ? Qt::ItemIsUserCheckable
                                                                                    : Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const int c = dataColumn(index.column());
        if (!index.isValid() || !canEdit(c))
            return false;
        const DBGrid::Column &column = m_grid->m_columns.at(c);
        QVariant stored;
        if (column.kind == DBGrid::Column::Kind::CheckBox && role == Qt::CheckStateRole)
            stored = value.toInt() == Qt::Checked ? column.checkedValue : column.uncheckedValue;
        else if (column.kind == DBGrid::Column::Kind::Text && role == Qt::EditRole)
            stored = value;
        else if (column.kind == DBGrid::Column::Kind::Number && role == Qt::EditRole) {
            // Only a number (or nothing) is stored, and from a pick list only one of its values.
            if (value.isValid() && !value.isNull()) {
                bool ok = false;
                const double number = isNumber(value) ? value.toDouble(&ok) : db::numberFromText(value.toString(), &ok);
                if (!ok || (!column.pickList.isEmpty() && !column.pickList.contains(db::formatNumber(number))))
                    return false;
                stored = number;
            }
        } else
            return false;
        if (column.wholeNumber && !NumberValidator::isNumber(stored.toString(), true))
            return false;
        return m_grid->writeCell(index.row(), c, stored);
    }

    // Columns or dataset changed shape: everything is read again, or, for a grid nobody sees,
    // nothing until it is shown.
    void reset(const std::function<void()> &change = {}, bool readRows = true)
    {
        beginResetModel();
        if (change)
            change();
        readFields();
        if (readRows) {
            m_rows = computeRows();
            m_insertRow = pendingInsert();
            indexRows();
        } else {
            m_rows.clear();
            m_gridRowOf.clear();
            m_insertRow = false;
        }
        endResetModel();
    }

    // The dataset's rows or the search changed. When the rows shown stay the same the view only
    // repaints, so an editor or the current cell survives a post.
    void rebuild()
    {
        readFields();
        QVector<int> rows = computeRows();
        const bool insert = pendingInsert();
        if (rows == m_rows && insert == m_insertRow) {
            refreshAll();
            return;
        }
        beginResetModel();
        m_rows = std::move(rows);
        m_insertRow = insert;
        indexRows();
        endResetModel();
    }

    void refreshAll()
    {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    void refreshRow(int gridRow)
    {
        if (gridRow >= 0 && gridRow < rowCount() && columnCount() > 0)
            emit dataChanged(index(gridRow, 0), index(gridRow, columnCount() - 1));
    }

private:
    bool pendingInsert() const
    {
        const db::Query *q = m_grid->dataset();
        return q && q->state() == db::Query::State::Insert;
    }

    void readFields()
    {
        const db::Query *q = m_grid->dataset();
        const bool active = q && q->isActive();
        m_fieldIndex.clear();
        for (const DBGrid::Column &column : std::as_const(m_grid->m_columns))
            m_fieldIndex << (active && q->hasField(column.field) ? q->fieldIndex(column.field) : -1);
        m_writable = active && !q->updateTable().isEmpty();
    }

    QVector<int> computeRows()
    {
        QVector<int> rows;
        db::Query *q = m_grid->dataset();
        if (!q || !q->isActive())
            return rows;
        const GridSearch search(m_grid->searchText());
        if (search.isEmpty()) {
            const int count = q->recordCount();
            rows.resize(count);
            for (int row = 0; row < count; ++row)
                rows[row] = row;
            return rows;
        }
        QVector<bool> dateTimes;
        const QStringList fields = m_grid->searchFields(&dateTimes);
        if (fields.isEmpty())
            return rows;
        const GridSearch test(m_grid->searchText(), dateTimes);
        Application::runGuarded([&] {
            // A long list looks through its index once built; until then (just opened or read
            // again) the dataset runs the test over its rows, one pass in SQL, while the index
            // goes on being built in idle moments. A short list always asks the dataset.
            GridSearchIndex *index = m_grid->searchIndex(false);
            if (index && index->isComplete()) {
                rows = index->find(test);
                return;
            }
            if (index)
                m_grid->scheduleSearchIndex();
            rows = q->rowsWhere(fields, [&test](const db::RawValue *values, int count) {
                return test.matches(values, count);
            });
        });
        return rows;
    }

    void indexRows()
    {
        const db::Query *q = m_grid->dataset();
        m_gridRowOf = QVector<int>(q && q->isActive() ? q->recordCount() : 0, -1);
        for (int i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i) < m_gridRowOf.size())
                m_gridRowOf[m_rows.at(i)] = i;
        }
    }

    DBGrid *m_grid;
    QVector<int> m_rows;      // dataset row of each grid row
    QVector<int> m_gridRowOf; // grid row of each dataset row, -1 when hidden
    bool m_insertRow = false;
    QVector<int> m_fieldIndex; // per data column; -1 when the dataset lacks the field
    bool m_writable = false;
};

// --- Delegate --------------------------------------------------------------------------------

// Paints the row buttons, centred check boxes and coloured cells; everything else is the
// style's own item painting. Clicks on row buttons are taken by the grid's viewport filter.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DBGrid *grid)
        : QStyledItemDelegate(grid), m_grid(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (m_grid->m_readOnly)
            opt.state &= ~QStyle::State_HasFocus; // whole rows are selected: no cell frame
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const int c = m_grid->m_model->dataColumn(index.column());

        if (c < 0) {
            paintBackground(painter, opt, style);
            paintButtons(painter, opt, index.row(), style);
            return;
        }
        if (m_grid->m_columns.at(c).kind == DBGrid::Column::Kind::CheckBox) {
            paintBackground(painter, opt, style);
            QStyleOptionViewItem check = opt;
            check.rect = checkRect(opt);
            check.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
            check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
            if (!(index.flags() & Qt::ItemIsUserCheckable))
                check.state &= ~QStyle::State_Enabled;
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
            return;
        }
        // A coloured cell keeps its colour on the selected row, under a light tint of the
        // selection, so a state cell stays readable wherever the cursor is.
        const bool selected = opt.state & QStyle::State_Selected;
        const bool coloured = opt.backgroundBrush.style() != Qt::NoBrush;
        if (coloured && selected)
            opt.state &= ~QStyle::State_Selected;
        paintBackground(painter, opt, style);
        if (coloured && selected) {
            QColor tint = opt.palette.color(QPalette::Highlight);
            tint.setAlpha(90);
            painter->fillRect(opt.rect, tint);
        }
        // The text is drawn here rather than by the style, with room from the grid lines.
        const QRect textRect = opt.rect.adjusted(6, 0, -6, 0);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (opt.state & QStyle::State_Active)                              ? QPalette::Active
                                                                               : QPalette::Inactive;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                       : QPalette::Text));
        painter->drawText(textRect, int(opt.displayAlignment),
                          opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width()));
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int c = m_grid->m_model->dataColumn(index.column());
        if (c < 0 || m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::Number)
            return QStyledItemDelegate::createEditor(parent, option, index);
        const DBGrid::Column &column = m_grid->m_columns.at(c);
        if (!column.pickList.isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("pickList"));
            combo->addItems(column.pickList);
            return combo;
        }
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("numberEdit"));
        // Keeps what is typed; a width or an order takes digits only.
        edit->setValidator(new NumberValidator(edit, column.wholeNumber));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const int c = m_grid->m_model->dataColumn(index.column());
        if (c < 0 || m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::Number) {
            QStyledItemDelegate::setEditorData(editor, index);
            return;
        }
        const QString text = numberText(index.data(Qt::EditRole));
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const int item = combo->findText(text);
            combo->setCurrentIndex(item >= 0 ? item : 0);
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(text);
            edit->selectAll();
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const int c = m_grid->m_model->dataColumn(index.column());
        if (c < 0 || m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::Number) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        QString text;
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            text = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        if (text.trimmed().isEmpty()) {
            model->setData(index, QVariant(), Qt::EditRole);
            return;
        }
        bool ok = false;
        const double number = db::numberFromText(text, &ok);
        if (ok) // a sign or a separator alone is not written
            model->setData(index, number, Qt::EditRole);
    }

    bool eventFilter(QObject *editor, QEvent *event) override
    {
        auto *numberEdit = qobject_cast<QLineEdit *>(editor);
        const bool notANumber = numberEdit && numberEdit->validator() && !numberEdit->hasAcceptableInput();
        // While the refusal is on the screen the editor keeps its text: losing the focus to the
        // message does not close it.
        if (m_refusing && event->type() == QEvent::FocusOut)
            return true;
        if (event->type() == QEvent::KeyPress && notANumber) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                // A text that is no number is not stored, and the user is told: the cell stays
                // open on what was typed.
                m_refusing = true;
                Dialogs::error(db::notANumberMessage(numberEdit->text()));
                m_refusing = false;
                numberEdit->setFocus();
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut && notANumber) {
            // Left by a click elsewhere: the cell keeps its stored value, and the user is told,
            // once the focus has moved.
            const QString typed = numberEdit->text();
            QMetaObject::invokeMethod(m_grid, [typed] { Dialogs::error(db::notANumberMessage(typed)); },
                                      Qt::QueuedConnection);
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Enter || key == Qt::Key_Return) {
                // The value is written and the editor closed now (the toolkit would do it later),
                // so a page that validates the row on Enter sees what was typed.
                auto *widget = qobject_cast<QWidget *>(editor);
                if (!widget)
                    return false;
                emit commitData(widget);
                emit closeEditor(widget, QAbstractItemDelegate::NoHint);
                emit m_grid->enterPressed();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const int c = m_grid->m_model->dataColumn(index.column());
        if (c < 0) {
            // A press on a row button is the button's: the row is selected by its click, once,
            // so a refused move is reported once. Elsewhere in the cell the row is selected as usual.
            if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
                return false;
            return m_grid->buttonAt(option.rect, static_cast<QMouseEvent *>(event)->position().toPoint()) >= 0;
        }
        if (m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::CheckBox)
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            return false;
        bool toggle = false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint()))
                return false;
            if (event->type() != QEvent::MouseButtonRelease)
                return true; // the release toggles
            toggle = true;
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            toggle = key == Qt::Key_Space || key == Qt::Key_Select;
            break;
        }
        default:
            break;
        }
        if (!toggle)
            return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

private:
    static QRect checkRect(const QStyleOptionViewItem &option)
    {
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    }

    static void paintBackground(QPainter *painter, const QStyleOptionViewItem &opt, QStyle *style)
    {
        QStyleOptionViewItem background = opt;
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
                                 | QStyleOptionViewItem::HasDecoration);
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, opt.widget);
    }

    void paintButtons(QPainter *painter, const QStyleOptionViewItem &opt, int gridRow, QStyle *style) const
    {
        const auto rects = m_grid->buttonRects(opt.rect);
        for (const auto &[i, rect] : rects) {
            const DBGrid::RowButton &button = m_grid->m_buttons.at(i);
            QStyleOptionToolButton tool;
            tool.initFrom(m_grid->m_view);
            tool.rect = rect;
            tool.icon = button.icon;
            tool.iconSize = QSize(16, 16);
            tool.text = button.name;
            tool.toolButtonStyle = button.icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly;
            tool.subControls = QStyle::SC_ToolButton;
            tool.activeSubControls = QStyle::SC_None;
            tool.features = QStyleOptionToolButton::None;
            tool.state = QStyle::State_AutoRaise | (opt.state & QStyle::State_Active);
            if (button.enabled) {
                tool.state |= QStyle::State_Enabled;
                if (m_grid->m_pressedRow == gridRow && m_grid->m_pressedButton == i) {
                    tool.state |= QStyle::State_Sunken | QStyle::State_MouseOver;
                    tool.activeSubControls = QStyle::SC_ToolButton;
                } else if (m_grid->m_hoverRow == gridRow && m_grid->m_hoverButton == i) {
                    tool.state |= QStyle::State_MouseOver | QStyle::State_Raised;
                }
            }
            style->drawComplexControl(QStyle::CC_ToolButton, &tool, painter, m_grid->m_view);
        }
    }

    DBGrid *m_grid;
    bool m_refusing = false; // a number cell's refusal is being shown
};

// --- DBGrid ----------------------------------------------------------------------------------

DBGrid::DBGrid(QWidget *parent)
    : QWidget(parent)
{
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
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    m_view->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: #e2e6eb; alternate-background-color: #f5f7fa;"
        " selection-background-color: #cfe2f8; selection-color: #15191e; }"));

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
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int c = m_model->dataColumn(section);
        if (!m_applyingGeometry && c >= 0 && c < m_columns.size() && size > 0)
            m_columns[c].width = size;
    });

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
    updateEditTriggers();
}

DBGrid::~DBGrid()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    // The view goes first: hiding it as the widget goes would ask the model for the columns
    // after they are gone.
    m_view->removeEventFilter(this);
    m_view->viewport()->removeEventFilter(this);
    delete m_view;
    m_view = nullptr;
}

void DBGrid::setDataSource(DataSource *source)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = source;
    if (db::Query *q = dataset()) {
        m_connections << connect(q, &db::Query::rowsChanged, this,
                                 [this] { Application::runGuarded([this] { datasetChanged(); }); });
        m_connections << connect(q, &db::Query::stateChanged, this,
                                 [this] { Application::runGuarded([this] { datasetChanged(); }); });
        m_connections << connect(q, &db::Query::currentChanged, this, [this] {
            if (m_stale)
                return;
            Application::runGuarded([this] {
                const db::Query *q = dataset();
                if (q && q->isActive()) {
                    m_model->refreshRow(m_model->gridRowOf(q->recNo()));
                    m_model->refreshRow(m_model->insertRow());
                }
                syncViewToDataset();
            });
        });
        m_connections << connect(q, &QObject::destroyed, this, [this] { setDataSource(nullptr); });
    }
    reshape({});
}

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
    if (complete)
        m_searchIndex->build(std::numeric_limits<int>::max());
    return m_searchIndex.get();
}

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
        GridSearchIndex *index = isVisible() && isSearchPanelVisible() ? searchIndex(false) : nullptr;
        if (!index) {
            m_indexTimer->stop();
            return;
        }
        // A few milliseconds at a time: a keystroke arriving meanwhile waits for no more.
        QElapsedTimer slice;
        slice.start();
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

void DBGrid::ensureFresh()
{
    if (m_stale)
        reshapeShown();
}

void DBGrid::reshapeShown()
{
    m_model->reset({}, true);
    m_stale = false;
    applyColumnGeometry();
    syncViewToDataset();
    scheduleSearchIndex();
}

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

int DBGrid::columnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int DBGrid::viewColumn(int index) const
{
    return index < 0 || index >= m_columns.size() ? -1 : index + m_model->offset();
}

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

void DBGrid::setOptionsColumnVisible(bool visible)
{
    if (m_optionsVisible == visible)
        return;
    reshape([&] { m_optionsVisible = visible; });
}

bool DBGrid::isOptionsColumnShown() const
{
    return m_optionsVisible && !m_buttons.isEmpty();
}

void DBGrid::setOptionsTitle(const QString &title)
{
    m_optionsTitle = title;
    if (isOptionsColumnShown()) {
        emit m_model->headerDataChanged(Qt::Horizontal, 0, 0);
        applyColumnGeometry();
    }
}

int DBGrid::buttonWidth(int index) const
{
    const RowButton &button = m_buttons.at(index);
    if (!button.icon.isNull())
        return 22;
    return qMax(22, m_view->fontMetrics().horizontalAdvance(button.name) + 10);
}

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

void DBGrid::clickRowButton(int gridRow, int buttonIndex)
{
    if (!isRowButtonVisible(buttonIndex) || !isRowButtonEnabled(buttonIndex))
        return;
    if (!moveDatasetTo(gridRow))
        return;
    Application::runGuarded([&] { emit rowButtonClicked(buttonIndex); });
}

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
    if (event->type() == QEvent::Wheel)
        emit wheelTurned();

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
        if (mouse->button() == Qt::LeftButton && row >= 0 && moveDatasetTo(row))
            Application::runGuarded([&] { emit doubleClicked(); });
        break;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(event);
        int row, button;
        hit(help->pos(), row, button);
        if (button >= 0) {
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
    ensureFresh();
    db::Query *q = dataset();
    if (!q || !q->isActive())
        return false;
    if (m_model->isInsertRow(gridRow))
        return q->state() == db::Query::State::Insert;
    const int row = m_model->datasetRow(gridRow);
    if (row < 0)
        return false;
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
        if (after == before || (inserting && after == before + 1))
            q->moveTo(row);
    });
    syncViewToDataset();
    return ok && q->state() == db::Query::State::Browse && q->recNo() == row;
}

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

void DBGrid::applySearch()
{
    m_stale = false;
    m_model->rebuild();
    // Row actions work on the dataset's current row: keep it on a row the user can see.
    db::Query *q = dataset();
    if (q && q->isActive() && !q->isEditing() && q->recNo() >= 0 && m_model->gridRowOf(q->recNo()) < 0
        && !m_model->rows().isEmpty()) {
        const int first = m_model->rows().first();
        Application::runGuarded([&] { q->moveTo(first); });
    }
    syncViewToDataset();
}

QVector<int> DBGrid::visibleRowNumbers() const
{
    const_cast<DBGrid *>(this)->ensureFresh();
    return m_model->rows();
}

bool DBGrid::searchesThroughIndex()
{
    const GridSearchIndex *index = searchIndex(false);
    return index && index->isComplete();
}

QString DBGrid::foldForSearch(const QString &text)
{
    bool plain = true;
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toLower();
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar ch : decomposed) {
        switch (ch.category()) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            continue;
        default:
            break;
        }
        switch (ch.unicode()) {
        case 0x0153: // œ
        case 0x0152:
            folded += QLatin1String("oe");
            break;
        case 0x00E6: // æ
        case 0x00C6:
            folded += QLatin1String("ae");
            break;
        case 0x00A0: // no-break spaces of formatted amounts
        case 0x202F:
            folded += QLatin1Char(' ');
            break;
        default:
            folded += ch;
        }
    }
    return folded.toCaseFolded();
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
    m_view->setEditTriggers(m_readOnly ? QAbstractItemView::NoEditTriggers
                                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed
                                             | QAbstractItemView::SelectedClicked);
}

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

void DBGrid::setCellStyler(CellStyler styler)
{
    m_styler = std::move(styler);
    m_model->refreshAll();
}

QString DBGrid::cellText(int datasetRow, int columnIndex) const
{
    const_cast<DBGrid *>(this)->ensureFresh();
    const int gridRow = m_model->gridRowOf(datasetRow);
    if (columnIndex < 0 || columnIndex >= m_columns.size()
        || m_columns.at(columnIndex).kind == Column::Kind::CheckBox)
        return {};
    const Column &column = m_columns.at(columnIndex);
    const auto shown = [&](const QVariant &value) {
        return column.kind == Column::Kind::Number ? numberText(value) : displayText(value, isDateTimeColumn(columnIndex));
    };
    // Rows hidden by the search are still the dataset's rows: read them directly.
    if (gridRow >= 0)
        return shown(m_model->rawValue(gridRow, columnIndex));
    const db::Query *q = dataset();
    if (!q || !q->isActive() || !q->hasField(column.field))
        return {};
    return shown(q->valueAt(datasetRow, q->fieldIndex(column.field)));
}

bool DBGrid::isDateTimeColumn(int columnIndex) const
{
    const db::Query *q = dataset();
    return q && columnIndex >= 0 && columnIndex < m_columns.size()
        && q->connection().isDateTimeColumn(m_columns.at(columnIndex).field);
}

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
