// What a save did, read from a trace of the program's system calls: in which order the temporary
// file was written, synced and put in place and its folder synced, and how many bytes had reached
// the file when it was synced. (Where it is closed does not matter to what a crash leaves: an
// unnamed temporary file is closed only once it has a name, as closing it would delete it.)
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The command that runs a program under the tracer, writing the trace to `log` (for
// ChildOptions::runUnder).
std::vector<std::string> SaveTracer(const std::string& log);

struct SaveTrace {
    // The steps on the temporary file and its folder, in order, consecutive writes as one:
    // "write", "fsync", "put in place" (rename or link to the target), "fsync folder".
    std::vector<std::string> steps;
    std::size_t bytesBeforeSync = 0;  // written to the temporary file before its first fsync
};

// The save to `target` that the trace `log` shows.
SaveTrace ReadSaveTrace(const std::string& log, const std::string& target);

// The steps a save must take, in this order, for a crash at any moment to leave the old file or
// the new one whole.
const std::vector<std::string>& DurableSaveSteps();
