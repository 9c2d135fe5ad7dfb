#include "signalled_saves.h"

#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A save held in its first fsync() of a file in the folder (the temporary file, named or not: the
// target itself is never synced, and the folder's own sync comes after) by the library tests/support/held_sync
// loaded into the saving program, and the two FIFOs through which that library says so and is let go.
class HeldSave {
public:
    explicit HeldSave(const std::string& folder)
        : notice_(fifos_.file("notice")), release_(fifos_.file("release")), prefix_(folder + "/")
    {
        EXPECT_EQ(mkfifo(notice_.c_str(), 0600), 0) << std::strerror(errno);
        EXPECT_EQ(mkfifo(release_.c_str(), 0600), 0) << std::strerror(errno);
    }

    void addTo(ChildOptions& options) const
    {
        options.preload = QV7RESP_HELD_SYNC_LIBRARY;
        options.set.emplace_back("QV7RESP_HELD_SYNC_PREFIX", prefix_);
        options.set.emplace_back("QV7RESP_HELD_SYNC_NOTICE", notice_);
        options.set.emplace_back("QV7RESP_HELD_SYNC_RELEASE", release_);
    }

    // The process whose save is held, once it says so within `seconds` (a bound on a failure,
    // not a wait: a save that is held is said at once); 0 when none is.
    pid_t waitForTheHold(int seconds)
    {
        const int fd = open(notice_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return 0;
        std::string said;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (said.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{fd, POLLIN, 0};
            if (left.count() <= 0 || (poll(&ready, 1, static_cast<int>(left.count())) < 0 && errno != EINTR))
                break;
            char chunk[32];
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n > 0)
                said.append(chunk, static_cast<std::size_t>(n));
            else if (n == 0 && (ready.revents & POLLHUP) != 0)
                break;
        }
        close(fd);
        return said.find('\n') == std::string::npos ? 0 : static_cast<pid_t>(std::atoi(said.c_str()));
    }

    // Lets the held fsync() go on.
    void release() const
    {
        const int fd = open(release_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            EXPECT_EQ(write(fd, "x", 1), 1);
            close(fd);
        }
    }

private:
    TemporaryDirectory fifos_;
    std::string notice_;
    std::string release_;
    std::string prefix_;
};

}  // namespace

void ExpectSignalsDuringSavesLeaveOneWholeFile(const std::string& path, const std::string& before, const std::string& after, int rounds,
                                               ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    const std::string name = path.substr(path.rfind('/') + 1);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (int round = 0; round < rounds; ++round) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << before;
            HeldSave held(folder);
            ChildOptions saving = options;
            held.addTo(saving);
            pid_t saver = 0;
            saving.whileRunning = [&] {
                saver = held.waitForTheHold(saving.deadlineSeconds);
                if (saver != 0)
                    kill(saver, signal);
                held.release();
            };

            const ChildResult result = save(saving);

            ASSERT_NE(saver, 0) << strsignal(signal) << ", round " << round << ": no save was held\n"
                                << result.standardOutput << result.standardError;
            EXPECT_EQ(result.signal, signal) << strsignal(signal) << ", round " << round << ": the program did not end by it\n"
                                             << result.standardOutput << result.standardError;
            EXPECT_EQ(ReadFile(path), after) << strsignal(signal) << ", round " << round << ": the save did not finish";
            EXPECT_EQ(FilesIn(folder), std::vector<std::string>{name}) << strsignal(signal) << ", round " << round;
        }
    }
}
