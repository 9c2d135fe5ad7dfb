// Writing the generated file so that a failure never leaves a partial file behind.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

// Writes what `write` puts into its stream (answering false on a failed write) to `path`.
//
// A new file, or with `force` an existing regular file, is written to a temporary file beside it,
// flushed, synced and closed with every result checked, then put in place and the folder synced:
// a failure, or a signal that ends the program, removes the temporary file and leaves the target
// as it was. Without `force` a file is never replaced, not even one that appears meanwhile. A
// replaced file keeps its permission bits, and its owner and group where we may set them; a link
// is followed to the file it names, except a link in a sticky folder that everyone may write to
// that is owned neither by us nor by the folder's owner (the kernel's protected-symlinks rule).
// With `force`, a device or FIFO is written in place (a FIFO that no program reads is an error,
// never a wait); a directory or any other kind of file is refused. Answers nothing on success,
// else the reason, naming the path.
std::optional<std::string> WriteOutputFile(const std::string& path, bool force, const std::function<bool(std::FILE*)>& write);
