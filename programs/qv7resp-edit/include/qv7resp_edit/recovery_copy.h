// A copy of the changes not saved, kept beside the file when a signal ends the editor (a logout, a
// `kill`, a closed terminal) while they would otherwise be lost, and offered at the next open of
// the file, as text editors keep theirs.
#pragma once

#include "qv7resp_edit/edit_document.h"

#include <ctime>
#include <optional>
#include <string>

// Where the recovery copy of the file at `path` is kept: `<folder>/.<name>.qv7resp-recovery`.
std::string RecoveryCopyPath(const std::string& path);

// Writes the document as it would be saved to its recovery copy, through the safe writer, for its
// owner's eyes alone (mode 0600, like a file with a password). Nothing for a document with no
// changes not saved, or no file yet. True when a copy was written.
bool WriteRecoveryCopy(const EditDocument& document);

// The recovery copy of the file at `path`, when there is one: a regular file of this user's.
struct RecoveryCopy {
    std::string path;
    std::time_t written = 0;
};
std::optional<RecoveryCopy> FindRecoveryCopy(const std::string& path);
