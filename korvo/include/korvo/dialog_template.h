// Dialog templates: constant data that the window system builds dialogs from.
#pragma once

#include "korvo/types.h"

// One window of a dialog template. Coordinates are dialog units: a quarter of the dialog font's
// average character width across, an eighth of its height up, measured from the lower-left
// corner of the dialog (of the desktop, for the frame) to the lower-left corner of the window.
struct DLGTITEM {
    ULONG windowClass;   // WC_*; 0 ends the template
    SHORT id;
    PCSZ text;           // in the program's code page
    ULONG style;
    ULONG frameFlags;    // FCF_* for the frame, 0 for controls
    SHORT x, y, cx, cy;
};

// A dialog template: the frame first, then its controls in tab order, ended by a row of zeros.
struct DialogResource {
    ULONG id;
    const DLGTITEM* items;
};

inline constexpr ULONG FS_DLGBORDER = 0x0001;
inline constexpr ULONG FCF_TITLEBAR = 0x0001;
inline constexpr ULONG FCF_SYSMENU = 0x0002;
