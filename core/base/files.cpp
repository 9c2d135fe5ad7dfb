#include "core/base/files.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int OpenWithoutWaiting(const char* path, int flags, mode_t mode)
{
    // Without O_NONBLOCK an open of a FIFO waits for a reader, for ever if none comes. With it, the
    // open fails at once when there is none; the descriptor then blocks as every other one does.
    const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int ReadInPieces(int fd, const std::function<bool(const char* bytes, std::size_t size)>& take)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (!take(buffer.data(), static_cast<std::size_t>(got)))
            return 0;
    }
}

bool WriteAllBytes(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
