/*
 * Times a start by running this same executable as a child and reading one line of its output. The
 * child ends in ReportChild; the parent's TimeChildren calls RunChild once per iteration and
 * passes the seconds on as manual time. The printf format in the one and the fscanf format in the
 * other must stay in step.
 */
#include "start_in_child.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

int ReportChild(ChildClock::time_point start)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(ChildClock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%lld %ld\n", static_cast<long long>(elapsed), usage.ru_maxrss);
    return 0;
}

namespace {

// Starts this program again as a child that runs `mode` once, and reads what it reports.
bool RunChild(const char* mode, double& seconds, double& peakKiB)
{
    char self[4096];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return false;
    self[length] = '\0';
    const char* platform = std::getenv("QV7RESP_BENCH_PLATFORM");
    const std::string command = "QT_QPA_PLATFORM=" + std::string(platform != nullptr ? platform : "offscreen") + " '" +
                                std::string(self) + "' " + mode + " 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr)
        return false;
    long long nanoseconds = 0;
    long kib = 0;
    const bool read = std::fscanf(child, "%lld %ld", &nanoseconds, &kib) == 2;
    // pclose comes first in the condition, so the child is waited for even when its output could
    // not be read.
    if (pclose(child) != 0 || !read)
        return false;
    seconds = static_cast<double>(nanoseconds) * 1e-9;
    peakKiB = static_cast<double>(kib);
    return true;
}

}  // namespace

void TimeChildren(benchmark::State& state, const char* mode)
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
    // This is the last child's peak, not the largest: 51200 KiB shows as 50.
    state.counters["peak_rss_MiB"] = peak / 1024.0;
}
