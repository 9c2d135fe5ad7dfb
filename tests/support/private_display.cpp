#include "private_display.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Display numbers of this process's own: servers of tests run side by side never race for one
// number, as they would for the first free one (a killed server's lock is taken for stale by
// every server that starts in the meantime).
constexpr int kFirstDisplay = 1000;
constexpr int kDisplaysPerProcess = 8;
constexpr int kProcessSlots = 6000;

}  // namespace

PrivateDisplay::PrivateDisplay()
{
    static int nextInProcess = 0;
    const int first = kFirstDisplay + static_cast<int>(getpid() % kProcessSlots) * kDisplaysPerProcess;
    for (int attempt = 0; attempt < kDisplaysPerProcess && name_.empty(); ++attempt)
        start(first + (nextInProcess++ % kDisplaysPerProcess));
}

void PrivateDisplay::start(int number)
{
    // Xvfb writes the number to the descriptor once it takes connections, and ends when another
    // server holds it.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    const std::string readyFd = std::to_string(ready[1]);
    const std::string display = ":" + std::to_string(number);
    server_ = fork();
    if (server_ == 0) {
        fcntl(ready[1], F_SETFD, 0);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        // No reset when the last client leaves: a program connecting while a test's probe (a
        // short-lived client) has just left would find the server resetting, and no display.
        execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", readyFd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "800x600x24",
               nullptr);
        _exit(127);
    }
    close(ready[1]);
    if (server_ < 0) {
        error_ = std::strerror(errno);
        close(ready[0]);
        return;
    }
    std::string written;
    pollfd wait{ready[0], POLLIN, 0};
    char digit;
    while (poll(&wait, 1, 20000) == 1 && read(ready[0], &digit, 1) == 1 && digit != '\n')
        written += digit;
    close(ready[0]);
    if (written.empty()) {
        error_ = "Xvfb did not start on " + display + " (is the xvfb package installed?)";
        kill();
        return;
    }
    error_.clear();
    number_ = number;
    name_ = display;
}

PrivateDisplay::~PrivateDisplay()
{
    kill();
}

bool PrivateDisplay::showsWindow(const std::string& title) const
{
    const std::string command = "xwininfo -display " + name_ + " -root -children 2>/dev/null";
    FILE* listing = popen(command.c_str(), "r");
    if (listing == nullptr)
        return false;
    bool shown = false;
    char line[1024];
    while (std::fgets(line, sizeof line, listing) != nullptr)
        shown = shown || std::strstr(line, title.c_str()) != nullptr;
    pclose(listing);
    return shown;
}

void PrivateDisplay::kill()
{
    if (server_ <= 0)
        return;
    ::kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    // A killed server leaves its lock and socket behind.
    if (number_ >= 0) {
        unlink(("/tmp/.X" + std::to_string(number_) + "-lock").c_str());
        unlink(("/tmp/.X11-unix/X" + std::to_string(number_)).c_str());
    }
}
