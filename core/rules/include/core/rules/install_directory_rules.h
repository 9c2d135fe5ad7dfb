// The rules an install directory must follow: one implementation for the dialog, which only says
// whether a directory is acceptable, and for the command-line tools, which say which rule failed
// and where, in the same words.
#pragma once

#include "core/base/code_page.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class DirectoryFault {
    None,
    NoDriveLetter,       // the first character is not a letter A to Z
    FloppyDrive,         // drive A or B
    NoRoot,              // the drive letter is not followed by ":\"
    ForbiddenCharacter,  // one of " / : * | < > ? after the drive's colon
    EmptyComponent,      // nothing between two backslashes, or after the last one
    BlankComponent,      // a component of spaces and dots only
    TooLong,             // longer than a path buffer holds (a value, never the dialog's field)
    HoldsNul,            // a NUL byte (a value, never the dialog's field)
};

struct DirectoryVerdict {
    DirectoryFault fault;
    std::size_t offset;  // where in the text the fault is, in bytes: the character or component at fault
};

// Checks `text` as the dialog does: a drive other than A or B, then ":\\", then one or more
// components separated by single backslashes, none empty and none of spaces and dots only, and
// none of the characters " / : * | < > ? after the drive's colon. Leading and trailing spaces do
// not count; `leadBytes` tells which bytes begin double-byte characters. `text` is a working copy:
// its trailing spaces are cut off. The first rule broken, in that order, is the one answered.
DirectoryVerdict CheckInstallDirectory(char* text, const LeadByteRanges& leadBytes);

// True when `text` follows every rule of CheckInstallDirectory, which it is handed to.
bool IsAcceptableInstallDirectory(char* text, const LeadByteRanges& leadBytes);

// What is wrong with an install directory given as a value (a FILE line, a command-line option),
// where it is in bytes, and its description for the user.
struct DirectoryProblem {
    DirectoryFault fault;
    std::size_t offset;
    std::string description;
};

// The first problem of `directory`: longer than 259 bytes, a NUL byte, or a rule of
// CheckInstallDirectory broken (trailing spaces do not count); nothing when it is accepted.
std::optional<DirectoryProblem> FindDirectoryProblem(std::string_view directory, const LeadByteRanges& leadBytes);
