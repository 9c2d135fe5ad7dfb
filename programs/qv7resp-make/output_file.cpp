#include "output_file.h"

#include "core/base/files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Writer = std::function<bool(std::FILE*)>;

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

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The signals that end a program from outside are held while a temporary file exists, so that
// one arriving meanwhile takes effect only once the file is renamed or removed: no temporary file
// is ever left behind.
class HeldEndingSignals {
public:
    HeldEndingSignals()
    {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
            sigaddset(&ending, signal);
        sigprocmask(SIG_BLOCK, &ending, &previous_);
    }
    ~HeldEndingSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    HeldEndingSignals(const HeldEndingSignals&) = delete;
    HeldEndingSignals& operator=(const HeldEndingSignals&) = delete;

private:
    sigset_t previous_;
};

// Writes through a stream that owns `fd`, and closes it; answers the error, or 0.
int WriteAndClose(int fd, bool sync, const Writer& write)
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

// The folder's entry for the new name is on the disk too, not only the file's bytes.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// What the new file takes from the one it replaces, or from the umask.
struct Inherited {
    mode_t mode;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

// Writes a complete temporary file beside `target` and puts it in place: over it with rename(),
// or, when `replace` is false, with link(), which fails rather than replace a file that appeared
// meanwhile. The temporary name is short, so that it fits wherever the target's name does.
std::optional<std::string> PutInPlace(const std::string& target, const std::string& shown, bool replace, const Inherited& from,
                                      const Writer& write)
{
    const HeldEndingSignals held;
    const std::string folder = FolderOf(target);
    std::string temporary = folder + "/.qv7resp-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Failure(shown, errno);
    const auto fail = [&](int error) {
        unlink(temporary.c_str());
        return Failure(shown, error);
    };
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (from.owner && fchown(fd, from.owner->first, from.owner->second) != 0 && errno != EPERM) {
        const int error = errno;
        close(fd);
        return fail(error);
    }
    if (fchmod(fd, from.mode) != 0) {
        const int error = errno;
        close(fd);
        return fail(error);
    }
    if (const int error = WriteAndClose(fd, true, write); error != 0)
        return fail(error);
    if (replace) {
        if (rename(temporary.c_str(), target.c_str()) != 0)
            return fail(errno);
    } else {
        if (link(temporary.c_str(), target.c_str()) != 0) {
            const int error = errno;
            unlink(temporary.c_str());
            if (error == EEXIST)
                return shown + ": the file exists; give --force to replace it";
            return Failure(shown, error);
        }
        unlink(temporary.c_str());
    }
    SyncFolder(folder);
    return std::nullopt;
}

std::optional<std::string> WriteInPlace(const std::string& path, bool fifo, const Writer& write)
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

// Whether the kernel's protected-symlinks rule lets us follow the link `path`: in a sticky folder
// that everyone may write to, only a link of our own or of the folder's owner; elsewhere, any.
bool MayFollowLink(const std::string& path, const struct stat& link)
{
    struct stat folder {};
    if (stat(FolderOf(path).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

}  // namespace

std::optional<std::string> WriteOutputFile(const std::string& path, bool force, const Writer& write)
{
    struct stat link {};
    const bool exists = lstat(path.c_str(), &link) == 0;
    if (!exists && errno != ENOENT)
        return Failure(path, errno);
    if (exists && S_ISLNK(link.st_mode) && !MayFollowLink(path, link))
        return path + ": a link in a folder others may write to, owned by someone else; not followed";

    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return Failure(path, errno);
        if (exists)
            return path + ": a symbolic link to a file that does not exist";
        return PutInPlace(path, path, false, {NewFileMode(), std::nullopt}, write);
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
    return PutInPlace(target.get(), path, true, {status.st_mode & 07777, std::make_pair(status.st_uid, status.st_gid)}, write);
}
