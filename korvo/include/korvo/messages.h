// Messages, and the two ways of delivering them: sent (a direct call, answered before it returns)
// and posted (queued, handled later by the message loop, in the order posted).
#pragma once

#include "korvo/types.h"

inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_CLOSE = 0x0101;
inline constexpr ULONG WM_HELP = 0x0102;

// The source of a WM_COMMAND or WM_HELP, in the low word of its second parameter.
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
inline constexpr USHORT CMDSRC_ACCELERATOR = 3;
inline constexpr USHORT CMDSRC_OTHER = 0;

// The commands of a dialog's OK and Cancel, in the low word of WM_COMMAND's first parameter; Esc
// sends DID_CANCEL too. A dialog ended by one of them usually answers it as its result.
inline constexpr USHORT DID_OK = 1;
inline constexpr USHORT DID_CANCEL = 2;

// Calls the window's procedure at once and returns its answer; 0 for a window that does not exist.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// WinSendMsg to the child of `hwndDlg` whose id is `idItem`.
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

// Queues the message for the window; the message loop delivers it after everything posted
// before it. FALSE when there is no message queue. A message for a window that has gone by the
// time it is delivered is dropped.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
