/*
 * Each round writes the old content afresh, runs the save through RunWithTheSaveHeld, signals the
 * process whose save is held, then checks how the child ended, what the target holds and what its
 * folder lists. TERM, INT and HUP must still let the save finish, so the new content is expected.
 * SIGKILL cannot be caught, so there the old content must remain.
 */
#include "signalled_saves.h"

#include "held_save.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>


void ExpectSignalsDuringSavesLeaveOneWholeFile(const std::string& path, const std::string& before, const std::string& after, int rounds,
                                               ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save)
{
    // The path needs a slash: "/tmp/a/save.cfg" gives the folder "/tmp/a" and the name "save.cfg".
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (int round = 0; round < rounds; ++round) {
            // The unnamed stream closes at the end of this statement, so the old content is
            // written out before the child starts.
            std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
            pid_t saver = 0;
            const ChildResult result = RunWithTheSaveHeld(folder, options, [&](pid_t held) { kill(held, signal); }, save, saver);

            // A fatal failure returns from the function, so the remaining rounds and signals are
            // not tried.
            ASSERT_NE(saver, 0) << strsignal(signal) << ", round " << round << ": no save was held\n"
                                << result.standardOutput << result.standardError;
            EXPECT_EQ(result.signal, signal) << strsignal(signal) << ", round " << round << ": the program did not end by it\n"
                                             << result.standardOutput << result.standardError;
            EXPECT_EQ(ReadFile(path), after) << strsignal(signal) << ", round " << round << ": the save did not finish";
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{name}) << strsignal(signal) << ", round " << round;
        }
    }
}

void ExpectKillsDuringSavesLeaveTheOldFileAndNothingElse(const std::string& path, const std::string& before, int rounds,
                                                         ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    for (int round = 0; round < rounds; ++round) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
        pid_t saver = 0;
        const ChildResult result = RunWithTheSaveHeld(folder, options, [](pid_t held) { kill(held, SIGKILL); }, save, saver);

        ASSERT_NE(saver, 0) << "round " << round << ": no save was held\n" << result.standardOutput << result.standardError;
        EXPECT_EQ(result.signal, SIGKILL) << "round " << round;
        EXPECT_EQ(ReadFile(path), before) << "round " << round;
        // The killed process had no chance to clean up, so a named temporary file would show here.
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{name}) << "round " << round << ": a temporary file was left";
    }
}
