// Putting a file on the disk so that a failure never leaves a partial file behind.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// What becomes of a file that is already at the path written to.
enum class ExistingFile {
    Keep,             // the write fails, even for a file that appears while it runs
    Replace,          // replaced whatever its permissions, as mv replaces a file
    ReplaceWritable,  // replaced only when we may write to it, as an open for writing requires
};

// Who may read the file written.
enum class Readers {
    AsUsual,    // a new file as the umask allows, a replaced one as before
    OwnerOnly,  // its owner alone, whatever the umask: group and others lose every permission
};

// Why a write failed.
struct OutputFailure {
    enum class Reason {
        System,             // `error` tells
        Exists,             // a file is there, and it is to be kept
        PlantedLink,        // a link that the protected-symlinks rule forbids following
        FifoWithoutReader,  // no program reads the FIFO, so a write would wait for ever
        NotAFile,           // neither a regular file, a device nor a FIFO
    };
    Reason reason = Reason::System;
    int error = 0;  // the errno, for Reason::System
};

// The calls the safe writer makes on the file it writes and its folder, in one place, so that a
// test can make any of them fail. Each answers as the system call it stands for: -1 (false for
// writeAll) with errno set.
class WriterCalls {
public:
    virtual ~WriterCalls() = default;
    // Opens a file, the temporary one or a device written in place.
    virtual int openFile(const char* path, int flags, mode_t mode);
    // Writes every byte, however many calls that takes.
    virtual bool writeAll(int fd, std::string_view bytes);
    virtual int syncFile(int fd);
    virtual int closeFile(int fd);
    virtual int renameFile(const char* from, const char* to);
    virtual int linkFile(const char* from, const char* to);
    // Puts the folder's entries on the disk.
    virtual int syncFolder(const char* folder);
};

// The calls as the system makes them.
WriterCalls& SystemWriterCalls();

// Writes what `write` puts into its stream (answering false on a failed write) to `path`.
//
// What `write` puts into its stream is gathered first; a new file, or an existing regular file
// that may be replaced, then gets every byte in a temporary file in the same folder, which is
// synced and closed with every result checked, then put in place and the folder synced: a
// failure, or a signal that ends the program, removes the temporary file and
// leaves the target as it was. A new file gets the umask's mode; a replaced one keeps its
// permission bits, and its owner and group where we may set them. A link is followed to the file
// it names (made there when there is none yet), except a link in a sticky folder that everyone
// may write to that is owned neither by us nor by the folder's owner (the kernel's
// protected-symlinks rule). A file in a folder where no new file can be made is not written (the
// old one stays whole). A device or FIFO, which no rename can replace, is written in place (a
// FIFO that no program reads is a failure, never a wait); a directory or any other kind of file
// is refused. With
// Readers::OwnerOnly a new file gets the mode 0600 and a replaced one its old mode without the
// group's and others' bits (a device or FIFO keeps its own).
// `calls` makes the calls on the file and its folder.
std::optional<OutputFailure> WriteOutputFile(const std::string& path, ExistingFile existing,
                                             const std::function<bool(std::FILE*)>& write, Readers readers = Readers::AsUsual,
                                             WriterCalls& calls = SystemWriterCalls());
