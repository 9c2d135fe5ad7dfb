/*
 * Gives a test time to act during a save: one function builds an strace command that stretches
 * every fsync, the other searches /proc until some process holds the save's temporary file open.
 */
#include "save_in_progress.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

std::vector<std::string> SlowSyncs(int milliseconds)
{
    // strace takes the delay in microseconds, so 200 ms becomes 200000, and applies it before the
    // call is carried out.
    return {"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=fsync",
            "-e", "inject=fsync:delay_enter=" + std::to_string(milliseconds * 1000)};
}

namespace {

// The process, other than a tracer, with a descriptor open on a file of `folder` named as the
// safe writer names its temporary files.
pid_t HolderOfTemporaryFile(const std::string& folder)
{
    std::error_code error;
    const std::string temporary = folder + "/.qv7resp-";
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only entries named entirely in digits are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", error)) {
            // Kept apart from `error`, so a descriptor closed between listing and reading is
            // merely passed over.
            std::error_code unreadable;
            const std::string target = std::filesystem::read_symlink(fd.path(), unreadable).string();
            if (!unreadable && target.rfind(temporary, 0) == 0)
                return static_cast<pid_t>(std::atoi(name.c_str()));
        }
    }
    return 0;
}

}  // namespace

// Scans again every 5 ms; with `seconds` at 0 it returns 0 without looking.
pid_t SaverIn(const std::string& folder, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (const pid_t saver = HolderOfTemporaryFile(folder); saver != 0)
            return saver;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
