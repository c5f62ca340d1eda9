/*
 * Paints and edits the cells of a DBGrid, reading the grid's own state: its columns, model, row
 * buttons and pressed and hovered button. Each view column is mapped to a data column, a negative
 * one being the column of row buttons. Check box columns are drawn centred and toggled by a
 * left-button release or Space; number columns get a combo box for a pick list or a validated line
 * edit, and the text goes into the model as a double or as null. eventFilter, refuse and
 * writeAndClose keep a text that is no number from being stored; m_refusing links refuse to
 * eventFilter while the error box is open.
 */
#include "GridDelegate.h"

#include "DBGrid.h"
#include "Dialogs.h"
#include "GridModel.h"
#include "NumberInput.h"

#include <db/Values.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>

namespace ui {

GridDelegate::GridDelegate(DBGrid *grid)
    : QStyledItemDelegate(grid), m_grid(grid)
{
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A read-only grid draws no focus frame around a single cell.
    if (m_grid->m_readOnly)
        opt.state &= ~QStyle::State_HasFocus; // whole rows are selected: no cell frame
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // dataColumn is negative for the column that holds the row buttons.
    const int c = m_grid->m_model->dataColumn(index.column());

    if (c < 0) {
        paintBackground(painter, opt, style);
        paintButtons(painter, opt, index.row(), style);
        return;
    }
    if (m_grid->m_columns.at(c).kind == DBGrid::Column::Kind::CheckBox) {
        paintBackground(painter, opt, style);
        QStyleOptionViewItem check = opt;
        // The indicator gets no focus or selection look; a cell the user cannot check is drawn
        // disabled.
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
    // initStyleOption set a background brush from the model when the cell has a colour of its own.
    const bool coloured = opt.backgroundBrush.style() != Qt::NoBrush;
    // With Selected cleared the style paints the cell's colour instead of the highlight; the tint,
    // alpha 90 of 255, goes over it.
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
    // The colour group the style itself would use: disabled, the active window, or an inactive
    // one.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                              ? QPalette::Active
                                                                           : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    // A coloured selected cell had Selected cleared above, so its text keeps the plain text colour
    // over the tint.
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    painter->drawText(textRect, int(opt.displayAlignment),
                      opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width()));
    painter->restore();
}

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int c = m_grid->m_model->dataColumn(index.column());
    // Only number columns get an editor of their own; the button column and other kinds take the
    // default one.
    if (c < 0 || m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::Number)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const DBGrid::Column &column = m_grid->m_columns.at(c);
    // A pick list gives a combo box of fixed texts instead of free typing.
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

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const int c = m_grid->m_model->dataColumn(index.column());
    if (c < 0 || m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::Number) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // The stored value formatted by numberText, the same text for the combo box and the line edit.
    const QString text = GridModel::numberText(index.data(Qt::EditRole));
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int item = combo->findText(text);
        // A value not in the pick list shows the first item.
        combo->setCurrentIndex(item >= 0 ? item : 0);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        // All selected, so the first key typed replaces the value.
        edit->selectAll();
    }
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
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
    // A blank text stores null rather than zero.
    if (text.trimmed().isEmpty()) {
        model->setData(index, QVariant(), Qt::EditRole);
        return;
    }
    bool ok = false;
    const double number = db::numberFromText(text, &ok);
    if (ok) // a sign or a separator alone is not written
        model->setData(index, number, Qt::EditRole);
}

bool GridDelegate::holdsNoNumber(const QLineEdit *edit)
{
    // True only for a line edit with a validator that rejects its text; a combo box gives a null
    // edit and so false.
    return edit && edit->validator() && !edit->hasAcceptableInput();
}

void GridDelegate::refuse(QLineEdit *edit)
{
    // A text that is no number is not stored, and the user is told: the cell stays open on what
    // was typed.
    m_refusing = true;
    Dialogs::error(db::notANumberMessage(edit->text()));
    m_refusing = false;
    edit->setFocus();
}

bool GridDelegate::writeAndClose(QWidget *editor)
{
    auto *numberEdit = qobject_cast<QLineEdit *>(editor);
    if (holdsNoNumber(numberEdit)) {
        refuse(numberEdit);
        return false;
    }
    // commitData comes before closeEditor so the value is written before the editor is closed.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool GridDelegate::eventFilter(QObject *editor, QEvent *event)
{
    auto *numberEdit = qobject_cast<QLineEdit *>(editor);
    const bool notANumber = holdsNoNumber(numberEdit);
    // While the refusal is on the screen the editor keeps its text: losing the focus to the
    // message does not close it.
    if (m_refusing && event->type() == QEvent::FocusOut)
        return true;
    if (event->type() == QEvent::KeyPress && notANumber) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only the keys that would leave the cell are refused; any other key edits the text as
        // usual.
        if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            refuse(numberEdit);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && notANumber) {
        // Left by a click elsewhere: the cell keeps its stored value, and the user is told,
        // once the focus has moved.
        const QString typed = numberEdit->text();
        // The text is copied into the call, since the editor may be gone when the queued message
        // shows.
        QMetaObject::invokeMethod(m_grid, [typed] { Dialogs::error(db::notANumberMessage(typed)); },
                                  Qt::QueuedConnection);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter on a text that is no number never reaches here: it was refused above.
        if (key == Qt::Key_Enter || key == Qt::Key_Return) {
            // A page that validates the row on Enter sees what was typed.
            auto *widget = qobject_cast<QWidget *>(editor);
            if (!widget)
                return false;
            // enterPressed is emitted only when the value was written and the editor closed.
            if (writeAndClose(widget))
                emit m_grid->enterPressed();
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    const int c = m_grid->m_model->dataColumn(index.column());
    // buttonAt is negative outside every button, so a press there goes on to the view and selects
    // the row.
    if (c < 0) {
        // A press on a row button is the button's: the row is selected by its click, once,
        // so a refused move is reported once. Elsewhere in the cell the row is selected as usual.
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        return m_grid->buttonAt(option.rect, static_cast<QMouseEvent *>(event)->position().toPoint()) >= 0;
    }
    if (m_grid->m_columns.at(c).kind != DBGrid::Column::Kind::CheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A cell the user cannot check lets the event go on to the view.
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
        // Space or the Select key toggles from the keyboard.
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
        break;
    }
    default:
        break;
    }
    if (!toggle)
        return false;
    // The new state is the reverse of the model's current one; setData's result tells whether the
    // toggle took.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// The style's indicator size centred in the cell; the same rectangle is used for painting and for
// hit testing, so a click lands where the box is drawn.
QRect GridDelegate::checkRect(const QStyleOptionViewItem &option)
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

void GridDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &opt, QStyle *style)
{
    QStyleOptionViewItem background = opt;
    // Text, icon and check features are removed so the style draws only the background, selection
    // and focus.
    background.text.clear();
    background.icon = QIcon();
    background.features &= ~(QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay
                             | QStyleOptionViewItem::HasDecoration);
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, opt.widget);
}

void GridDelegate::paintButtons(QPainter *painter, const QStyleOptionViewItem &opt, int gridRow, QStyle *style) const
{
    // Each entry pairs a button's index with its rectangle in this row.
    const auto rects = m_grid->buttonRects(opt.rect);
    for (const auto &[i, rect] : rects) {
        const DBGrid::RowButton &button = m_grid->m_buttons.at(i);
        QStyleOptionToolButton tool;
        tool.initFrom(m_grid->m_view);
        tool.rect = rect;
        tool.icon = button.icon;
        tool.iconSize = QSize(16, 16);
        tool.text = button.name;
        // A button with an icon shows only the icon; one without shows its name.
        tool.toolButtonStyle = button.icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly;
        tool.subControls = QStyle::SC_ToolButton;
        tool.activeSubControls = QStyle::SC_None;
        tool.features = QStyleOptionToolButton::None;
        // Auto-raised, the button is flat unless hovered or pressed; the window's active state is
        // carried over.
        tool.state = QStyle::State_AutoRaise | (opt.state & QStyle::State_Active);
        if (button.enabled) {
            tool.state |= QStyle::State_Enabled;
            // Sunken only for the button held down on this very row; a disabled button shows
            // neither press nor hover.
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

} // namespace ui
