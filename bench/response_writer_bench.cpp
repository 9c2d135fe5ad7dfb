// What writing a response file costs next to writing the same bytes plainly, each from the open
// to the close of the file. Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/response_writer_bench
#include "choice_dialog.h"
#include "qv7resp/globals.h"
#include "korvo/anchor.h"
#include "korvo/resources.h"
#include "qv7resp/program_resources.h"
#include "qv7resp/response_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Set in main before the benchmarks run. Both write to this one path, each open truncating what
// was there.
std::string g_path;

ChoiceDialog& HarborWithAllComponents()
{
    // Built at the first call, not at program start, because main must have set up the window
    // system first. The edition is chosen once, and later calls reuse the same dialog.
    static ChoiceDialog dialog;
    static const bool chosen = dialog.chooseEdition("OXM QV7 for Korvo - Harbor");
    if (!chosen)
        std::abort();
    dialog.selectAllComponents();
    return dialog;
}

void WriteResponseFileFromControls(benchmark::State& state)
{
    // Fetched before the loop, so building the dialog is not timed.
    const HWND hwnd = HarborWithAllComponents().hwnd();
    for (auto _ : state) {
        FILE* stream = std::fopen(g_path.c_str(), "w");
        WriteResponseFile(hwnd, stream);
        std::fclose(stream);
    }
}
BENCHMARK(WriteResponseFileFromControls);

void PlainWriteOfTheSameBytes(benchmark::State& state)
{
    // The response file is written once and read back, so that the timed loop writes exactly the
    // bytes WriteResponseFile produced.
    std::string bytes;
    {
        FILE* stream = std::fopen(g_path.c_str(), "w");
        WriteResponseFile(HarborWithAllComponents().hwnd(), stream);
        std::fclose(stream);
        stream = std::fopen(g_path.c_str(), "rb");
        char chunk[4096];
        // A short read is kept as it is: 5000 bytes arrive as 4096, then 904, and the following 0
        // ends the loop.
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, stream)) > 0;)
            bytes.append(chunk, n);
        std::fclose(stream);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    for (auto _ : state) {
        FILE* stream = std::fopen(g_path.c_str(), "w");
        std::fwrite(bytes.data(), 1, bytes.size(), stream);
        std::fclose(stream);
    }
}
BENCHMARK(PlainWriteOfTheSameBytes);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The resources, anchor and message queue must be in place before the first benchmark builds
    // its dialog.
    KorvoBindProgramResources(ProgramResources);
    g_hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(g_hab, 0);
    char directory[] = "/tmp/qv7resp-bench-XXXXXX";
    if (mkdtemp(directory) == nullptr)
        return 1;
    g_path = std::string(directory) + "/harbor.rsp";

    benchmark::RunSpecifiedBenchmarks();

    // The file goes first, since a directory can be removed only when it is empty.
    std::remove(g_path.c_str());
    std::remove(directory);
    WinDestroyMsgQueue(hmq);
    WinTerminate(g_hab);
    return 0;
}
