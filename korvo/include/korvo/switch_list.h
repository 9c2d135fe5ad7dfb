// The desktop's task list: the windows a user can switch to.
#pragma once

#include "korvo/types.h"

inline constexpr ULONG MAXNAMEL = 60;

struct SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    LHANDLE hprog;
    ULONG idProcess;
    ULONG idSession;
    ULONG uchVisibility;   // SWL_VISIBLE, SWL_INVISIBLE or SWL_GRAYED
    ULONG fbJump;          // SWL_JUMPABLE or SWL_NOTJUMPABLE
    char szSwtitle[MAXNAMEL + 4];  // empty: the window's own title
    ULONG bProgType;
};

inline constexpr ULONG SWL_INVISIBLE = 1;
inline constexpr ULONG SWL_GRAYED = 2;
inline constexpr ULONG SWL_VISIBLE = 4;
inline constexpr ULONG SWL_NOTJUMPABLE = 1;
inline constexpr ULONG SWL_JUMPABLE = 2;
inline constexpr ULONG PROG_PM = 3;

// Lists the window in the desktop's task list while it is shown. Answers the entry, or
// NULLHANDLE for a window that does not exist.
HSWITCH WinAddSwitchEntry(const SWCNTRL* pswctl);
