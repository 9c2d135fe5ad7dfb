// Every window the layer has made, by handle. A handle is never reused, so a stale handle finds
// nothing instead of somebody else's window.
#pragma once

#include "korvo/types.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QEventLoop;

namespace korvo {

struct Window {
    HWND hwnd = NULLHANDLE;
    HWND parent = HWND_DESKTOP;
    HWND owner = NULLHANDLE;
    USHORT id = 0;
    ULONG windowClass = 0;
    ULONG style = 0;
    USHORT group = 0;                   // the controls of a dialog between two WS_GROUP styles
    PFNWP procedure = nullptr;          // the dialog procedure of a frame, the class's for a control
    QPointer<QWidget> widget;
    std::unique_ptr<QWidget> topLevel;  // frames own their widget tree; controls belong to it

    // Modal state of a dialog frame.
    QEventLoop* modalLoop = nullptr;
    bool dismissed = false;
    ULONG result = 0;
};

// Adds the window and gives it its handle. Destroying the widget removes the window again.
HWND RegisterWindow(Window window);
Window* FindWindow(HWND hwnd);

// The widget of window `hwnd` when it is a `Widget`; null for a window that does not exist or
// whose widget is of another kind.
template <typename Widget = QWidget>
Widget* WidgetOf(HWND hwnd)
{
    const Window* window = FindWindow(hwnd);
    return window != nullptr ? qobject_cast<Widget*>(window->widget.data()) : nullptr;
}
HWND HandleOfWidget(const QWidget* widget);
// True when `widget` is itself the widget of a registered window, not merely inside one.
bool IsRegisteredWidget(const QWidget* widget);
HWND FindChild(HWND parent, USHORT id);

// The children of `parent` in the order they were made, which for a dialog is template order.
std::vector<HWND> ChildrenOf(HWND parent);

// Removes the window; a frame's widget tree is destroyed with it.
void DestroyRegisteredWindow(HWND hwnd);
void DestroyAllWindows();

}  // namespace korvo
