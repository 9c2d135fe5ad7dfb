#include "core/base/output_file.h"

#include "core/base/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>
#include <variant>
#include <vector>

#include <ctime>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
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

// Writes every byte of `bytes` to `fd` and syncs it when `sync` says so, every result checked;
// answers the error, or 0.
int WriteAndSync(WriterCalls& calls, int fd, std::string_view bytes, bool sync)
{
    errno = 0;
    if (!calls.writeAll(fd, bytes))
        return errno != 0 ? errno : EIO;
    return sync && calls.syncFile(fd) != 0 ? errno : 0;
}

// As WriteAndSync, and closes `fd`, whose failure is the error when nothing failed before.
int WriteAndClose(WriterCalls& calls, int fd, std::string_view bytes, bool sync)
{
    int error = WriteAndSync(calls, fd, bytes, sync);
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

// The writer's own names, which no one else gives a file: the next write in a folder removes one
// that a program killed outright left there, and nothing else.
constexpr char kTemporaryPrefix[] = ".qv7resp-save-";
constexpr char kNameLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 8;

// A new name of the form `<folder>/.qv7resp-save-XXXXXXXX`; empty when no random bytes can be had.
std::string TemporaryName(const std::string& folder)
{
    unsigned char random[kRandomLetters];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return {};
    std::string name = folder + "/" + kTemporaryPrefix;
    for (const unsigned char byte : random)
        name += kNameLetters[byte % (sizeof kNameLetters - 1)];
    return name;
}

// Whether `name` is one TemporaryName() makes.
bool IsTemporaryName(std::string_view name)
{
    const std::string_view prefix(kTemporaryPrefix);
    return name.size() == prefix.size() + kRandomLetters && name.substr(0, prefix.size()) == prefix &&
           name.find_first_not_of(kNameLetters, prefix.size()) == std::string_view::npos;
}

// The file the new content goes into before it is put in place.
struct TemporaryFile {
    int fd = -1;
    std::string name;  // empty while it has none (made with O_TMPFILE)
};

// Opens a temporary file in `folder` for writing, with `mode` as open(2) takes it: an unnamed one
// where the file system can make it and this process can name it later (linkat through
// /proc/self/fd), else one of a new name. Answers false with errno.
bool MakeTemporaryFile(WriterCalls& calls, const std::string& folder, mode_t mode, TemporaryFile& temporary)
{
    if (access("/proc/self/fd", X_OK) == 0) {
        temporary.fd = calls.openFile(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (temporary.fd >= 0)
            return true;
        // The file system, or the kernel, has no unnamed files: a named one does.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary.name = TemporaryName(folder);
        if (temporary.name.empty())
            return false;
        temporary.fd = calls.openFile(temporary.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (temporary.fd >= 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// Gives the unnamed temporary file, whole and synced, a new name of the writer's pattern.
int NameTemporaryFile(WriterCalls& calls, const std::string& folder, TemporaryFile& temporary)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(folder);
        if (name.empty())
            return -1;
        if (calls.nameFile(temporary.fd, name.c_str()) == 0) {
            temporary.name = name;
            return 0;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// A temporary file that a program killed outright left in `folder` before it was put in place:
// ours, a regular file of the writer's pattern with no other name, and older than a minute, so
// that no save still under way in another program is touched. Removed, as nothing will.
void RemoveLeftTemporaryFiles(const std::string& folder)
{
    DIR* entries = opendir(folder.c_str());
    if (entries == nullptr)
        return;
    const std::time_t minuteAgo = std::time(nullptr) - 60;
    const uid_t we = geteuid();
    while (const dirent* entry = readdir(entries)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat status {};
        if (fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
            status.st_uid == we && status.st_nlink == 1 && status.st_mtime < minuteAgo)
            unlinkat(dirfd(entries), entry->d_name, 0);
    }
    closedir(entries);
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

// How the temporary file takes the target's place.
enum class Placing {
    OverAnything,  // over whatever is there by then, as rename() does
    OverTheKnown,  // over the file there, once `check` says it is the one known
    NewOnly,       // only where nothing is, failing with Reason::Exists otherwise
};

// Puts the named, whole temporary file at `target` as `placing` says; answers the failure, if any,
// and leaves nothing at the temporary name but a file another program made, should it be
// impossible to put that one back.
std::optional<OutputFailure> TakeThePlace(WriterCalls& calls, const std::string& temporary, const std::string& target, Placing placing,
                                          const ReplacedFileCheck& check)
{
    const auto fail = [&](OutputFailure failure) {
        unlink(temporary.c_str());
        return failure;
    };
    if (placing == Placing::NewOnly) {
        if (calls.linkFile(temporary.c_str(), target.c_str()) == 0) {
            unlink(temporary.c_str());
            return std::nullopt;
        }
        // A file system without hard links (FAT) still renames without replacing.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) {
            if (calls.renameNew(temporary.c_str(), target.c_str()) == 0)
                return std::nullopt;
        }
        return fail(errno == EEXIST ? Failure(OutputFailure::Reason::Exists) : Failure(errno));
    }
    if (placing == Placing::OverTheKnown) {
        if (calls.exchangeFiles(temporary.c_str(), target.c_str()) == 0) {
            // The file replaced is at the temporary name now, where it can be looked at and put back.
            if (check(temporary)) {
                unlink(temporary.c_str());
                return std::nullopt;
            }
            if (calls.exchangeFiles(temporary.c_str(), target.c_str()) != 0)
                return Failure(errno);  // the other program's file stays, at the temporary name
            return fail(Failure(OutputFailure::Reason::ChangedMeanwhile));
        }
        // A file system that cannot exchange two files: the file is looked at just before.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return fail(Failure(errno));
        if (!check(target))
            return fail(Failure(OutputFailure::Reason::ChangedMeanwhile));
    }
    if (calls.renameFile(temporary.c_str(), target.c_str()) != 0)
        return fail(Failure(errno));
    return std::nullopt;
}

// Writes a complete temporary file beside `target` and puts it in place as `placing` says.
OutputResult PutInPlace(WriterCalls& calls, const std::string& target, Placing placing, const Inherited& from, std::string_view bytes,
                        const ReplacedFileCheck& check)
{
    const HeldEndingSignals held;
    const std::string folder = FolderOf(target);
    calls.removeLeftFiles(folder);
    // A file that takes a mode is made readable by us alone until it has that mode.
    TemporaryFile temporary;
    if (!MakeTemporaryFile(calls, folder, from.mode ? 0600 : 0666, temporary))
        return {Failure(errno)};
    const auto fail = [&](int error) {
        if (!temporary.name.empty())
            unlink(temporary.name.c_str());
        return OutputResult{Failure(error)};
    };
    const auto failClosing = [&](int error) {
        calls.closeFile(temporary.fd);
        return fail(error);
    };
    // The owner first: a change of owner clears the set-id bits that the mode then restores.
    if (from.owner) {
        if (const int error = TakeOwner(temporary.fd, *from.owner); error != 0)
            return failClosing(error);
    }
    if (from.mode && fchmod(temporary.fd, *from.mode) != 0)
        return failClosing(errno);
    if (temporary.name.empty()) {
        // Unnamed until every byte is on the disk: then given its name, the target's itself for a
        // new file, which can then never replace one made meanwhile.
        if (const int error = WriteAndSync(calls, temporary.fd, bytes, true); error != 0)
            return failClosing(error);
        if (placing == Placing::NewOnly) {
            if (calls.nameFile(temporary.fd, target.c_str()) != 0) {
                const int error = errno;
                calls.closeFile(temporary.fd);
                return {error == EEXIST ? Failure(OutputFailure::Reason::Exists) : Failure(error)};
            }
            const int closed = calls.closeFile(temporary.fd) == 0 ? 0 : errno;
            if (closed != 0) {
                unlink(target.c_str());
                return {Failure(closed)};
            }
        } else {
            if (NameTemporaryFile(calls, folder, temporary) != 0)
                return failClosing(errno);
            if (calls.closeFile(temporary.fd) != 0)
                return fail(errno);
        }
    } else if (const int error = WriteAndClose(calls, temporary.fd, bytes, true); error != 0) {
        return fail(error);
    }
    if (!temporary.name.empty()) {
        if (std::optional<OutputFailure> failure = TakeThePlace(calls, temporary.name, target, placing, check))
            return {failure};
    }
    // The file is in place; a folder that cannot be synced may still lose it in a crash, which
    // the user is told.
    OutputResult result;
    if (calls.syncFolder(folder.c_str()) != 0)
        result.folderNotSynced = errno != 0 ? errno : EIO;
    return result;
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

// The names of a path, in order, without the empty ones its slashes make.
std::vector<std::string> NamesOf(const std::string& path)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The file `path` names once every link on the way is followed, each checked as the kernel's
// protected-symlinks rule checks one: a link that names a folder of the path as well as one that
// names the file, so that a link planted by another user in a shared folder leads nowhere. The
// last name may name nothing yet (a new file, where a link to nothing leads too). Fails for such a
// link, a loop of links, and a folder on the way that is missing or no folder.
std::variant<std::string, OutputFailure> FileNamedBy(const std::string& path)
{
    std::string resolved;  // the folders followed so far, links resolved: "" is the root
    if (path.empty() || path.front() != '/') {
        std::unique_ptr<char, decltype(&std::free)> here(getcwd(nullptr, 0), &std::free);
        if (here == nullptr)
            return Failure(errno);
        resolved = std::strcmp(here.get(), "/") == 0 ? std::string() : std::string(here.get());
    }
    std::vector<std::string> names = NamesOf(path);
    std::reverse(names.begin(), names.end());  // the next name at the back
    int links = 0;
    while (!names.empty()) {
        const std::string name = names.back();
        names.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            resolved = resolved.substr(0, resolved.empty() ? 0 : resolved.rfind('/'));
            continue;
        }
        const std::string candidate = resolved + "/" + name;
        struct stat status {};
        if (lstat(candidate.c_str(), &status) != 0) {
            if (errno == ENOENT && names.empty())
                return candidate;
            return Failure(errno);
        }
        if (S_ISLNK(status.st_mode)) {
            if (!MayFollowLink(candidate, status))
                return Failure(OutputFailure::Reason::PlantedLink);
            if (++links > kMostLinks)
                return Failure(ELOOP);
            std::string target(PATH_MAX, '\0');
            const ssize_t length = readlink(candidate.c_str(), target.data(), target.size());
            if (length < 0)
                return Failure(errno);
            if (static_cast<std::size_t>(length) == target.size())
                return Failure(ENAMETOOLONG);
            target.resize(static_cast<std::size_t>(length));
            if (!target.empty() && target.front() == '/')
                resolved.clear();
            std::vector<std::string> through = NamesOf(target);
            names.insert(names.end(), through.rbegin(), through.rend());
            continue;
        }
        if (!names.empty() && !S_ISDIR(status.st_mode))
            return Failure(ENOTDIR);
        resolved = candidate;
    }
    return resolved.empty() ? std::string("/") : resolved;
}

// Writes to `file`, a path whose links FileNamedBy followed: a new file, a regular one replaced,
// or a device or FIFO written in place. A link that another program put at the name since is not
// followed (ELOOP, as an open with O_NOFOLLOW answers).
OutputResult WriteToFile(WriterCalls& calls, const std::string& file, ExistingFile existing, std::string_view bytes, Readers readers,
                         const ReplacedFileCheck& check)
{
    constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;
    struct stat status {};
    if (lstat(file.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return {Failure(errno)};
        // A file that appears meanwhile is replaced only as mv would replace it: the user was
        // never asked about it.
        const Placing placing = existing == ExistingFile::Replace ? Placing::OverAnything : Placing::NewOnly;
        const Inherited fresh = readers == Readers::OwnerOnly ? Inherited{mode_t{0600}, std::nullopt} : Inherited{};
        return PutInPlace(calls, file, placing, fresh, bytes, check);
    }
    if (existing == ExistingFile::Keep)
        return {Failure(OutputFailure::Reason::Exists)};
    if (S_ISLNK(status.st_mode))
        return {Failure(ELOOP)};
    if (S_ISDIR(status.st_mode))
        return {Failure(EISDIR)};
    if (existing == ExistingFile::ReplaceWritable && !MayWrite(file))
        return {Failure(errno)};
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) || S_ISFIFO(status.st_mode))
        return {WriteInPlace(calls, file, S_ISFIFO(status.st_mode), bytes)};
    if (!S_ISREG(status.st_mode))
        return {Failure(OutputFailure::Reason::NotAFile)};
    // Replaced at the file a link named, so that the link stays a link.
    const mode_t mode = (status.st_mode & 07777) & (readers == Readers::OwnerOnly ? ~kOthersBits : 07777);
    return PutInPlace(calls, file, check ? Placing::OverTheKnown : Placing::OverAnything, {mode, std::make_pair(status.st_uid, status.st_gid)},
                      bytes, check);
}

// Where the old bytes of `file` (a path without links) are kept while it is written in place.
std::string AsideOf(const std::string& file)
{
    return FolderOf(file) + "/." + file.substr(file.rfind('/') + 1) + ".qv7resp-old";
}

}  // namespace

std::string KeptAsidePath(const std::string& path)
{
    const std::variant<std::string, OutputFailure> file = FileNamedBy(path);
    return std::holds_alternative<std::string>(file) ? AsideOf(std::get<std::string>(file)) : std::string();
}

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

// A C library without renameat2 (WebAssembly's, where no file is ever written) has neither call.
int WriterCalls::renameNew(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from, (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

int WriterCalls::exchangeFiles(const char* from, const char* to)
{
#ifdef RENAME_EXCHANGE
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
#else
    (void)from, (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

int WriterCalls::linkFile(const char* from, const char* to)
{
    return link(from, to);
}

int WriterCalls::nameFile(int fd, const char* to)
{
    // The descriptor's own entry in /proc names the file, which linkat follows to it.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return linkat(AT_FDCWD, self, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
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

void WriterCalls::removeLeftFiles(const std::string& folder)
{
    RemoveLeftTemporaryFiles(folder);
}

WriterCalls& SystemWriterCalls()
{
    static WriterCalls calls;
    return calls;
}

OutputResult WriteOutputFile(const std::string& path, ExistingFile existing, const Writer& write, Readers readers, WriterCalls& calls,
                             const ReplacedFileCheck& check)
{
    // The whole file is made before anything is opened: a writer that fails leaves no trace.
    const std::optional<std::string> bytes = Gathered(write);
    if (!bytes)
        return {Failure(errno)};
    const std::variant<std::string, OutputFailure> file = FileNamedBy(path);
    if (const OutputFailure* failure = std::get_if<OutputFailure>(&file))
        return {*failure};
    return WriteToFile(calls, std::get<std::string>(file), existing, *bytes, readers, check);
}

OutputResult RewriteInPlace(const std::string& path, const Writer& write, Readers readers, const ReplacedFileCheck& check)
{
    const std::optional<std::string> bytes = Gathered(write);
    if (!bytes)
        return {Failure(errno)};
    const HeldEndingSignals held;
    // A link is followed to the file it names, as for any write, but not one planted by another
    // user in a folder everyone may write to.
    const std::variant<std::string, OutputFailure> named = FileNamedBy(path);
    if (const OutputFailure* failure = std::get_if<OutputFailure>(&named))
        return {*failure};
    const std::string& file = std::get<std::string>(named);
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                close(fd);
        }
    } const opened{OpenWithoutWaiting(file.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0)};
    const int fd = opened.fd;
    if (fd < 0)
        return {Failure(errno)};
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return {Failure(errno)};
    if (!S_ISREG(status.st_mode))
        return {Failure(OutputFailure::Reason::NotAFile)};
    if (check && !check(path))
        return {Failure(OutputFailure::Reason::ChangedMeanwhile)};
    if (readers == Readers::OwnerOnly && fchmod(fd, status.st_mode & 07777 & ~(S_IRWXG | S_IRWXO)) != 0)
        return {Failure(errno)};
    std::string old;
    if (const int error = ReadInPieces(fd, [&](const char* piece, std::size_t size) {
            old.append(piece, size);
            return true;
        });
        error != 0)
        return {Failure(error)};

    // The old bytes, kept aside where a crash leaves them.
    const std::string folder = FolderOf(file);
    const std::string aside = AsideOf(file);
    const int asideFd = open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (asideFd < 0)
        return {errno == EEXIST ? Failure(OutputFailure::Reason::Exists) : Failure(errno)};
    WriterCalls plain;
    if (WriteAndClose(plain, asideFd, old, true) != 0 || plain.syncFolder(folder.c_str()) != 0) {
        const int error = errno != 0 ? errno : EIO;
        unlink(aside.c_str());
        return {Failure(error)};
    }
    const auto writeOver = [&](std::string_view content) {
        return lseek(fd, 0, SEEK_SET) == 0 && WriteAllBytes(fd, content) &&
               ftruncate(fd, static_cast<off_t>(content.size())) == 0 && fsync(fd) == 0;
    };
    if (!writeOver(*bytes)) {
        const int error = errno != 0 ? errno : EIO;
        // The old bytes back where they were; they stay aside too, should even that fail.
        if (writeOver(old))
            unlink(aside.c_str());
        return {Failure(error)};
    }
    unlink(aside.c_str());
    return {};
}
