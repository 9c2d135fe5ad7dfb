// The base services' view of the running process.
#pragma once

#include "korvo/types.h"

struct TIB {
    ULONG tib_ordinal;  // the thread's number; the program has one thread
};

struct PIB {
    ULONG pib_ulpid;
    ULONG pib_ulppid;
    HMODULE pib_hmte;   // the executable's module
};

using PTIB = TIB*;
using PPIB = PIB*;

inline constexpr APIRET ERROR_BAD_LENGTH = 24;
inline constexpr APIRET ERROR_INVALID_HANDLE = 6;

// Points at the thread's and the process's information blocks.
APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);

// The full path of module `hmod`'s file, NUL-terminated; ERROR_BAD_LENGTH when it does not fit in
// `cbName` bytes.
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch);
