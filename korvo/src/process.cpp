/*
 * Answers queries about the running process from the system's own process data. The information
 * blocks are static: callers share them and must not free them, and each call refreshes the
 * process ids.
 */
#include "korvo/process.h"

#include <climits>
#include <cstring>

#include <unistd.h>

namespace {

constexpr HMODULE kExecutableModule = 1;

}  // namespace

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib)
{
    static TIB thread{1};
    static PIB process{0, 0, kExecutableModule};
    process.pib_ulpid = static_cast<ULONG>(getpid());
    process.pib_ulppid = static_cast<ULONG>(getppid());
    if (pptib != nullptr)
        *pptib = &thread;
    if (pppib != nullptr)
        *pppib = &process;
    return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch)
{
    if (hmod != kExecutableModule || pch == nullptr)
        return ERROR_INVALID_HANDLE;
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path without an error, so a full buffer counts as a failure.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path)
        return ERROR_INVALID_HANDLE;
    // Leaves room for the terminator, which readlink does not write: 20 bytes of path need 21.
    if (static_cast<ULONG>(length) + 1 > cbName)
        return ERROR_BAD_LENGTH;
    std::memcpy(pch, path, static_cast<std::size_t>(length));
    pch[length] = '\0';
    return NO_ERROR;
}
