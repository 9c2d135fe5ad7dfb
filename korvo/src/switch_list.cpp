#include "korvo/switch_list.h"

#include "text_conversion.h"
#include "window_registry.h"

HSWITCH WinAddSwitchEntry(const SWCNTRL* pswctl)
{
    korvo::Window* window = pswctl != nullptr ? korvo::FindWindow(pswctl->hwnd) : nullptr;
    if (window == nullptr || !window->widget->isWindow())
        return NULLHANDLE;
    QWidget& widget = *window->widget;
    // A dialog window is one the desktop may leave out of its task list; an ordinary window with
    // the same decorations is always listed.
    const bool listed = pswctl->uchVisibility == SWL_VISIBLE;
    widget.setWindowFlag(Qt::Dialog, !listed);
    widget.setWindowFlag(Qt::Window, true);
    if (pswctl->szSwtitle[0] != '\0')
        widget.setWindowIconText(korvo::DecodeFromCodePage(pswctl->szSwtitle));
    return pswctl->hwnd;
}
