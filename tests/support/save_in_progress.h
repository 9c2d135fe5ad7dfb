// A save caught in the middle: its syncs slowed down, and the process that holds its temporary
// file found, for a test to send it a signal then.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// The command that runs a program with each fsync it makes delayed by `milliseconds`
// (for ChildOptions::runUnder).
std::vector<std::string> SlowSyncs(int milliseconds);

// The process that holds open a temporary file of a save in `folder`, once one appears there
// within `seconds`; 0 when none does.
pid_t SaverIn(const std::string& folder, int seconds);
