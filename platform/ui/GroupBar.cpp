/*
 * Builds a vertical navigation bar of groups in which opening one group shows its entries and
 * hides those of every other group. Each group widget keeps a pointer to its entries panel in a
 * dynamic property; addEntry and openGroup read it back from there. Groups are inserted just
 * before a trailing stretch, so they stay packed at the top of the bar.
 */
#include "GroupBar.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// Property under which each group stores its entries panel; openGroup also uses it to tell groups
// apart from any other direct child of the bar.
const char *kEntries = "tarventoGroupEntries";
}

GroupBar::GroupBar(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    // The stretch must stay the last item: addGroup inserts each group at count() - 1, just before
    // it.
    m_layout->addStretch(1);
}

QWidget *GroupBar::addGroup(const QString &name, const QString &caption)
{
    auto *group = new QWidget(this);
    group->setObjectName(name);
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QPushButton(caption, group);
    header->setObjectName(name + QStringLiteral("Header"));
    header->setProperty("groupHeader", true);
    header->setCursor(Qt::PointingHandCursor);
    column->addWidget(header);

    auto *entries = new QWidget(group);
    entries->setObjectName(name + QStringLiteral("Entries"));
    auto *entryColumn = new QVBoxLayout(entries);
    entryColumn->setContentsMargins(6, 4, 6, 6);
    entryColumn->setSpacing(3);
    entryColumn->setAlignment(Qt::AlignTop);
    column->addWidget(entries);
    // Groups start closed; none is open until openGroup is called.
    entries->setVisible(false);
    group->setProperty(kEntries, QVariant::fromValue<QObject *>(entries));

    connect(header, &QPushButton::clicked, this, [this, group] { openGroup(group); });
    m_layout->insertWidget(m_layout->count() - 1, group);
    return group;
}

QPushButton *GroupBar::addEntry(QWidget *group, const QString &name, const QString &caption,
                                const QIcon &icon)
{
    // The group must be a panel returned by addGroup, since only those carry the entries property.
    auto *entries = qobject_cast<QWidget *>(group->property(kEntries).value<QObject *>());
    auto *button = new QPushButton(icon, caption, entries);
    button->setObjectName(name);
    button->setProperty("groupEntry", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(22, 22));
    entries->layout()->addWidget(button);
    return button;
}

void GroupBar::openGroup(QWidget *group)
{
    // Only direct children with the property are touched. Passing a widget that is not a group, or
    // null, closes every group.
    for (QWidget *g : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        auto *entries = qobject_cast<QWidget *>(g->property(kEntries).value<QObject *>());
        if (entries)
            entries->setVisible(g == group);
    }
    m_opened = group;
}

} // namespace ui
