// Saves caught by a signal in the middle: the test that a program's save, held in its sync of the
// temporary file, ends only once the file is in place when a signal that ends the program arrives
// during it.
#pragma once

#include "child_process.h"

#include <functional>
#include <string>

// Saves `path` again and again through `save`, which runs the saving child with the options it is
// given, sending each ending signal (TERM, INT, HUP) `rounds` times to the process saving while
// its save is held in the sync of its temporary file. After each round the program must have
// ended by the signal, `path` must hold `after` whole (it held `before` when the save began), and
// its folder nothing else.
void ExpectSignalsDuringSavesLeaveOneWholeFile(const std::string& path, const std::string& before, const std::string& after, int rounds,
                                               ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save);

// Saves `path` `rounds` times through `save`, killing the saving process outright (SIGKILL) while
// its save is held in the sync of its temporary file, the whole new content in it: `path` must
// still hold `before`, and its folder nothing else. Holds where the file system makes unnamed
// files, which nothing is left of.
void ExpectKillsDuringSavesLeaveTheOldFileAndNothingElse(const std::string& path, const std::string& before, int rounds,
                                                         ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save);
