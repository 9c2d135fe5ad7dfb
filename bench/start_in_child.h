// Start-up benchmarks time each start in a fresh process, so that no start profits from what an
// earlier one loaded: the benchmark starts itself again as a child that runs one mode and reports.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

using ChildClock = std::chrono::steady_clock;

// In the child: prints the time since `start` and the peak resident memory for the parent; the
// child's exit status.
int ReportChild(ChildClock::time_point start);

// In the parent: one start of this program as a child running `mode` per iteration, offscreen
// unless QV7RESP_BENCH_PLATFORM names the platform (xcb under xvfb-run), timed by the child's
// report; the peak resident memory as a counter.
void TimeChildren(benchmark::State& state, const char* mode);
