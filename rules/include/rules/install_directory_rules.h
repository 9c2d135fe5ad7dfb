// The rules an install directory must follow, in the current code page: one implementation for
// the dialog, which only says whether a directory is acceptable, and for the checker, which says
// which rule failed and where.
#pragma once

#include <cstddef>

enum class DirectoryFault {
    None,
    NoDriveLetter,       // the first character is not a letter A to Z
    FloppyDrive,         // drive A or B
    NoRoot,              // the drive letter is not followed by ":\"
    ForbiddenCharacter,  // one of " / : * | < > ? after the drive's colon
    EmptyComponent,      // nothing between two backslashes, or after the last one
    BlankComponent,      // a component of spaces and dots only
};

struct DirectoryVerdict {
    DirectoryFault fault;
    std::size_t offset;  // where in the text the fault is, in bytes: the character or component at fault
};

// Checks `text` as the dialog does: a drive other than A or B, then ":\", then one or more
// components separated by single backslashes, none empty and none of spaces and dots only, and
// none of the characters " / : * | < > ? after the drive's colon. Leading and trailing spaces do
// not count. `text` is a working copy: its trailing spaces are cut off. The first rule broken,
// in that order, is the one answered.
DirectoryVerdict CheckInstallDirectory(char* text);

// True when `text` follows every rule of CheckInstallDirectory, which it is handed to.
bool IsAcceptableInstallDirectory(char* text);
