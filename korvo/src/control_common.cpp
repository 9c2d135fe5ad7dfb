/*
 * Gives the control classes their shared registration, focus rule and owner notification.
 * RegisterControl records the frame as owner, and NotifyOwner later looks that owner up to address
 * WM_CONTROL.
 */
#include "controls.h"

#include "korvo/controls.h"
#include "korvo/messages.h"
#include "window_registry.h"

namespace korvo {

void NotifyOwner(HWND control, USHORT code)
{
    const Window* window = FindWindow(control);
    if (window != nullptr)
        WinSendMsg(window->owner, WM_CONTROL, MPFROM2SHORT(window->id, code), MPFROMHWND(control));
}

Qt::FocusPolicy FocusPolicyOf(ULONG style, bool pointerFocus)
{
    int policy = (style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus;
    // StrongFocus includes the click bit, so clearing it leaves focus by Tab; clearing it from
    // ClickFocus leaves no focus policy at all.
    if (!pointerFocus)
        policy &= ~Qt::ClickFocus;
    return static_cast<Qt::FocusPolicy>(policy);
}

HWND RegisterControl(const DLGTITEM& item, HWND frame, QWidget* widget, PFNWP procedure)
{
    Window window;
    window.parent = frame;
    window.owner = frame;
    window.id = static_cast<USHORT>(item.id);
    window.windowClass = item.windowClass;
    window.style = item.style;
    window.procedure = procedure;
    window.widget = widget;
    return RegisterWindow(std::move(window));
}

}  // namespace korvo
