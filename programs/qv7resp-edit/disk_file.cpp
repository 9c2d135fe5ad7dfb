/*
 * Records a file's identity, size, modification time and content hash, and later tells whether the
 * disk still holds the same. The comparison goes from cheap to costly: the name, the kind of
 * entry, the size, then inode and time. The bytes are hashed only when those leave the answer
 * open.
 */
#include "qv7resp_edit/disk_file.h"

#include "core/base/byte_hash.h"
#include "core/base/files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t ModifiedNanoseconds(const struct stat& status)
{
    // Widened before the multiplication, so that it is done in 64 bits: 2 s and 5 ns give
    // 2000000005.
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

}  // namespace

DiskFile DiskFileOf(int fd, const std::string& path, std::uint64_t hash)
{
    struct stat status {};
    fstat(fd, &status);
    struct stat name {};
    // lstat looks at the name itself, since the open descriptor already stands for what a link
    // leads to.
    const bool link = lstat(path.c_str(), &name) == 0 && S_ISLNK(name.st_mode);
    return {status.st_dev, status.st_ino, status.st_size, ModifiedNanoseconds(status), hash, link, MayWrite(path)};
}

bool MayWrite(const std::string& path)
{
    // AT_EACCESS asks for the effective user, as an open for writing would.
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::optional<DiskFile> ReadDiskFile(const std::string& path)
{
    // Not blocking on a FIFO that took the file's place.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    ByteHash hash;
    const int failed = ReadInPieces(fd, [&](const char* bytes, std::size_t size) {
        hash.feed(bytes, size);
        return true;
    });
    const DiskFile file = DiskFileOf(fd, path, hash.value());
    close(fd);
    if (failed != 0)
        return std::nullopt;
    return file;
}

DiskChange CompareWithDisk(const std::string& path, const DiskFile& known)
{
    struct stat name {};
    if (lstat(path.c_str(), &name) != 0)
        return DiskChange::Deleted;
    // A path that was a link when recorded may stay one; the checks below then judge what it leads
    // to.
    if (S_ISLNK(name.st_mode) && !known.link)
        return DiskChange::ReplacedByLink;
    struct stat status {};
    // A link whose target is gone counts as deleted too.
    if (stat(path.c_str(), &status) != 0)
        return DiskChange::Deleted;
    if (!S_ISREG(status.st_mode))
        return DiskChange::NotAFile;
    if (status.st_size != known.size)
        return DiskChange::Changed;
    if (status.st_dev == known.device && status.st_ino == known.inode && ModifiedNanoseconds(status) == known.modifiedNanoseconds)
        return DiskChange::None;
    // Only a file of the same size is read, to tell the same bytes written back from a change.
    // One that cannot be read is still there: it changed, it was not deleted.
    const std::optional<DiskFile> now = ReadDiskFile(path);
    return now && now->hash == known.hash ? DiskChange::None : DiskChange::Changed;
}

std::string LinkTarget(const std::string& path)
{
    std::string target(4096, '\0');
    // readlink writes no terminator, so the length it returns cuts the string.
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0)
        return {};
    target.resize(static_cast<std::size_t>(length));
    return target;
}
