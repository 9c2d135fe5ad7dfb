// The check of the install directory the user typed, before anything is saved.
#pragma once

#include "korvo/types.h"
#include "core/rules/install_directory_rules.h"

inline constexpr ULONG kDirectoryAccepted = 0;
inline constexpr ULONG kDirectoryRejected = 64;

// Checks the dialog's directory field. A rejected directory is reported (message 512) and the
// field gets the focus. Answers kDirectoryAccepted or kDirectoryRejected.
ULONG ValidateInstallDirectory(HWND hwndDlg);
