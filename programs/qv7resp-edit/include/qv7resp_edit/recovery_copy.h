// A copy of the changes not saved, kept when a signal ends the editor (a logout, a `kill`, a
// closed terminal) while they would otherwise be lost, and offered at the next open of the file,
// as text editors keep theirs.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <ctime>
#include <optional>
#include <string>

// Where the recovery copy of the file at `path` is kept: beside it, `<folder>/.<name>.qv7resp-recovery`.
std::string RecoveryCopyPath(const std::string& path);

// Where it is kept when it cannot be kept beside the file (a folder the user may not write in, a
// name another user took): in the user's own state folder ($XDG_STATE_HOME, else
// ~/.local/state, then qv7resp-edit/), named by the file's whole path. Empty when there is no such
// folder to be had.
std::string RecoveryCopyInStateFolder(const std::string& path);

// Writes the document as it would be saved to its recovery copy, a regular file of the user's
// for their eyes alone (mode 0600, like a file with a password): beside the file, else in the
// state folder; never into anything else at those names (a FIFO, another user's file, a link).
// Answers where it went, or nothing: no changes not saved, no file yet, or no place to keep them.
std::optional<std::string> WriteRecoveryCopy(const EditDocument& document);

// The recovery copy of the file at `path`, when there is one: a regular file of this user's,
// beside the file or in the state folder.
struct RecoveryCopy {
    std::string path;
    std::time_t written = 0;
};
std::optional<RecoveryCopy> FindRecoveryCopy(const std::string& path);

// The bytes the file at `path` had before a save of it in place (for its other names) that was
// cut short, kept aside by the writer, when they are there: a regular file of this user's.
std::optional<RecoveryCopy> FindBytesKeptAside(const std::string& path);
