// What a file on disk was when the editor last read or wrote it, and what became of it since: an
// editor that writes over a change another program made, or through a link that took the file's
// place, loses a user's bytes without a word.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <sys/types.h>

struct DiskFile {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t hash = 0;  // ByteHash of every byte
    bool link = false;       // the name was a symbolic link
    bool writable = true;    // this user could write it

    bool operator==(const DiskFile&) const = default;
};

// What the file at a path is now beside what it was.
enum class DiskChange {
    None,            // the same bytes (touched, or copied back, counts as the same)
    Changed,         // other bytes
    Deleted,         // no file there any longer, or a link to none
    ReplacedByLink,  // a symbolic link where the file was
    NotAFile,        // a folder, a device or a FIFO where the file was
};

// The file at `path` as it is now, its bytes read to be hashed; nothing when there is no regular
// file to read there.
std::optional<DiskFile> ReadDiskFile(const std::string& path);

// Whether this user may write the file at `path` as it is now (its permissions, not its bytes).
bool MayWrite(const std::string& path);

// The identity of the file open as `fd`, opened through `path`, with the hash of its bytes.
DiskFile DiskFileOf(int fd, const std::string& path, std::uint64_t hash);

// What became of `known` at `path`. The bytes are read again only when the file's identity, size
// or time changed.
DiskChange CompareWithDisk(const std::string& path, const DiskFile& known);

// Where a symbolic link at `path` points, as it says; empty when it is none.
std::string LinkTarget(const std::string& path);
