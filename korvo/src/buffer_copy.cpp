/*
 * Copies bytes into a caller's buffer, cut to fit and NUL-terminated.
 */
#include "korvo/buffer_copy.h"

#include <algorithm>
#include <cstring>

namespace korvo {

ULONG CopyToBuffer(const char* bytes, std::size_t length, LONG cchMax, char* buffer)
{
    // A `cchMax` of 0 would turn `cchMax - 1` into a huge unsigned length.
    if (buffer == nullptr || cchMax <= 0)
        return 0;
    const std::size_t copied = std::min(length, static_cast<std::size_t>(cchMax - 1));
    if (copied > 0)
        std::memcpy(buffer, bytes, copied);
    buffer[copied] = '\0';
    return static_cast<ULONG>(copied);
}

}  // namespace korvo
