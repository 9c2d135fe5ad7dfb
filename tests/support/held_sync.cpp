// Loaded into a program by LD_PRELOAD for a test that must act while a save is under way: the
// program's first fsync() of a file whose name begins with $QV7RESP_HELD_SYNC_PREFIX is held
// until the test lets it go. Once the call has begun, the program's process id and a newline are
// written to the FIFO $QV7RESP_HELD_SYNC_NOTICE; the call goes on when a byte arrives on the FIFO
// $QV7RESP_HELD_SYNC_RELEASE, or when its writer closes it. Every other fsync() is the system's.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

bool NamesAFileToHold(int fd)
{
    const char* const prefix = std::getenv("QV7RESP_HELD_SYNC_PREFIX");
    if (prefix == nullptr || *prefix == '\0')
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char name[4096];
    const ssize_t length = readlink(link, name, sizeof name - 1);
    if (length < 0)
        return false;
    name[length] = '\0';
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Tells the test, then waits for its word. The release FIFO is opened first, without waiting for
// a writer, so that the test may answer as soon as it has read the notice.
void Hold()
{
    const char* const notice = std::getenv("QV7RESP_HELD_SYNC_NOTICE");
    const char* const release = std::getenv("QV7RESP_HELD_SYNC_RELEASE");
    if (notice == nullptr || release == nullptr)
        return;
    const int released = open(release, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (released < 0)
        return;
    int told = -1;
    while ((told = open(notice, O_WRONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (told >= 0) {
        char line[32];
        const int length = std::snprintf(line, sizeof line, "%ld\n", static_cast<long>(getpid()));
        while (write(told, line, static_cast<size_t>(length)) < 0 && errno == EINTR) {
        }
        close(told);
        for (;;) {
            pollfd ready{released, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno == EINTR)
                continue;
            char byte;
            const ssize_t n = read(released, &byte, 1);
            if (n >= 0 || (errno != EAGAIN && errno != EINTR))
                break;
        }
    }
    close(released);
}

}  // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const Fsync system = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    static std::atomic<bool> held{false};
    if (NamesAFileToHold(fd) && !held.exchange(true))
        Hold();
    return system(fd);
}
