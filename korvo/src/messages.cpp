/*
 * Delivers messages to window procedures, at once or later. Sending looks the window up and calls
 * its procedure directly, so the caller gets the result. Posting wraps the message in an event,
 * and the receiver sends it on once the event loop delivers it. The handle is therefore looked up
 * only at delivery, and a message whose window is no longer registered by then is dropped.
 */
#include "korvo/messages.h"

#include "anchor_block.h"
#include "posted_message.h"
#include "window_registry.h"

#include <QCoreApplication>

#include <memory>

namespace korvo {

const QEvent::Type PostedMessage::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

bool PostedMessageReceiver::event(QEvent* event)
{
    if (event->type() != PostedMessage::kType)
        return QObject::event(event);
    const auto* posted = static_cast<const PostedMessage*>(event);
    WinSendMsg(posted->hwnd, posted->msg, posted->mp1, posted->mp2);
    return true;
}

}  // namespace korvo

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const korvo::Window* window = korvo::FindWindow(hwnd);
    if (window == nullptr || window->procedure == nullptr)
        return nullptr;
    return window->procedure(hwnd, msg, mp1, mp2);
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinSendMsg(korvo::FindChild(hwndDlg, static_cast<USHORT>(idItem)), msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    QObject* queue = korvo::MessageQueue();
    if (queue == nullptr)
        return FALSE;
    // The toolkit's queue takes the event over and deletes it once delivered.
    auto posted = std::make_unique<korvo::PostedMessage>(hwnd, msg, mp1, mp2);
    QCoreApplication::postEvent(queue, posted.release());
    // TRUE means only that the message was queued.
    return TRUE;
}
