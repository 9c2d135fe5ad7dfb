#include "signalled_saves.h"

#include "save_in_progress.h"
#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>

void ExpectSignalsDuringSavesLeaveOneWholeFile(const std::string& path, const std::string& before, const std::string& after, int rounds,
                                               ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    options.runUnder = SlowSyncs(300);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (int round = 0; round < rounds; ++round) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
            pid_t saver = 0;
            options.whileRunning = [&] {
                saver = SaverIn(folder, 20);
                if (saver != 0)
                    kill(saver, signal);
            };

            const ChildResult result = save(options);

            ASSERT_NE(saver, 0) << strsignal(signal) << ", round " << round << ": no save was seen under way\n"
                                << result.standardOutput << result.standardError;
            const std::string now = ReadFile(path);
            EXPECT_TRUE(now == before || now == after) << strsignal(signal) << ", round " << round << ": " << now.size() << " bytes";
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{name}) << strsignal(signal) << ", round " << round;
        }
    }
}
