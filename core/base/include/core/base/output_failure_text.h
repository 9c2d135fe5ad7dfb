// How the tools word a failure to write a file.
#pragma once

#include "core/base/output_file.h"

#include <string>

// The reason, to follow "FILE: " or "FILE was not saved: ".
std::string DescribeOutputFailure(const OutputFailure& failure);

// What a file saved whose folder could not be synced (with `error`) is, to follow "FILE: " or
// "FILE was ".
std::string DescribeFolderNotSynced(int error);
