// What the command-line tools share on their command lines: how they name themselves, how a usage
// error reads, and the code-page option.
#pragma once

#include "core/base/types.h"

#include <string>

struct ToolName {
    const char* program;  // as every message starts
    const char* version;
};

inline constexpr int kUsageStatus = 2;

// Prints "PROGRAM: WHAT" and the hint to --help on standard error and exits with kUsageStatus.
[[noreturn]] void UsageError(const ToolName& tool, const std::string& what);

// The usage error for what getopt_long answered with ':' (a missing argument) or '?' (an unknown
// option), naming the option as given.
[[noreturn]] void OptionError(const ToolName& tool, int answer, char** argv);

// The code page `text` names; a usage error for one we do not know.
ULONG CodePageOption(const ToolName& tool, const char* text);

// Prints "PROGRAM VERSION" on standard output and exits with 0.
[[noreturn]] void PrintVersion(const ToolName& tool);

// Makes the program check its standard output when it exits, whichever way it exits, as the GNU
// tools do: a failed write or close is reported on standard error ("PROGRAM: error: standard
// output: REASON") and the program ends with `failureStatus` instead of what it would have.
void CheckStandardOutputAtExit(const ToolName& tool, int failureStatus);

// Prints "PROGRAM: error: TEXT" on standard error.
void ReportError(const ToolName& tool, const std::string& text);
