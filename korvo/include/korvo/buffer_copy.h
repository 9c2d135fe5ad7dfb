// Copying bytes into a caller's buffer, the way every text the layer answers is handed over.
#pragma once

#include "korvo/types.h"

#include <cstddef>
#include <string>

namespace korvo {

// Copies `length` bytes of `bytes` into a caller's buffer of `cchMax` bytes, cut to `cchMax` - 1
// and NUL-terminated, and answers the number of bytes copied. Nothing is copied into a missing
// buffer or one without room for the NUL.
ULONG CopyToBuffer(const char* bytes, std::size_t length, LONG cchMax, char* buffer);

inline ULONG CopyToBuffer(const std::string& bytes, LONG cchMax, char* buffer)
{
    return CopyToBuffer(bytes.data(), bytes.size(), cchMax, buffer);
}

}  // namespace korvo
