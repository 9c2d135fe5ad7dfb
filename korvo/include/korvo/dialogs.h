// Dialogs built from constant templates, and the modal loop that runs them.
#pragma once

#include "korvo/dialog_template.h"
#include "korvo/messages.h"
#include "korvo/types.h"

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
