// Writing the generated file so that a failure never leaves a partial file behind.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

// Writes what `write` puts into its stream (answering false on a failed write) to `path`.
//
// A new file, or with `force` an existing regular file, is written to a temporary file beside it,
// flushed, synced and closed with every result checked, then renamed over it: a failure removes
// the temporary file and leaves the target as it was. A replaced file keeps its permission bits; a
// link is followed to the file it names. With `force`, a device or FIFO is written in place (a
// FIFO that no program reads is an error, never a wait); a directory or any other kind of file is
// refused. Answers nothing on success, else the reason, naming the path.
std::optional<std::string> WriteOutputFile(const std::string& path, bool force, const std::function<bool(std::FILE*)>& write);
