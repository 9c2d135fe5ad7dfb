/*
 * Opens, writes, queries and changes the mode of files that the program names in the current code
 * page. Each entry point first converts the name through FileSystemName and stops if that fails,
 * with the reason left in errno. Failures of the shared output writer are translated into errno
 * values as well, so callers have one place to look.
 */
#include "korvo/files.h"

#include "core/base/files.h"
#include "core/base/output_file.h"
#include "korvo/code_page.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The file system's name for a code-page name; none when the bytes are not text of the code page.
std::optional<std::string> FileSystemName(PCSZ name)
{
    if (name == nullptr) {
        errno = EFAULT;
        return std::nullopt;
    }
    bool exact = true;
    std::string converted = KorvoCurrentCodePageText().toUtf8(name, &exact);
    // An inexact conversion could name some other file, so it is refused.
    if (!exact) {
        errno = EILSEQ;
        return std::nullopt;
    }
    return converted;
}

std::optional<int> OpenFlags(PCSZ mode)
{
    if (mode == nullptr)
        return std::nullopt;
    // The plus sign may stand anywhere in the mode: "w+b" and "wb+" both give O_RDWR with O_CREAT
    // and O_TRUNC. The b itself has no effect on the flags.
    const bool update = std::strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r': return update ? O_RDWR : O_RDONLY;
    case 'w': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a': return (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default: return std::nullopt;
    }
}

}  // namespace

FILE* KorvoOpenFile(PCSZ name, PCSZ mode)
{
    // The mode is checked before anything is opened, so a bad one cannot create or truncate a
    // file.
    const std::optional<int> flags = OpenFlags(mode);
    if (!flags) {
        errno = EINVAL;
        return nullptr;
    }
    const std::optional<std::string> path = FileSystemName(name);
    if (!path)
        return nullptr;
    const int fd = OpenWithoutWaiting(path->c_str(), *flags, 0666);
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, mode);
    if (stream == nullptr) {
        // Without a stream the descriptor still belongs to this function. close may overwrite
        // errno, so fdopen's error is saved around it.
        const int error = errno;
        close(fd);
        errno = error;
    }
    return stream;
}

BOOL KorvoWriteWholeFile(PCSZ name, const void* bytes, ULONG size, int* folderNotSynced)
{
    if (folderNotSynced != nullptr)
        *folderNotSynced = 0;
    // The flag was cleared above so that a failure from here on leaves no stale value in it.
    const std::optional<std::string> path = FileSystemName(name);
    if (!path)
        return FALSE;
    // fwrite returns 0 for a size of 0, which would look like a failure, so an empty file skips
    // the call.
    const auto write = [&](std::FILE* stream) { return size == 0 || std::fwrite(bytes, size, 1, stream) == 1; };
    const OutputResult result = WriteOutputFile(*path, ExistingFile::ReplaceWritable, write);
    if (result.written()) {
        // The file counts as written even when its folder was not synced; the caller learns of
        // that only here.
        if (folderNotSynced != nullptr)
            *folderNotSynced = result.folderNotSynced;
        return TRUE;
    }
    const std::optional<OutputFailure>& failure = result.failure;
    using Reason = OutputFailure::Reason;
    switch (failure->reason) {
    case Reason::System: errno = failure->error; break;
    case Reason::Exists: errno = EEXIST; break;
    case Reason::PlantedLink: errno = EACCES; break;  // as the kernel's own rule answers
    case Reason::FifoWithoutReader: errno = ENXIO; break;
    case Reason::NotAFile: errno = EINVAL; break;
    case Reason::ChangedMeanwhile: errno = EBUSY; break;  // not asked for here
    }
    return FALSE;
}

int KorvoQueryFile(PCSZ name, struct stat* status)
{
    const std::optional<std::string> path = FileSystemName(name);
    // When the name cannot be converted, -1 goes back with errno already set, just as stat itself
    // reports failure.
    return path ? stat(path->c_str(), status) : -1;
}

int KorvoSetFileMode(PCSZ name, mode_t mode)
{
    const std::optional<std::string> path = FileSystemName(name);
    return path ? chmod(path->c_str(), mode) : -1;
}
