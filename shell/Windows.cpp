#include "AllWindows.h"

namespace {

enum class Role { Main, Data, Page, Inner, Dialog };

// What the loops below need of one row of the table.
struct Window
{
    Role role;
    void (*create)();
    QObject *(*object)();
    void (*forget)();
};

#define TARVENTO_WINDOW_ROW(Class, name, role) \
    {Role::role, [] { name = new Class(); }, []() -> QObject * { return name; }, [] { name = nullptr; }},
const Window kWindows[] = {TARVENTO_WINDOWS(TARVENTO_WINDOW_ROW)};
#undef TARVENTO_WINDOW_ROW

} // namespace

void CreateWindows()
{
    for (const Window &window : kWindows)
        window.create();
}

void DestroyWindows()
{
    // Pages may sit inside other windows: take them out first so each is deleted once.
    for (const Window &window : kWindows) {
        if (window.role == Role::Main)
            continue;
        if (auto *widget = qobject_cast<QWidget *>(window.object()))
            widget->setParent(nullptr);
    }
    for (auto it = std::rbegin(kWindows); it != std::rend(kWindows); ++it) {
        delete it->object();
        it->forget();
    }
}

void ClosePages(const std::function<bool(QWidget *page)> &keep)
{
    for (const Window &window : kWindows) {
        if (window.role != Role::Page)
            continue;
        auto *page = qobject_cast<QWidget *>(window.object());
        if (page && !(keep && keep(page)))
            page->close();
    }
}
