#pragma once

class QWidget;

namespace ui {

// Puts a window into a container, filling it: the child follows the container's size from now
// on. The container may hold several such children; they lie over each other and the one shown
// last is on top. The child is not shown here.
void alignClient(QWidget *child, QWidget *container);

} // namespace ui
