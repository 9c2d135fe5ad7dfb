// Saves caught by a signal in the middle: the test that a program's save, its syncs slowed down,
// ends only once the file is in place when a signal that ends the program arrives during it.
#pragma once

#include "child_process.h"

#include <functional>
#include <string>

// Saves `path` again and again through `save`, which runs the saving child with the options it is
// given, sending each ending signal (TERM, INT, HUP) `rounds` times to the process saving once its
// temporary file is there. After each round `path` must hold `before` or `after` whole, and its
// folder nothing else.
void ExpectSignalsDuringSavesLeaveOneWholeFile(const std::string& path, const std::string& before, const std::string& after, int rounds,
                                               ChildOptions options, const std::function<ChildResult(const ChildOptions&)>& save);
