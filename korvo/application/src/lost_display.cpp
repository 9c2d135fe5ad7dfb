#include "lost_display.h"

#include <QGuiApplication>
#include <QString>

#include <cerrno>
#include <cstdio>

#include <unistd.h>
#include <xcb/xcb.h>

namespace korvo {
namespace {

// When the connection to the display breaks, the toolkit warns of what fails on the way (a
// shared-memory image it cannot make, for one), then says the connection broke and ends the
// process with exit(1): the static destructors that exit() runs meet widgets whose display is
// gone. Nothing can be shown or asked without a display, and no save is under way (saves run on
// this thread, between events), so the first message after the break ends the program with one
// line that says why, before any of that.
QtMessageHandler g_nextHandler = nullptr;

bool DisplayConnectionBroke()
{
    const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr && x11->connection() != nullptr && xcb_connection_has_error(x11->connection()) != 0;
}

void HandleMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (DisplayConnectionBroke() || text.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "%s: the display went away\n", program_invocation_short_name);
        std::fflush(stderr);
        _exit(1);
    }
    if (g_nextHandler != nullptr)
        g_nextHandler(type, context, text);
}

}  // namespace

void EndWhenTheDisplayGoes()
{
    g_nextHandler = qInstallMessageHandler(HandleMessage);
}

void StopWatchingTheDisplay()
{
    qInstallMessageHandler(g_nextHandler);
}

}  // namespace korvo
