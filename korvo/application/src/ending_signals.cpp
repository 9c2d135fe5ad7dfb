#include "ending_signals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <memory>

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace korvo {
namespace {

struct HeldSignals {
    sigset_t held;      // the signals blocked here
    sigset_t previous;  // the calling thread's mask before
    int descriptor = -1;
    QPointer<QSocketNotifier> notifier;  // the application's child, gone with it
    std::function<void()> lastWords;
};
std::unique_ptr<HeldSignals> g_held;

// Reads the signal that arrived and ends the program by it, its disposition the default one.
void EndByTheSignal()
{
    signalfd_siginfo info{};
    if (read(g_held->descriptor, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
        return;
    const int signal = static_cast<int>(info.ssi_signo);
    // Run here, in the event loop, as any other code of the program: not in a signal handler.
    if (g_held->lastWords)
        g_held->lastWords();
    std::signal(signal, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
}

}  // namespace

void HoldEndingSignals()
{
    if (g_held != nullptr)
        return;
    g_held = std::make_unique<HeldSignals>();
    sigemptyset(&g_held->held);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        struct sigaction action {};
        if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler != SIG_IGN)
            sigaddset(&g_held->held, signal);
    }
    pthread_sigmask(SIG_BLOCK, &g_held->held, &g_held->previous);
}

void TakeEndingSignalsInTheEventLoop()
{
    if (g_held == nullptr || g_held->descriptor >= 0)
        return;
    g_held->descriptor = signalfd(-1, &g_held->held, SFD_NONBLOCK | SFD_CLOEXEC);
    if (g_held->descriptor < 0)
        return;
    g_held->notifier = new QSocketNotifier(g_held->descriptor, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(g_held->notifier, &QSocketNotifier::activated, [] { EndByTheSignal(); });
}

void SetLastWordsBeforeASignalEnds(std::function<void()> lastWords)
{
    if (g_held != nullptr)
        g_held->lastWords = std::move(lastWords);
}

void ReleaseEndingSignals()
{
    if (g_held == nullptr)
        return;
    delete g_held->notifier;  // while the application lives; QPointer: null once it is gone
    if (g_held->descriptor >= 0)
        close(g_held->descriptor);
    pthread_sigmask(SIG_SETMASK, &g_held->previous, nullptr);
    g_held.reset();
}

}  // namespace korvo
