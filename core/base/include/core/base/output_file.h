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
    Replace,          // replaced whatever its permissions, as mv replaces a file, even one that
                      // appears while the write runs
    ReplaceWritable,  // replaced only when we may write to it, as an open for writing requires;
                      // a file that appears while the write runs is kept, as it was never asked about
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
        ChangedMeanwhile,   // the file about to be replaced is not the one the caller knows
    };
    Reason reason = Reason::System;
    int error = 0;  // the errno, for Reason::System
};

// What a write came to: not written (an old file is as it was, and nothing else is left), or
// written and in place. A file in place whose folder could not be put on the disk is written and
// whole; only a crash of the machine before the system writes the folder may still lose its name.
struct OutputResult {
    std::optional<OutputFailure> failure;  // not written
    int folderNotSynced = 0;                // written, but the folder's sync failed with this errno

    bool written() const { return !failure; }
};

// Asked, with the path where the file about to be replaced is now, whether it is still the one
// the caller knows (the one it read before): a file another program put there meanwhile is not
// replaced.
using ReplacedFileCheck = std::function<bool(const std::string& path)>;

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
    // Renames, failing with EEXIST rather than replace a file (renameat2's RENAME_NOREPLACE).
    virtual int renameNew(const char* from, const char* to);
    // Puts `from` at `to` and `to` at `from`, in one step (renameat2's RENAME_EXCHANGE).
    virtual int exchangeFiles(const char* from, const char* to);
    virtual int linkFile(const char* from, const char* to);
    // Gives the unnamed file open as `fd` (made with O_TMPFILE) the name `to`, failing with
    // EEXIST rather than replace a file.
    virtual int nameFile(int fd, const char* to);
    // Puts the folder's entries on the disk.
    virtual int syncFolder(const char* folder);
    // Removes the temporary files that writers killed outright left in the folder (see
    // WriteOutputFile). It reads the whole folder: a caller writing many files in one folder
    // needs it once.
    virtual void removeLeftFiles(const std::string& folder);
};

// The calls as the system makes them.
WriterCalls& SystemWriterCalls();

// Writes what `write` puts into its stream (answering false on a failed write) to `path`.
//
// What `write` puts into its stream is gathered first; a new file, or an existing regular file
// that may be replaced, then gets every byte in a temporary file in the same folder, which is
// synced with every result checked before it is given a name and put in place, and the folder
// synced. The temporary file has no name at all until it is whole and synced, where the file
// system can make such a file (O_TMPFILE): a program ended in any way, SIGKILL included, leaves
// nothing of it. Elsewhere it is named .qv7resp-save-XXXXXXXX, and a failure, or a signal that ends the
// program, removes it; one left by a program killed outright is removed by the next write in that
// folder, once it is a minute old. A failure leaves the target as it was. A new file gets the
// umask's mode; a replaced one keeps its permission bits, and its owner and group where we may
// set them. A link is followed to the file it names (made there when there is none yet), except a
// link in a sticky folder that everyone may write to that is owned neither by us nor by the
// folder's owner (the kernel's protected-symlinks rule). A file in a folder where no new file can
// be made is not written (the old one stays whole). A device or FIFO, which no rename can
// replace, is written in place (a FIFO that no program reads is a failure, never a wait); a
// directory or any other kind of file is refused. With Readers::OwnerOnly a new file gets the
// mode 0600 and a replaced one its old mode without the group's and others' bits (a device or
// FIFO keeps its own).
//
// With `check`, a regular file about to be replaced is replaced only if `check` says it is the
// one the caller knows, asked at the last moment: the new file and the old one change places in
// one step, the old one is looked at where it went, and put back when it is not the one known
// (where the file system cannot exchange two files, the file is looked at just before it is
// replaced). The write then fails with Reason::ChangedMeanwhile.
// `calls` makes the calls on the file and its folder.
OutputResult WriteOutputFile(const std::string& path, ExistingFile existing, const std::function<bool(std::FILE*)>& write,
                             Readers readers = Readers::AsUsual, WriterCalls& calls = SystemWriterCalls(),
                             const ReplacedFileCheck& check = nullptr);

// Writes what `write` puts into its stream over the regular file at `path` itself, so that every
// name of the file (its hard links) shows the new bytes, as an editor that keeps them does. The old
// bytes are first kept aside, synced, in `<folder>/.<name>.qv7resp-old` (mode 0600): a
// crash while the file is written leaves them there to be taken back; once the new bytes are on
// the disk they go. A write that fails puts the old bytes back. Refused (Reason::NotAFile) for
// anything but a regular file; `check` as for WriteOutputFile, asked of `path` just before. With
// Readers::OwnerOnly the file loses its group's and others' permissions first.
// A file kept aside already (an earlier write in place was cut short) is never written over: the
// write fails with Reason::Exists.
OutputResult RewriteInPlace(const std::string& path, const std::function<bool(std::FILE*)>& write, Readers readers = Readers::AsUsual,
                            const ReplacedFileCheck& check = nullptr);

// Where RewriteInPlace keeps the old bytes of the file at `path` (through links): empty when the
// path leads nowhere.
std::string KeptAsidePath(const std::string& path);
