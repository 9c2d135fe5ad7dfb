// Operations on any window: finding children, their text, the focus and the alarm.
#pragma once

#include "korvo/types.h"

// The child of `hwndParent` with id `id`, or NULLHANDLE.
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinIsWindow(HAB hab, HWND hwnd);
USHORT WinQueryWindowId(HWND hwnd);

// The window's text in the current code page, cut to `cchBufferMax` - 1 bytes and NUL-terminated.
// Returns the number of bytes copied.
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);

// Shows or hides the window, without changing its modality.
BOOL WinShowWindow(HWND hwnd, BOOL fShow);

// The frame window the user is working in: the active one, or the modal dialog on top.
HWND WinQueryActiveWindow(HWND hwndDesktop);

// Moves the keyboard focus to `hwndNewFocus`; `hwndDesktop` names the desktop it lives on.
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND WinQueryFocus(HWND hwndDesktop);

inline constexpr ULONG WA_WARNING = 0;
inline constexpr ULONG WA_NOTE = 1;
inline constexpr ULONG WA_ERROR = 2;

// Sounds the desktop's alarm.
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
