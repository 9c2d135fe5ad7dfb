// The basic types every layer shares: integers of fixed width and pointers to text, under the
// names the program's procedures use, and the longest path a buffer holds.
#pragma once

#include <cstdint>

using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using PSZ = char*;
using PCSZ = const char*;
using PCHAR = char*;
using APIRET = ULONG;  // 0 (NO_ERROR) or an error code

inline constexpr APIRET NO_ERROR = 0;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// The longest path a buffer holds, terminating NUL included.
inline constexpr ULONG CCHMAXPATH = 260;
