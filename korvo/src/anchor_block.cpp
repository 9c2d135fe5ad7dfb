#include "korvo/anchor.h"
#include "korvo/desktop_application.h"

#include "anchor_block.h"
#include "posted_message.h"
#include "window_registry.h"

#include <QApplication>


#include <memory>


namespace korvo {
namespace {

constexpr HAB kAnchorBlock = 1;
constexpr HMQ kMessageQueue = 1;

// Initialising again on the same thread, and creating the queue again, nest: the window system
// and the queue end with the last matching WinTerminate and WinDestroyMsgQueue.
struct AnchorState {
    // QApplication keeps references to these for its whole life.
    int argc = 1;
    char programName[8] = "qv7resp";
    char* argv[2] = {programName, nullptr};
    std::unique_ptr<QApplication> application;
    int initialisations = 0;
    std::unique_ptr<PostedMessageReceiver> queue;
    int queues = 0;
};

// Never destroyed, for the reason the window registry is not: the application ends in
// WinTerminate, not in a static destructor that may run after the toolkit's own.
AnchorState& State()
{
    static AnchorState& state = *new AnchorState;
    return state;
}

}  // namespace

bool Initialised()
{
    return QApplication::instance() != nullptr;
}

QObject* MessageQueue()
{
    return State().queue.get();
}

}  // namespace korvo

HAB WinInitialize(ULONG /*flOptions*/)
{
    korvo::AnchorState& state = korvo::State();
    if (state.initialisations++ == 0 && QApplication::instance() == nullptr) {
        state.application = korvo::StartDesktopApplication(state.argc, state.argv, state.programName, state.programName);
    }
    return korvo::kAnchorBlock;
}

BOOL WinTerminate(HAB hab)
{
    korvo::AnchorState& state = korvo::State();
    if (hab != korvo::kAnchorBlock || state.initialisations == 0)
        return FALSE;
    if (--state.initialisations > 0)
        return TRUE;
    korvo::DestroyAllWindows();
    state.queue.reset();
    state.queues = 0;
    state.application.reset();
    korvo::EndDesktopApplication();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG /*cmsg*/)
{
    korvo::AnchorState& state = korvo::State();
    if (hab != korvo::kAnchorBlock || !korvo::Initialised())
        return NULLHANDLE;
    if (state.queues++ == 0)
        state.queue = std::make_unique<korvo::PostedMessageReceiver>();
    return korvo::kMessageQueue;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    korvo::AnchorState& state = korvo::State();
    if (hmq != korvo::kMessageQueue || state.queues == 0)
        return FALSE;
    if (--state.queues == 0)
        state.queue.reset();
    return TRUE;
}
