// Dialogs built from constant templates, and the modal loop that runs them.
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

inline constexpr USHORT DID_OK = 1;
inline constexpr USHORT DID_CANCEL = 2;

// Builds dialog `idDlg` of module `hmod` as real windows, calls `pfnDlgProc` with WM_INITDLG
// (mp2 = pCreateParams) before anything is shown, and returns the frame; NULLHANDLE when the
// template does not exist or there is no anchor block.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                void* pCreateParams);

// Shows the dialog application-modal and dispatches messages until WinDismissDlg ends it;
// returns the result given there.
ULONG WinProcessDlg(HWND hwndDlg);

// Hides the dialog and ends its modal loop with `usResult`.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);

BOOL WinDestroyWindow(HWND hwnd);

// What a dialog procedure hands on for messages it does not answer itself: WM_CLOSE dismisses
// the dialog with DID_CANCEL and WM_HELP asks the associated help instance; everything else
// answers 0.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
