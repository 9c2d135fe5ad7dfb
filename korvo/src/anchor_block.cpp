#include "korvo/anchor.h"

#include "anchor_block.h"
#include "lost_display.h"
#include "posted_message.h"
#include "window_registry.h"

#include <QApplication>

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QSettings>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <errno.h>
#include <unistd.h>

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

// The toolkit ends the process with an abort and a core dump when it cannot open the display.
// While the application starts, its messages are held back; a fatal one becomes one line that
// says what is wrong and how to run the program anyway, and the exit status 1.
struct HeldMessage {
    QtMsgType type;
    const char* file;
    int line;
    const char* function;
    const char* category;
    QString text;
};
std::vector<HeldMessage>* g_heldMessages = nullptr;

[[noreturn]] void ExitWithoutDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        std::fprintf(stderr, "%s: no display to open (DISPLAY is not set); run it on a desktop, or under a virtual display: xvfb-run -a %s\n",
                     program_invocation_short_name, program_invocation_short_name);
    else
        std::fprintf(stderr, "%s: cannot open the display \"%s\"; run it on a desktop, or under a virtual display: xvfb-run -a %s\n",
                     program_invocation_short_name, display, program_invocation_short_name);
    std::fflush(stderr);
    _exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg)
        ExitWithoutDisplay();
    g_heldMessages->push_back({type, context.file, context.line, context.function, context.category, text});
}

// The program's icon as compiled into it: the raw 32-bit ARGB pixels of a 48-pixel image
// (":/icons/NAME-48.argb32"), which need no image decoder, and so no image plug-in loaded before
// the first paint. The theme's icon where a program carries none.
QIcon ProgramIcon(const char* name)
{
    constexpr int kSize = 48;
    const QResource resource(QStringLiteral(":/icons/%1-%2.argb32").arg(QString::fromLatin1(name)).arg(kSize));
    const QByteArray pixels = resource.uncompressedData();
    if (pixels.size() != kSize * kSize * 4)
        return QIcon::fromTheme(QString::fromLatin1(name));
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), kSize, kSize, QImage::Format_ARGB32);
    return QIcon(QPixmap::fromImage(image));
}

// The program keeps no state between runs and writes no file but the ones it is asked to. The
// toolkit's file dialog stores its history in the user's settings whenever it closes; the user's
// settings are sent where no file can be made, even by root, so nothing is written (or read).
void KeepNoSettings()
{
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
}

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv)
{
    std::vector<HeldMessage> held;
    g_heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    g_heldMessages = nullptr;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file, message.line, message.function, message.category);
        if (previous != nullptr)
            previous(message.type, context, message.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message.text));
    }
    return application;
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
        state.application = korvo::StartApplication(state.argc, state.argv);
        korvo::EndWhenTheDisplayGoes();
        korvo::KeepNoSettings();
        // The desktop finds the program's entry and icon by its name, once installed.
        QGuiApplication::setDesktopFileName(QString::fromLatin1(state.programName));
        QGuiApplication::setWindowIcon(korvo::ProgramIcon(state.programName));
        // A write past the file-size limit fails with EFBIG, as every other failed write does,
        // instead of ending the process: the program reports it and lives on.
        std::signal(SIGXFSZ, SIG_IGN);
        // The toolkit adopts the host's locale; numbers the program formats stay in the C locale's
        // notation, so a response file reads the same on every machine.
        std::setlocale(LC_NUMERIC, "C");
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
    korvo::StopWatchingTheDisplay();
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
