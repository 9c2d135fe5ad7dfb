// A save held in the middle, for a test to act while it is under way: the saving program's first
// fsync() of a file in the folder it saves to (its temporary file, named or not: the file saved
// to is never synced itself, and the folder's own sync comes after) is held by the library
// tests/support/held_sync.cpp, loaded into it, until the test lets it go.
#pragma once

#include "child_process.h"

#include <functional>
#include <string>

#include <sys/types.h>

// Runs `save`, a child saving into `folder`, with its save held; once it is, `act` is called with
// the process saving, and then the save is let go. `saver` is that process, or 0 when no save
// was held.
ChildResult RunWithTheSaveHeld(const std::string& folder, ChildOptions options, const std::function<void(pid_t saver)>& act,
                               const std::function<ChildResult(const ChildOptions&)>& save, pid_t& saver);
