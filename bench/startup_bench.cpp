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

#include "plain_qt_dialog.h"
#include "start_in_child.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

int StartTheProgram()
{
    const ChildClock::time_point start = ChildClock::now();
    KorvoBindProgramResources(ProgramResources);
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainDialogProc, NULLHANDLE, ID_MAIN_DLG, nullptr);
    // Queued behind the dialog's own first settings: handled once it is on the screen.
    WinPostMsg(dialog, WM_CLOSE, MPVOID, MPVOID);
    WinProcessDlg(dialog);
    const int result = ReportChild(start);
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return result;
}

void ProgramToFirstShow(benchmark::State& state) { TimeChildren(state, "--program"); }
void PlainQtDialogToFirstShow(benchmark::State& state) { TimeChildren(state, "--plain-qt"); }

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
