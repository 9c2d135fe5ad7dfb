#include "window_registry.h"

#include <map>
#include <utility>

namespace korvo {
namespace {

const char* const kHandleProperty = "korvo.hwnd";

struct Registry {
    std::map<HWND, Window> windows;
    HWND nextHandle = HWND_DESKTOP + 1;
};

// Never destroyed: WinTerminate destroys every window while the toolkit lives. A process that
// ends through exit() from inside the toolkit, with windows still open, must not delete their
// widgets after the toolkit's own statics are gone.
Registry& TheRegistry()
{
    static Registry& registry = *new Registry;
    return registry;
}

}  // namespace

HWND RegisterWindow(Window window)
{
    Registry& registry = TheRegistry();
    const HWND hwnd = registry.nextHandle++;
    window.hwnd = hwnd;
    QWidget* widget = window.widget;
    widget->setProperty(kHandleProperty, QVariant::fromValue(hwnd));
    QObject::connect(widget, &QObject::destroyed, [hwnd] {
        Registry& r = TheRegistry();
        auto it = r.windows.find(hwnd);
        // A frame's record owns the widget that is going; it was released before the delete.
        if (it != r.windows.end() && !it->second.topLevel)
            r.windows.erase(it);
    });
    registry.windows.emplace(hwnd, std::move(window));
    return hwnd;
}

Window* FindWindow(HWND hwnd)
{
    auto& windows = TheRegistry().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : &it->second;
}

HWND HandleOfWidget(const QWidget* widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant handle = widget->property(kHandleProperty);
        if (handle.isValid())
            return handle.value<HWND>();
    }
    return NULLHANDLE;
}

bool IsRegisteredWidget(const QWidget* widget)
{
    return widget != nullptr && widget->property(kHandleProperty).isValid();
}

HWND FindChild(HWND parent, USHORT id)
{
    for (const auto& [hwnd, window] : TheRegistry().windows) {
        if (window.parent == parent && window.id == id)
            return hwnd;
    }
    return NULLHANDLE;
}

std::vector<HWND> ChildrenOf(HWND parent)
{
    std::vector<HWND> children;
    for (const auto& [hwnd, window] : TheRegistry().windows) {
        if (window.parent == parent)
            children.push_back(hwnd);
    }
    return children;
}

void DestroyRegisteredWindow(HWND hwnd)
{
    auto& windows = TheRegistry().windows;
    auto it = windows.find(hwnd);
    if (it == windows.end())
        return;
    // Take the widget tree out first: deleting it unregisters the children, which edits the map.
    std::unique_ptr<QWidget> tree = std::move(it->second.topLevel);
    windows.erase(it);
    tree.reset();
}

void DestroyAllWindows()
{
    auto& windows = TheRegistry().windows;
    while (!windows.empty()) {
        auto top = windows.begin();
        for (auto it = windows.begin(); it != windows.end(); ++it) {
            if (it->second.topLevel) {
                top = it;
                break;
            }
        }
        DestroyRegisteredWindow(top->first);
    }
}

}  // namespace korvo
