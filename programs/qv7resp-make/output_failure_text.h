// How the generator words a failure to write its output file.
#pragma once

#include "core/base/output_file.h"

#include <string>

// The reason, in the words of the generator's options, to follow "FILE: ".
std::string DescribeOutputFailure(const OutputFailure& failure);
