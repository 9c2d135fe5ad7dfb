#include "korvo/desktop_application.h"

#include "ending_signals.h"
#include "lost_display.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QSettings>
#include <QString>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <errno.h>
#include <unistd.h>

namespace korvo {
namespace {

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

std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv)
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

std::unique_ptr<QApplication> StartDesktopApplication(int& argc, char** argv, const char* desktopName, const char* iconName)
{
    // Before the toolkit starts its threads, which would otherwise take a signal during a save.
    HoldEndingSignals();
    std::unique_ptr<QApplication> application = MakeApplication(argc, argv);
    TakeEndingSignalsInTheEventLoop();
    EndWhenTheDisplayGoes();
    KeepNoSettings();
    // The desktop finds the program's entry and icon by its name, once installed.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(desktopName));
    QGuiApplication::setWindowIcon(ProgramIcon(iconName));
    // A write past the file-size limit fails with EFBIG, as every other failed write does,
    // instead of ending the process: the program reports it and lives on.
    std::signal(SIGXFSZ, SIG_IGN);
    // The toolkit adopts the host's locale; numbers the program formats stay in the C locale's
    // notation, so a file reads the same on every machine.
    std::setlocale(LC_NUMERIC, "C");
    return application;
}

void WhenASignalEndsTheProgram(std::function<void()> lastWords)
{
    SetLastWordsBeforeASignalEnds(std::move(lastWords));
}

void EndDesktopApplication()
{
    StopWatchingTheDisplay();
    ReleaseEndingSignals();
}

}  // namespace korvo
