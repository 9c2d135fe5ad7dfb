// What the command-line tools share on their command lines, and the one convention they follow:
// - every invalid option or option value is a usage error: "PROGRAM: WHAT", then GNU's line
//   "Try 'PROGRAM --help' for more information.", and exit status 2;
// - words (formats, options' words, names of the catalogue) match without regard to case;
// - an unknown word, an option's name included, is answered with the nearest one when one is near,
//   and an abbreviation that fits several options with every one it fits;
// - what a user typed or a file holds is quoted in double quotes in every message, as the
//   checker's messages quote it (GNU's "Try" line keeps its own);
// - --help lists the options with their descriptions from column 29, in lines under 80
//   columns, and ends with an "Exit status:" section; --version prints the GNU form.
#pragma once

#include "core/base/types.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

struct option;

struct ToolName {
    const char* program;  // as every message starts
    const char* version;
};

inline constexpr int kUsageStatus = 2;

// Prints "PROGRAM: WHAT" and the hint to --help on standard error and exits with kUsageStatus.
[[noreturn]] void UsageError(const ToolName& tool, const std::string& what);

// `text` in the quotes of every message.
std::string Quoted(std::string_view text);

// The usage error for what getopt_long answered with ':' (a missing argument) or '?' (an unknown
// option, with the nearest of `longOptions` when one is near, or an abbreviation that fits several
// of them, with each one it fits), naming the option as given.
[[noreturn]] void OptionError(const ToolName& tool, int answer, char** argv, const option* longOptions);

// The index in `words` of the word `text` names, without regard to case; a usage error naming
// `optionName` ("--format"), the nearest word or every word, for any other.
std::size_t WordOption(const ToolName& tool, const char* optionName, const char* text, std::initializer_list<const char*> words);

// The code page `text` names; a usage error for one we do not know.
ULONG CodePageOption(const ToolName& tool, const char* text);

// Prints the version in the GNU form (name and version, copyright, licence) and exits with 0.
[[noreturn]] void PrintVersion(const ToolName& tool);

// Makes the program check its standard output when it exits, whichever way it exits, as the GNU
// tools do: a failed write or close is reported on standard error ("PROGRAM: error: standard
// output: REASON") and the program ends with `failureStatus` instead of what it would have.
void CheckStandardOutputAtExit(const ToolName& tool, int failureStatus);

// Prints "PROGRAM: error: TEXT" on standard error.
void ReportError(const ToolName& tool, const std::string& text);
