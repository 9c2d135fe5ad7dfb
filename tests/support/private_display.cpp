#include "private_display.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateDisplay::PrivateDisplay()
{
    // Xvfb picks a free display number and writes it to the descriptor once it takes connections.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    const std::string readyFd = std::to_string(ready[1]);
    server_ = fork();
    if (server_ == 0) {
        fcntl(ready[1], F_SETFD, 0);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", readyFd.c_str(), "-nolisten", "tcp", "-screen", "0", "800x600x24", nullptr);
        _exit(127);
    }
    close(ready[1]);
    if (server_ < 0) {
        error_ = std::strerror(errno);
        close(ready[0]);
        return;
    }
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char digit;
    while (poll(&wait, 1, 20000) == 1 && read(ready[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(ready[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start (is the xvfb package installed?)";
        kill();
        return;
    }
    name_ = ":" + number;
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
}
