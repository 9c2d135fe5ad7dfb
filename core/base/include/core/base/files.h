// Opening, reading and writing files without ever waiting on another process, and without a
// short write passing for a whole one.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

// As open(2), but never waiting on another process: a FIFO that no program is reading fails at
// once with ENXIO. The descriptor answered blocks as any other and is closed on exec; -1 with
// errno on failure.
int OpenWithoutWaiting(const char* path, int flags, mode_t mode);

// Reads `fd` in pieces of a fixed size, handing each to `take` as it arrives, so that nothing the
// size of the file is ever held, until the end or until `take` answers false. Answers 0, or the
// errno of the read that failed.
int ReadInPieces(int fd, const std::function<bool(const char* bytes, std::size_t size)>& take);

// The folder `path` names its file in: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// Writes every byte of `bytes` to `fd`, however many calls that takes (an interrupted one is made
// again); false with errno when one fails.
bool WriteAllBytes(int fd, std::string_view bytes);
