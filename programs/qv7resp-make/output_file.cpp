#include "output_file.h"

#include "core/base/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Failure(const std::string& path, int error)
{
    return path + ": " + std::strerror(error);
}

mode_t NewFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes through `stream`, which owns `fd`, and closes it; answers the error, or 0.
int WriteAndClose(int fd, bool sync, const std::function<bool(std::FILE*)>& write)
{
    std::FILE* stream = fdopen(fd, "w");
    if (stream == nullptr) {
        const int error = errno;
        close(fd);
        return error;
    }
    errno = 0;
    int error = 0;
    if (!write(stream))
        error = errno != 0 ? errno : EIO;
    else if (sync && fsync(fileno(stream)) != 0)
        error = errno;
    if (std::fclose(stream) != 0 && error == 0)
        error = errno;
    return error;
}

std::optional<std::string> ReplaceRegularFile(const std::string& target, mode_t mode,
                                              const std::function<bool(std::FILE*)>& write)
{
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return Failure(target, errno);
    if (fchmod(fd, mode) != 0) {
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        return Failure(target, error);
    }
    if (const int error = WriteAndClose(fd, true, write); error != 0) {
        unlink(temporary.c_str());
        return Failure(target, error);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.c_str());
        return Failure(target, error);
    }
    return std::nullopt;
}

std::optional<std::string> WriteInPlace(const std::string& path, bool fifo, const std::function<bool(std::FILE*)>& write)
{
    const int fd = OpenWithoutWaiting(path.c_str(), O_WRONLY, 0);
    if (fd < 0) {
        if (fifo && errno == ENXIO)
            return path + ": a FIFO that no program is reading";
        return Failure(path, errno);
    }
    if (const int error = WriteAndClose(fd, false, write); error != 0)
        return Failure(path, error);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> WriteOutputFile(const std::string& path, bool force, const std::function<bool(std::FILE*)>& write)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return Failure(path, errno);
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0)
            return path + ": a symbolic link to a file that does not exist";
        return ReplaceRegularFile(path, NewFileMode(), write);
    }
    if (!force)
        return path + ": the file exists; give --force to replace it";
    if (S_ISDIR(status.st_mode))
        return Failure(path, EISDIR);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode))
        return WriteInPlace(path, S_ISFIFO(status.st_mode), write);
    if (!S_ISREG(status.st_mode))
        return path + ": neither a regular file, a device nor a FIFO";
    // A link is replaced at the file it names, so that the link stays a link.
    std::unique_ptr<char, decltype(&std::free)> target(realpath(path.c_str(), nullptr), &std::free);
    if (target == nullptr)
        return Failure(path, errno);
    if (const std::optional<std::string> failure = ReplaceRegularFile(target.get(), status.st_mode & 07777, write))
        return path + failure->substr(std::strlen(target.get()));
    return std::nullopt;
}
