/*
 * A horizontal strip of cards, one per item, built on a QListView: the Model holds the items and
 * gives each row a joined text for display and accessibility, the Delegate sizes each card to the
 * item's width and the view's height and paints its header, content and footer, and the view turns
 * wheel turns into horizontal scrolling and clicks into itemClicked with the row. Items are
 * replaced whole or appended at the end; none can be selected or edited.
 */
#include "ResponsiveList.h"

#include "FittingLabel.h"

#include <QAbstractListModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace ui {

class ResponsiveList::Model : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(items.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows past the end give an empty value rather than failing in at().
        if (!index.isValid() || index.row() >= items.size())
            return {};
        const Item &item = items.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // Header, content and footer joined by line breaks; the tooltip shows only the
            // content.
            return QString(item.headerText + QLatin1Char('\n') + item.content + QLatin1Char('\n') + item.footerText);
        case Qt::ToolTipRole:
            return item.content;
        default:
            return {};
        }
    }
    void reset(QVector<Item> newItems)
    {
        beginResetModel();
        items = std::move(newItems);
        endResetModel();
    }
    // Wrapping the append in beginInsertRows and endInsertRows lets the view add the card without
    // resetting the whole list.
    void append(const Item &item)
    {
        beginInsertRows({}, int(items.size()), int(items.size()));
        items.append(item);
        endInsertRows();
    }

    QVector<Item> items;
};

// Header band, content and footer, each on a line of its own, in a card with a thin border.
class ResponsiveList::Delegate : public QStyledItemDelegate
{
public:
    Delegate(Model *model, ResponsiveList *list) : QStyledItemDelegate(list), m_model(model), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // Every card is as tall as the viewport less the spacing above and below, at least 36: a
        // viewport 100 high with spacing 3 gives 94.
        const int height = qMax(m_list->viewport()->height() - 2 * m_list->spacing(), 36);
        return {m_model->items.at(index.row()).width, height};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Item &item = m_model->items.at(index.row());
        // Shrinking by one pixel keeps the right and bottom border lines inside option.rect.
        const QRect card = option.rect.adjusted(0, 0, -1, -1);
        const QFontMetrics metrics(option.font);
        const int line = metrics.height() + 2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        const bool hovered = option.state & QStyle::State_MouseOver;
        painter->fillRect(card, hovered ? QColor(0xF2, 0xF6, 0xFA) : Qt::white);
        painter->setPen(QColor(0xC8, 0xD0, 0xD8));
        painter->drawRect(card);

        // The header band sits inside the border, one font height plus 4 pixels tall; its bold
        // text ends with an ellipsis when wider than the band less 12 pixels.
        const QRect header(card.left() + 1, card.top() + 1, card.width() - 1, line + 2);
        painter->fillRect(header, item.headerColor);
        painter->setPen(item.headerTextColor);
        QFont bold = option.font;
        bold.setBold(true);
        painter->setFont(bold);
        painter->drawText(header.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(bold).elidedText(item.headerText, Qt::ElideRight, header.width() - 12));

        // The content (a client and an amount) in smaller type rather than cut, within reason.
        const QRect content(card.left() + 6, header.bottom() + 2, card.width() - 12, line);
        const QFont contentFont = fittedFont(option.font, item.content, content.width(), 9);
        painter->setFont(contentFont);
        painter->setPen(QColor(0x1F, 0x2D, 0x3D));
        painter->drawText(content, Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(contentFont).elidedText(item.content, Qt::ElideRight, content.width()));
        painter->setFont(option.font);
        painter->setPen(QColor(0x6B, 0x7A, 0x89));
        // The footer sits on the card's last line, right-aligned, and is drawn without eliding.
        const QRect footer(card.left() + 6, card.bottom() - line, card.width() - 12, line);
        painter->drawText(footer, Qt::AlignVCenter | Qt::AlignRight, item.footerText);
        painter->restore();
    }

private:
    Model *m_model;
    ResponsiveList *m_list;
};

ResponsiveList::ResponsiveList(QWidget *parent)
    : QListView(parent), m_model(new Model(this))
{
    setModel(m_model);
    setItemDelegate(new Delegate(m_model, this));
    setFlow(QListView::LeftToRight);
    setWrapping(false);
    setUniformItemSizes(false);
    // The spacing also enters the card height in the delegate's sizeHint.
    setSpacing(3);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit itemClicked(index.row());
    });
}

ResponsiveList::~ResponsiveList() = default;

void ResponsiveList::clearItems()
{
    m_model->reset({});
}

void ResponsiveList::addItem(const Item &item)
{
    m_model->append(item);
}

void ResponsiveList::setItems(QVector<Item> items)
{
    m_model->reset(std::move(items));
}

int ResponsiveList::count() const
{
    return int(m_model->items.size());
}

const ResponsiveList::Item &ResponsiveList::item(int index) const
{
    return m_model->items.at(index);
}

QRect ResponsiveList::itemRect(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return visualRect(m_model->index(index));
}

void ResponsiveList::wheelEvent(QWheelEvent *event)
{
    // Vertical wheel movement is used first, horizontal only when there is none; a positive delta
    // scrolls left by m_wheelStep and a negative one right, whatever the size of the turn.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // With no movement on either axis the base class handles the event.
    if (delta == 0)
        return QListView::wheelEvent(event);
    QScrollBar *bar = horizontalScrollBar();
    bar->setValue(bar->value() + (delta > 0 ? -m_wheelStep : m_wheelStep));
    event->accept();
}

} // namespace ui
