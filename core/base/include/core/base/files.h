// Opening files without ever waiting on another process.
#pragma once

#include <cstddef>
#include <functional>

#include <sys/types.h>

// As open(2), but never waiting on another process: a FIFO that no program is reading fails at
// once with ENXIO. The descriptor answered blocks as any other and is closed on exec; -1 with
// errno on failure.
int OpenWithoutWaiting(const char* path, int flags, mode_t mode);

// Reads `fd` in pieces of a fixed size, handing each to `take` as it arrives, so that nothing the
// size of the file is ever held, until the end or until `take` answers false. Answers 0, or the
// errno of the read that failed.
int ReadInPieces(int fd, const std::function<bool(const char* bytes, std::size_t size)>& take);
