#pragma once

// One notch of the mouse wheel as the window system gives it: to the window, at the pointer's
// place. The toolkit then finds the child under the pointer (a spin box's or a date field's
// text, a grid's open cell) and hands the wheel to it, as it does with a real wheel; an event
// sent straight to a field would skip that path. Needs the toolkit's platform header
// (Qt6::GuiPrivate, Debian's qt6-base-private-dev).

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

namespace fixture {

// Turns the wheel one notch with the pointer at `at` in `over` (its centre by default): `delta`
// -120 towards the user, 120 away. False, nothing sent, when `over` is not what the pointer is
// over there (hidden, covered, or its window not on the screen).
inline bool wheelNotch(QWidget *over, int delta, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = over->rect().center();
    QWidget *window = over->window();
    QWindow *handle = window->windowHandle();
    if (!handle || !over->isVisible())
        return false;
    const QPoint local = over->mapTo(window, at);
    QWidget *under = window->childAt(local);
    if (under != over && !over->isAncestorOf(under))
        return false;
    QWindowSystemInterface::handleWheelEvent(handle, QPointF(local), QPointF(over->mapToGlobal(at)), QPoint(),
                                             QPoint(0, delta));
    QWindowSystemInterface::flushWindowSystemEvents();
    return true;
}

} // namespace fixture
