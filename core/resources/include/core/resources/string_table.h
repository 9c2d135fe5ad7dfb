// The program's strings: the names of the editions and components, the joining word of the
// range texts and the title. In code page 437, as the response file is written.
#pragma once

#include "core/base/text_resource.h"

#include <cstddef>
#include <string>

extern const TextResource StringTable[];

// String `id` as a load into a buffer of `bufferSize` bytes gives it: cut to `bufferSize` - 1
// bytes, and empty when there is no such string.
std::string StringText(ULONG id, std::size_t bufferSize = 100);
