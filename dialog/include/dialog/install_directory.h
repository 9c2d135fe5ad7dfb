// The check of the install directory the user typed, before anything is saved.
#pragma once

#include "korvo/types.h"

inline constexpr ULONG kDirectoryAccepted = 0;
inline constexpr ULONG kDirectoryRejected = 64;

// True when `text` names a fully qualified directory: a drive other than A or B, then ":\", then
// one or more components separated by single backslashes, none empty and none of spaces and dots
// only, and none of the characters " / : * | < > ? after the drive's colon. Leading and trailing
// spaces do not count. `text` is a working copy: its trailing spaces are cut off.
bool IsAcceptableInstallDirectory(char* text);

// Checks the dialog's directory field. A rejected directory is reported (message 512) and the
// field gets the focus. Answers kDirectoryAccepted or kDirectoryRejected.
ULONG ValidateInstallDirectory(HWND hwndDlg);
