#include "core/base/output_file.h"

#include "core/base/files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Writer = std::function<bool(std::FILE*)>;

OutputFailure Failure(int error)
{
    return {OutputFailure::Reason::System, error};
}

OutputFailure Failure(OutputFailure::Reason reason)
{
    return {reason, 0};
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

// What `write` puts into its stream, gathered; nothing when it fails, with errno set.
std::optional<std::string> Gathered(const Writer& write)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&buffer, &size);
    if (stream == nullptr)
        return std::nullopt;
    errno = 0;
    const bool written = write(stream);
    const int error = errno != 0 ? errno : EIO;
    const bool closed = std::fclose(stream) == 0;
    const std::unique_ptr<char, decltype(&std::free)> owned(buffer, &std::free);
    if (!written || !closed) {
        errno = written ? EIO : error;
        return std::nullopt;
    }
    return std::string(buffer, size);
}

// Writes every byte of `bytes` to `fd`, syncs it when `sync` says so, and closes it, every result
// checked; answers the error, or 0.
int WriteAndClose(WriterCalls& calls, int fd, std::string_view bytes, bool sync)
{
    int error = 0;
    errno = 0;
    if (!calls.writeAll(fd, bytes))
        error = errno != 0 ? errno : EIO;
    else if (sync && calls.syncFile(fd) != 0)
        error = errno;
    if (calls.closeFile(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// What the new file takes from the one it replaces. A new file takes no mode: it is made with
// 0666, from which the umask (or the folder's default ACL) takes what the user wants taken, as
// for any file a program makes.
struct Inherited {
    std::optional<mode_t> mode;
    std::optional<std::pair<uid_t, gid_t>> owner;
};

// Makes a file of a new name of the form `<folder>/.qv7resp-XXXXXX` and opens it for writing,
// with `mode` as open(2) takes it; answers the descriptor, or -1 with errno.
int MakeTemporaryFile(WriterCalls& calls, const std::string& folder, mode_t mode, std::string& name)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return -1;
        name = folder + "/.qv7resp-";
        for (const unsigned char byte : random)
            name += kLetters[byte % (sizeof kLetters - 1)];
        const int fd = calls.openFile(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the owner and group of the old one, or the group alone where only that is
// permitted (a group of ours); where neither is, the file stays ours.
int TakeOwner(int fd, const std::pair<uid_t, gid_t>& owner)
{
    if (fchown(fd, owner.first, owner.second) == 0)
        return 0;
    if (errno != EPERM)
        return errno;
    if (fchown(fd, static_cast<uid_t>(-1), owner.second) == 0 || errno == EPERM)
        return 0;
    return errno;
}

// Writes a complete temporary file beside `target` and puts it in place: over it with rename(),
// or, when `replace` is false, with link(), which fails rather than replace a file that appeared
// meanwhile. The temporary name is short, so that it fits wherever the target's name does.
std::optional<OutputFailure> PutInPlace(WriterCalls& calls, const std::string& target, bool replace, const Inherited& from,
                                        std::string_view bytes)
{
    const HeldEndingSignals held;
    const std::string folder = FolderOf(target);
    // A file that takes a mode is made readable by us alone until it has that mode.
    std::string temporary;
    const int fd = MakeTemporaryFile(calls, folder, from.mode ? 0600 : 0666, temporary);
    if (fd < 0)
        return Failure(errno);
    const auto fail = [&](int error) {
        unlink(temporary.c_str());
        return Failure(error);
    };
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (from.owner) {
        if (const int error = TakeOwner(fd, *from.owner); error != 0) {
            calls.closeFile(fd);
            return fail(error);
        }
    }
    if (from.mode && fchmod(fd, *from.mode) != 0) {
        const int error = errno;
        calls.closeFile(fd);
        return fail(error);
    }
    if (const int error = WriteAndClose(calls, fd, bytes, true); error != 0)
        return fail(error);
    if (replace) {
        if (calls.renameFile(temporary.c_str(), target.c_str()) != 0)
            return fail(errno);
    } else {
        if (calls.linkFile(temporary.c_str(), target.c_str()) != 0) {
            const int error = errno;
            unlink(temporary.c_str());
            return error == EEXIST ? Failure(OutputFailure::Reason::Exists) : Failure(error);
        }
        unlink(temporary.c_str());
    }
    // The file is in place; a folder that cannot be synced may still lose it in a crash, which
    // the user is told.
    if (calls.syncFolder(folder.c_str()) != 0)
        return Failure(errno);
    return std::nullopt;
}

// Writes a device or FIFO itself, which no rename can replace.
std::optional<OutputFailure> WriteInPlace(WriterCalls& calls, const std::string& path, bool fifo, std::string_view bytes)
{
    const int fd = calls.openFile(path.c_str(), O_WRONLY, 0);
    if (fd < 0) {
        if (fifo && errno == ENXIO)
            return Failure(OutputFailure::Reason::FifoWithoutReader);
        return Failure(errno);
    }
    if (const int error = WriteAndClose(calls, fd, bytes, false); error != 0)
        return Failure(error);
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

bool MayWrite(const std::string& path)
{
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The links a path may pass through before it is taken for a loop, as the kernel counts them.
constexpr int kMostLinks = 40;

std::optional<OutputFailure> WriteThroughLinks(WriterCalls& calls, const std::string& path, ExistingFile existing, std::string_view bytes,
                                               Readers readers, int links);

std::optional<OutputFailure> FollowLinkToNewFile(WriterCalls& calls, const std::string& path, ExistingFile existing,
                                                 std::string_view bytes, Readers readers, int links)
{
    if (links >= kMostLinks)
        return Failure(ELOOP);
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0)
        return Failure(errno);
    if (static_cast<std::size_t>(length) == target.size())
        return Failure(ENAMETOOLONG);
    target.resize(static_cast<std::size_t>(length));
    if (target.empty() || target.front() != '/')
        target = FolderOf(path) + "/" + target;
    return WriteThroughLinks(calls, target, existing, bytes, readers, links + 1);
}

std::optional<OutputFailure> WriteThroughLinks(WriterCalls& calls, const std::string& path, ExistingFile existing, std::string_view bytes,
                                               Readers readers, int links)
{
    constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
    struct stat link {};
    const bool exists = lstat(path.c_str(), &link) == 0;
    if (!exists && errno != ENOENT)
        return Failure(errno);
    if (exists && S_ISLNK(link.st_mode) && !MayFollowLink(path, link))
        return Failure(OutputFailure::Reason::PlantedLink);

    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return Failure(errno);
        // A link to a file that does not exist yet makes that file, as an open for writing does.
        if (exists)
            return FollowLinkToNewFile(calls, path, existing, bytes, readers, links);
        // A file that appears meanwhile is replaced only when replacing was asked for.
        const bool replace = existing != ExistingFile::Keep;
        const Inherited fresh = readers == Readers::OwnerOnly ? Inherited{mode_t{0600}, std::nullopt} : Inherited{};
        return PutInPlace(calls, path, replace, fresh, bytes);
    }
    if (existing == ExistingFile::Keep)
        return Failure(OutputFailure::Reason::Exists);
    if (S_ISDIR(status.st_mode))
        return Failure(EISDIR);
    if (existing == ExistingFile::ReplaceWritable && !MayWrite(path))
        return Failure(errno);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode))
        return WriteInPlace(calls, path, S_ISFIFO(status.st_mode), bytes);
    if (!S_ISREG(status.st_mode))
        return Failure(OutputFailure::Reason::NotAFile);
    // A link is replaced at the file it names, so that the link stays a link.
    std::unique_ptr<char, decltype(&std::free)> target(realpath(path.c_str(), nullptr), &std::free);
    if (target == nullptr)
        return Failure(errno);
    const mode_t mode = (status.st_mode & 07777) & (readers == Readers::OwnerOnly ? ~kOthersBits : 07777);
    return PutInPlace(calls, target.get(), true, {mode, std::make_pair(status.st_uid, status.st_gid)}, bytes);
}

}  // namespace

int WriterCalls::openFile(const char* path, int flags, mode_t mode)
{
    return OpenWithoutWaiting(path, flags, mode);
}

bool WriterCalls::writeAll(int fd, std::string_view bytes)
{
    return WriteAllBytes(fd, bytes);
}

int WriterCalls::syncFile(int fd)
{
    return fsync(fd);
}

int WriterCalls::closeFile(int fd)
{
    return close(fd);
}

int WriterCalls::renameFile(const char* from, const char* to)
{
    return rename(from, to);
}

int WriterCalls::linkFile(const char* from, const char* to)
{
    return link(from, to);
}

int WriterCalls::syncFolder(const char* folder)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // EINVAL: a file system that has no sync for a folder, which keeps nothing to put on a disk.
    const int result = fsync(fd) != 0 && errno != EINVAL ? -1 : 0;
    const int error = errno;
    close(fd);
    errno = error;
    return result;
}

WriterCalls& SystemWriterCalls()
{
    static WriterCalls calls;
    return calls;
}

std::optional<OutputFailure> WriteOutputFile(const std::string& path, ExistingFile existing, const Writer& write, Readers readers,
                                             WriterCalls& calls)
{
    // The whole file is made before anything is opened: a writer that fails leaves no trace.
    const std::optional<std::string> bytes = Gathered(write);
    if (!bytes)
        return Failure(errno);
    return WriteThroughLinks(calls, path, existing, *bytes, readers, 0);
}
