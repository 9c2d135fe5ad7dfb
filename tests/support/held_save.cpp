#include "held_save.h"

#include "temporary_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class HeldSave {
public:
    // For a save into `folder`.
    explicit HeldSave(const std::string& folder);

    // Makes the child that `options` start hold its save.
    void addTo(ChildOptions& options) const;

    // The process whose save is held, once it says so within `seconds` (a bound on a failure,
    // not a wait: a save that is held says so at once); 0 when none is.
    pid_t waitForTheHold(int seconds);

    // Lets the held fsync() go on.
    void release() const;

private:
    TemporaryDirectory fifos_;
    std::string notice_;
    std::string release_;
    std::string prefix_;
};

HeldSave::HeldSave(const std::string& folder)
    : notice_(fifos_.file("notice")), release_(fifos_.file("release")), prefix_(folder + "/")
{
    EXPECT_EQ(mkfifo(notice_.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EQ(mkfifo(release_.c_str(), 0600), 0) << std::strerror(errno);
    // The saving program may run as another user.
    chmod(fifos_.path().c_str(), 0755);
    chmod(notice_.c_str(), 0666);
    chmod(release_.c_str(), 0666);
}

void HeldSave::addTo(ChildOptions& options) const
{
    options.preload = QV7RESP_HELD_SYNC_LIBRARY;
    options.set.emplace_back("QV7RESP_HELD_SYNC_PREFIX", prefix_);
    options.set.emplace_back("QV7RESP_HELD_SYNC_NOTICE", notice_);
    options.set.emplace_back("QV7RESP_HELD_SYNC_RELEASE", release_);
}

pid_t HeldSave::waitForTheHold(int seconds)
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

void HeldSave::release() const
{
    // The saving process may be gone (killed), and its end of the FIFO with it, between the open
    // and the write: the write then fails with EPIPE, whose signal must not end this process.
    const int fd = open(release_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    sigset_t brokenPipe;
    sigset_t previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    if (write(fd, "x", 1) < 0 && errno == EPIPE) {
        const timespec now{};
        sigtimedwait(&brokenPipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    close(fd);
}

}  // namespace

ChildResult RunWithTheSaveHeld(const std::string& folder, ChildOptions options, const std::function<void(pid_t saver)>& act,
                               const std::function<ChildResult(const ChildOptions&)>& save, pid_t& saver)
{
    HeldSave held(folder);
    held.addTo(options);
    saver = 0;
    options.whileRunning = [&] {
        saver = held.waitForTheHold(options.deadlineSeconds);
        if (saver != 0)
            act(saver);
        held.release();
    };
    return save(options);
}
