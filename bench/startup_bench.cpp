// What the program costs from starting the window system to its dialog first on the screen,
// next to a plain Qt program that shows a dialog with the same eleven controls. Each start runs
// in a fresh process, both offscreen, so that neither profits from what the other loaded.
//
//   build/bench/startup_bench     (reports the time of each and its peak resident memory)
//   QV7RESP_BENCH_PLATFORM=xcb xvfb-run -a build/bench/startup_bench     (on a real X server)
#include "qv7resp/globals.h"
#include "qv7resp/main_dialog.h"
#include "korvo/anchor.h"
#include "korvo/dialogs.h"
#include "korvo/messages.h"
#include "korvo/resources.h"
#include "qv7resp/program_resources.h"
#include "core/resources/qv7resp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Prints the child's time and its peak resident memory for the parent to read.
int Report(Clock::time_point start)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld\n", static_cast<long long>(elapsed), usage.ru_maxrss);
    return 0;
}

int StartTheProgram()
{
    const Clock::time_point start = Clock::now();
    KorvoBindProgramResources(ProgramResources);
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainDialogProc, NULLHANDLE, ID_MAIN_DLG, nullptr);
    // Queued behind the dialog's own first settings: handled once it is on the screen.
    WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
    WinProcessDlg(dialog);
    const int result = Report(start);
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return result;
}

int StartAPlainQtDialog()
{
    const Clock::time_point start = Clock::now();
    int argc = 1;
    char name[] = "plain";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("OXM QV7 Create Installation Response File"));
    dialog.setFixedSize(435, 314);
    const auto place = [](QWidget* widget, int x, int y, int w, int h) { widget->setGeometry(x, y, w, h); };
    place(new QLabel(QStringLiteral("Product:"), &dialog), 15, 28, 112, 16);
    auto* combo = new QComboBox(&dialog);
    for (const char* name : {"OXM QV7 Client Kit for Korvo", "OXM QV7 Forge Kit for Korvo", "OXM QV7 Helm Kit for Korvo",
                             "OXM QV7 for Korvo - Harbor", "OXM QV7 for Korvo - Solo", "OXM Relay Hub for Korvo",
                             "OXM Relay Solo for Korvo"})
        combo->addItem(QString::fromLatin1(name));
    place(combo, 135, 28, 285, 22);
    auto* label = new QLabel(QStringLiteral("Optional components:"), &dialog);
    label->setWordWrap(true);
    place(label, 15, 74, 112, 32);
    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->addItems({QStringLiteral("Chart Studio"), QStringLiteral("Manuals")});
    place(list, 135, 74, 285, 80);
    place(new QLabel(QStringLiteral("File directory:"), &dialog), 15, 168, 112, 16);
    place(new QLineEdit(QStringLiteral("C:\\ROZAVA"), &dialog), 135, 164, 285, 24);
    auto* update = new QCheckBox(QStringLiteral("Update CONFIG.SYS"), &dialog);
    update->setChecked(true);
    place(update, 15, 208, 375, 20);
    place(new QCheckBox(QStringLiteral("Save backup if product is already installed"), &dialog), 15, 236, 375, 20);
    auto* save = new QPushButton(QStringLiteral("Save..."), &dialog);
    save->setDefault(true);
    place(save, 15, 276, 75, 28);
    place(new QPushButton(QStringLiteral("Exit"), &dialog), 105, 276, 75, 28);
    place(new QPushButton(QStringLiteral("Help"), &dialog), 195, 276, 75, 28);
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    dialog.exec();
    return Report(start);
}

// Starts this program again as a child that runs `mode` once, and reads what it reports.
bool RunChild(const char* mode, double& seconds, double& peakKiB)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return false;
    self[length] = '\0';
    // Offscreen unless the platform is asked for, as under a virtual X server:
    //   QV7RESP_BENCH_PLATFORM=xcb xvfb-run -a build/bench/startup_bench
    const char* platform = std::getenv("QV7RESP_BENCH_PLATFORM");
    const std::string command = "QT_QPA_PLATFORM=" + std::string(platform != nullptr ? platform : "offscreen") + " '" +
                                std::string(self) + "' " + mode + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    long long nanoseconds = 0;
    long kib = 0;
    const bool read = std::fscanf(child, "%lld %ld", &nanoseconds, &kib) == 2;
    if (pclose(child) != 0 || !read)
        return false;
    seconds = static_cast<double>(nanoseconds) * 1e-9;
    peakKiB = static_cast<double>(kib);
    return true;
}

void Start(benchmark::State& state, const char* mode)
{
    double peak = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!RunChild(mode, seconds, peak)) {
            state.SkipWithError("the child did not report");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["peak_rss_MiB"] = peak / 1024.0;
}

void ProgramToFirstShow(benchmark::State& state) { Start(state, "--program"); }
void PlainQtDialogToFirstShow(benchmark::State& state) { Start(state, "--plain-qt"); }

BENCHMARK(ProgramToFirstShow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainQtDialogToFirstShow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--program") == 0)
        return StartTheProgram();
    if (argc == 2 && std::strcmp(argv[1], "--plain-qt") == 0)
        return StartAPlainQtDialog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
