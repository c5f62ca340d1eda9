/*
 * Makes a child widget cover its container and keeps it that way: one event filter per container
 * resizes every direct child marked with the fill property to the container's rect on each resize.
 */
#include "Layout.h"

#include <QEvent>
#include <QWidget>

namespace ui {

namespace {

const char *kFillsParent = "tarventoFillsParent";
const char *kHasFillFilter = "tarventoHasFillFilter";

// Keeps every child marked as filling at the container's full size.
class FillFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            auto *container = static_cast<QWidget *>(watched);
            const auto children = container->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget *child : children) {
                if (child->property(kFillsParent).toBool())
                    child->setGeometry(container->rect());
            }
        }
        // Returning false lets the container handle its resize as usual.
        return false;
    }
};

} // namespace

void alignClient(QWidget *child, QWidget *container)
{
    // The property on the container ensures a single filter is installed, however many children
    // are aligned to it.
    if (!container->property(kHasFillFilter).toBool()) {
        container->installEventFilter(new FillFilter(container));
        container->setProperty(kHasFillFilter, true);
    }
    child->setProperty(kFillsParent, true);
    if (child->parentWidget() != container)
        child->setParent(container, Qt::Widget);
    child->setGeometry(container->rect());
}

} // namespace ui
